// SPDX-License-Identifier: GPL-3.0-or-later
#include "FirmwareFile.h"

namespace FirmwareFile {

// Reads a firmware image through WholeFile under this module's size limit and turns the result,
// success included, into one line of text.
Image Read(const std::string& path) { return WholeFile::Read(path, kMaxBytes); }

std::string Describe(const Image& image) {
    // Only the open and read failures append this; an empty detail leaves no dangling colon.
    const std::string reason = image.detail.empty() ? std::string() : ": " + image.detail;
    switch (image.refusal) {
        case Refusal::kNone: return "Firmware file read: " + std::to_string(image.bytes.size()) + " bytes";
        case Refusal::kNoPath: return "No firmware file chosen";
        case Refusal::kCannotOpen: return "Cannot open the firmware file" + reason;
        case Refusal::kNotRegular: return "The firmware file is not a regular file (a folder, device or pipe)";
        case Refusal::kEmpty: return "The firmware file is empty";
        // The limit is spelled out here, so this text must change along with kMaxBytes.
        case Refusal::kTooBig: return "The firmware file is larger than 1 MiB";
        case Refusal::kReadFailed: return "Cannot read the firmware file" + reason;
        case Refusal::kChanged: return "The firmware file changed while it was read";
    }
    return {};
}

}  // namespace FirmwareFile
