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
#include "TextPairs.h"

namespace {

using RegisterTable::Register;
using Result = SettingsRestore::Outcome::Result;

// Writes chosen registers of one settings file to several servos in turn and reports a row for
// each. Choose only gathers the path, the IDs and the register names, then hands them to Apply,
// which can also be called directly and therefore reads the file and filters the names itself.
// Apply checks its input, then starts one job on m_work; the job talks to the servos and passes
// what the view shows back through m_work.Post.
constexpr CTextPair kSettingsFiles{"Settings (*.json)", "设置 (*.json)"};
constexpr CTextPair kDifference{"%1 %2 (file %3)", "%1 %2（文件中为 %3）"};
constexpr CTextPair kChooseFile{"Apply settings to servos", "把设置应用到多个舵机"};
constexpr CTextPair kTitle{"Apply to servos", "应用到多个舵机"};
constexpr CTextPair kExplain{"Tick the servos (those listed at the port's rate) and the registers to write. Each servo "
                             "keeps its ID and rate, and is read back.",
                             "勾选舵机（列表中与串口波特率相同的舵机）和要写入的寄存器。每个舵机保留自己的 ID 和波特率，"
                             "写入后回读。"};
constexpr CTextPair kId{"ID %1", "ID %1"};
constexpr CTextPair kServos{"Servos", "舵机"};
constexpr CTextPair kRegisters{"Registers", "寄存器"};
constexpr CTextPair kNothingTicked{"%1: no servo or no register ticked; nothing written", "%1：没有勾选舵机或寄存器；未写入任何数据"};
constexpr CTextPair kServo{"Servo", "舵机"};
constexpr CTextPair kResult{"Result", "结果"};
constexpr CTextPair kRowPerServo{"One row per servo", "每个舵机一行"};
constexpr CTextPair kApplying{"Applying %1 to %2 servos...", "正在把 %1 应用到 %2 个舵机..."};
constexpr CTextPair kApplied{"applied; every register reads back equal", "已应用；所有寄存器回读一致"};
constexpr CTextPair kHolds{"applied, but the servo holds: ", "已应用，但舵机的值为："};
constexpr CTextPair kNotApplied{"not applied: ", "未应用："};
// The Chinese text names the total before the successes; the numbered markers let both languages
// share one order of arg calls.
constexpr CTextPair kDone{"%1 applied to %2 of %3 servos; each read back", "%1 已应用到 %3 个舵机中的 %2 个；均已回读"};

// Takes the size along because a string_view need not end in a null character.
QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// A register x that holds 5 on the servo and 7 in the file reads "x 5 (file 7)" in English;
// further ones follow after commas.
QString DifferenceText(const std::vector<SettingsRestore::Difference>& differences) {
    QStringList texts;
    for (const SettingsRestore::Difference& d : differences)
        texts << TextPairs::Text(kDifference).arg(QString::fromStdString(d.name)).arg(d.servo).arg(d.backup);
    return texts.join(", ");
}

// These two decide how a servo is reached: one file's ID written to several servos would leave
// them all answering to the same ID.
bool IdOrRate(const Register& reg) { return reg.address == ControlTable::kId || reg.address == ControlTable::kBaudRate; }

}  // namespace

CApplyToServos::CApplyToServos(CRegisterWork& work, IRegisterView& view, IServoList& list)
    : m_work(work), m_view(view), m_list(list) {}

