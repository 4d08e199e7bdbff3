// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlContext.h"

// Turns the outcome of servo requests into what a command needs: an error line on the output and
// an exit code in the caller's int. Ask and ReadBytes hand Reporter to the one shared requests
// object, so a fault reaches *exit through that callback while the data comes back as the return
// value. A time-out given on the command line fixes the wait of requests here, before any command
// uses it.
CtlContext::CtlContext(CCtlBus& bus, const CtlOptions& options, CtlOutput& output, CtlInputs& inputs)
    : bus(bus), options(options), output(output), inputs(inputs), requests(bus.Requests()) {
    if (options.timeoutMs) requests.SetFixedWait(std::chrono::milliseconds(*options.timeoutMs));
}

CServoRequests::Report CtlContext::Reporter(int* exit) {
    // The callback keeps this and the exit pointer, so both must outlive it; *exit is written only
    // on a fault, so it needs a start value from the caller.
    return [this, exit](CServoRequests::Fault fault, const std::string& text) {
        *exit = output.Error(fault == CServoRequests::Fault::NoAnswer ? kExitNoAnswer : kExitServoError, text);
    };
}

CServoRequests::Report CtlContext::WriteReporter(int* exit) {
    return [this, exit](CServoRequests::Fault fault, const std::string& text) {
        if (fault == CServoRequests::Fault::Condition)
            output.Warning(text + ": a condition of the servo, not of the write");
        else
            Reporter(exit)(fault, text);
    };
}

CRegisterWriter CtlContext::Writer() {
    return CRegisterWriter(requests, [this](uint32_t rate, std::string* why) { return bus.Reopen(rate, why); });
}

int CtlContext::ExitFor(CRegisterWriter::Outcome::Result result) {
    using Result = CRegisterWriter::Outcome::Result;
    switch (result) {
        case Result::Written: return kExitOk;
        case Result::NoAnswer: return kExitNoAnswer;
        case Result::IdInUse: return kExitUsage;
        case Result::RateUnavailable:
        case Result::PortFailed: return kExitPort;
        case Result::Refused: return kExitServoError;
        case Result::NotConfirmed: return kExitVerify;
    }
    return kExitVerify;
}

std::optional<CCtlBus::Answer> CtlContext::Ask(uint8_t id, uint8_t instruction, std::vector<uint8_t> parameters,
                                               size_t replyParameters, int* exit) {
    return requests.Ask(id, instruction, parameters, replyParameters, Reporter(exit));
}

std::optional<std::vector<uint8_t>> CtlContext::ReadBytes(uint8_t id, int address, int count, int* exit) {
    return requests.ReadBytes(id, address, count, Reporter(exit));
}

std::optional<uint8_t> CtlContext::ParseId(const std::string& text) {
    auto id = RegisterTable::Number(text);
    // Tested on the wider number before the cast narrows it: 256 cast first would become ID 0.
    if (!id || *id < 0 || *id > 253) return std::nullopt;
    return static_cast<uint8_t>(*id);
}
