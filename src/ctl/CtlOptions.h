// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CtlMotionOptions.h"
#include "SimServoConfig.h"

// vornakctl's command line: the options (anywhere among the words) and the command's words.
struct CtlOptions {
    std::string port;         // --port COMn|PATH
    uint32_t rate = 1000000;  // --rate R
    bool simulate = false;    // --simulate, or --sim-servo
    std::vector<SimServoConfig> simServos;  // --sim-servo ID@BAUD[:...], repeatable; default servos else
    bool json = false;
    std::optional<int> timeoutMs;  // --timeout MS: the wait for each answer
    // scan
    bool paced = false;
    std::vector<uint32_t> rates;  // --rates LIST|all; empty: --rate alone
    int firstId = 0, lastId = 253;  // --ids A-B
    bool move = false;     // check --move
    std::string junit;     // check --junit FILE
    bool recover = false;  // flash --recover
    bool yes = false;      // send --yes: confirmed beforehand
    CtlMotionOptions motion;  // record, play, monitor --plot
    bool help = false;     // --help, -h
    bool version = false;  // --version
    std::vector<std::string> words;  // the command and its arguments

    // None with the reason in *error for a bad command line: an unknown option, a bad value,
    // --port beside --simulate, no command. Whether the command needs a port is the caller's.
    static std::optional<CtlOptions> Parse(const std::vector<std::string>& arguments, std::string* error);
};
