// SPDX-License-Identifier: GPL-3.0-or-later
#include "CBackupRestore.h"

#include <QFile>
#include <QMessageBox>
#include <QWidget>

#include "CChecklistDialog.h"
#include "CRegisterWork.h"
#include "IRegisterView.h"
#include "RegisterTable.h"
#include "SafeFile.h"
#include "ServoVersion.h"
#include "TextPairs.h"

namespace {

using RegisterTable::Register;
using Result = SettingsRestore::Outcome::Result;

constexpr CTextPair kModelCode{"model code %1", "型号代码 %1"};
constexpr CTextPair kBackingUp{"Backing up ID %1...", "正在备份 ID %1..."};
constexpr CTextPair kBackedUp{"ID %1 backed up to %2 (%3 registers)", "ID %1 已备份到 %2（%3 个寄存器）"};
constexpr CTextPair kNotWritten{"%1: %2; nothing written", "%1：%2；未写入任何数据"};
constexpr CTextPair kReadingBefore{"Reading ID %1 before the restore...", "恢复前正在读取 ID %1..."};
constexpr CTextPair kCancelled{"%1: restore cancelled; nothing written", "%1：已取消恢复；未写入任何数据"};
constexpr CTextPair kAsk{"The restore changes %1. Write them?", "恢复将改变%1。要写入吗？"};
constexpr CTextPair kIdChange{"the ID from %1 to %2", " ID（从 %1 改为 %2）"};
constexpr CTextPair kRateChange{"the rate from %1 to %2", "波特率（从 %1 改为 %2）"};
constexpr CTextPair kAnd{" and ", "和"};
constexpr CTextPair kRestoring{"Restoring ID %1 from %2...", "正在从 %2 恢复 ID %1..."};
constexpr CTextPair kRegister{"Register", "寄存器"};
constexpr CTextPair kFile{"File", "文件"};
constexpr CTextPair kServo{"Servo", "舵机"};
constexpr CTextPair kDiffering{"Registers that differ from the file", "与文件不同的寄存器"};
constexpr CTextPair kRestored{"restored to ID %1; every register reads back equal. ", "已恢复到 ID %1；所有寄存器回读一致。"};
constexpr CTextPair kNothingChanged{"Nothing had changed.", "没有寄存器被改动过。"};
constexpr CTextPair kChangedBack{"Changed back: %1.", "已改回：%1。"};
constexpr CTextPair kDiffer{"%1 registers differ after the restore (listed below).", "恢复后有 %1 个寄存器不同（见下表）。"};
constexpr CTextPair kFailed{"restore failed: ", "恢复失败："};
constexpr CTextPair kToRestore{"Registers to restore", "要恢复的寄存器"};
constexpr CTextPair kOtherModel{"The file is of %1, this servo is %2. Only the registers you tick are written.",
                                "文件来自 %1，此舵机是 %2。只写入您勾选的寄存器。"};

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString ModelText(uint8_t code) {
    const std::string name = ServoVersion::ModelName(code);
    return name.empty() ? TextPairs::Text(kModelCode).arg(code) : QString::fromStdString(name);
}

QString RateText(int code) {
    return QString::fromStdString(RegisterTable::Text(*RegisterTable::ByName("baud_rate"), code));
}

}  // namespace

CBackupRestore::CBackupRestore(CRegisterWork& work, IRegisterView& view) : m_work(work), m_view(view) {}

void CBackupRestore::BackUp(uint8_t id, const QString& path) {
    m_view.SetStatus(TextPairs::Text(kBackingUp).arg(id));
    m_work.Start([this, id, path](CServoRequests& requests, const CServoRequests::Report& report) {
        auto backup = SettingsRestore::Read(requests, id, report);
        if (!backup) return;
        m_work.Post([this, id, path, backup = std::move(*backup)] {
            std::string why;
            if (!SafeFile::Write(path.toStdString(), BackupFile::ToJson(backup), &why)) {
                m_view.SetStatus(QStringLiteral("%1: %2").arg(path, QString::fromStdString(why)));
                return;
            }
            m_view.SetStatus(
                TextPairs::Text(kBackedUp).arg(id).arg(path).arg(backup.registers.size()));
        });
    });
}

std::optional<BackupFile::Backup> CBackupRestore::ReadFile(const QString& path, IRegisterView& view) {
    QFile file(path);
    std::string why;
    std::optional<BackupFile::Backup> backup;
    if (file.open(QIODevice::ReadOnly))
        backup = BackupFile::Parse(file.read(1 << 20).toStdString(), &why);
    else
        why = "cannot read the file (" + file.errorString().toStdString() + ")";
    if (!backup) view.SetStatus(TextPairs::Text(kNotWritten).arg(path, QString::fromStdString(why)));
    return backup;
}

// First the servo's settings, to say what the restore changes.
void CBackupRestore::Restore(uint8_t id, const QString& path) {
    const std::optional<BackupFile::Backup> backup = ReadFile(path, m_view);
    if (!backup) return;
    m_view.SetStatus(TextPairs::Text(kReadingBefore).arg(id));
    m_work.Start([this, id, path, backup = *backup](CServoRequests& requests, const CServoRequests::Report& report) {
        auto now = SettingsRestore::Read(requests, id, report);
        if (now) m_work.Post([this, id, path, backup, now = *now] { Ask(id, path, backup, now); });
    });
}

