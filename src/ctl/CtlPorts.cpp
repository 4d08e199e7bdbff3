// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlPorts.h"

#include "PortListing.h"

namespace CtlPorts {

// Turns each port that PortListing finds into one result, built as a text line and a JSON object
// together, so the choice between the two is left to CtlOutput. An empty list is no error: nothing
// is printed and the code is kExitOk.
int Run(const CtlSystem& system, CtlOutput& output) {
    using nlohmann::json;
    for (const PortEntry& entry : PortListing::List(system.portMap, system.sysfsRoot, system.byIdDirectory)) {
        const SysfsTty::Hardware& hw = entry.hardware;
        json object{{"device", entry.device}, {"accessible", entry.whyNot.empty()}};
        // From here on a key is present only when its value is known, so a reader of the JSON has
        // to test for it; device and accessible are in each object.
        if (entry.com) object["com"] = "COM" + std::to_string(*entry.com);
        if (!entry.byId.empty()) object["by_id"] = entry.byId;
        if (!hw.driver.empty()) object["driver"] = hw.driver;
        if (hw.vendor) object["vendor"] = *hw.vendor;
        if (hw.product) object["product"] = *hw.product;
        if (!hw.serial.empty()) object["serial"] = hw.serial;
        if (hw.latencyMs) object["latency_ms"] = *hw.latencyMs;
        if (entry.pseudoTerminal) object["pseudo_terminal"] = true;
        if (!entry.whyNot.empty()) object["why_not"] = entry.whyNot;
        output.Result(PortListing::Line(entry), object);
    }
    return kExitOk;
}

}  // namespace CtlPorts
