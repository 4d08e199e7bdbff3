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
#include <QThread>

#include "CResourceModule.h"
#include "CServoCmd.h"
#include "ControlTable.h"
#include "DriveCommands.h"
#include "GaugeGeometry.h"
#include "IServoListOwner.h"
#include "ServoPacket.h"
#include "TextPairs.h"

using namespace ControlTable;

namespace {

constexpr int kTemplate = 136;
constexpr int kPicture = 178;
constexpr int kNeedle = 175;
constexpr int kRedLamp = 1064;
constexpr int kGreenLamp = 134;
constexpr int kPollMs = 100;
constexpr int kMaxPosition = 1023;

// Lamp controls from ERR bit 6 down to bit 0.
constexpr int kLamps[7] = {1064, 1065, 1067, 1068, 1075, 1078, 1079};


}  // namespace

CDControl::CDControl(QWidget* parent) : CPage(kTemplate, kPicture, parent) {
    const auto& module = CResourceModule::Current();
    module.LoadPng(kNeedle, m_needle);
    m_redLamp = module.LoadIcon(kRedLamp);
    m_greenLamp = module.LoadIcon(kGreenLamp);

    RefreshBoxes();
    Ctl<QComboBox>(1036)->setCurrentIndex(0);
    Ctl<QComboBox>(1038)->setCurrentIndex(0);
    Ctl<QCheckBox>(1069)->setChecked(true);
    for (int id : {1037, 1053}) {
        auto* slider = Ctl<QSlider>(id);
        slider->setRange(0, kMaxPosition);
        slider->setValue(512);
    }
    for (int lamp : kLamps) {
        Ctl<QLabel>(lamp)->setPixmap(m_greenLamp);
        Ctl<QLabel>(lamp)->setAccessibleDescription(QStringLiteral("off"));
    }
    Ctl<QLineEdit>(1035)->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));

    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &CDControl::OnPoll);

    connect(Ctl<QCheckBox>(1069), &QCheckBox::clicked, this, [this](bool on) {
        ReadBoxes();
        Write(m_controlId, DriveCommands::TorqueEnable(on));
    });
    connect(Ctl<QCheckBox>(1070), &QCheckBox::clicked, this, [this](bool on) {
        ReadBoxes();
        Write(m_controlId, {kLed, static_cast<uint8_t>(on)});
    });
    connect(Ctl<QRadioButton>(1003), &QRadioButton::clicked, this, [this] { SetMode(0, true); });
    connect(Ctl<QRadioButton>(1004), &QRadioButton::clicked, this, [this] { SetMode(1, true); });
    connect(Ctl<QPushButton>(1041), &QPushButton::clicked, this, &CDControl::OnStop);
    connect(Ctl<QPushButton>(1054), &QPushButton::clicked, this, &CDControl::OnCentre);
    connect(Ctl<QSlider>(1037), &QSlider::valueChanged, this, &CDControl::OnSpeed);
    connect(Ctl<QSlider>(1037), &QSlider::sliderReleased, this, &CDControl::OnSpeed);
    connect(Ctl<QSlider>(1053), &QSlider::valueChanged, this, &CDControl::OnPosition);
    connect(Ctl<QSlider>(1053), &QSlider::sliderReleased, this, &CDControl::OnPosition);
    connect(Ctl<QPushButton>(1015), &QPushButton::clicked, this, &CDControl::OnWriteId);
    connect(Ctl<QPushButton>(1020), &QPushButton::clicked, this, &CDControl::OnWriteBaud);
    connect(Ctl<QPushButton>(1016), &QPushButton::clicked, this, &CDControl::OnWriteReturnLevel);
    connect(Ctl<QPushButton>(1017), &QPushButton::clicked, this, &CDControl::OnWriteReturnDelay);
    connect(Ctl<QPushButton>(1055), &QPushButton::clicked, this, [this] {
        if (m_owner) m_owner->SyncWrite(Ctl<QSlider>(1053)->value(), Ctl<QSlider>(1037)->value());
    });

    Assembler().SetHandler(3, [this](const CReplyAssembler::Body& b) { OnTorqueReply(b); });
    Assembler().SetHandler(10, [this](const CReplyAssembler::Body& b) { OnStatusReply(b); });
    Assembler().SetHandler(15, [this](const CReplyAssembler::Body& b) { OnSettingsReply(b); });
}

// ---- boxes ----

bool CDControl::ReadBoxes(bool loud) {
    if (!ReadByteBox(1035, m_settingsId, loud) || !ReadByteBox(1039, m_returnDelay, loud) ||
        !ReadByteBox(1000, m_controlId, loud))
        return false;
    m_driveMode = Ctl<QRadioButton>(1004)->isChecked() ? 1 : 0;
    return true;
}

