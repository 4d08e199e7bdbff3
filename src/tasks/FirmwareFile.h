// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "WholeFile.h"

// A firmware image read whole before an upload starts (see WholeFile), so that the upload sends
// exactly what was read whatever happens to the file meanwhile; at most kMaxBytes.
namespace FirmwareFile {

inline constexpr size_t kMaxBytes = 1024 * 1024;

using Refusal = WholeFile::Refusal;
using Image = WholeFile::Contents;

Image Read(const std::string& path);

// One line for the user: what is wrong with the file.
std::string Describe(const Image& image);

}  // namespace FirmwareFile
