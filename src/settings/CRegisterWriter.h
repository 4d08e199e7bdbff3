// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CServoRequests.h"
#include "RegisterTable.h"

// The one place that writes a servo's registers: vornakctl's write, restore and reset, the
// register table, the ID assignment, "Apply to servos" and the Download page's restore all come
// here. What a servo does differs from one to the next, and these rules hold for all of them:
// - Order: the ordinary registers, then status_return_level, baud_rate and id, so that the servo
//   answers where it was found until the end.
// - Nothing is written until every check has passed: the new ID is free at the rate the servo
//   will have (the current ID too, when it moves to a new rate), and the port can open at the new
//   rate (it is opened there for the checks and back again).
// - The return level is read fresh (a servo that answers a ping but no read has level 0) and
//   followed as it is written: a write is waited for only when the level says the servo answers
//   it; otherwise the servo must answer again before the next write goes out (an EEPROM write
//   keeps it deaf a moment).
// - An ID write may be answered from the old ID or from the new one (or not at all), and counts
//   once the servo answers as the new ID; a rate write counts once it answers at the new rate.
// - Only a refusal (instruction, checksum or range error) stops the writes; a standing alarm
//   (voltage, overheating, ...) is the servo's condition, reported as Fault::Condition.
//
// How it ended is the outcome, with one line for the user when it is not Written; the report of
// Apply gets the servo's conditions as they come (Fault::Condition), nothing else.
//
// Runs on the thread that asks (CServoRequests); reopen is called on it too.
class CRegisterWriter {
public:
    using Register = RegisterTable::Register;
    struct Write {
        const Register* reg = nullptr;
        int value = 0;
    };
    struct Outcome {
        enum class Result {
            Written,          // every write taken (read back by the caller)
            NoAnswer,         // the servo stopped answering (nothing written when written == 0)
            IdInUse,          // another servo answers where this one would go; nothing written
            RateUnavailable,  // the port cannot open at the new rate; nothing written
            Refused,          // the servo refused a write; those before it were written
            PortFailed,       // the port did not open again at a rate
            NotConfirmed,     // a new ID or rate written, but the servo does not answer with it
        };
        Result result = Result::NoAnswer;
        std::string text;        // how it ended when not Written: one line for the user
        uint8_t id = 0;          // the servo's ID at the end
        uint32_t rate = 0;       // the port's rate at the end
        int returnLevel = 0;     // the servo's return level at the end
        size_t written = 0;      // writes taken, in the order written
        bool Ok() const { return result == Result::Written; }
    };
    // Closes the port and opens it at another rate; false with the reason in *why.
    using Reopen = std::function<bool(uint32_t rate, std::string* why)>;

    CRegisterWriter(CServoRequests& requests, Reopen reopen);

    // The writes in the order they go out.
    static std::vector<Write> InOrder(std::vector<Write> writes);
    // The line users read when a servo would share an ID.
    static std::string IdInUseText(uint8_t id, uint32_t rate);

    // The servo's return level as it is now; none when the servo answers nothing at all.
    std::optional<int> ReturnLevel(uint8_t id, const CServoRequests::Report& report);
    // Writes every register of writes to the servo id at the port's rate, as the class says; the
    // port follows the servo to a new rate. level: the return level when the caller has just read
    // it, else it is read first.
    Outcome Apply(uint8_t id, std::vector<Write> writes, const CServoRequests::Report& conditions,
                  std::optional<int> level = std::nullopt);

private:
    // Every check before a write: the IDs the servo will have are free where it will be.
    bool Checked(uint8_t id, uint8_t newId, uint32_t newRate, Outcome& outcome);
    bool WriteOne(Outcome& outcome, const Write& write, const CServoRequests::Report& report);
    bool WriteOrdinary(Outcome& outcome, const Write& write, const CServoRequests::Report& report);
    bool WriteLevel(Outcome& outcome, int level, const CServoRequests::Report& report);
    bool WriteRate(Outcome& outcome, int code);
    bool WriteId(Outcome& outcome, uint8_t id, const CServoRequests::Report& report);
    // Whether the servo answers as id: a read of its ID (a ping at level 0, which answers no read).
    // A read rather than a ping where it can: a servo with a standing voltage alarm answers a ping
    // with the ping's very bytes, which a line that echoes could have sent back as well.
    bool Answering(uint8_t id, int level);
    // The servo answers after a write it did not answer; false (with the text) when not.
    bool Ready(Outcome& outcome);
    bool Reopened(uint32_t rate, std::string* why);
    bool End(Outcome& outcome, Outcome::Result result, std::string text);

    CServoRequests& m_requests;
    Reopen m_reopen;
};
