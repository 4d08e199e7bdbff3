// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "CAnswerCollector.h"
#include "RegisterTable.h"

class CBusSender;
class CServoCmd;

// One thread's requests to servos and the answers they draw: reads of any length, register
// writes that wait for a status packet only when one is due, and whether an ID is taken. Shared
// by vornakctl and the GUI's register table, backup and restore.
//
// The collector must receive the port's bytes: as its receiver (vornakctl), or as its listener
// beside a page (the GUI). Beside a page, the page's own answers arrive too; SharedLine names the
// answer sizes the pages take, so that no read of this object draws one of them and no answer of
// theirs is taken for one of its own.
//
// Threads: everything on the one asking thread; the collector's Interrupt ends a wait at once.
class CServoRequests {
public:
    enum class Fault { NoAnswer, ServoError, WrongAnswer };
    // Called for each problem, with a one-line text; a servo's error bits do not end a read.
    using Report = std::function<void(Fault, const std::string&)>;
    using Answer = CAnswerCollector::Answer;

    CServoRequests(CServoCmd& port, CBusSender& sender, CAnswerCollector& heard);

    // Every wait this long instead of the answer's window on the line plus a margin.
    void SetFixedWait(std::optional<std::chrono::milliseconds> wait) { m_fixedWait = wait; }
    // Answer sizes (LEN) that other users of the line take: reads are split so that none of
    // their answers has one of these, and answers are matched by their size as well.
    void SetSharedLine(std::set<int> takenLens) { m_takenLens = std::move(takenLens); }

    // The wait for one answer of replyBytes to a packet of requestBytes.
    std::chrono::microseconds Wait(size_t requestBytes, size_t replyBytes) const;

    // The answer of id to one packet with replyParameters parameters; none (reported) when none
    // came. An answer with error bits is reported and still returned.
    std::optional<Answer> Ask(uint8_t id, uint8_t instruction, std::span<const uint8_t> parameters,
                              size_t replyParameters, const Report& report);
    // count bytes from address, in as many READs as the answers' sizes allow.
    std::optional<std::vector<uint8_t>> ReadBytes(uint8_t id, int address, int count, const Report& report);
    // Writes value to reg (1 or 2 bytes, low first) and waits for the status packet when the
    // servo sends one for writes (returnAll, and for the return level the level written);
    // false after a problem.
    bool WriteRegister(uint8_t id, const RegisterTable::Register& reg, int value, bool returnAll, const Report& report);
    // Whether id answers a ping at the port's rate (on a line of its own: whether anything does).
    bool IdTaken(uint8_t id);
    // The sizes of the READs that ReadBytes sends for count bytes.
    std::vector<int> ReadSizes(int count) const;

    uint32_t Rate() const;
    // Waits until the writer has taken what this sender queued, at most limit.
    bool WaitUntilSent(std::chrono::milliseconds limit) const;

private:
    bool Taken(size_t parameters) const { return m_takenLens.count(static_cast<int>(parameters) + 2) > 0; }

    CServoCmd& m_port;
    CBusSender& m_sender;
    CAnswerCollector& m_heard;
    std::optional<std::chrono::milliseconds> m_fixedWait;
    std::set<int> m_takenLens;
};