void CApplyToServos::Choose() {
    QWidget* parent = m_view.DialogParent();
    const QString path = QFileDialog::getOpenFileName(parent, TextPairs::Text(kChooseFile), QString(),
                                                      TextPairs::Text(kSettingsFiles));
    if (path.isEmpty()) return;
    // Read here only to list the file's registers; Apply gets the path and reads it again.
    const std::optional<BackupFile::Backup> backup = CBackupRestore::ReadFile(path, m_view);
    if (!backup) return;
    CChecklistDialog dialog(parent, TextPairs::Text(kTitle), TextPairs::Text(kExplain));
    std::vector<CChecklistDialog::Item> servoItems, registerItems;
    const auto rate = static_cast<int>(m_work.Rate());
    for (const auto& [id, baud] : m_list.Entries())
        if (baud == rate) servoItems.push_back({TextPairs::Text(kId).arg(id), id});
    for (const Register* reg : SettingsRestore::WriteOrder(*backup))
        if (!IdOrRate(*reg)) registerItems.push_back({Text(reg->name), Text(reg->name)});
    const int servos = dialog.AddList(TextPairs::Text(kServos), servoItems);
    const int registers = dialog.AddList(TextPairs::Text(kRegisters), registerItems);
    if (dialog.exec() != QDialog::Accepted) return;
    std::vector<uint8_t> ids;
    for (const QVariant& id : dialog.Ticked(servos)) ids.push_back(static_cast<uint8_t>(id.toInt()));
    std::set<std::string> chosen;
    for (const QVariant& name : dialog.Ticked(registers)) chosen.insert(name.toString().toStdString());
    Apply(path, ids, chosen);
}

void CApplyToServos::Apply(const QString& path, const std::vector<uint8_t>& ids, const std::set<std::string>& registers) {
    std::set<std::string> only = registers;
    // Choose never offers these two, but a direct caller may pass them. A set of just "id" becomes
    // empty here and ends below with nothing written.
    only.erase("id");
    only.erase("baud_rate");
    const std::optional<BackupFile::Backup> backup = CBackupRestore::ReadFile(path, m_view);
    if (!backup) return;
    // Tested before ShowReport, so a call with nothing to do starts no new report.
    if (ids.empty() || only.empty())
        return m_view.SetStatus(TextPairs::Text(kNothingTicked).arg(path));
    m_view.ShowReport({TextPairs::Text(kServo), TextPairs::Text(kResult)}, TextPairs::Text(kRowPerServo));
    m_view.SetStatus(TextPairs::Text(kApplying).arg(path).arg(ids.size()));
    // The job gets its own copies, since it can run on after this call returns and its locals are
    // gone. Only this is a bare pointer, so the object must outlive the job and what it posts.
    m_work.StartWriting([this, path, ids, only, backup = *backup](CServoRequests& requests,
                                                                  const CServoRequests::Report& report) {
        // Restore takes a way to reopen the line at another rate; this one refuses and gives a
        // reason, a second guard behind the erased baud_rate.
        const SettingsRestore::Reopen stay = [](uint32_t, std::string* why) {
            *why = "the rate is never changed here";
            return false;
        };
        int equal = 0;
        for (const uint8_t id : ids) {
            // Checked between servos, so this test never cuts one short. Stopping here also skips
            // the closing status; rows already posted are not withdrawn.
            if (m_work.Stopped()) return;
            QString problem;
            // Keeps the latest fault text for this servo's row and still passes each fault on. As
            // problem is new in each round, one servo's fault cannot show up in another's row.
            const CServoRequests::Report note = [&](CServoRequests::Fault fault, const std::string& text) {
                problem = QString::fromStdString(text);
                report(fault, text);
            };
            const SettingsRestore::Outcome outcome = SettingsRestore::Restore(requests, id, backup, only, stay, note);
            QString result;
            switch (outcome.result) {
                case Result::Restored:
                    // Only a full match counts: of three servos, one equal, one differing and one
                    // failed, the closing status says 1 of 3.
                    ++equal;
                    result = TextPairs::Text(kApplied);
                    break;
                case Result::Differs:
                    result = TextPairs::Text(kHolds) + DifferenceText(outcome.differences);
                    break;
                default:
                    result = TextPairs::Text(kNotApplied) +
                             (outcome.text.empty() ? problem : QString::fromStdString(outcome.text));
                    break;
            }
            // Captures id and result by value, because the loop moves on while the posted call may
            // still be waiting.
            m_work.Post([this, id, result] { m_view.AddReportRow({TextPairs::Text(kId).arg(id), result}); });
        }
        m_work.Post([this, path, equal, count = ids.size()] {
            m_view.SetStatus(TextPairs::Text(kDone).arg(path).arg(equal).arg(count));
        });
    });
}
