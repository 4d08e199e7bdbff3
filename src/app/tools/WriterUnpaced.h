// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CServoCmd.h"

// While it lives, the port's writer takes blocks as fast as the line does (a tool's quick scan,
// a motion's rounds); paced again when it ends.
class WriterUnpaced {
public:
    explicit WriterUnpaced(CServoCmd& port) : m_port(port) { m_port.SetPaced(false); }
    ~WriterUnpaced() { m_port.SetPaced(true); }
    WriterUnpaced(const WriterUnpaced&) = delete;
    WriterUnpaced& operator=(const WriterUnpaced&) = delete;

private:
    CServoCmd& m_port;
};
