#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "CReplyAssembler.h"
#include "IServoReceiver.h"

class CServoCmd;

// A page of the main window: a child built from its dialog template, placed at (215, 99) in the
// main window, drawing the part of its own 822 x 595 picture that starts there. Controls are
// reached by their template identifiers (Ctl<T>(1010) finds the control named "c1010").
// Received bytes reach the page's reply assembler while the page is the receiver.
class CPage : public QWidget, public IServoReceiver {
    Q_OBJECT
public:
    static constexpr QPoint kOrigin{215, 99};

    CPage(int templateNumber, int pictureNumber, QWidget* parent);

    // The command object; pages must not need it before it is set.
    virtual void SetCommand(CServoCmd* cmd) { m_cmd = cmd; }
    CServoCmd* Command() const { return m_cmd; }
    // The window that gets the received bytes while this page is shown.
    virtual IServoReceiver* Receiver() { return this; }
    // A servo picked in the main window's list.
    virtual void SelectServo(uint8_t id) { m_servoId = id; }
    uint8_t ServoId() const { return m_servoId; }
    void OnServoByte(uint8_t byte) override { m_assembler.OnByte(byte); }

    template <typename T>
    T* Ctl(int id) const {
        return findChild<T*>(QStringLiteral("c%1").arg(id));
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    // Reading a box into its stored value: false for a bad entry, which (when loud) is reported
    // with the framework's message and gets the focus; the stored value is then left as it was.
    bool ReadIntBox(int id, int& field, bool loud = true);
    bool ReadByteBox(int id, uint8_t& field, bool loud = true);
    CReplyAssembler& Assembler() { return m_assembler; }

private:
    CReplyAssembler m_assembler;
    CServoCmd* m_cmd = nullptr;
    uint8_t m_servoId = 1;
    std::unique_ptr<QImage> m_background;
};
