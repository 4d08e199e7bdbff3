#pragma once

#include <QImage>
#include <array>
#include <QTimer>
#include <memory>
#include <span>

#include "CPage.h"

class IServoListOwner;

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

    void SetServoListOwner(IServoListOwner* owner) { m_owner = owner; }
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
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Copies the boxes into the fields; a bad box stops there (with the message when loud).
    bool ReadBoxes(bool loud = true);
    void RefreshBoxes();
    void Write(uint8_t id, std::initializer_list<uint8_t> parameters);
    void Write(uint8_t id, std::span<const uint8_t> parameters);
    void Read(uint8_t address, uint8_t count);
    void SettingsRead();
    void OnPoll();
    void SetMode(int mode, bool send);
    void OnStop();
    void OnCentre();
    void OnSpeed();
    void OnPosition();
    void OnWriteId();
    void OnWriteBaud();
    void OnWriteReturnLevel();
    void OnWriteReturnDelay();
    void OnTorqueReply(const CReplyAssembler::Body& body);
    void OnStatusReply(const CReplyAssembler::Body& body);
    void OnSettingsReply(const CReplyAssembler::Body& body);
    // Reads the boxes and checks the reply's ID against the settings ID; resets on a mismatch.
    bool FromSettingsServo(const CReplyAssembler::Body& body);
    void ShowSignMagnitude(int id, int low, int high, int& value);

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
    QPixmap m_redLamp;
    QPixmap m_greenLamp;
    QTimer m_poll;
    IServoListOwner* m_owner = nullptr;
};
