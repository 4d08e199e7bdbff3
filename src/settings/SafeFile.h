// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

// Files written whole or not at all: the text goes into a new file beside the target, is flushed
// to the disk, and only then takes the target's name. A full disk, a file size limit or a crash
// leaves the old file as it was. Used for every settings backup.
namespace SafeFile {

// Writes text to path, replacing what was there; false with the reason in *why.
bool Write(const std::string& path, const std::string& text, std::string* why);
// Writes text to a new file folder/stem.ext, or stem-2.ext, stem-3.ext, ... when that name is
// taken: never over an existing file, even one made at the same moment by another writer. The
// folder is made when missing. The path written, or none with the reason in *why.
std::optional<std::string> WriteNew(const std::string& folder, const std::string& stem, const std::string& ext,
                                    const std::string& text, std::string* why);

}  // namespace SafeFile
