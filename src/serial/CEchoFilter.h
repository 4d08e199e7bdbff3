// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

// Many one-wire half-duplex adapters hear their own transmission: every block written comes
// straight back, before any answer. The filter learns in each session whether the line echoes
// and removes the echo of each written block from what is read, so that an echoed request never
// reaches a reply assembler as an answer.
//
// Only copies of written blocks are ever in doubt. Read bytes that are not a copy of the oldest
// block still awaited are handed on at once, whatever the line does (answers, noise, bytes left
// from the session before), and decide nothing. Bytes that match the beginning of that block are
// held until the whole block has come or a byte differs (then they are handed on: an answer that
// began like the request).
//
// A servo's answer can be byte for byte its request: a packet without parameters (any
// instruction) is answered by a status packet of the same size whose error byte may equal the
// instruction, and a READ of two bytes by one whose error and data may equal its parameters.
// The copy of such an "ambiguous" block tells nothing by itself. The line counts as echoing when
//  - a whole copy of any other block comes where its echo is due, or
//  - a second whole copy of an ambiguous block follows its first (the echo, then an identical
//    answer), or
//  - more than kMaxHeld copies of ambiguous blocks in a row came without a decision.
// It counts as quiet when a servo has answered more often than the blocks to it (or to everyone)
// came back: on an echoing line a block's echo always comes before its answer, since the servo
// answers only once the whole block has crossed the wire. Only answers from servos a block of this
// session went to count: bytes the far end sent late for the session before do not. When no servo
// answers, the line counts as quiet by time: a block's echo has not begun within the block's own
// line time (after the blocks sent before it) plus kAllowance, and the reader found nothing left
// to read (NothingRead). A reader that was merely held up still has the echo waiting and never
// concludes. While undecided, copies of
// ambiguous blocks are held: handed on in order when the line turns out quiet (they were
// answers), dropped when it echoes.
//
// Once the line echoes it echoes until Reset, and an echo is awaited however late it comes (a
// simulated far end held up on a loaded machine sends its echoes late, all at once; taking them
// for answers would list a servo for every request). An echo lost on the way (noise) is passed
// over when a later block's echo has come whole. A quiet line stays quiet until Reset.
//
// Threads: the writer calls Written before it writes a block and Sent once the write is over; the
// reader calls Filter with what it read, Deadline before each poll, and NothingRead when a poll
// ended at that deadline without input. State from any thread; Reset while neither runs (the
// port's open). Every call takes the filter's lock briefly and never blocks otherwise.
class CEchoFilter {
public:
    using Clock = std::chrono::steady_clock;
    enum class Line { kUnknown, kEchoes, kQuiet };

    // How late an echo may begin beyond its block's line time: an adapter's latency timer (up to
    // 16 ms on USB) plus the far end held up by its scheduler on a loaded machine (a simulated bus
    // beside a build: tens of milliseconds are seen). Deciding quiet wrongly would let every later
    // echo pass for an answer, so the wait is long; it only delays answers that are their
    // requests' very bytes, and only where no servo answers otherwise.
    static constexpr std::chrono::milliseconds kAllowance{250};
    // Ambiguous copies held while undecided before the line counts as echoing: that many servos
    // in a row answering with their requests' very bytes is not plausible, an echo is.
    static constexpr size_t kMaxHeld = 64;

    // Replaces kAllowance, for a far end known to be held up longer: a simulated bus sharing a
    // loaded machine.
    void SetAllowance(Clock::duration allowance);
    // A new session: nothing is known about the line.
    void Reset();
    // Writer, before writing a block at baud bits per second (a byte is 10 bits on the line).
    void Written(const uint8_t* bytes, size_t length, uint32_t baud);
    // Writer, after the write of the block given last: count of its bytes went out (all, or
    // those before a failure); its echo is awaited from now. True when the reader should take a
    // new deadline.
    bool Sent(size_t count, Clock::time_point now);
    // Reader: appends to out what was read at now that is not echo (and anything released).
    void Filter(const uint8_t* bytes, size_t length, Clock::time_point now, std::vector<uint8_t>& out);
    // Reader: until when to wait for input before calling NothingRead; none while the filter waits
    // for nothing.
    std::optional<Clock::time_point> Deadline() const;
    // Reader: a poll found no input until at (not earlier than the deadline it was given). Appends
    // what this releases, to be handed on like anything read.
    void NothingRead(Clock::time_point at, std::vector<uint8_t>& out);
    Line State() const;
    // The line echoes and a block written has yet to come back: the far end has not yet taken it
    // off the line (or its echo was lost to noise, which a later echo settles).
    bool Awaiting() const;

    // Whether a servo's answer could be byte for byte this block.
    static bool Ambiguous(const uint8_t* bytes, size_t length);

private:
    // Blocks awaited; older ones are forgotten. A search writes a ping every 10 ms: this many
    // cover a reader or a simulated far end held up for seconds.
    static constexpr size_t kMaxExpected = 1024;
    // How many blocks after the oldest a read may be the echo of (one whose echo came although
    // those before it had theirs lost).
    static constexpr ptrdiff_t kLookAhead = 16;

    struct Expected {
        uint64_t serial = 0;  // the how-manieth block written this filter's life
        std::vector<uint8_t> bytes;
        bool ambiguous = false;
        Clock::duration byteTime{};                // on the line at the session's rate
        std::optional<Clock::time_point> deadline;  // for its echo to begin; none until sent
        bool copied = false;                        // undecided line: one whole copy came
    };

    void OnByte(uint8_t byte, Clock::time_point now, std::vector<uint8_t>& out);
    // Hands a byte that is no echo on; while undecided it is read for a servo's answer.
    void PassOn(uint8_t byte, std::vector<uint8_t>& out);
    void PassOn(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& out);
    void Settle(Clock::time_point now, std::vector<uint8_t>& out);
    void WholeCopy(std::vector<uint8_t>& out);
    void Hold();
    void DecideEchoes();
    void DecideQuiet(std::vector<uint8_t>& out);
    const Expected* FirstAwaited() const;

    mutable std::mutex m_lock;
    Clock::duration m_allowance = kAllowance;
    Line m_line = Line::kUnknown;
    std::deque<Expected> m_expected;  // written blocks whose echo has not come, oldest first
    bool m_lastAwaited = false;       // Sent has yet to come for the block given last to Written
    uint64_t m_written = 0;           // blocks given to Written: the serial of the last one
    Clock::time_point m_lineFree{};   // when the blocks sent so far are all on the line
    std::vector<uint8_t> m_pending;   // read bytes that are the beginning of the oldest one
    Clock::time_point m_stall{};      // when a beginning that has not gone on is not an echo
    std::vector<uint8_t> m_held;      // whole ambiguous copies while undecided, in order
    size_t m_heldCopies = 0;
    std::vector<uint8_t> m_released;  // to hand on at the reader's next call
    // Undecided line, per ID: blocks written to it this session, whole copies of them come back,
    // its answers among the bytes that were no copy; and the answer being read.
    std::array<uint16_t, 256> m_sentTo{};
    std::array<uint16_t, 256> m_copiesOf{};
    std::array<uint16_t, 256> m_answersFrom{};
    std::vector<uint8_t> m_answer;
};
