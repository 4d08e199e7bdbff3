// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <array>
#include <memory>
#include <span>

#include "CDriveControls.h"
#include "CLamp.h"
#include "CPage.h"
#include "CReadout.h"
#include "GaugeGeometry.h"

class IServoList;

// The Control page: polls one servo every 100 ms while shown and shows its position, speed, load,
// voltage and temperature as texts and on five needle gauges, its error bits on seven lamps; drives
// it (torque, LED, servo or motor mode, speed and position sliders, stop, centre) and writes its
// ID, baud rate, status return level and return delay.
//
// Three IDs: the settings ID (poll, settings read, baud write; replies are taken only from it), the
// control ID (every drive command) and the main window's selected servo (ID, return level and
// return delay writes).
class CDControl : public CPage {
    Q_OBJECT
public:
    explicit CDControl(QWidget* parent);

    void SetServoList(IServoList* list) { m_list = list; }
    void SelectServo(uint8_t id) override;

    uint8_t SettingsId() const { return m_settingsId; }
    uint8_t ControlId() const { return m_controlId; }
    int DriveMode() const { return m_driveMode; }
    // The needle angles in degrees, in the order speed, load, voltage, temperature, position.
    std::array<double, 5> NeedleAngles() const;
    // The rectangle repainted after a status reply.
    static QRect GaugeRect() { return QRect(QPoint(200, 200), QPoint(600, 600)); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void Enter() override;
    void Leave() override;

private:
    void Write(uint8_t id, std::initializer_list<uint8_t> parameters);
    void Write(uint8_t id, std::span<const uint8_t> parameters);
    void Read(uint8_t address, uint8_t count);
    void SettingsRead();
    void OnPoll();
    void SetMode(int mode, bool send);
    void OnWriteId();
    void OnWriteBaud();
    void OnWriteReturnLevel();
    void OnWriteReturnDelay();
    void OnTorqueReply(const CReplyAssembler::Body& body);
    void OnStatusReply(const CReplyAssembler::Body& body);
    void OnSettingsReply(const CReplyAssembler::Body& body);
    uint8_t SelectedServo() const;
    std::array<CReadout, GaugeGeometry::kGaugeCount> GaugeReadouts();
    std::array<CLamp, 7> Lamps() const;

    // Controls of template 136.
    QLineEdit* const m_controlIdBox = Control<QLineEdit>(1000);
    QCheckBox* const m_torque = Control<QCheckBox>(1069);
    QCheckBox* const m_led = Control<QCheckBox>(1070);
    QRadioButton* const m_servoMode = Control<QRadioButton>(1003);
    QRadioButton* const m_motorMode = Control<QRadioButton>(1004);
    // Speed and position sliders, Stop and Centre, driving the control ID's servo.
    CDriveControls* const m_drive =
        new CDriveControls(*this, {[this] { ReadBoxes(); }, [this] { return Command(); }, [this] { return m_controlId; }},
                           this);
    QSlider* const m_speed = m_drive->Speed();
    QSlider* const m_position = m_drive->Position();
    QPushButton* const m_syncWrite = Control<QPushButton>(1055);
    QLineEdit* const m_settingsIdBox = Control<QLineEdit>(1035);
    QPushButton* const m_writeId = Control<QPushButton>(1015);
    QComboBox* const m_baudList = Control<QComboBox>(1036);
    QPushButton* const m_writeBaud = Control<QPushButton>(1020);
    QComboBox* const m_returnLevelList = Control<QComboBox>(1038);
    QPushButton* const m_writeReturnLevel = Control<QPushButton>(1016);
    QLineEdit* const m_returnDelayBox = Control<QLineEdit>(1039);
    QPushButton* const m_writeReturnDelay = Control<QPushButton>(1017);
    // The present values in gauge order (speed, load, voltage, temperature, position), as texts
    // and as the needle gauges painted over the picture.
    std::array<CReadout, GaugeGeometry::kGaugeCount> m_presentTexts{
        CReadout(Control<QLabel>(1081)), CReadout(Control<QLabel>(1082)), CReadout(Control<QLabel>(1083)),
        CReadout(Control<QLabel>(1084)), CReadout(Control<QLabel>(1080))};
    std::array<CReadout, GaugeGeometry::kGaugeCount> m_gauges = GaugeReadouts();
    // Error lamps from ERR bit 6 down to bit 0.
    std::array<CLamp, 7> m_lamps = Lamps();

    uint8_t m_settingsId = 1;
    uint8_t m_controlId = 1;
    uint8_t m_returnDelay = 250;
    int m_driveMode = 0;  // 0 = servo mode, 1 = motor mode
    int m_presentSpeed = 0;
    int m_presentPosition = 0;
    int m_presentLoad = 0;
    int m_presentTemperature = 40;
    float m_presentVoltage = 6.0f;
    std::unique_ptr<QImage> m_needle;
    QTimer m_poll;
    IServoList* m_list = nullptr;
};
