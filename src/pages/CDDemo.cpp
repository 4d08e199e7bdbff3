// SPDX-License-Identifier: GPL-3.0-or-later
#include "CDDemo.h"

#include <QMessageBox>
#include <chrono>

#include "ControlTable.h"
#include "DriveCommands.h"
#include "ServoPacket.h"
#include "ServoReplies.h"
#include "TextPairs.h"

namespace {

constexpr int kTemplate = 133;
constexpr int kPicture = 179;

constexpr CTextPair kPeriodTooShort{
    "Enter a period of at least %1 ms: each step sends %2 packets, and the bus carries about one "
    "packet every %3 ms.",
    "请输入不小于 %1 毫秒的周期：每一步发送 %2 个数据包，总线大约每 %3 毫秒传送一个数据包。"};

}  // namespace

CDDemo::CDDemo(QWidget* parent)
    : CPage(kTemplate, kPicture, parent),
      m_modeRun(m_modeButton, TextPairs::kRun, TextPairs::kStop,
                {m_performanceButton, m_position1Box, m_position2Box, m_lowSpeedBox, m_highSpeedBox,
                 m_modePeriodBox, m_servo1Box, m_servo2Box, m_motor1Box, m_motor2Box},
                {[this] { return StartModeDemo(); }, [this] { StopModeDemo(); }}),
      m_performanceRun(m_performanceButton, TextPairs::kRun, TextPairs::kStop,
                       {m_modeButton, m_performancePeriodBox, m_leaderBox, m_followerBox},
                       {[this] { return StartPerformanceDemo(); }, [this] { StopPerformanceDemo(); }}) {
    // The exchange order.
    Boxes()
        .Byte(m_servo1Box, m_servo1)
        .Byte(m_motor1Box, m_motor1)
        .Byte(m_servo2Box, m_servo2)
        .Byte(m_motor2Box, m_motor2)
        .Int(m_position1Box, m_position1)
        .Int(m_position2Box, m_position2)
        .Int(m_lowSpeedBox, m_lowSpeed)
        .Int(m_highSpeedBox, m_highSpeed)
        .Int(m_modePeriodBox, m_modePeriodMs)
        .Byte(m_leaderBox, m_leader)
        .Byte(m_followerBox, m_follower)
        .Int(m_performancePeriodBox, m_performancePeriodMs);
    RefreshBoxes();

    connect(&m_modeTimer, &QTimer::timeout, this, &CDDemo::ModeStep);
    using namespace ServoReplies;
    Bind<kDemo, Reply::Position>(Assembler(), [this](const Body& b) { OnPositionReply(b); });
}

// No tick runs once the page is gone (the port is closed by then: no stop packets).
CDDemo::~CDDemo() {
    m_modeTimer.stop();
    m_poll.Stop();
}

void CDDemo::Leave() {
    m_modeRun.StopIfRunning();
    m_performanceRun.StopIfRunning();
}

void CDDemo::Write(uint8_t id, std::span<const uint8_t> parameters) {
    if (Command()) Command()->SendPacket(id, ServoPacket::kWrite, parameters);
}

bool CDDemo::PeriodFits(int periodMs, int packets, QLineEdit* box) {
    const int shortest = packets * kMsPerPacket;
    if (periodMs >= shortest) return true;
    QMessageBox::warning(this, window()->windowTitle(),
                         TextPairs::Text(kPeriodTooShort).arg(shortest).arg(packets).arg(kMsPerPacket));
    box->setFocus();
    return false;
}

// ---- mode demo ----

// A bad box is reported and the demo runs with the values kept.
bool CDDemo::StartModeDemo() {
    ReadBoxes();
    if (!PeriodFits(m_modePeriodMs, kModeStepPackets, m_modePeriodBox)) return false;
    m_modeTimer.start(m_modePeriodMs);
    Write(m_servo1, DriveCommands::ServoMode());
    Write(m_servo2, DriveCommands::ServoMode());
    Write(m_motor1, DriveCommands::MotorMode());
    Write(m_motor2, DriveCommands::MotorMode());
    return true;
}

// The motors stay in motor mode. Steps still waiting for the writer are dropped: the stop packets
// are the next of the page's to go out.
void CDDemo::StopModeDemo() {
    m_modeTimer.stop();
    if (Command()) Command()->Drop();
    Write(m_servo1, DriveCommands::Centre(DriveCommands::kCentre));
    Write(m_servo2, DriveCommands::Centre(DriveCommands::kCentre));
    Write(m_motor1, DriveCommands::Stop());
    Write(m_motor2, DriveCommands::Stop());
}

// The boxes are locked while the demo runs: the fields are those read at its start. A step is
// skipped while the page's packets of the one before still wait for the writer.
void CDDemo::ModeStep() {
    if (Command() && Command()->Waiting() > 0) return;
    const auto goal = DriveCommands::GoalPosition(m_phaseB ? m_position1 : m_position2, DriveCommands::kCentre);
    const auto speed =
        m_phaseB ? DriveCommands::ReverseMovingSpeed(m_lowSpeed) : DriveCommands::MovingSpeed(m_highSpeed);
    Write(m_servo1, goal);
    Write(m_servo2, goal);
    Write(m_motor1, speed);
    Write(m_motor2, speed);
    if (Command()) Command()->SendPacket(ServoPacket::kBroadcastId, ServoPacket::kAction, {});
    m_phaseB = !m_phaseB;
}

// ---- performance demo ----

bool CDDemo::StartPerformanceDemo() {
    ReadBoxes();
    if (!PeriodFits(m_performancePeriodMs, kPerformanceStepPackets, m_performancePeriodBox)) return false;
    Write(m_leader, DriveCommands::TorqueEnable(false));
    Write(m_follower, DriveCommands::ServoMode());
    m_poll.Stop();
    m_poll.Shared().leader = m_leader;
    if (Command()) m_poll.Start(std::chrono::milliseconds(m_performancePeriodMs), Command()->Sibling());
    return true;
}

void CDDemo::PollTick(CBusSender& bus, const PollState& state) {
    bus.SendPacket(state.leader, ServoPacket::kRead, {ControlTable::kPresentPosition, 2});
}

// Sends nothing: the leader's torque stays off.
void CDDemo::StopPerformanceDemo() { m_poll.Stop(); }

// The mirror step. Only while the demo runs: a poll answered after the stop moves nothing.
void CDDemo::OnPositionReply(const CReplyAssembler::Body& body) {
    if (!m_performanceRun.Running() || body[0] != m_leader) return;
    Write(m_follower, DriveCommands::GoalPosition(ServoReplies::Position(body), DriveCommands::kCentre));
}
