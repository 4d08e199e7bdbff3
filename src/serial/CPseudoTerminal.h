// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

// A pseudo-terminal pair: the master side stays with its owner (the simulated bus, a test), the
// slave side is a serial device that CSerialCom opens by its path. The owner keeps a slave handle
// of its own, so the master works before and between the program's opens, and the line starts in
// raw mode so that nothing is echoed or translated.
class CPseudoTerminal {
public:
    CPseudoTerminal();
    ~CPseudoTerminal();
    CPseudoTerminal(const CPseudoTerminal&) = delete;
    CPseudoTerminal& operator=(const CPseudoTerminal&) = delete;

    bool IsValid() const { return m_master >= 0; }
    // Why the pair could not be made.
    const std::string& Error() const { return m_error; }
    int MasterFd() const { return m_master; }
    const std::string& SlavePath() const { return m_slavePath; }
    // The line speed the slave side is set to, custom speeds included.
    uint32_t LineSpeed() const;

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
    std::string m_error;
};
