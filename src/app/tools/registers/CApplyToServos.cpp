// SPDX-License-Identifier: GPL-3.0-or-later
#include "CApplyToServos.h"

#include <QFileDialog>

#include "CBackupRestore.h"
#include "CChecklistDialog.h"
#include "CRegisterWork.h"
#include "IRegisterView.h"
#include "IServoList.h"
#include "RegisterTable.h"
#include "SettingsRestore.h"

namespace {

using RegisterTable::Register;
using Result = SettingsRestore::Outcome::Result;

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString DifferenceText(const std::vector<SettingsRestore::Difference>& differences) {
    QStringList texts;
    for (const SettingsRestore::Difference& d : differences)
        texts << QStringLiteral("%1 %2 (file %3)").arg(QString::fromStdString(d.name)).arg(d.servo).arg(d.backup);
    return texts.join(", ");
}

bool IdOrRate(const Register& reg) { return reg.address == ControlTable::kId || reg.address == ControlTable::kBaudRate; }

}  // namespace

CApplyToServos::CApplyToServos(CRegisterWork& work, IRegisterView& view, IServoList& list)
    : m_work(work), m_view(view), m_list(list) {}

void CApplyToServos::Choose() {
    QWidget* parent = m_view.DialogParent();
    const QString path = QFileDialog::getOpenFileName(parent, QStringLiteral("Apply settings to servos"), QString(),
                                                      QStringLiteral("Settings (*.json)"));
    if (path.isEmpty()) return;
    const std::optional<BackupFile::Backup> backup = CBackupRestore::ReadFile(path, m_view);
    if (!backup) return;
    CChecklistDialog dialog(parent, QStringLiteral("Apply to servos"),
                            QStringLiteral("Tick the servos (those listed at the port's rate) and the registers to "
                                           "write. Each servo keeps its ID and rate, and is read back."));
    std::vector<CChecklistDialog::Item> servoItems, registerItems;
    const auto rate = static_cast<int>(m_work.Rate());
    for (const auto& [id, baud] : m_list.Entries())
        if (baud == rate) servoItems.push_back({QStringLiteral("ID %1").arg(id), id});
    for (const Register* reg : SettingsRestore::WriteOrder(*backup))
        if (!IdOrRate(*reg)) registerItems.push_back({Text(reg->name), Text(reg->name)});
    const int servos = dialog.AddList(QStringLiteral("Servos"), servoItems);
    const int registers = dialog.AddList(QStringLiteral("Registers"), registerItems);
    if (dialog.exec() != QDialog::Accepted) return;
    std::vector<uint8_t> ids;
    for (const QVariant& id : dialog.Ticked(servos)) ids.push_back(static_cast<uint8_t>(id.toInt()));
    std::set<std::string> chosen;
    for (const QVariant& name : dialog.Ticked(registers)) chosen.insert(name.toString().toStdString());
    Apply(path, ids, chosen);
}

void CApplyToServos::Apply(const QString& path, const std::vector<uint8_t>& ids, const std::set<std::string>& registers) {
    std::set<std::string> only = registers;
    only.erase("id");
    only.erase("baud_rate");
    const std::optional<BackupFile::Backup> backup = CBackupRestore::ReadFile(path, m_view);
    if (!backup) return;
    if (ids.empty() || only.empty())
        return m_view.SetStatus(QStringLiteral("%1: no servo or no register ticked; nothing written").arg(path));
    m_view.ShowReport({"Servo", "Result"}, QStringLiteral("One row per servo"));
    m_view.SetStatus(QStringLiteral("Applying %1 to %2 servos...").arg(path).arg(ids.size()));
    m_work.StartWriting([this, path, ids, only, backup = *backup](CServoRequests& requests,
                                                                  const CServoRequests::Report& report) {
        const SettingsRestore::Reopen stay = [](uint32_t, std::string* why) {
            *why = "the rate is never changed here";
            return false;
        };
        int equal = 0;
        for (const uint8_t id : ids) {
            if (m_work.Stopped()) return;
            QString problem;
            const CServoRequests::Report note = [&](CServoRequests::Fault fault, const std::string& text) {
                problem = QString::fromStdString(text);
                report(fault, text);
            };
            const SettingsRestore::Outcome outcome = SettingsRestore::Restore(requests, id, backup, only, stay, note);
            QString result;
            switch (outcome.result) {
                case Result::Restored:
                    ++equal;
                    result = QStringLiteral("applied; every register reads back equal");
                    break;
                case Result::Differs:
                    result = QStringLiteral("applied, but the servo holds: ") + DifferenceText(outcome.differences);
                    break;
                default:
                    result = QStringLiteral("not applied: ") +
                             (outcome.text.empty() ? problem : QString::fromStdString(outcome.text));
                    break;
            }
            m_work.Post([this, id, result] { m_view.AddReportRow({QStringLiteral("ID %1").arg(id), result}); });
        }
        m_work.Post([this, path, equal, count = ids.size()] {
            m_view.SetStatus(QStringLiteral("%1 applied to %2 of %3 servos; each read back").arg(path).arg(equal).arg(count));
        });
    });
}
