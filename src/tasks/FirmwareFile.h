// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A firmware image read whole before an upload starts, so that the upload sends exactly what
// was read whatever happens to the file meanwhile. Only a regular file that is not empty and not
// larger than kMaxBytes is read; the file is opened without blocking (a FIFO or a terminal device
// named by mistake cannot hang the caller).
namespace FirmwareFile {

inline constexpr size_t kMaxBytes = 1024 * 1024;

enum class Refusal { kNone, kNoPath, kCannotOpen, kNotRegular, kEmpty, kTooBig, kReadFailed, kChanged };

struct Image {
    std::vector<uint8_t> bytes;
    Refusal refusal = Refusal::kNone;
    std::string detail;  // the system's reason (strerror) where there is one
    bool Ok() const { return refusal == Refusal::kNone; }
};

Image Read(const std::string& path);

// One line for the user: what is wrong with the file.
std::string Describe(const Image& image);

}  // namespace FirmwareFile
