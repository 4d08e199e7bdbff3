// SPDX-License-Identifier: GPL-3.0-or-later
#include "CDControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QTimer>

#include "CBusSender.h"
#include "CResourceModule.h"
#include "CServoCmd.h"
#include "ControlTable.h"
#include "DriveCommands.h"
#include "IServoList.h"
#include "SyncWrite.h"
#include "ServoPacket.h"
#include "ServoReplies.h"
#include "TextPairs.h"

using namespace ControlTable;

namespace {

// Runs a page that drives one servo, writes its settings and shows its state on gauges and lamps.
// User actions become WRITE packets, while a timer running between Enter and Leave keeps
// requesting status and torque. Replies come back through handlers chosen by reply length, are
// dropped unless they come from the servo in m_settingsId, and update the fields from which the
// needles are painted. Reads use m_settingsId and drive commands use m_controlId; SelectServo sets
// both, but the user can type a different ID in either box.
constexpr int kTemplate = 136;
constexpr int kPicture = 178;
constexpr int kNeedle = 175;
constexpr int kRedLamp = 1064;
constexpr int kGreenLamp = 134;
constexpr int kPollMs = 100;
constexpr int kMaxPosition = 1023;
constexpr int kGaugeFaceRadius = 32;  // the gauge faces of the picture, around the needles' pivots

// The sign comes from the flag, since an int can't hold a negative zero: value -300 gives "-300",
// and a set direction bit with magnitude 0 gives "-0".
QString SignedText(ServoReplies::Signed reading) {
    return reading.negative ? QStringLiteral("-%1").arg(-reading.value) : QString::number(reading.value);
}

}  // namespace

CDControl::CDControl(QWidget* parent) : CPage(kTemplate, kPicture, parent) {
    CResourceModule::Current().LoadPng(kNeedle, m_needle);

    // Ties the boxes to members: ReadBoxes takes what was typed into the members, and RefreshBoxes
    // puts the members back into the boxes. Handlers therefore read before they use an ID and
    // refresh after they change one.
    Boxes()
        .Byte(m_settingsIdBox, m_settingsId)
        .Byte(m_returnDelayBox, m_returnDelay)
        .Byte(m_controlIdBox, m_controlId)
        .Radio({m_servoMode, m_motorMode}, m_driveMode);
    RefreshBoxes();
    m_baudList->setCurrentIndex(0);
    m_returnLevelList->setCurrentIndex(0);
    m_torque->setChecked(true);
    for (QSlider* slider : {m_speed, m_position}) {
        const QSignalBlocker quiet(slider);  // nothing is sent for the values set here
        slider->setRange(0, kMaxPosition);
        slider->setValue(512);
    }
    // Lets digits through, but also an empty text and numbers too large for an ID, so the range is
    // still to be checked on use.
    m_settingsIdBox->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));

    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &CDControl::OnPoll);

    // The clicked signal comes from the user's action, not from setChecked, so a torque reply that
    // updates this box isn't sent back to the servo as a command.
    connect(m_torque, &QCheckBox::clicked, this, [this](bool on) {
        ReadBoxes();
        Write(m_controlId, DriveCommands::TorqueEnable(on));
    });
    connect(m_led, &QCheckBox::clicked, this, [this](bool on) {
        ReadBoxes();
        Write(m_controlId, {kLed, static_cast<uint8_t>(on)});
    });
    connect(m_servoMode, &QRadioButton::clicked, this, [this] { SetMode(0, true); });
    connect(m_motorMode, &QRadioButton::clicked, this, [this] { SetMode(1, true); });
    connect(m_writeId, &QPushButton::clicked, this, &CDControl::OnWriteId);
    connect(m_writeBaud, &QPushButton::clicked, this, &CDControl::OnWriteBaud);
    connect(m_writeReturnLevel, &QPushButton::clicked, this, &CDControl::OnWriteReturnLevel);
    connect(m_writeReturnDelay, &QPushButton::clicked, this, &CDControl::OnWriteReturnDelay);
    // Addresses every servo in the list, not just the one in the ID boxes, with the same slider
    // position and speed. Build returns complete packets, so they go out as blocks without further
    // framing.
    connect(m_syncWrite, &QPushButton::clicked, this, [this] {
        if (!m_list || !Command()) return;
        std::vector<uint8_t> ids;
        for (const auto& [id, rate] : m_list->Entries()) ids.push_back(id);
        for (const auto& packet : SyncWrite::Build(ids, m_position->value(), m_speed->value()))
            Command()->SendBlock(packet.data(), static_cast<int>(packet.size()));
    });

    using namespace ServoReplies;
    // A reply doesn't say which registers it holds, so its LEN, the bytes read plus 2, decides the
    // handler: 1 byte gives 3, 8 give 10 and 13 give 15. A new read on this page needs a length of
    // its own, or its reply lands in the wrong handler.
    Bind<kControl, Reply::OneByte>(Assembler(), [this](const Body& b) { OnTorqueReply(b); });
    Bind<kControl, Reply::Status>(Assembler(), [this](const Body& b) { OnStatusReply(b); });
    Bind<kControl, Reply::Settings>(Assembler(), [this](const Body& b) { OnSettingsReply(b); });
}

