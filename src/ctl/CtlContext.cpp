// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlContext.h"

// Puts the requests to a servo in the command line's terms: they go on to CServoRequests with a
// callback that turns each fault into an error line and an exit code. The context keeps references
// to the bus, options and output, so all three must outlive it. A given --timeout becomes the
// fixed wait of these requests.
CtlContext::CtlContext(CCtlBus& bus, const CtlOptions& options, CtlOutput& output)
    : bus(bus), options(options), output(output), requests(bus.Requests()) {
    if (options.timeoutMs) requests.SetFixedWait(std::chrono::milliseconds(*options.timeoutMs));
}

CServoRequests::Report CtlContext::Reporter(int* exit) {
    // The callback keeps the context and the exit pointer, so both must live until the request is
    // over. A later fault overwrites the code of an earlier one.
    return [this, exit](CServoRequests::Fault fault, const std::string& text) {
        *exit = output.Error(fault == CServoRequests::Fault::NoAnswer ? kExitNoAnswer : kExitServoError, text);
    };
}

std::optional<CCtlBus::Answer> CtlContext::Ask(uint8_t id, uint8_t instruction, std::vector<uint8_t> parameters,
                                               size_t replyParameters, int* exit) {
    return requests.Ask(id, instruction, parameters, replyParameters, Reporter(exit));
}

std::optional<std::vector<uint8_t>> CtlContext::ReadBytes(uint8_t id, int address, int count, int* exit) {
    return requests.ReadBytes(id, address, count, Reporter(exit));
}

bool CtlContext::WriteRegister(uint8_t id, const RegisterTable::Register& reg, int value, bool returnAll, int* exit) {
    return requests.WriteRegister(id, reg, value, returnAll, Reporter(exit));
}

bool CtlContext::IdTaken(uint8_t id, int* exit) {
    if (!requests.IdTaken(id)) return false;
    *exit = output.Error(kExitUsage, "ID " + std::to_string(id) + " already answers at " + std::to_string(bus.Rate()) +
                                         " baud: two servos would share it; the ID was not written");
    return true;
}

std::optional<uint8_t> CtlContext::ParseId(const std::string& text) {
    auto id = RegisterTable::Number(text);
    // The range is checked before the cast to eight bits, which would turn 300 into 44 and address
    // another servo.
    if (!id || *id < 0 || *id > 253) return std::nullopt;
    return static_cast<uint8_t>(*id);
}
