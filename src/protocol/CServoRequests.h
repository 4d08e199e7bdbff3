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

// One thread's requests to servos and the answers they draw: reads of any length, packets that
// may or may not be answered, pings, and whether an ID is taken. Shared by vornakctl and the GUI's
// register table, backup and restore; the rules of writing a servo's registers sit on top of it
// (CRegisterWriter).
//
// An answer's error bits are read as the protocol means them: instruction, checksum and range
// errors say the request was refused (Fault::Refused); the others describe the servo's condition
// (a standing voltage or overheating alarm) and do not make the request fail (Fault::Condition).
// A request that draws no answer is asked once more: a servo that is writing its EEPROM hears
// nothing for a few milliseconds.
//
// The collector must receive the port's bytes: as its receiver (vornakctl), or as its listener
// beside a page (the GUI). Beside a page, the page's own answers arrive too; SharedLine names the
// answer sizes the pages take, so that no read of this object draws one of them and no answer of
// theirs is taken for one of its own, and a page's answer already under way when a request starts
// is finished rather than cut into stray bytes.
//
// Threads: everything on the one asking thread; the collector's Interrupt ends a wait at once.
class CServoRequests {
public:
    enum class Fault { NoAnswer, Refused, Condition, WrongAnswer };
    // Called for each problem, with a one-line text; a condition does not end a request.
    using Report = std::function<void(Fault, const std::string&)>;
    using Answer = CAnswerCollector::Answer;

    CServoRequests(CServoCmd& port, CBusSender& sender, CAnswerCollector& heard);

    // Every wait this long instead of the answer's window on the line plus a margin.
    void SetFixedWait(std::optional<std::chrono::milliseconds> wait) { m_fixedWait = wait; }
    // Answer sizes (LEN) that other users of the line take: reads are split so that none of
    // their answers has one of these, and answers are matched by their size as well.
    void SetSharedLine(std::set<int> takenLens) { m_takenLens = std::move(takenLens); }
    const std::set<int>& SharedLens() const { return m_takenLens; }
    bool SharedLine() const { return !m_takenLens.empty(); }

    // The wait for one answer of replyBytes to a packet of requestBytes (longer for a request
    // asked again).
    std::chrono::microseconds Wait(size_t requestBytes, size_t replyBytes, int attempt = 0) const;

    // The answer of id to one packet with replyParameters parameters, asked twice when the first
    // draws none; none (reported) when neither did. An answer with error bits is reported (a
    // refusal or a condition) and still returned.
    std::optional<Answer> Ask(uint8_t id, uint8_t instruction, std::span<const uint8_t> parameters,
                              size_t replyParameters, const Report& report);
    // A packet whose answer may not come (the return level, a new ID or rate): sent once, then
    // the answer from one of the IDs of from (without parameters), or a quiet line, is waited
    // for within the answer's window. The answer if one came.
    std::optional<Answer> Tell(uint8_t id, uint8_t instruction, std::span<const uint8_t> parameters,
                               std::initializer_list<uint8_t> from);
    // count bytes from address, in as many READs as the answers' sizes allow. Where every size
    // that count splits into is another user's (beside a page that takes 1- and 2-byte answers, a
    // 2-byte read), the registers after them are read too and their bytes dropped: an answer of a
    // size the page takes could be the page's.
    std::optional<std::vector<uint8_t>> ReadBytes(uint8_t id, int address, int count, const Report& report);
    // The bytes of the reads of plan, one after the other.
    std::optional<std::vector<uint8_t>> ReadPlan(uint8_t id, std::span<const RegisterTable::Read> plan,
                                                 const Report& report);
    // Whether id answers a ping (every return level answers one), asked twice.
    bool Answers(uint8_t id);
    // Whether id answers a ping at the port's rate (on a line of its own: whether anything does).
    bool IdTaken(uint8_t id);
    // The sizes of the READs that ReadBytes sends for count bytes (a size another user takes only
    // where nothing else is left).
    std::vector<int> ReadSizes(int count) const;
    // How many bytes from address ReadBytes reads for count: count, or more where every split of
    // count has a size another user takes and the table goes on.
    int ReadWidth(int address, int count) const;

    uint32_t Rate() const;
    // Waits until the writer has taken what this sender queued, at most limit.
    bool WaitUntilSent(std::chrono::milliseconds limit) const;
    // Reports the answer's error bits; false when they say the request was refused.
    bool Accepted(const Answer& answer, const Report& report) const;

private:
    bool Taken(size_t parameters) const { return m_takenLens.count(static_cast<int>(parameters) + 2) > 0; }
    // Starts listening for the answers to the next packet and sends it; the wait for them starts
    // once the writer has taken it (the writer starts a while after an open).
    void Send(uint8_t id, uint8_t instruction, std::span<const uint8_t> parameters);
    std::optional<Answer> AskOnce(uint8_t id, uint8_t instruction, std::span<const uint8_t> parameters,
                                  size_t replyParameters, int attempt);
    // Before a packet an answer could copy, while the port does not know whether its line echoes.
    void LearnLine(uint8_t id, uint8_t instruction, std::span<const uint8_t> parameters);

    CServoCmd& m_port;
    CBusSender& m_sender;
    CAnswerCollector& m_heard;
    std::optional<std::chrono::milliseconds> m_fixedWait;
    std::set<int> m_takenLens;
};
