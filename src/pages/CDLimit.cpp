// SPDX-License-Identifier: GPL-3.0-or-later
#include "CDLimit.h"

#include <QKeyEvent>
#include <QSignalBlocker>

#include "ControlTable.h"
#include "LimitSliders.h"
#include "ServoPacket.h"
#include "ServoReplies.h"

using namespace ControlTable;
using namespace LimitSliders;

namespace {

constexpr int kTemplate = 131;
constexpr int kPicture = 180;
constexpr uint8_t kLimitsLength = 13;  // registers 6 to 18
constexpr uint8_t kPositionLength = 2;
constexpr int kPageStep = 32;  // Page Up/Down on the 0..1023 sliders
constexpr std::chrono::milliseconds kApplySpacing{50};

uint8_t Mask(const std::array<QCheckBox*, 7>& boxes) {
    uint8_t mask = 0;
    for (size_t bit = 0; bit < boxes.size(); ++bit)
        if (boxes[bit]->isChecked()) mask |= kErrorBits[bit].mask;
    return mask;
}

void Check(const std::array<QCheckBox*, 7>& boxes, uint8_t mask) {
    for (size_t bit = 0; bit < boxes.size(); ++bit)
        boxes[bit]->setChecked(mask & kErrorBits[bit].mask);
}

// Moves a slider as the program does: no notification, so no slider rule and no text.
void Put(QSlider* slider, int position) {
    QSignalBlocker quiet(slider);
    slider->setValue(position);
}

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

CDLimit::CDLimit(QWidget* parent) : CPage(kTemplate, kPicture, parent) {
    Boxes().Byte(m_idBox, m_servoId);
    RefreshBoxes();
    for (QSlider* angle : {m_maxAngle, m_minAngle}) angle->setRange(0, kAngleMax);
    for (QSlider* voltage : {m_maxVoltage, m_minVoltage}) {
        voltage->setRange(kVoltageSliderMin, kVoltageSliderMax);
        voltage->setValue(kVoltageSliderMax);
    }
    m_torque->setRange(0, kTorqueMax);
    m_temperature->setRange(0, kTemperatureBase);
    for (QSlider* slider : {m_maxAngle, m_minAngle, m_torque}) slider->setPageStep(kPageStep);

    connect(m_readAgain, &QPushButton::clicked, this, [this] { LimitsRead(true); });
    connect(m_defaults, &QPushButton::clicked, this, &CDLimit::OnDefaults);
    connect(m_apply, &QPushButton::clicked, this, &CDLimit::OnApply);
    connect(m_readMaxPosition, &QPushButton::clicked, this, &CDLimit::OnReadPosition);
    connect(m_readMinPosition, &QPushButton::clicked, this, &CDLimit::OnReadPosition);
    // A drag, a key, the wheel: every move of the user's; the program's own moves are silent.
    connect(m_maxAngle, &QSlider::valueChanged, this, &CDLimit::OnMaxAngle);
    connect(m_minAngle, &QSlider::valueChanged, this, &CDLimit::OnMinAngle);
    connect(m_maxVoltage, &QSlider::valueChanged, this, &CDLimit::OnMaxVoltage);
    connect(m_minVoltage, &QSlider::valueChanged, this, &CDLimit::OnMinVoltage);
    connect(m_torque, &QSlider::valueChanged, this, &CDLimit::OnTorque);

    using namespace ServoReplies;
    Bind<kLimit, Reply::Limits>(Assembler(), [this](const Body& b) { OnLimitsReply(b); });
    Bind<kLimit, Reply::Position>(Assembler(), [this](const Body& b) { OnPositionReply(b); });
}

void CDLimit::SetCommand(CServoCmd* cmd) {
    CPage::SetCommand(cmd);
    m_applyBus = CBusSender(cmd);
    m_sender.SetBus(&m_applyBus);
}

// ---- reading ----

void CDLimit::LimitsRead(bool loud) {
    if (!Command()) return;
    ReadBoxes(loud);
    m_sender.Send(m_servoId, ServoPacket::kRead, {kCwAngleLimit, kLimitsLength});
}

void CDLimit::SelectServo(uint8_t id) {
    CPage::SelectServo(id);
    m_servoId = id;
    RefreshBoxes();
    if (isVisible()) LimitsRead(false);
}

// Showing the page is no request of the user's: a bad ID box keeps the ID in use silently.
void CDLimit::Enter() { LimitsRead(false); }

// An apply still under way when the page is left goes on to its end within the port session it was
// asked in (a search or a closed port ends it), so the servo gets all its limits; the reads waiting
// behind it are dropped: their replies would reach another page.
void CDLimit::Leave() { m_sender.Drop(ServoPacket::kRead); }

void CDLimit::FinishNow() { m_sender.Flush(); }

// Enter presses the push button that has the focus, anywhere else on the page "Read again", the
// template's default button: a keyboard user on "Apply" applies rather than reading over the
// values just edited.
void CDLimit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        (focused ? focused : m_readAgain)->click();
        return;
    }
    CPage::keyPressEvent(event);
}