uint8_t CDControl::SelectedServo() const { return m_list ? m_list->Selected().value_or(0) : 0; }

// The readouts must stand in the order of the Gauge enum, because OnStatusReply picks them by that
// index.
std::array<CReadout, GaugeGeometry::kGaugeCount> CDControl::GaugeReadouts() {
    using namespace GaugeGeometry;
    auto gauge = [this](Gauge g, const CTextPair& caption) {
        // A square of 64 pixels centred on the pivot: the speed gauge at (387, 299) gets its top
        // left corner at (355, 267).
        QRect face(kPivots[g].x - kGaugeFaceRadius, kPivots[g].y - kGaugeFaceRadius, 2 * kGaugeFaceRadius,
                   2 * kGaugeFaceRadius);
        CReadout readout(this, face, TextPairs::Text(caption));
        readout.Show(m_presentTexts[g].Value());  // the needles start at the texts' values
        return readout;
    };
    return {gauge(kSpeed, {"Speed gauge", "速度表"}), gauge(kLoad, {"Load gauge", "负载表"}),
            gauge(kVoltage, {"Voltage gauge", "电压表"}), gauge(kTemperature, {"Temperature gauge", "温度表"}),
            gauge(kPosition, {"Position gauge", "位置表"})};
}

// The order of the lamps is that of kErrorBits, as OnStatusReply pairs the two by index; the
// control IDs have gaps and can't be counted up.
std::array<CLamp, 7> CDControl::Lamps() const {
    const auto& module = CResourceModule::Current();
    const QPixmap red = module.LoadIcon(kRedLamp);
    const QPixmap green = module.LoadIcon(kGreenLamp);
    auto lamp = [&](int id) { return CLamp(Control<QLabel>(id), red, green); };
    return {lamp(1064), lamp(1065), lamp(1067), lamp(1068), lamp(1075), lamp(1078), lamp(1079)};
}

// ---- sending ----

void CDControl::Write(uint8_t id, std::initializer_list<uint8_t> parameters) {
    // The span only borrows the list's bytes, which last until the caller's statement ends.
    Write(id, std::span<const uint8_t>(parameters.begin(), parameters.size()));
}

void CDControl::Write(uint8_t id, std::span<const uint8_t> parameters) {
    if (Command()) Command()->SendPacket(id, ServoPacket::kWrite, parameters);
}

// A read is the shown page's only: leaving the page drops it, not the commands before it.
void CDControl::Read(uint8_t address, uint8_t count) {
    if (Command()) Command()->Poll(m_settingsId, ServoPacket::kRead, {address, count});
}


// Two reads, because the torque byte is asked for separately from the 13-byte settings block; the
// answers arrive later in OnSettingsReply and OnTorqueReply.
void CDControl::SettingsRead() {
    if (!Command()) return;
    Read(kBaudRate, 13);
    Read(kTorqueEnable, 1);
}

