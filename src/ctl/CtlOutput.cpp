// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlOutput.h"

// Writes results, notes and errors one line at a time and flushes after each, so that a program
// reading through a pipe gets them as they come.
void CtlOutput::Result(const std::string& text, const nlohmann::json& object) {
    if (m_json ? object.is_null() : text.empty()) return;
    // The replace handler puts a substitute for invalid UTF-8, such as in a file name, where dump
    // would otherwise throw.
    if (m_json)
        m_out << object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    else
        m_out << text << '\n';
    m_out.flush();
}

void CtlOutput::Note(const std::string& text) {
    if (m_json) return;
    m_out << text << '\n';
    m_out.flush();
}

int CtlOutput::Error(int code, const std::string& text) {
    std::string line = text;
    for (char& c : line)
        if (c == '\n') c = ' ';
    m_err << "vornakctl: " << line << '\n';
    m_err.flush();
    return code;
}
