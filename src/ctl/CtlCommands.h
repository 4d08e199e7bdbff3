// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "CtlContext.h"

// The commands that talk to one servo by packets: each takes its arguments (the words after the
// command's name, already counted) and returns the exit code.
namespace CtlCommands {

int Ping(CtlContext& ctx, const std::vector<std::string>& args);
int Read(CtlContext& ctx, const std::vector<std::string>& args);
int Write(CtlContext& ctx, const std::vector<std::string>& args);
int Dump(CtlContext& ctx, const std::vector<std::string>& args);
int Reset(CtlContext& ctx, const std::vector<std::string>& args);
// The register table itself; needs no bus.
int Registers(CtlOutput& output);

// One register's result: "goal_position = 512 (raw 512)" or its JSON object.
void ShowRegister(CtlOutput& output, uint8_t id, const RegisterTable::Register& reg, int value);

}  // namespace CtlCommands
