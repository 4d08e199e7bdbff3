// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A file read whole before it is used (a firmware image before an upload, a backup before a
// restore), so that what is used is exactly what was read. Only a regular file that is not empty
// and not larger than the caller's limit is read, and it is opened without blocking: a FIFO, a
// terminal or /dev/zero named by mistake cannot hang the caller or fill its memory.
namespace WholeFile {

enum class Refusal { kNone, kNoPath, kCannotOpen, kNotRegular, kEmpty, kTooBig, kReadFailed, kChanged };

struct Contents {
    std::vector<uint8_t> bytes;
    Refusal refusal = Refusal::kNone;
    std::string detail;  // the system's reason (strerror) where there is one
    bool Ok() const { return refusal == Refusal::kNone; }
};

Contents Read(const std::string& path, size_t maxBytes);

}  // namespace WholeFile
