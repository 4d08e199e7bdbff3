// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlRun.h"

#include <functional>

#include "CCtlBus.h"
#include "CSimOptions.h"
#include "CtlBackup.h"
#include "CtlCommands.h"
#include "CtlFlash.h"
#include "CtlMonitor.h"
#include "CtlMotion.h"
#include "CtlScan.h"

namespace {

struct Command {
    const char* name;
    size_t fewest, most;  // arguments after the name
    const char* usage;
    std::function<int(CtlContext&, const std::vector<std::string>&)> run;
};

const Command kCommands[] = {
    {"scan", 0, 0, "scan", [](CtlContext& ctx, const auto&) { return CtlScan::Run(ctx); }},
    {"ping", 1, 1, "ping ID", CtlCommands::Ping},
    {"read", 2, 3, "read ID NAME|ADDR [N]", CtlCommands::Read},
    {"write", 2, 64, "write ID NAME=VALUE...", CtlCommands::Write},
    {"dump", 1, 1, "dump ID", CtlCommands::Dump},
    {"reset", 1, 1, "reset ID", CtlCommands::Reset},
    {"backup", 2, 2, "backup ID FILE.json", CtlBackup::Backup},
    {"restore", 2, 2, "restore ID FILE.json", CtlBackup::Restore},
    {"flash", 2, 2, "flash ID FILE", CtlFlash::Run},
    {"monitor", 0, 50, "monitor [ID...]", CtlMonitor::Run},
    {"record", 2, 51, "record FILE ID...", CtlMotion::Record},
    {"play", 1, 1, "play FILE", CtlMotion::Play},
};

}  // namespace

int RunCtl(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    std::string why;
    auto options = CtlOptions::Parse(arguments, &why);
    CtlOutput output(out, err, options && options->json);
    if (!options) return output.Error(kExitUsage, why);
    if (options->help) {
        out << CtlOptions::Help();
        return kExitOk;
    }
    const std::string& name = options->words[0];
    const std::vector<std::string> args(options->words.begin() + 1, options->words.end());
    if (name == "registers") return CtlCommands::Registers(output);
    const Command* command = nullptr;
    for (const Command& each : kCommands)
        if (name == each.name) command = &each;
    if (!command) return output.Error(kExitUsage, "unknown command " + name + " (try --help)");
    if (args.size() < command->fewest || args.size() > command->most)
        return output.Error(kExitUsage, std::string("usage: vornakctl ") + command->usage);

    CCtlBus bus;
    if (options->simulate &&
        !bus.Simulate(options->simServos.empty() ? CSimOptions::DefaultServos() : options->simServos, &why))
        return output.Error(kExitPort, why);
    const uint32_t rate = name == "scan" && !options->rates.empty() ? options->rates[0] : options->rate;
    if (!bus.Open(options->simulate ? std::string() : options->port, rate, &why))
        return output.Error(kExitPort, why);
    CtlContext ctx{bus, *options, output};
    return command->run(ctx, args);
}
