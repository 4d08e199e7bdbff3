// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

// vornakctl's exit codes.
enum CtlExit : int {
    kExitOk = 0,
    kExitUsage = 1,
    kExitNoAnswer = 2,
    kExitPort = 3,
    kExitServoError = 4,
    kExitVerify = 5,
    kExitOutput = 6,  // the results could not be written
};

// Where a command writes: results on out, as text lines or (--json) one JSON object per line;
// errors on err, one line each.
class CtlOutput {
public:
    CtlOutput(std::ostream& out, std::ostream& err, bool json) : m_out(out), m_err(err), m_json(json) {}

    bool Json() const { return m_json; }
    // One result: the text line, or the object as one line of JSON (an empty text or a null
    // object: nothing in that mode).
    void Result(const std::string& text, const nlohmann::json& object);
    // A line of text that is not a result (progress); nothing in JSON mode.
    void Note(const std::string& text);
    // One error line "vornakctl: text" on err; returns code.
    int Error(int code, const std::string& text);
    // One line "vornakctl: note: text" on err, once per text: something the user should know
    // that does not make the command fail (a servo's standing alarm during a write).
    void Warning(const std::string& text);
    // Whether a result could not be written (a full disk, a reader gone), and the system's
    // reason then (": No space left on device"); the output stream's state as the first failed
    // write left it.
    bool OutputFailed() const { return m_out.fail(); }
    // After a write to out: keeps the reason of the first failure.
    void NoteOutput();
    const std::string& OutputError() const { return m_outError; }
    std::ostream& Out() { return m_out; }
    std::ostream& Err() { return m_err; }

private:
    std::ostream& m_out;
    std::ostream& m_err;
    bool m_json;
    std::string m_lastWarning;
    std::string m_outError;
};
