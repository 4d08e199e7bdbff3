// SPDX-License-Identifier: GPL-3.0-or-later
#include "CDPanelInct.h"

#include <chrono>

#include "ControlTable.h"
#include "DriveCommands.h"
#include "ServoPacket.h"

namespace {

constexpr int kTemplate = 140;

// The next position of each mode: false sends position 2, true position 1. Program-wide, never
// reset: a later run continues with the position after the last one sent.
std::atomic<bool> g_singlePhase{false};
std::atomic<bool> g_broadcastPhase{false};

}  // namespace

CDPanelInct::CDPanelInct(QWidget* parent, std::function<uint8_t()> idBoxServo)
    : CToolPanel(kTemplate, parent),
      m_idBoxServo(std::move(idBoxServo)),
      m_single(m_startButton, TextPairs::kStart, TextPairs::kStop,
               {m_periodBox, m_position1Box, m_position2Box, m_speedBox, m_swingButton},
               {[this] {
                    TakeServoFromIdBox();
                    return StartSwing(false);
                },
                [this] {
                    TakeServoFromIdBox();
                    m_singleTimer.Stop();
                }}),
      m_broadcast(m_swingButton, TextPairs::kSwing, TextPairs::kStop,
                  {m_periodBox, m_position1Box, m_position2Box, m_speedBox, m_startButton},
                  {[this] { return StartSwing(true); },
                   [this] { m_broadcastTimer.Stop(); }}) {
    Boxes()
        .Int(m_position1Box, m_position1)
        .Int(m_position2Box, m_position2)
        .Int(m_speedBox, m_speed)
        .Int(m_periodBox, m_periodMs);
    RefreshBoxes();
}

CDPanelInct::~CDPanelInct() {
    m_singleTimer.Stop();
    m_broadcastTimer.Stop();
}

void CDPanelInct::SetServoId(uint8_t id) {
    CToolPanel::SetServoId(id);
    m_singleTimer.Shared().servo.store(id, std::memory_order_relaxed);
}

void CDPanelInct::StopRuns() {
    m_singleTimer.Stop();
    m_broadcastTimer.Stop();
    m_single.StopIfRunning();
    m_broadcast.StopIfRunning();
}

void CDPanelInct::TakeServoFromIdBox() {
    if (m_idBoxServo) SetServoId(m_idBoxServo());
}

// A bad box is reported and the swing starts with the values the fields then hold; a period
// under 1 ms is refused (nothing would tick).
bool CDPanelInct::StartSwing(bool broadcast) {
    ReadBoxes();
    if (!PeriodTicks(m_periodMs, m_periodBox)) return false;
    CSendingTimer<TickState>& timer = broadcast ? m_broadcastTimer : m_singleTimer;
    timer.Stop();  // the copies change only while no tick reads them
    timer.Shared().swing = Swing{m_position1, m_position2, m_speed};
    timer.Start(std::chrono::milliseconds(m_periodMs), Command() ? Command()->Sibling() : CBusSender());
    return true;
}

void CDPanelInct::SingleTick(CBusSender& bus, const TickState& state) {
    bus.SendPacket(state.servo.load(std::memory_order_relaxed), ServoPacket::kWrite,
                   state.swing.NextGoal(g_singlePhase));
}

void CDPanelInct::BroadcastTick(CBusSender& bus, const TickState& state) {
    bus.SendPacket(ServoPacket::kBroadcastId, ServoPacket::kRegWrite, state.swing.NextGoal(g_broadcastPhase));
    bus.SendPacket(ServoPacket::kBroadcastId, ServoPacket::kAction, {});
}

std::array<uint8_t, 5> CDPanelInct::Swing::NextGoal(std::atomic<bool>& phase) const {
    const bool first = phase.load();
    phase.store(!first);
    return DriveCommands::GoalPosition(first ? position1 : position2, speed);
}
