// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTemporaryDir>
#include <memory>
#include <string>

class CSimBus;

// The simulated bus inside the program, with its default servos, as COM 1 of a port directory of
// this run's own ($VORNAK_PORT_DIR is pointed there), so that a vornak-sim registered in the
// user's port directory is left alone.
class CSimulation {
public:
    CSimulation();
    ~CSimulation();

    // trace: print every packet on the bus. False with Error() when the bus cannot start.
    bool Start(bool trace);
    std::string Error() const { return m_error; }
    // The bus, for a demonstration that moves its servos by hand; null before Start.
    CSimBus* Bus() const { return m_bus.get(); }

private:
    QTemporaryDir m_ports;
    std::unique_ptr<CSimBus> m_bus;
    std::string m_error;
};
