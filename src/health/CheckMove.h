// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CRegisterWriter.h"
#include "CServoRequests.h"
#include "CheckReport.h"

// The move of a servo check: the LED on (the technician sees which servo moves) and the torque
// on, the goal kDistance position units away from where the output stands (toward the middle of
// its angle limits when there is no room on one side), then back; each position must come within
// kTolerance within a time that allows for the servo's moving speed. Whatever happened, the goal,
// the torque and the LED are then written back as they were (the goal first: writing a goal turns
// the torque on) and read back.
//
// Threads: runs on the thread that asks, as CServoCheck.
class CheckMove {
public:
    static constexpr int kDistance = 40;   // about 12 degrees
    static constexpr int kTolerance = 10;  // about 3 degrees
    // Every position gets this long, plus twice the time its moving speed needs: a loaded machine
    // reads late, and the servo may start slowly.
    static constexpr std::chrono::milliseconds kBaseTime{1000};

    struct Outcome {
        CheckStep::Result result = CheckStep::Result::kFailed;
        std::string text;
    };

    // table: the servo's control table as the check read it.
    CheckMove(CServoRequests& requests, uint8_t id, const std::vector<uint8_t>& table);

    Outcome Run();

private:
    using Write = CRegisterWriter::Write;
    // The writes taken; the reason in *why when not.
    bool Apply(std::vector<Write> writes, std::string* why);
    // Waits until the output is within kTolerance of goal: how long it took, none when it did not
    // come there in time (the last position read in *at, -1 when none could be read).
    std::optional<std::chrono::duration<double>> Reach(int goal, int* at);
    std::chrono::milliseconds Allowed(int distance) const;
    // Goal, torque and LED as they were; the reason in *why when not.
    bool Restore(std::string* why);

    CServoRequests& m_requests;
    CRegisterWriter m_writer;
    uint8_t m_id;
    const std::vector<uint8_t>& m_table;
};
