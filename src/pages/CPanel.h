#pragma once

#include <QFrame>

#include "CReplyAssembler.h"
#include "IServoReceiver.h"

// The Curve page's plot control. While the Curve page is shown it is the receiver of the bus and
// assembles the replies itself.
class CPanel : public QFrame, public IServoReceiver {
    Q_OBJECT
public:
    explicit CPanel(QWidget* parent = nullptr);
    void OnServoByte(uint8_t byte) override { m_assembler.OnByte(byte); }

private:
    CReplyAssembler m_assembler;
};
