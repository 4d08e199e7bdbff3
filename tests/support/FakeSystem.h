// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "CPortMap.h"

// A machine's serial devices as the program finds them, in a folder of the test: a device folder
// whose nodes lead to pseudo-terminals of the test, a sysfs tree of the kernel's shape (class/tty,
// the USB device and interface folders, bus/usb-serial with the latency timer), the stable names
// of /dev/serial/by-id, and a port directory for COMn links.
class FakeSystem {
public:
    FakeSystem() {
        char pattern[] = "/tmp/vornak-system-XXXXXX";
        m_root = ::mkdtemp(pattern);
        for (const std::string& dir : {Dev(), Sys() + "/class/tty", ById(), Ports()})
            std::filesystem::create_directories(dir);
    }
    ~FakeSystem() { std::filesystem::remove_all(m_root); }
    FakeSystem(const FakeSystem&) = delete;
    FakeSystem& operator=(const FakeSystem&) = delete;

    std::string Dev() const { return m_root + "/dev"; }
    std::string Sys() const { return m_root + "/sys"; }
    std::string ById() const { return m_root + "/dev/serial/by-id"; }
    std::string Ports() const { return m_root + "/ports"; }
    CPortMap Map() const { return CPortMap(Ports(), Dev(), Sys()); }

    // A USB adapter: the device node <dev>/<name> leads to device (a pty's slave); usb-serial
    // adapters (ttyUSB) get a latency timer file when latencyMs is given, ACM devices none.
    void AddUsb(const std::string& name, const std::string& device, const std::string& driver, uint16_t vendor,
                uint16_t product, const std::string& serial, std::optional<int> latencyMs, const std::string& byId) {
        namespace fs = std::filesystem;
        const bool usbSerial = name.rfind("ttyUSB", 0) == 0;
        const std::string usb = Sys() + "/devices/pci0000:00/usb1/1-" + std::to_string(++m_ports);
        const std::string interface = usb + "/" + usb.substr(usb.rfind('/') + 1) + ":1.0";
        // usb-serial: the tty's device is the port folder under the interface; ACM: the interface.
        const std::string device_ = usbSerial ? interface + "/" + name : interface;
        fs::create_directories(device_ + "/tty/" + name);
        Write(usb + "/idVendor", Hex(vendor));
        Write(usb + "/idProduct", Hex(product));
        Write(usb + "/serial", serial);
        const std::string drivers = Sys() + (usbSerial ? "/bus/usb-serial/drivers/" : "/bus/usb/drivers/") + driver;
        fs::create_directories(drivers);
        fs::create_symlink(drivers, device_ + "/driver");
        fs::create_symlink(device_, device_ + "/tty/" + name + "/device");
        fs::create_symlink(device_ + "/tty/" + name, Sys() + "/class/tty/" + name);
        if (usbSerial) {
            fs::create_directories(Sys() + "/bus/usb-serial/devices");
            fs::create_symlink(device_, Sys() + "/bus/usb-serial/devices/" + name);
            if (latencyMs) SetLatency(name, *latencyMs);
        }
        fs::create_symlink(device, Dev() + "/" + name);
        if (!byId.empty()) fs::create_symlink("../../" + name, ById() + "/" + byId);
    }
    void SetLatency(const std::string& name, int ms) {
        Write(Sys() + "/bus/usb-serial/devices/" + name + "/latency_timer", std::to_string(ms));
    }

private:
    static std::string Hex(uint16_t value) {
        char text[8];
        std::snprintf(text, sizeof text, "%04x", value);
        return text;
    }
    static void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text << "\n"; }

    std::string m_root;
    int m_ports = 0;
};
