// SPDX-License-Identifier: GPL-3.0-or-later
#include "CComposerTab.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

#include "CServoCmd.h"
#include "ServoPacket.h"
#include "TextPairs.h"

namespace {

using TextPairs::Text;

// Builds one servo packet from the form's fields and sends it on request. Each change of a field
// runs Compose, which leaves either a finished packet in m_composed or the reason there is none,
// and shows it. Send uses that stored result and does not read the fields again, so the bytes sent
// are those last composed. It passes the port check and, for some packets, a question before the
// bytes go to m_sender.
constexpr CTextPair kId{"T&o ID:", "舵机 ID(&O)："};
constexpr CTextPair kInstruction{"Instr&uction:", "指令(&U)："};
constexpr CTextPair kParameters{"P&arameters:", "参数(&A)："};
constexpr CTextPair kParametersTip{
    "Register names (READ: present_position present_temperature), NAME=VALUE (WRITE: goal_position=512 "
    "moving_speed=300), the register and ID:VALUE (SYNC WRITE: goal_position 1:512 2:300), or hexadecimal bytes "
    "(1E 00 02)",
    "寄存器名（READ：present_position present_temperature）、名称=值（WRITE：goal_position=512 "
    "moving_speed=300）、寄存器与 ID:值（SYNC WRITE：goal_position 1:512 2:300），或十六进制字节（1E 00 02）"};
constexpr CTextPair kPacket{"Packet", "数据包"};
constexpr CTextPair kSend{"S&end", "发送(&E)"};
constexpr CTextPair kResult{"Sent", "发送结果"};
constexpr CTextPair kSentText{"Sent: %1. Its answer is in the Packets tab.", "已发送：%1。应答见“数据包”页。"};
constexpr CTextPair kNotSent{"Not sent.", "未发送。"};
constexpr CTextPair kPortClosed{"Not sent: the port is not open.", "未发送：串口未打开。"};
constexpr CTextPair kAsk{"Send this packet? %1.", "发送此数据包吗？%1。"};

}  // namespace

CComposerTab::CComposerTab(CServoCmd& cmd, QWidget* parent) : QWidget(parent), m_cmd(cmd), m_sender(&cmd) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_id = new QSpinBox;
    m_id->setRange(0, ServoPacket::kBroadcastId);
    m_id->setValue(1);
    m_instruction = new QComboBox;
    // The item's data carries the instruction code; Compose reads the data and never the name
    // shown.
    for (uint8_t code : ServoPacket::kInstructions)
        m_instruction->addItem(QString::fromLatin1(ServoPacket::InstructionName(code)), code);
    m_parameters = new QLineEdit;
    m_parameters->setToolTip(Text(kParametersTip));
    m_parameters->setPlaceholderText(QStringLiteral("present_position  |  goal_position=512  |  1E 00 02"));
    const std::pair<CTextPair, QWidget*> rows[] = {{kId, m_id}, {kInstruction, m_instruction}, {kParameters, m_parameters}};
    for (const auto& [caption, field] : rows) {
        auto* label = new QLabel(Text(caption));
        label->setBuddy(field);
        // Turns the caption into a name for screen readers. The ampersand goes first, so that
        // "(&O)" has become "(O)" and fits the pattern of one character in brackets; colons of
        // both widths go too. "T&o ID:" ends up as "To ID".
        field->setAccessibleName(label->text().remove('&').remove(QRegularExpression(QStringLiteral("\\(.\\)|[:：]"))));
        form->addRow(label, field);
    }
    layout->addLayout(form);

    m_packet = new QLabel;
    m_packet->setObjectName(QStringLiteral("packet"));
    m_packet->setAccessibleName(Text(kPacket));
    m_packet->setWordWrap(true);
    m_packet->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    m_packet->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_packetShown.emplace(m_packet);
    layout->addWidget(m_packet);
    m_send = new QPushButton(Text(kSend));
    layout->addWidget(m_send, 0, Qt::AlignLeft);
    m_result = new QLabel;
    m_result->setObjectName(QStringLiteral("sent"));
    m_result->setAccessibleName(Text(kResult));
    m_result->setWordWrap(true);
    m_resultShown.emplace(m_result);
    layout->addWidget(m_result);
    layout->addStretch();

    // The signals are connected only now, as Compose uses the parameters field, the button and the
    // packet's readout. Connected earlier, setting the ID or filling the instruction list would
    // have run it before those existed. The call at the end gives the first packet or reason.
    connect(m_id, &QSpinBox::valueChanged, this, &CComposerTab::Compose);
    connect(m_instruction, &QComboBox::currentIndexChanged, this, &CComposerTab::Compose);
    connect(m_parameters, &QLineEdit::textChanged, this, &CComposerTab::Compose);
    connect(m_parameters, &QLineEdit::returnPressed, this, &CComposerTab::Send);
    connect(m_send, &QPushButton::clicked, this, &CComposerTab::Send);
    Compose();
}

QString CComposerTab::Packet() const { return m_packetShown->Value(); }

// Gives PacketComposer a word list: the ID, the instruction code, then each parameter. ID 1, code
// 3 and the text "1E 00 02" make "1", "3", "1E", "00", "02".
void CComposerTab::Compose() {
    std::vector<std::string> words{std::to_string(m_id->value()),
                                   std::to_string(m_instruction->currentData().toInt())};
    // Runs of spaces separate words just as one space does, and empty parts are skipped, so
    // leading or trailing blanks add no empty parameter.
    for (const QString& word : m_parameters->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        words.push_back(word.toStdString());
    std::string why;
    // Replaces the earlier packet even when composing fails; an old packet can then not be sent
    // from fields that no longer make one.
    m_composed = PacketComposer::Compose(words, &why);
    m_send->setEnabled(m_composed.has_value());
    m_packetShown->Show(m_composed ? QString::fromStdString(ServoPacket::Hex(m_composed->bytes) + "  " + m_composed->text)
                                   : QString::fromStdString(why));
}

// Returns true only when the packet was handed to the sender. It does not wait for the servo's
// answer.
bool CComposerTab::Send() {
    // Return in the parameters field comes here even while the button is disabled, so the button's
    // state alone does not guard against a missing packet.
    if (!m_composed) return false;
    const QString hex = QString::fromStdString(ServoPacket::Hex(m_composed->bytes));
    if (!m_cmd.IsOpen()) {
        m_resultShown->Show(Text(kPortClosed));
        return false;
    }
    // An empty confirm text means that no question is needed. No is the default button, so a
    // second Return pressed in haste does not send the packet.
    if (!m_composed->confirm.empty() &&
        QMessageBox::question(this, window()->windowTitle(),
                              Text(kAsk).arg(QString::fromStdString(m_composed->confirm)),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
        m_resultShown->Show(Text(kNotSent));
        return false;
    }
    m_sender.SendBlock(m_composed->bytes.data(), static_cast<int>(m_composed->bytes.size()));
    m_resultShown->Show(Text(kSentText).arg(hex));
    return true;
}
