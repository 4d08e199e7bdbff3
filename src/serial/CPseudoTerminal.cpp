// SPDX-License-Identifier: GPL-3.0-or-later
#include "CPseudoTerminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "LineSettings.h"

// Makes a pseudo-terminal pair and holds both ends until destruction. The slave must be granted
// and unlocked before it can be opened by name. If a step fails, both handles end at -1 with the
// reason in m_error, so callers check IsValid first.
CPseudoTerminal::CPseudoTerminal() {
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    char name[128] = {};
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0 ||
        ::ptsname_r(m_master, name, sizeof name) != 0) {
        // The text is built before close, which may change errno.
        m_error = std::string("pseudo-terminal: ") + std::strerror(errno);
        if (m_master >= 0) ::close(m_master);
        m_master = -1;
        return;
    }
    m_slavePath = name;
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_slave < 0 || !LineSettings::Apply(m_slave, 9600, 8, LineSettings::kNoParity,
                                            LineSettings::kOneStopBit)) {
        m_error = m_slavePath + ": " + std::strerror(errno);
        if (m_slave >= 0) ::close(m_slave);
        ::close(m_master);
        m_slave = m_master = -1;
    }
}

CPseudoTerminal::~CPseudoTerminal() {
    if (m_slave >= 0) ::close(m_slave);
    if (m_master >= 0) ::close(m_master);
}

// On Linux the master reports the slave's terminal settings, so a speed set by whoever opened the
// slave shows here.
uint32_t CPseudoTerminal::LineSpeed() const { return LineSettings::ReadSpeed(m_master); }
