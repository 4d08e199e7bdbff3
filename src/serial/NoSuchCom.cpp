// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoSuchCom.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "SerialTexts.h"

namespace NoSuchCom {

namespace {

// "COM1 = /dev/ttyUSB0, COM5 = /dev/pts/3": the numbers that open something, as CPortMap::Resolve
// finds them (the directory's links, then the device list's numbers no link has taken), in order;
// then, by their path alone, the devices whose number a link has taken.
std::string Ports(const CPortMap& map) {
    std::vector<std::pair<int, std::string>> ports = map.Links();
    std::vector<std::string> unnumbered;
    const std::vector<std::string> devices = map.Devices();
    for (size_t i = 0; i < devices.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        const auto numbered = [&](const auto& port) { return port.first == n; };
        const auto leadsThere = [&](const auto& port) { return port.second == devices[i]; };
        if (std::none_of(ports.begin(), ports.end(), numbered))
            ports.emplace_back(n, devices[i]);
        else if (std::none_of(ports.begin(), ports.end(), leadsThere))
            unnumbered.push_back(devices[i]);
    }
    std::sort(ports.begin(), ports.end());
    std::vector<std::string> items;
    for (const auto& [n, path] : ports) items.push_back("COM" + std::to_string(n) + " = " + path);
    items.insert(items.end(), unnumbered.begin(), unnumbered.end());
    std::string list;
    for (const std::string& item : items)
        list += (list.empty() ? "" : UserText::Pick(SerialTexts::kPartsBetween)) + item;
    return list;
}

}  // namespace

std::string Reason(const CPortMap& map, int number) {
    using namespace SerialTexts;
    const std::string com = "COM" + std::to_string(number);
    const std::string problem = map.PortDirectoryProblem();
    const std::string why = problem.empty()
                                ? UserText::Format(kNoComLink, com.c_str(), map.PortDirectory().c_str())
                                : UserText::Format(kPortFolderUnused, map.PortDirectory().c_str(), problem.c_str());
    const std::string ports = Ports(map);
    return ports.empty() ? UserText::Format(kNoSuchComNone, com.c_str(), why.c_str())
                         : UserText::Format(kNoSuchCom, com.c_str(), why.c_str(), ports.c_str());
}

}  // namespace NoSuchCom
