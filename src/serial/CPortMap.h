// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "CPortDirectory.h"

// Turns the port number of "COM n" into a device path on Linux:
//  1. a symlink named COMn in the port directory (see CPortDirectory: $VORNAK_PORT_DIR, else
//     $XDG_RUNTIME_DIR/vornak/ports, else /tmp/vornak-<uid>/ports while that is private to the
//     user), which the simulator and users create as aliases;
//  2. otherwise the n-th device (counting from 1) of /dev/ttyUSB*, then /dev/ttyACM*, then the
//     /dev/ttyS* ports with real hardware behind them, each group in natural number order.
// Nothing is opened to number the ports: which ttyS ports have hardware is read from sysfs (see
// SysfsTty), so the numbering does not depend on which ports are busy or permitted, and no
// port's modem lines move.
class CPortMap {
public:
    using HasHardware = std::function<bool(const std::string& devicePath)>;

    // The system's port directory, /dev and /sys.
    CPortMap();
    // Another port directory and device directory, ttyS hardware read from another sysfs root.
    CPortMap(CPortDirectory portDirectory, std::string deviceDirectory, std::string sysfsRoot);
    // Another port directory, device directory and hardware check for ttyS ports.
    CPortMap(CPortDirectory portDirectory, std::string deviceDirectory, HasHardware hasHardware);

    static std::string DefaultPortDirectory();

    const std::string& PortDirectory() const { return m_portDirectory.Path(); }
    // Why the port directory's links are not used; empty when they are.
    std::string PortDirectoryProblem() const { return m_portDirectory.Problem(); }
    // The device path of COM n, or "" when nothing answers to that number.
    std::string Resolve(int n) const;
    // The numbered device list of rule 2.
    std::vector<std::string> Devices() const;
    // The COMn links of rule 1 (none while the port directory is not used), by number: each
    // number and the path its link leads to.
    std::vector<std::pair<int, std::string>> Links() const;
    // Creates the port directory (with parents) and makes COMn point at target, replacing an
    // older link. Returns false with errno set on failure (EPERM: a port directory that is not
    // private to the user).
    bool Register(int n, const std::string& target) const;
    void Unregister(int n) const;
    // Removes COMn only while it still points at target (someone else may have registered the
    // number since); true when it was removed.
    bool Unregister(int n, const std::string& target) const;

private:
    std::string LinkPath(int n) const;

    CPortDirectory m_portDirectory;
    std::string m_deviceDirectory;
    HasHardware m_hasHardware;
};
