// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortListing.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "PortAccess.h"
#include "SerialTexts.h"

namespace PortListing {

namespace fs = std::filesystem;

namespace {

// Builds the port list and turns each entry into a line of text. List first gathers the map's
// links, then its numbered devices, and drops a device whose canonical path has been seen; the
// stable names are matched to the entries afterwards, again by canonical path. Sysfs supplies the
// hardware and PortAccess the reason for a refusal. Line only formats an entry that is already
// complete.
std::string Canonical(const std::string& path) {
    std::error_code ec;
    const fs::path resolved = fs::canonical(path, ec);
    // A path that cannot be resolved stands for itself, so it can still be compared and listed.
    return ec ? path : resolved.string();
}

// The stable names in byIdDirectory, each with the device it leads to.
std::vector<std::pair<std::string, std::string>> StableNames(const std::string& byIdDirectory) {
    std::vector<std::pair<std::string, std::string>> names;
    std::error_code ec;
    // A directory that cannot be opened, as when no adapter has a stable name, gives an empty
    // list.
    for (const auto& entry : fs::directory_iterator(byIdDirectory, ec))
        names.emplace_back(Canonical(entry.path().string()), entry.path().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

std::vector<PortEntry> List(const CPortMap& map, const std::string& sysfsRoot, const std::string& byIdDirectory) {
    std::vector<PortEntry> entries;
    std::vector<std::string> seen;  // canonical paths listed
    auto add = [&](const std::string& device, std::optional<int> com) {
        const std::string canonical = Canonical(device);
        // The first entry for a device wins. Links are added first, so a /dev/ttyUSB0 linked as
        // COM5 keeps 5 and its numbered turn adds nothing.
        if (std::find(seen.begin(), seen.end(), canonical) != seen.end()) return;
        seen.push_back(canonical);
        PortEntry entry;
        entry.device = device;
        entry.com = com;
        entry.ttyName = SysfsTty::TtyName(sysfsRoot, device);
        // A device that sysfs does not list is a pseudo-terminal only if its resolved path says
        // so; otherwise it stays without hardware.
        entry.pseudoTerminal = entry.ttyName.empty() && canonical.rfind("/dev/pts/", 0) == 0;
        if (!entry.ttyName.empty()) entry.hardware = SysfsTty::Read(sysfsRoot, entry.ttyName);
        entry.whyNot = PortAccess::WhyNot(device);
        entries.push_back(std::move(entry));
    };
    std::vector<int> linked;
    for (const auto& [n, target] : map.Links()) {
        add(target, n);
        linked.push_back(n);
    }
    const std::vector<std::string> devices = map.Devices();
    for (size_t i = 0; i < devices.size(); ++i) {
        // If COM1 is a link to another device, the first numbered device is still listed, but
        // without a COM number, since COM1 would not open it.
        const int n = static_cast<int>(i) + 1;  // COM n, unless a link has taken the number
        add(devices[i], std::find(linked.begin(), linked.end(), n) == linked.end() ? std::optional<int>(n)
                                                                                  : std::nullopt);
    }
    const auto names = StableNames(byIdDirectory);
    for (PortEntry& entry : entries) {
        const std::string canonical = Canonical(entry.device);
        for (const auto& [device, name] : names)
            if (device == canonical) {
                // The names are sorted, so a device with several gets the first in that order, the
                // same on every run.
                entry.byId = name;
                break;
            }
    }
    return entries;
}

std::vector<PortEntry> List() { return List(CPortMap(), "/sys", "/dev/serial/by-id"); }

std::string Line(const PortEntry& entry) {
    using namespace SerialTexts;
    std::string line = entry.device + " " + (entry.com ? "COM" + std::to_string(*entry.com) : std::string(kNoCom));
    std::vector<std::string> parts;
    const SysfsTty::Hardware& hw = entry.hardware;
    if (!hw.driver.empty()) parts.push_back(hw.driver);
    if (entry.pseudoTerminal) parts.push_back(UserText::Pick(kPseudoTerminal));
    if (hw.vendor && hw.product) {
        char ids[16];
        // Two 16-bit values take at most four digits each: nine characters and the terminator fit
        // into ids.
        std::snprintf(ids, sizeof ids, "%04x:%04x", *hw.vendor, *hw.product);
        parts.push_back(kUsb + std::string(ids));
    }
    if (!hw.serial.empty()) parts.push_back(UserText::Format(kSerialNumber, hw.serial.c_str()));
    if (hw.latencyMs) parts.push_back(UserText::Format(kLatencyTimer, *hw.latencyMs));
    if (!entry.byId.empty()) parts.push_back(entry.byId);
    // The first part follows the COM word after a space; the separator goes only between parts.
    for (size_t i = 0; i < parts.size(); ++i) line += (i == 0 ? " " : UserText::Pick(kPartsBetween)) + parts[i];
    if (!entry.whyNot.empty()) line += UserText::Format(kNoAccess, entry.whyNot.c_str());
    return line;
}

}  // namespace PortListing
