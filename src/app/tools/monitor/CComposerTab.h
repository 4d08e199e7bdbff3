// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <optional>

#include "CBusSender.h"
#include "CReadout.h"
#include "PacketComposer.h"

class CServoCmd;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The packet monitor's composer: a servo ID, an instruction and its parameters (register names,
// NAME=VALUE, ID:VALUE for a SYNC WRITE, or hexadecimal bytes), the whole packet with its checksum
// shown as it is typed, and Send. The packet goes out through a handle of its own beside the
// pages' packets; its answer appears in the monitor's table paired with it, as every request's
// does. A packet that writes the ID, the rate or the return level, or a RESET, is asked first.
//
// Keys: Alt+O the ID, Alt+U the instruction, Alt+A the parameters, Return in them or Alt+E sends.
//
// UI thread.
class CComposerTab : public QWidget {
    Q_OBJECT
public:
    explicit CComposerTab(CServoCmd& cmd, QWidget* parent = nullptr);

    // The packet the fields make (hexadecimal and decoded), or why they make none.
    QString Packet() const;
    // Sends the packet (after asking, when it must); false when none went out.
    bool Send();

private:
    void Compose();

    CServoCmd& m_cmd;
    CBusSender m_sender;
    QSpinBox* m_id;
    QComboBox* m_instruction;
    QLineEdit* m_parameters;
    QLabel* m_packet;
    std::optional<CReadout> m_packetShown;
    QPushButton* m_send;
    QLabel* m_result;
    std::optional<CReadout> m_resultShown;
    std::optional<PacketComposer::Composed> m_composed;
};