void CDControl::RefreshBoxes() {
    Ctl<QLineEdit>(1035)->setText(QString::number(m_settingsId));
    Ctl<QLineEdit>(1039)->setText(QString::number(m_returnDelay));
    Ctl<QLineEdit>(1000)->setText(QString::number(m_controlId));
    Ctl<QRadioButton>(m_driveMode == 1 ? 1004 : 1003)->setChecked(true);
}

// ---- sending ----

void CDControl::Write(uint8_t id, std::initializer_list<uint8_t> parameters) {
    Write(id, std::span<const uint8_t>(parameters.begin(), parameters.size()));
}

void CDControl::Write(uint8_t id, std::span<const uint8_t> parameters) {
    if (Command()) Command()->SendPacket(id, ServoPacket::kWrite, parameters);
}

void CDControl::Read(uint8_t address, uint8_t count) {
    if (Command()) Command()->SendPacket(m_settingsId, ServoPacket::kRead, {address, count});
}

void CDControl::SettingsRead() {
    if (!Command()) return;
    Read(kBaudRate, 13);
    Read(kTorqueEnable, 1);
}

void CDControl::SelectServo(uint8_t id) {
    CPage::SelectServo(id);
    m_settingsId = id;
    m_controlId = id;
    RefreshBoxes();
    if (isVisible()) SettingsRead();
}

void CDControl::showEvent(QShowEvent* event) {
    CPage::showEvent(event);
    m_poll.start();
    SettingsRead();
}

void CDControl::hideEvent(QHideEvent* event) {
    CPage::hideEvent(event);
    m_poll.stop();
}

// A poll tick must not open a message box every 100 ms while the user is typing: it reads the
// boxes silently and goes on with the previous values.
void CDControl::OnPoll() {
    ReadBoxes(false);
    Read(kPresentPosition, 8);
    Read(kTorqueEnable, 1);
}

// ---- drive ----

void CDControl::SetMode(int mode, bool send) {
    if (send) ReadBoxes();
    m_driveMode = mode;
    auto* speed = Ctl<QSlider>(1037);
    {
        QSignalBlocker quiet(speed);  // a value clipped to the new range sends nothing
        speed->setRange(mode == 1 ? -kMaxPosition : 0, kMaxPosition);
    }
    Ctl<QSlider>(1053)->setEnabled(mode == 0);
    Ctl<QRadioButton>(mode == 1 ? 1004 : 1003)->setChecked(true);
    if (!send) return;
    if (mode == 1)
        Write(m_controlId, DriveCommands::MotorMode());
    else
        Write(m_controlId, DriveCommands::ServoMode());
}

void CDControl::OnStop() {
    ReadBoxes();
    Write(m_controlId, DriveCommands::Stop());
    QSignalBlocker quiet(Ctl<QSlider>(1037));
    Ctl<QSlider>(1037)->setValue(0);
    Ctl<QLabel>(1076)->setText(QStringLiteral("0"));
}

void CDControl::OnCentre() {
    ReadBoxes();
    Write(m_controlId, DriveCommands::Centre(Ctl<QSlider>(1037)->value()));
    QSignalBlocker quiet(Ctl<QSlider>(1053));
    Ctl<QSlider>(1053)->setValue(512);
    Ctl<QLabel>(1077)->setText(QStringLiteral("512"));
}

void CDControl::OnSpeed() {
    ReadBoxes();
    int v = Ctl<QSlider>(1037)->value();
    Ctl<QLabel>(1076)->setText(QString::number(v));
    Write(m_controlId, DriveCommands::MovingSpeed(v));
}

void CDControl::OnPosition() {
    ReadBoxes();
    int p = Ctl<QSlider>(1053)->value();
    Ctl<QLabel>(1077)->setText(QString::number(p));
    Write(m_controlId, DriveCommands::GoalPosition(p, Ctl<QSlider>(1037)->value()));
}

// ---- settings writes ----

void CDControl::OnWriteId() {
    ReadBoxes();
    if (m_settingsId >= ServoPacket::kBroadcastId) {
        m_settingsId = 253;
        RefreshBoxes();
        return;
    }
    uint8_t current = m_owner ? m_owner->SelectedServoId() : 0;
    if (m_settingsId == current) return;
    if (!m_owner || !m_owner->RenameSelectedServo(m_settingsId)) {
        m_settingsId = current;
        RefreshBoxes();
        return;
    }
    Write(current, {kId, m_settingsId});
    m_controlId = m_settingsId;
    RefreshBoxes();
}

void CDControl::OnWriteBaud() {
    ReadBoxes();
    uint8_t current = m_owner ? m_owner->SelectedServoId() : 0;
    int rate = Ctl<QComboBox>(1036)->currentText().toInt();
    Write(m_settingsId, {kBaudRate, BaudToCode(static_cast<uint32_t>(rate))});
    QThread::msleep(100);  // the servo answers at the old rate before the port changes
    if (current == m_settingsId && m_owner) m_owner->ChangeSelectedServoBaud(rate);
}

