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

namespace {

using RegisterTable::Register;
using Result = SettingsRestore::Outcome::Result;

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString ModelText(uint8_t code) {
    const std::string name = ServoVersion::ModelName(code);
    return name.empty() ? QStringLiteral("model code %1").arg(code) : QString::fromStdString(name);
}

QString RateText(int code) {
    return QString::fromStdString(RegisterTable::Text(*RegisterTable::ByName("baud_rate"), code));
}

}  // namespace

CBackupRestore::CBackupRestore(CRegisterWork& work, IRegisterView& view) : m_work(work), m_view(view) {}

void CBackupRestore::BackUp(uint8_t id, const QString& path) {
    m_view.SetStatus(QStringLiteral("Backing up ID %1...").arg(id));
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
                QStringLiteral("ID %1 backed up to %2 (%3 registers)").arg(id).arg(path).arg(backup.registers.size()));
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
    if (!backup) view.SetStatus(QStringLiteral("%1: %2; nothing written").arg(path, QString::fromStdString(why)));
    return backup;
}

// First the servo's settings, to say what the restore changes.
void CBackupRestore::Restore(uint8_t id, const QString& path) {
    const std::optional<BackupFile::Backup> backup = ReadFile(path, m_view);
    if (!backup) return;
    m_view.SetStatus(QStringLiteral("Reading ID %1 before the restore...").arg(id));
    m_work.Start([this, id, path, backup = *backup](CServoRequests& requests, const CServoRequests::Report& report) {
        auto now = SettingsRestore::Read(requests, id, report);
        if (now) m_work.Post([this, id, path, backup, now = *now] { Ask(id, path, backup, now); });
    });
}

void CBackupRestore::Ask(uint8_t id, const QString& path, const BackupFile::Backup& backup,
                         const BackupFile::Backup& now) {
    if (m_view.Servo() != id) return;
    std::set<std::string> only;
    const QString cancelled = QStringLiteral("%1: restore cancelled; nothing written").arg(path);
    if (!BackupFile::ModelRefusal(backup, now.model).empty()) {
        only = ChooseRegisters(backup, now.model);
        if (only.empty()) return m_view.SetStatus(cancelled);
    }
    const QString changes = Changes(backup, now, only);
    QWidget* parent = m_view.DialogParent();
    if (!changes.isEmpty() &&
        QMessageBox::question(parent, parent->windowTitle(), QStringLiteral("The restore changes %1. Write them?").arg(changes),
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
        changes << QStringLiteral("the ID from %1 to %2").arg(now.registers.at("id")).arg(newId);
    if (chosen("baud_rate") && newCode != now.registers.at("baud_rate"))
        changes << QStringLiteral("the rate from %1 to %2").arg(RateText(now.registers.at("baud_rate")), RateText(newCode));
    return changes.join(QStringLiteral(" and "));
}

void CBackupRestore::Write(uint8_t id, const QString& path, const BackupFile::Backup& backup,
                           const std::set<std::string>& only) {
    m_view.SetStatus(QStringLiteral("Restoring ID %1 from %2...").arg(id).arg(path));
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
        m_view.ShowReport({"Register", "File", "Servo"}, QStringLiteral("Registers that differ from the file"));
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
            text = QStringLiteral("restored to ID %1; every register reads back equal. ").arg(outcome.id) +
                   (before.isEmpty() ? QStringLiteral("Nothing had changed.")
                                     : QStringLiteral("Changed back: %1.").arg(before.join(", ")));
            break;
        case Result::Differs:
            text = QStringLiteral("%1 registers differ after the restore (listed below).").arg(outcome.differences.size());
            break;
        case Result::OtherModel:
        case Result::IdInUse:
        case Result::NotCompared:
            text = QString::fromStdString(outcome.text);
            break;
        case Result::Failed:
            // The problem itself was shown as it happened.
            text = QStringLiteral("restore failed: ") +
                   (outcome.text.empty() ? m_view.Status() : QString::fromStdString(outcome.text));
            break;
    }
    m_view.SetStatus(path + QStringLiteral(": ") + text);
}

std::set<std::string> CBackupRestore::ChooseRegisters(const BackupFile::Backup& backup, uint8_t servoModel) {
    CChecklistDialog dialog(m_view.DialogParent(), QStringLiteral("Registers to restore"),
                            QStringLiteral("The file is of %1, this servo is %2. Only the registers you tick are written.")
                                .arg(ModelText(backup.model), ModelText(servoModel)));
    std::vector<CChecklistDialog::Item> items;
    for (const Register* reg : SettingsRestore::WriteOrder(backup)) {
        // The ID and the rate stay unless chosen: a servo of another model is usually a new one.
        const bool keep = reg->address == ControlTable::kId || reg->address == ControlTable::kBaudRate;
        items.push_back({Text(reg->name), Text(reg->name), !keep});
    }
    const int list = dialog.AddList(QStringLiteral("Registers to restore"), items);
    std::set<std::string> chosen;
    if (dialog.exec() == QDialog::Accepted)
        for (const QVariant& name : dialog.Ticked(list)) chosen.insert(name.toString().toStdString());
    return chosen;
}