void CDLimit::OnReadPosition() {
    if (!Command()) return;
    ReadBoxes();
    m_sender.Send(m_servoId, ServoPacket::kRead, {kPresentPosition, kPositionLength});
}

// ---- editing ----

LimitControls CDLimit::Controls() const {
    LimitControls c;
    c.minAngle = m_minAngle->value();
    c.maxAngle = m_maxAngle->value();
    c.temperatureSlider = m_temperature->value();
    c.minVoltageSlider = m_minVoltage->value();
    c.maxVoltageSlider = m_maxVoltage->value();
    c.torqueSlider = m_torque->value();
    c.ledMask = Mask(m_ledBoxes);
    c.shutdownMask = Mask(m_shutdownBoxes);
    return c;
}

void CDLimit::Show(const LimitReading& reading) {
    const LimitControls& c = reading.controls;
    Place(m_minAngle, m_minAngleText, c.minAngle, Text(reading.minAngleText));
    Place(m_maxAngle, m_maxAngleText, c.maxAngle, Text(reading.maxAngleText));
    Put(m_temperature, c.temperatureSlider);
    Place(m_minVoltage, m_minVoltageText, c.minVoltageSlider, Text(reading.lowVoltageText));
    Place(m_maxVoltage, m_maxVoltageText, c.maxVoltageSlider, Text(reading.highVoltageText));
    Place(m_torque, m_torqueText, c.torqueSlider, Text(reading.torqueText));
    Check(m_ledBoxes, c.ledMask);
    Check(m_shutdownBoxes, c.shutdownMask);
}

void CDLimit::Place(QSlider* slider, CReadout& text, int position, const QString& shown) {
    Put(slider, position);
    text.Show(shown);
}

void CDLimit::OnDefaults() {
    LimitControls c = Controls();
    c.PutDefaults();
    Show(LimitReading::FromControls(c));
}

void CDLimit::OnMaxAngle() {
    const int v = MovedMaxAngle(m_maxAngle->value(), m_minAngle->value());
    Place(m_maxAngle, m_maxAngleText, v, QString::number(v));
}

void CDLimit::OnMinAngle() {
    const int v = MovedMinAngle(m_minAngle->value(), m_maxAngle->value());
    Place(m_minAngle, m_minAngleText, v, QString::number(v));
}

void CDLimit::OnMaxVoltage() {
    const int position = MovedMaxVoltageSlider(m_maxVoltage->value(), m_minVoltage->value());
    Place(m_maxVoltage, m_maxVoltageText, position, Text(VoltageText(Voltage(position))));
}

void CDLimit::OnMinVoltage() {
    const int position = MovedMinVoltageSlider(m_minVoltage->value(), m_maxVoltage->value());
    Place(m_minVoltage, m_minVoltageText, position, Text(VoltageText(Voltage(position))));
}

void CDLimit::OnTorque() { m_torqueText.Show(QString::number(Torque(m_torque->value()))); }

// ---- apply ----

// The six packets are built from the controls as they are at the press and go out 50 ms apart,
// paced by a timer: the page stays live, and what the user changes meanwhile waits for the next
// apply. A read asked for meanwhile goes out after the last of them.
void CDLimit::OnApply() {
    if (!Command()) return;
    ReadBoxes();
    const LimitControls c = Controls();
    const auto& order = LimitControls::kApplyOrder;
    for (size_t i = 0; i < std::size(order); ++i) {
        const bool last = i + 1 == std::size(order);
        m_sender.Send(m_servoId, ServoPacket::kWrite, c.ApplyParameters(order[i]),
                      last ? std::chrono::milliseconds(0) : kApplySpacing);
    }
}

// ---- replies ----

void CDLimit::OnLimitsReply(const CReplyAssembler::Body& body) {
    if (!ReplyFrom(body, m_servoId)) return;
    Show(LimitReading::FromReply(std::span<const uint8_t, kLimitsLength>(&body[3], kLimitsLength)));
}

// The position goes to the angle slider whose "Read position" button has the focus, past the
// other angle limit if need be; with the focus elsewhere nothing changes.
void CDLimit::OnPositionReply(const CReplyAssembler::Body& body) {
    if (!ReplyFrom(body, m_servoId)) return;
    const int position = ServoReplies::Position(body);
    const QWidget* focus = window()->focusWidget();
    if (focus == m_readMaxPosition)
        Place(m_maxAngle, m_maxAngleText, position, QString::number(position));
    else if (focus == m_readMinPosition)
        Place(m_minAngle, m_minAngleText, position, QString::number(position));
}