void CDControl::SelectServo(uint8_t id) {
    CPage::SelectServo(id);
    // Both IDs must change before SettingsRead, which addresses m_settingsId. On a hidden page the
    // read is left to Enter.
    m_settingsId = id;
    m_controlId = id;
    RefreshBoxes();
    if (isVisible()) SettingsRead();
}

void CDControl::Enter() {
    m_poll.start();
    SettingsRead();
}

void CDControl::Leave() { m_poll.stop(); }

// A poll tick must not open a message box every 100 ms while the user is typing: it reads the
// boxes silently and goes on with the previous values. A tick is skipped while the page's
// packets still wait for the writer (a slider dragged fast, a busy bus).
void CDControl::OnPoll() {
    if (Command() && Command()->Waiting() > 0) return;
    ReadBoxes(false);
    Read(kPresentPosition, 8);
    Read(kTorqueEnable, 1);
}

// ---- drive ----

void CDControl::SetMode(int mode, bool send) {
    // With send false the mode comes from a settings reply: the controls follow it, but typed
    // values are not taken over and nothing is written back to the servo.
    if (send) ReadBoxes();
    m_driveMode = mode;
    {
        QSignalBlocker quiet(m_speed);  // a value clipped to the new range sends nothing
        // Motor mode turns both ways, so the slider spans -1023..1023. Going back to servo mode
        // with -300 set clips the speed to 0.
        m_speed->setRange(mode == 1 ? -kMaxPosition : 0, kMaxPosition);
    }
    m_position->setEnabled(mode == 0);
    (mode == 1 ? m_motorMode : m_servoMode)->setChecked(true);
    if (!send) return;
    if (mode == 1)
        Write(m_controlId, DriveCommands::MotorMode());
    else
        Write(m_controlId, DriveCommands::ServoMode());
}

// ---- settings writes ----

void CDControl::OnWriteId() {
    ReadBoxes();
    // An ID from the broadcast ID up can't belong to one servo: the box changes to 253 and nothing
    // is sent until the user presses again.
    if (m_settingsId >= ServoPacket::kBroadcastId) {
        m_settingsId = 253;
        RefreshBoxes();
        return;
    }
    uint8_t current = SelectedServo();
    if (m_settingsId == current) return;
    // The list must accept the new ID before the servo is told; if it refuses, the old ID returns
    // to the box and the servo keeps it.
    if (!m_list || !m_list->RenameSelected(m_settingsId)) {
        m_settingsId = current;
        RefreshBoxes();
        return;
    }
    // Goes to the old ID, the one the servo still listens to; the later packets use the new one.
    Write(current, {kId, m_settingsId});
    m_controlId = m_settingsId;
    RefreshBoxes();
}

void CDControl::OnWriteBaud() {
    ReadBoxes();
    uint8_t current = SelectedServo();
    int rate = m_baudList->currentText().toInt();
    // A drag's or a poll's blocks still waiting are superseded (a drag's newest value still goes
    // first): the rate packet is out at once, before the port follows the servo to its new rate.
    if (CBusSender* bus = Command()) bus->DropSuperseded();
    Write(m_settingsId, {kBaudRate, BaudToCode(static_cast<uint32_t>(rate))});
    // The list's entry follows, and the port once the packet is on the line and the servo has
    // answered at the old rate (the port's owner waits for it, not a timer of this page).
    if (current == m_settingsId && m_list) m_list->RerateSelected(rate);
}

void CDControl::OnWriteReturnLevel() {
    // The index in the list is itself the register value, as it is in OnSettingsReply.
    Write(SelectedServo(), {kStatusReturnLevel, static_cast<uint8_t>(m_returnLevelList->currentIndex())});
}

