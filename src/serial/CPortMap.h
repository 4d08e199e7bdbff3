#pragma once

#include <functional>
#include <string>
#include <vector>

// Turns the port number of "COM n" into a device path on Linux:
//  1. a symlink named COMn in the port directory ($VORNAK_PORT_DIR, else
//     $XDG_RUNTIME_DIR/vornak/ports, else /tmp/vornak-<uid>/ports), which the simulator and users
//     create as aliases;
//  2. otherwise the n-th device (counting from 1) of /dev/ttyUSB*, then /dev/ttyACM*, then the
//     /dev/ttyS* ports with real hardware behind them, each group in natural number order.
class CPortMap {
public:
    using HasHardware = std::function<bool(const std::string& devicePath)>;

    // The system's port directory and /dev.
    CPortMap();
    // For tests: another port directory, device directory and hardware check for ttyS ports.
    CPortMap(std::string portDirectory, std::string deviceDirectory, HasHardware hasHardware);

    static std::string DefaultPortDirectory();

    const std::string& PortDirectory() const { return m_portDirectory; }
    // The device path of COM n, or "" when nothing answers to that number.
    std::string Resolve(int n) const;
    // The numbered device list of rule 2.
    std::vector<std::string> Devices() const;
    // Creates the port directory (with parents) and makes COMn point at target, replacing an
    // older link. Returns false with errno set on failure.
    bool Register(int n, const std::string& target) const;
    void Unregister(int n) const;

private:
    std::string LinkPath(int n) const;

    std::string m_portDirectory;
    std::string m_deviceDirectory;
    HasHardware m_hasHardware;
};
