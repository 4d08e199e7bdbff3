// SPDX-License-Identifier: GPL-3.0-or-later
#include "CSimulation.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "CPortMap.h"
#include "CSimBus.h"
#include "CSimOptions.h"

// Brings up the simulated bus in a fixed order: private port directory, bus, then registration as
// COM 1; the first step to fail leaves its reason in m_error.
CSimulation::CSimulation() = default;

CSimulation::~CSimulation() {
    if (m_bus) m_bus->Stop();
}

bool CSimulation::Start(bool trace) {
    if (!m_ports.isValid()) {
        m_error = "no temporary port directory";
        return false;
    }
    // Must precede the CPortMap below, so that COM 1 is registered in this run's directory.
    qputenv("VORNAK_PORT_DIR", m_ports.path().toLocal8Bit());
    m_bus = std::make_unique<CSimBus>(CSimOptions::DefaultServos());
    if (trace)
        m_bus->Trace().SetSink([](const SimTraceEntry& entry) {
            std::printf("%s\n", entry.Line().c_str());
            std::fflush(stdout);
        });
    if (!m_bus->Start()) {
        m_error = m_bus->Error();
        return false;
    }
    if (!m_bus->RegisterCom(1, CPortMap())) {
        m_error = std::string("COM1: ") + std::strerror(errno);
        return false;
    }
    return true;
}