void CDControl::OnWriteReturnLevel() {
    uint8_t current = m_owner ? m_owner->SelectedServoId() : 0;
    Write(current, {kStatusReturnLevel, static_cast<uint8_t>(Ctl<QComboBox>(1038)->currentIndex())});
}

void CDControl::OnWriteReturnDelay() {
    ReadBoxes();
    if (m_returnDelay == 255) {
        m_returnDelay = 254;
        RefreshBoxes();
        return;
    }
    uint8_t current = m_owner ? m_owner->SelectedServoId() : 0;
    Write(current, {kReturnDelayTime, m_returnDelay});
}

// ---- replies ----

bool CDControl::FromSettingsServo(const CReplyAssembler::Body& body) {
    ReadBoxes(false);
    if (body[0] == m_settingsId) return true;
    Assembler().Reset();
    return false;
}

void CDControl::OnTorqueReply(const CReplyAssembler::Body& body) {
    if (!FromSettingsServo(body)) return;
    Ctl<QCheckBox>(1069)->setChecked(body[3] == 1);
}

void CDControl::ShowSignMagnitude(int id, int low, int high, int& value) {
    SignMagnitude decoded = DecodeSignMagnitude(Word(static_cast<uint8_t>(low), static_cast<uint8_t>(high)));
    if (decoded.negative) {
        value = -decoded.magnitude;
        Ctl<QLabel>(id)->setText(QStringLiteral("-%1").arg(decoded.magnitude));
    } else {
        value = high * 256 + low;
        Ctl<QLabel>(id)->setText(QString::number(value));
    }
}

void CDControl::OnStatusReply(const CReplyAssembler::Body& body) {
    if (!FromSettingsServo(body)) return;
    const uint8_t* p = &body[3];
    m_presentPosition = p[0] + 256 * p[1];
    Ctl<QLabel>(1080)->setText(QString::number(m_presentPosition));
    ShowSignMagnitude(1081, p[2], p[3], m_presentSpeed);
    ShowSignMagnitude(1082, p[4], p[5], m_presentLoad);
    m_presentVoltage = p[6] / 10.0f;
    Ctl<QLabel>(1083)->setText(QString::asprintf("%.1f V", m_presentVoltage));
    m_presentTemperature = p[7];
    Ctl<QLabel>(1084)->setText(TextPairs::Text(TextPairs::kDegrees).arg(m_presentTemperature));
    for (int bit = 0; bit < 7; ++bit) {
        auto* lamp = Ctl<QLabel>(kLamps[bit]);
        QString state = body[2] & kErrorBits[bit].mask ? QStringLiteral("on") : QStringLiteral("off");
        if (lamp->accessibleDescription() == state) continue;  // unchanged: no repaint
        lamp->setPixmap(state == QLatin1String("on") ? m_redLamp : m_greenLamp);
        lamp->setAccessibleDescription(state);
    }
    update(GaugeRect());
}

void CDControl::OnSettingsReply(const CReplyAssembler::Body& body) {
    if (!FromSettingsServo(body)) return;
    const uint8_t* p = &body[3];
    if (auto baud = CodeToBaud(p[0])) {
        auto* list = Ctl<QComboBox>(1036);
        list->setCurrentIndex(list->findText(QString::number(*baud)));
    }
    m_returnDelay = p[1];
    Ctl<QLineEdit>(1039)->setText(QString::number(m_returnDelay));
    bool motor = Word(p[2], p[3]) == 0 && Word(p[4], p[5]) == 0;
    SetMode(motor ? 1 : 0, false);
    if (p[12] <= kReturnAll) Ctl<QComboBox>(1038)->setCurrentIndex(p[12]);
}

// ---- gauges ----

std::array<double, 5> CDControl::NeedleAngles() const {
    using namespace GaugeGeometry;
    return {SignedRotation(m_presentSpeed), SignedRotation(m_presentLoad),
            VoltageRotation(m_presentVoltage), TemperatureRotation(m_presentTemperature),
            PositionRotation(m_presentPosition)};
}

void CDControl::paintEvent(QPaintEvent* event) {
    CPage::paintEvent(event);
    if (!m_needle) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto angles = NeedleAngles();
    for (int i = 0; i < GaugeGeometry::kGaugeCount; ++i) {
        painter.save();
        painter.translate(GaugeGeometry::kPivots[i].x, GaugeGeometry::kPivots[i].y);
        painter.rotate(angles[i]);
        painter.drawImage(QPoint(0, 0), *m_needle);
        painter.restore();
    }
}
