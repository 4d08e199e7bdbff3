// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlRun.h"

#include <cerrno>
#include <functional>

#include "CCtlBus.h"
#include "CSimOptions.h"
#include "CtlBackup.h"
#include "CtlCheck.h"
#include "CtlCommands.h"
#include "CtlFlash.h"
#include "CtlHelp.h"
#include "CtlMonitor.h"
#include "CtlMotion.h"
#include "CtlPorts.h"
#include "CtlScan.h"
#include "CtlSend.h"
#include "LatencyCheck.h"
#include "PortAccess.h"

namespace {

using Check = std::function<int(const CtlOptions&, const std::vector<std::string>&, CtlInputs&, CtlOutput&)>;

// Turns a command line into one command's run and its exit code. RunCtl parses the arguments,
// hands them to Run and afterwards tests whether the output could be written. Run answers the
// version, help, ports and registers without a bus; for other names it finds the row in kCommands,
// tests the argument count, the ID and the row's own check, and then opens the bus and calls the
// row's run with a CtlContext. What a check prepares travels to run in the shared CtlInputs.
struct Command {
    const char* name;
    size_t fewest, most;  // arguments after the name
    bool id;              // the first argument is a servo ID
    Check check;          // before the port opens (null: nothing to check)
    std::function<int(CtlContext&, const std::vector<std::string>&)> run;
};

// The counts leave out the command's name: read takes an ID and one or two arguments more. A row
// with id set needs a fewest of at least 1, because Run then parses args[0]. The names ports and
// registers have no row, since Run handles them before the lookup.
const Command kCommands[] = {
    {"scan", 0, 0, false, nullptr, [](CtlContext& ctx, const auto&) { return CtlScan::Run(ctx); }},
    {"ping", 1, 1, true, nullptr, CtlCommands::Ping},
    {"read", 2, 3, true, nullptr, CtlCommands::Read},
    {"write", 2, 64, true, nullptr, CtlCommands::Write},
    {"dump", 1, 1, true, nullptr, CtlCommands::Dump},
    {"reset", 1, 1, true, nullptr, CtlCommands::Reset},
    {"backup", 2, 2, true, nullptr, CtlBackup::Backup},
    {"restore", 2, 2, true, CtlBackup::CheckRestore, CtlBackup::Restore},
    {"flash", 1, 2, false, CtlFlash::Check, CtlFlash::Run},
    {"check", 0, 64, false, nullptr, CtlCheck::Run},
    {"send", 2, 255, false, nullptr, CtlSend::Run},  // the ID may be the broadcast ID
    {"monitor", 0, 50, false, CtlMonitor::Prepare, CtlMonitor::Run},
    {"record", 2, 51, false, nullptr, CtlMotion::Record},
    {"play", 1, 1, false, nullptr, CtlMotion::Play},
};

int Help(const CtlOptions& options, CtlOutput& output) {
    // `help [CMD]`, `--help`, `CMD --help`.
    const std::vector<std::string>& words = options.words;
    // The command asked about is word 1 after `help` and word 0 otherwise, so `help scan` and
    // `scan --help` reach the same page. A bare `help` has no word left at that place and gets the
    // overview.
    const size_t at = !words.empty() && words[0] == "help" ? 1 : 0;
    if (words.size() <= at) {
        output.Out() << CtlHelp::Overview();
        return kExitOk;
    }
    const CtlHelp::Topic* topic = CtlHelp::Find(words[at]);
    if (!topic) return output.Error(kExitUsage, "no command " + words[at] + " (try vornakctl help)");
    output.Out() << CtlHelp::Page(*topic);
    return kExitOk;
}

// A name without a help topic stands in for its usage text, so the line can be built either way.
int Usage(const std::string& name, CtlOutput& output) {
    const CtlHelp::Topic* topic = CtlHelp::Find(name);
    return output.Error(kExitUsage, "usage: vornakctl " + std::string(topic ? topic->usage : name) +
                                        " (vornakctl help " + name + ")");
}

// The open's failure, with what fixes a refusal of this user.
std::string OpenFailure(const CCtlBus& bus, const std::string& why) {
    // Only a refused permission gets a hint; other failures keep the open's own words. The bus
    // must still hold the errno of that open when this is called.
    if (bus.LastErrno() != EACCES) return why;
    const std::string hint = PortAccess::WhyNot(bus.DevicePath());
    return hint.empty() ? why : why + " (" + hint + ")";
}

// Goes from the cheap refusals to the costly steps, so a wrong command line ends before a port is
// touched.
int Run(const CtlOptions& options, CtlOutput& output, const CtlSystem& system) {
    if (options.version) {
        output.Out() << "vornakctl " VORNAK_VERSION "\n";
        return kExitOk;
    }
    // The help flag is tested first, since `--help` alone may come without words and words[0] must
    // not be read then. Below this line at least one word is required.
    if (options.help || options.words[0] == "help") return Help(options, output);
    const std::string& name = options.words[0];
    const std::vector<std::string> args(options.words.begin() + 1, options.words.end());
    if (name == "registers" || name == "ports") {
        if (!args.empty()) return Usage(name, output);
        return name == "ports" ? CtlPorts::Run(system, output) : CtlCommands::Registers(output);
    }
    const Command* command = nullptr;
    for (const Command& each : kCommands)
        if (name == each.name) command = &each;
    if (!command) return output.Error(kExitUsage, "unknown command " + name + " (try vornakctl help)");
    if (args.size() < command->fewest || args.size() > command->most) return Usage(name, output);
    if (command->id && !CtlContext::ParseId(args[0]))
        return output.Error(kExitUsage, "not a servo ID (0..253): " + args[0]);
    CtlInputs inputs;
    // The command's check comes before the complaint about a missing port, so its own error is the
    // one shown when both apply.
    if (command->check)
        if (const int exit = command->check(options, args, inputs, output); exit != kExitOk) return exit;
    if (!options.simulate && options.port.empty())
        return output.Error(kExitUsage, "no port: give --port COMn|PATH (see vornakctl ports) or --simulate");

    // Declared after inputs and therefore destroyed before it: the monitor in inputs outlives the
    // bus that holds its tap.
    CCtlBus bus;
    bus.SetPortMap(system.portMap);
    std::string why;
    if (options.simulate &&
        !bus.Simulate(options.simServos.empty() ? CSimOptions::DefaultServos() : options.simServos, &why))
        return output.Error(kExitPort, why);
    // Set before Open, so the tap is in place before anything passes over the line.
    if (inputs.monitor) bus.SetTap(inputs.monitor->Tap());
    // A scan opens at the first of its rates. CtlScan then reopens for that rate only when it is
    // paced; opened at another rate, it would have to do so each time.
    const uint32_t rate = name == "scan" && !options.rates.empty() ? options.rates[0] : options.rate;
    if (!bus.Open(options.simulate ? std::string() : options.port, rate, &why))
        return output.Error(kExitPort, OpenFailure(bus, why));
    // Once per command, whatever rates it goes through: a slow adapter makes every answer late.
    const LatencyCheck::Report latency = LatencyCheck::AfterOpen(bus.DevicePath(), bus.LowLatency(), system.sysfsRoot);
    if (!latency.text.empty()) output.Warning(latency.text);
    CtlContext ctx{bus, options, output, inputs};
    return command->run(ctx, args);
}

}  // namespace

int RunCtl(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    return RunCtl(arguments, out, err, CtlSystem{});
}

int RunCtl(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err, const CtlSystem& system) {
    std::string why;
    auto options = CtlOptions::Parse(arguments, &why);
    // Built before options is tested, because a parse error is reported through it too; json is
    // false in that case.
    CtlOutput output(out, err, options && options->json);
    if (!options) return output.Error(kExitUsage, why);
    const int exit = Run(*options, output, system);
    // Results that did not reach their reader (a full disk, a closed pipe) are a failure.
    out.flush();
    // The flush has to come first: text still in the stream's buffer has not failed yet.
    output.NoteOutput();
    // A failed write replaces the command's own code: a scan that found no servo (2) while the
    // disk was full ends with 6.
    if (output.OutputFailed()) return output.Error(kExitOutput, "the results could not be written" + output.OutputError());
    return exit;
}