void CDControl::OnWriteReturnDelay() {
    ReadBoxes();
    // 255 is lowered to 254 and shown without being sent, so the user sees the changed value
    // before writing it.
    if (m_returnDelay == 255) {
        m_returnDelay = 254;
        RefreshBoxes();
        return;
    }
    Write(SelectedServo(), {kReturnDelayTime, m_returnDelay});
}

// ---- replies ----

void CDControl::OnTorqueReply(const CReplyAssembler::Body& body) {
    // A late answer from a servo that was addressed before is ignored, so it can't overwrite the
    // state shown for the present one.
    if (!ReplyFrom(body, m_settingsId)) return;
    m_torque->setChecked(ServoReplies::OneByte(body) == 1);
}

void CDControl::OnStatusReply(const CReplyAssembler::Body& body) {
    if (!ReplyFrom(body, m_settingsId)) return;
    const ServoReplies::Status status = ServoReplies::StatusOf(body);
    using namespace GaugeGeometry;
    std::array<QString, kGaugeCount> texts;
    m_presentPosition = status.position;
    texts[kPosition] = QString::number(m_presentPosition);
    // The number turns the needle, while the text is kept apart because it may read "-0".
    m_presentSpeed = status.speed.value;
    texts[kSpeed] = SignedText(status.speed);
    m_presentLoad = status.load.value;
    texts[kLoad] = SignedText(status.load);
    m_presentVoltage = status.volts;
    texts[kVoltage] = QString::asprintf("%.1f V", m_presentVoltage);
    m_presentTemperature = status.temperature;
    texts[kTemperature] = TextPairs::Text(TextPairs::kDegrees).arg(m_presentTemperature);
    for (int g = 0; g < kGaugeCount; ++g) {
        m_presentTexts[g].Show(texts[g]);
        m_gauges[g].Show(texts[g]);
    }
    for (int bit = 0; bit < 7; ++bit) m_lamps[bit].Light(status.errors & kErrorBits[bit].mask);
    // Only schedules a repaint; paintEvent then works out the angles from the fields set above.
    update(GaugeRect());
}

void CDControl::OnSettingsReply(const CReplyAssembler::Body& body) {
    if (!ReplyFrom(body, m_settingsId)) return;
    const ServoReplies::Settings settings = ServoReplies::SettingsOf(body);
    // A code without a rate leaves the list alone, while a rate the list doesn't have makes
    // findText return -1, which clears the selection.
    if (settings.baud) m_baudList->setCurrentIndex(m_baudList->findText(QString::number(*settings.baud)));
    m_returnDelay = settings.returnDelay;
    m_returnDelayBox->setText(QString::number(m_returnDelay));
    SetMode(settings.motorMode ? 1 : 0, false);
    if (settings.returnLevel) m_returnLevelList->setCurrentIndex(*settings.returnLevel);
}

// ---- gauges ----

std::array<double, 5> CDControl::NeedleAngles() const {
    using namespace GaugeGeometry;
    // Same order as kPivots, since paintEvent uses one index for both. Speed -512 gives 220 - 45 =
    // 175 degrees, 12.0 V gives 355 and position 512 gives 220.
    return {SignedRotation(m_presentSpeed), SignedRotation(m_presentLoad),
            VoltageRotation(m_presentVoltage), TemperatureRotation(m_presentTemperature),
            PositionRotation(m_presentPosition)};
}

void CDControl::paintEvent(QPaintEvent* event) {
    // The base class paints first, so that the needles lie on top of what it draws.
    CPage::paintEvent(event);
    if (!m_needle) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto angles = NeedleAngles();
    for (int i = 0; i < GaugeGeometry::kGaugeCount; ++i) {
        // Each needle starts from the page's own coordinates; without save and restore the shifts
        // and turns would add up from gauge to gauge.
        painter.save();
        // Moving the origin to the pivot before rotating makes the needle turn about that point,
        // where the image's top left corner is then drawn.
        painter.translate(GaugeGeometry::kPivots[i].x, GaugeGeometry::kPivots[i].y);
        painter.rotate(angles[i]);
        painter.drawImage(QPoint(0, 0), *m_needle);
        painter.restore();
    }
}
