// SPDX-License-Identifier: GPL-3.0-or-later
#include "SysfsTty.h"

#include <sys/stat.h>

#include <charconv>
#include <filesystem>
#include <fstream>

namespace SysfsTty {

namespace fs = std::filesystem;

namespace {

// The first word of a sysfs attribute file; empty when there is none.
std::string Word(const fs::path& file) {
    // A file that cannot be opened leaves word empty, and the extraction drops the newline that
    // ends a sysfs value.
    std::ifstream in(file);
    std::string word;
    in >> word;
    return word;
}

std::optional<uint16_t> Hex16(const fs::path& file) {
    const std::string word = Word(file);
    unsigned value = 0;
    const auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
    // The whole word must be hexadecimal: "0403" gives 0x0403, but "0x0403" stops at the x and
    // counts as absent, as does a value over 16 bits.
    if (word.empty() || status != std::errc() || end != word.data() + word.size() || value > 0xFFFF)
        return std::nullopt;
    return static_cast<uint16_t>(value);
}

}  // namespace

bool HasUart(const std::string& sysfsRoot, const std::string& name) {
    const fs::path tty = fs::path(sysfsRoot) / "class" / "tty" / name;
    struct stat st {};
    if (::stat((tty / "device").c_str(), &st) != 0) return false;
    if (std::ifstream typeFile(tty / "type"); typeFile) {
        long type = 0;
        // A type file without a readable number decides nothing; the driver test below does.
        if (typeFile >> type) return type != 0;
    }
    std::error_code ec;
    const fs::path driver = fs::read_symlink(tty / "device" / "driver", ec);
    return !ec && driver.filename() != "serial8250";
}

std::string TtyName(const std::string& sysfsRoot, const std::string& path) {
    const fs::path classes = fs::path(sysfsRoot) / "class" / "tty";
    fs::path at = path;
    std::error_code ec;
    // The limit ends a loop of links.
    for (int hops = 0; hops < 16 && !at.filename().empty(); ++hops) {
        // Looks at the class entry itself without following it, as entries there are links.
        if (fs::exists(fs::symlink_status(classes / at.filename(), ec))) return at.filename().string();
        const fs::path target = fs::read_symlink(at, ec);
        // What is neither listed nor a link ends the search: /dev/pts/3 finds no tty called "3"
        // and has no target.
        if (ec) return {};
        // A relative target counts from the link's own folder: ../../ttyUSB0 in /dev/serial/by-id
        // leads to a path whose last part is ttyUSB0.
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    return {};
}

Hardware Read(const std::string& sysfsRoot, const std::string& name) {
    Hardware hardware;
    std::error_code ec;
    const fs::path device = fs::canonical(fs::path(sysfsRoot) / "class" / "tty" / name / "device", ec);
    if (ec) return hardware;
    // Without a driver link the returned path is empty, and so is the name; the tty's other facts
    // are still read.
    hardware.driver = fs::read_symlink(device / "driver", ec).filename().string();
    // The USB device is the first folder above the tty's with an idVendor.
    const fs::path root = fs::canonical(sysfsRoot, ec);
    for (fs::path at = device; !ec && at != root && at.has_relative_path(); at = at.parent_path()) {
        if (!fs::exists(at / "idVendor", ec)) continue;
        hardware.vendor = Hex16(at / "idVendor");
        hardware.product = Hex16(at / "idProduct");
        hardware.serial = Word(at / "serial");
        // Stops at the nearest match, because a hub further up has an idVendor of its own.
        break;
    }
    const std::string latency = Word(LatencyTimerPath(sysfsRoot, name));
    int ms = 0;
    const auto [end, status] = std::from_chars(latency.data(), latency.data() + latency.size(), ms);
    // Only a word that is a number to its end counts, so a tty without this file keeps latencyMs
    // empty rather than 0.
    if (!latency.empty() && status == std::errc() && end == latency.data() + latency.size()) hardware.latencyMs = ms;
    return hardware;
}

std::string LatencyTimerPath(const std::string& sysfsRoot, const std::string& name) {
    return (fs::path(sysfsRoot) / "bus" / "usb-serial" / "devices" / name / "latency_timer").string();
}

}  // namespace SysfsTty
