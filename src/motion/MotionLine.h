// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <optional>
#include <set>
#include <string>

#include "CServoRequests.h"

class CAnswerCollector;
class CBusSender;
class CServoCmd;

// What the motion engine works with: the open port, the engine's own handle on it, and a collector
// that gets the port's bytes. Holding the line alone (vornakctl; the GUI with no page polling) the
// collector is the port's receiver and the port's owner may lift the writer's pacing
// (CSerialCom::SetPaced(false)) for the fastest rate; beside a page it is a listener, the pacing
// stays, and sharedLens names the answer sizes the page takes (see CServoRequests::SetSharedLine):
// the engine's requests then take their turns in the writer's queue with the page's.
struct MotionLine {
    CServoCmd& port;
    CBusSender& sender;
    CAnswerCollector& heard;
    std::set<int> sharedLens;
    // Every wait for an answer this long instead of its window on the line and a margin
    // (vornakctl's --timeout; a slow adapter).
    std::optional<std::chrono::milliseconds> answerWait;

    // Requests on this line, for the thread that runs the engine.
    CServoRequests Requests() const {
        CServoRequests requests(port, sender, heard);
        requests.SetSharedLine(sharedLens);
        requests.SetFixedWait(answerWait);
        return requests;
    }
    // Keeps the first problem the requests report in problem; a servo's standing condition (an
    // alarm bit) is none: it ends nothing.
    static CServoRequests::Report FirstProblem(std::string& problem) {
        return [&problem](CServoRequests::Fault fault, const std::string& text) {
            if (fault != CServoRequests::Fault::Condition && problem.empty()) problem = text;
        };
    }
};
