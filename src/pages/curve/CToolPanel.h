// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <utility>

#include "CBusSender.h"
#include "CForm.h"


// A tool panel of the Curve page: a form in the page's tool box, one shown at a time, chosen by
// the page's tabs. It acts on the servo the page hands over when its tab is pressed, sends with
// a handle of its own on the command object the page passes on, shows the replies the page
// forwards to it, and stops whatever it runs when the page is left or destroyed, dropping what its
// handle still has waiting. Its background is white; its texts are
// drawn on it.
class CToolPanel : public CForm {
public:
    CToolPanel(int templateNumber, QWidget* parent);

    virtual void SetServoId(uint8_t id) { m_servoId = id; }
    uint8_t ServoId() const { return m_servoId; }
    // The panel's own handle on the bus (its ticks make theirs from it).
    void SetBus(CBusSender bus) { m_bus = std::move(bus); }
    // The panel's handle on the bus; null without a command object.
    CBusSender* Command() const { return m_bus.HasPort() ? &m_bus : nullptr; }
    // A forwarded reply value by its index: the four of a compliance query to the compliance
    // panel, the two of an acceleration query to the acceleration panel.
    virtual void Display(int /*index*/, int /*value*/) {}
    // The page is left or destroyed: no tick of the panel runs on, none of its reads goes out
    // (what the user asked for still does).
    void StopAll() {
        StopRuns();
        m_bus.DropSuperseded();
    }

protected:
    virtual void StopRuns() {}
    // Sends to the panel's servo (a read is only the shown page's: gone when it is left); nothing
    // without a command object.
    void Send(uint8_t instruction, std::span<const uint8_t> parameters) const;
    void Send(uint8_t instruction, std::initializer_list<uint8_t> parameters) const {
        Send(instruction, std::span<const uint8_t>(parameters.begin(), parameters.size()));
    }
    // One value of a slider's stream (see CBusSender::SendStream).
    void SendStream(uint32_t stream, uint8_t instruction, std::span<const uint8_t> parameters) const {
        m_bus.SendStream(stream, m_servoId, instruction, parameters);
    }
    void DropStream(uint32_t stream) const { m_bus.DropStream(stream); }

private:
    uint8_t m_servoId = 1;
    mutable CBusSender m_bus;
};
