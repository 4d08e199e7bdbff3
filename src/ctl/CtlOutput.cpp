// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlOutput.h"

#include <cerrno>
#include <cstring>

// Writes results to m_out, as text or as one JSON object a line, and errors and warnings to m_err.
// Result and Note flush after each line and then call NoteOutput, which remembers the first
// failure of the output.
void CtlOutput::Result(const std::string& text, const nlohmann::json& object) {
    // An empty text or a null object skips the line in its own mode, so a caller can give a result
    // for one mode alone.
    if (m_json ? object.is_null() : text.empty()) return;
    // The replace handler puts a substitute character for invalid UTF-8, where the default would
    // throw.
    if (m_json)
        m_out << object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    else
        m_out << text << '\n';
    m_out.flush();
    NoteOutput();
}

void CtlOutput::NoteOutput() {
    // The first failure is kept, and errno is read right after the flush, before other calls can
    // change it.
    if (m_out.fail() && m_outError.empty()) m_outError = std::string(": ") + std::strerror(errno);
}

void CtlOutput::Note(const std::string& text) {
    if (m_json) return;
    m_out << text << '\n';
    m_out.flush();
    NoteOutput();
}

namespace {

std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

}  // namespace

int CtlOutput::Error(int code, const std::string& text) {
    m_err << "vornakctl: " << OneLine(text) << '\n';
    m_err.flush();
    return code;
}

void CtlOutput::Warning(const std::string& text) {
    // Only a direct repeat is dropped: A, A, B prints A and B, while A, B, A prints all three.
    if (text == m_lastWarning) return;
    m_lastWarning = text;
    m_err << "vornakctl: note: " << OneLine(text) << '\n';
    m_err.flush();
}
