#pragma once

#include <QImage>
#include <QPoint>
#include <cstdint>
#include <memory>

#include "CForm.h"
#include "CReplyAssembler.h"
#include "IServoReceiver.h"

class CServoCmd;

// A page of the main window: a form placed at (215, 99) in the main window that draws the part of
// its own 822 x 595 picture that starts there. It holds the command object pointer (set by the
// main window), the selected servo, and the reply assembler that gets the received bytes while
// the page is the receiver.
class CPage : public CForm, public IServoReceiver {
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

protected:
    void paintEvent(QPaintEvent* event) override;
    CReplyAssembler& Assembler() { return m_assembler; }
    // For a reply handler: reads the boxes silently, then checks the reply's ID against id (a
    // field those boxes fill); a reply from another servo resets the assembler and is dropped.
    bool ReplyFrom(const CReplyAssembler::Body& body, const uint8_t& id);

private:
    CReplyAssembler m_assembler;
    CServoCmd* m_cmd = nullptr;
    uint8_t m_servoId = 1;
    std::unique_ptr<QImage> m_background;
};
