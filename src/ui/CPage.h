// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPoint>
#include <cstdint>
#include <memory>

#include "CBusSender.h"
#include "CForm.h"
#include "CReplyAssembler.h"
#include "IServoReceiver.h"

class CServoCmd;

// A page of the main window: a form placed at (215, 99) in the main window that draws the part of
// its own 822 x 595 picture that starts there. It holds its handle on the bus (made from the
// command object the main window sets), the selected servo, and the reply assembler that gets the
// received bytes while the page is the receiver.
//
// Entering and leaving: a page is entered when it is shown and left when it is hidden by a page
// switch, a search or the window's close — not when the window is minimised or restored (the
// window system's spontaneous hide and show), so drawing, swings, demos and the poll go on then.
// Leaving drops what the page's handle still has waiting, then calls Leave(); a page is left once
// however many hide events reach it.
class CPage : public CForm, public IServoReceiver {
    Q_OBJECT
public:
    static constexpr QPoint kOrigin{215, 99};

    CPage(int templateNumber, int pictureNumber, QWidget* parent);

    // The command object the page's handle sends to; pages must not need it before it is set.
    virtual void SetCommand(CServoCmd* cmd);
    // The page's handle on the bus; null without a command object.
    CBusSender* Command() const { return m_bus.HasPort() ? &m_bus : nullptr; }
    // The window that gets the received bytes while this page is shown.
    virtual IServoReceiver* Receiver() { return this; }
    // A servo picked in the main window's list.
    virtual void SelectServo(uint8_t id) { m_servoId = id; }
    // The port is about to close or change rate (the window closes, a search starts): what the
    // page still paces out and must not lose (the rest of a Limit page's apply) goes out at once.
    virtual void FinishNow() {}
    uint8_t ServoId() const { return m_servoId; }
    void OnServoByte(uint8_t byte) override { m_assembler.OnByte(byte); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // The page was shown or hidden by the program (see above).
    virtual void Enter() {}
    virtual void Leave() {}
    CReplyAssembler& Assembler() { return m_assembler; }
    // For a reply handler: reads the boxes silently, then checks the reply's ID against id (a
    // field those boxes fill); a reply from another servo resets the assembler and is dropped.
    bool ReplyFrom(const CReplyAssembler::Body& body, const uint8_t& id);

private:
    CReplyAssembler m_assembler;
    mutable CBusSender m_bus;
    bool m_entered = false;
    uint8_t m_servoId = 1;
    std::unique_ptr<QImage> m_background;
};