void CBackupRestore::Ask(uint8_t id, const QString& path, const BackupFile::Backup& backup,
                         const BackupFile::Backup& now) {
    if (m_view.Servo() != id) return;
    std::set<std::string> only;
    const QString cancelled = TextPairs::Text(kCancelled).arg(path);
    if (!BackupFile::ModelRefusal(backup, now.model).empty()) {
        only = ChooseRegisters(backup, now.model);
        if (only.empty()) return m_view.SetStatus(cancelled);
    }
    const QString changes = Changes(backup, now, only);
    QWidget* parent = m_view.DialogParent();
    if (!changes.isEmpty() &&
        QMessageBox::question(parent, parent->windowTitle(), TextPairs::Text(kAsk).arg(changes),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return m_view.SetStatus(cancelled);
    Write(id, path, backup, only);
}

QString CBackupRestore::Changes(const BackupFile::Backup& backup, const BackupFile::Backup& now,
                                const std::set<std::string>& only) {
    auto chosen = [&](const char* name) { return only.empty() || only.count(name) > 0; };
    QStringList changes;
    const int newId = backup.registers.at("id"), newCode = backup.registers.at("baud_rate");
    if (chosen("id") && newId != now.registers.at("id"))
        changes << TextPairs::Text(kIdChange).arg(now.registers.at("id")).arg(newId);
    if (chosen("baud_rate") && newCode != now.registers.at("baud_rate"))
        changes << TextPairs::Text(kRateChange).arg(RateText(now.registers.at("baud_rate")), RateText(newCode));
    return changes.join(TextPairs::Text(kAnd));
}

void CBackupRestore::Write(uint8_t id, const QString& path, const BackupFile::Backup& backup,
                           const std::set<std::string>& only) {
    m_view.SetStatus(TextPairs::Text(kRestoring).arg(id).arg(path));
    m_work.StartWriting([this, id, path, backup, only](CServoRequests& requests, const CServoRequests::Report& report) {
        SettingsRestore::Outcome outcome = SettingsRestore::Restore(requests, id, backup, only, m_work.Reopen(), report);
        auto bytes = outcome.result == Result::Restored || outcome.result == Result::Differs
                         ? requests.ReadPlan(outcome.id, RegisterTable::kTablePlan, report)
                         : std::nullopt;
        m_work.Post([this, path, outcome = std::move(outcome), bytes = std::move(bytes)] {
            m_view.ServoMoved(outcome.id, m_work.Rate());
            if (bytes) m_view.ShowTable(*bytes);
            Show(outcome, path);
        });
    });
}

void CBackupRestore::Show(const SettingsRestore::Outcome& outcome, const QString& path) {
    if (outcome.differences.empty()) {
        m_view.HideReport();
    } else {
        m_view.ShowReport({TextPairs::Text(kRegister), TextPairs::Text(kFile), TextPairs::Text(kServo)}, TextPairs::Text(kDiffering));
        for (const SettingsRestore::Difference& d : outcome.differences) {
            const Register& reg = *RegisterTable::ByName(d.name);
            m_view.AddReportRow({QString::fromStdString(d.name), QString::fromStdString(RegisterTable::Text(reg, d.backup)),
                                 QString::fromStdString(RegisterTable::Text(reg, d.servo))});
        }
    }
    QStringList before;
    for (const SettingsRestore::Difference& d : outcome.before) before << QString::fromStdString(d.name);
    QString text;
    switch (outcome.result) {
        case Result::Restored:
            text = TextPairs::Text(kRestored).arg(outcome.id) +
                   (before.isEmpty() ? TextPairs::Text(kNothingChanged)
                                     : TextPairs::Text(kChangedBack).arg(before.join(", ")));
            break;
        case Result::Differs:
            text = TextPairs::Text(kDiffer).arg(outcome.differences.size());
            break;
        case Result::OtherModel:
        case Result::IdInUse:
        case Result::NotCompared:
            text = QString::fromStdString(outcome.text);
            break;
        case Result::Failed:
            // The problem itself was shown as it happened.
            text = TextPairs::Text(kFailed) +
                   (outcome.text.empty() ? m_view.Status() : QString::fromStdString(outcome.text));
            break;
    }
    m_view.SetStatus(path + QStringLiteral(": ") + text);
}

std::set<std::string> CBackupRestore::ChooseRegisters(const BackupFile::Backup& backup, uint8_t servoModel) {
    CChecklistDialog dialog(m_view.DialogParent(), TextPairs::Text(kToRestore),
                            TextPairs::Text(kOtherModel)
                                .arg(ModelText(backup.model), ModelText(servoModel)));
    std::vector<CChecklistDialog::Item> items;
    for (const Register* reg : SettingsRestore::WriteOrder(backup)) {
        // The ID and the rate stay unless chosen: a servo of another model is usually a new one.
        const bool keep = reg->address == ControlTable::kId || reg->address == ControlTable::kBaudRate;
        items.push_back({Text(reg->name), Text(reg->name), !keep});
    }
    const int list = dialog.AddList(TextPairs::Text(kToRestore), items);
    std::set<std::string> chosen;
    if (dialog.exec() == QDialog::Accepted)
        for (const QVariant& name : dialog.Ticked(list)) chosen.insert(name.toString().toStdString());
    return chosen;
}
