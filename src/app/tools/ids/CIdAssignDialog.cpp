// SPDX-License-Identifier: GPL-3.0-or-later
#include "CIdAssignDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "CServoCmd.h"
#include "ControlTable.h"
#include "RegisterTable.h"
#include "SearchPacing.h"
#include "SettingsRestore.h"
#include "TextPairs.h"
#include "WriterUnpaced.h"

namespace {

using TextPairs::Text;

// Walks a technician through giving new servos their IDs, one servo per press of the button. A
// press collects the IDs already known on the UI thread, then hands CRegisterWork a job that scans
// the line at the port's rate, picks out the single unknown servo, writes its ID and rate and
// returns the port to the rate it had. The job works on copies of the dialog's values and reaches
// the widgets, m_given and the list only through m_work.Post. Each refusal is reported before the
// first register write, so a refused press leaves the servos as they were.
constexpr CTextPair kTitle{"Assign IDs", "分配舵机 ID"};
constexpr CTextPair kExplain{
    "Connect one new servo at a time, at the port's rate, and press Assign: it gets the ID below and the rate chosen, "
    "and is listed.",
    "每次只接一个新舵机（以串口当前波特率），然后按“分配”：它将获得下面的 ID 和所选波特率，并加入列表。"};
constexpr CTextPair kNextName{"Next ID", "下一个 ID"};
constexpr CTextPair kRateName{"Rate for the servos", "舵机的波特率"};
constexpr CTextPair kAssign{"&Assign", "分配(&A)"};
constexpr CTextPair kStatus{"Status", "状态"};
constexpr CTextPair kLogName{"Servos given an ID", "已分配 ID 的舵机"};
constexpr CTextPair kNext{"&Next ID:", "下一个 ID(&N)："};
constexpr CTextPair kRate{"&Rate:", "波特率(&R)："};
constexpr CTextPair kPortClosed{"The port is closed: open it at the new servos' rate first.",
                                "串口已关闭：请先以新舵机的波特率打开串口。"};
constexpr CTextPair kLooking{"Looking for the new servo at %1 baud...", "正在以 %1 波特率查找新舵机..."};
constexpr CTextPair kTwice{"Two servos answer at ID %1: the new one has an ID in use. Connect it alone and press Assign "
                           "again.",
                           "ID %1 有两个舵机应答：新舵机的 ID 已被占用。请单独连接它，再按“分配”。"};
constexpr CTextPair kNone{"No new servo answers at %1 baud. Is it connected, and at this rate?",
                          "在 %1 波特率下没有新舵机应答。它是否已连接，波特率是否正确？"};
constexpr CTextPair kMany{"More than one new servo answers (IDs %1): connect one at a time.",
                          "有多个新舵机应答（ID %1）：请每次只连接一个。"};
constexpr CTextPair kTaken{"ID %1 answers already: choose another ID.", "ID %1 已有舵机应答：请选择其他 ID。"};
constexpr CTextPair kDone{"ID %1 is now ID %2 at %3 baud", "ID %1 已改为 ID %2，波特率 %3"};

// Joins the IDs in ascending order, as the set holds them: {7, 3} becomes "3, 7".
QString IdList(const std::set<int>& ids) {
    QStringList texts;
    for (int id : ids) texts << QString::number(id);
    return texts.join(", ");
}

}  // namespace

// The readout must exist before m_work.problem is set, because that callback writes through it.
// The last steps choose the port's present rate as the target and put the first free ID in the
// box.
CIdAssignDialog::CIdAssignDialog(CServoCmd& cmd, IServoList& list, IPortOwner& port, QWidget* parent)
    : QDialog(parent), m_cmd(cmd), m_work(cmd, port, this), m_list(list) {
    setWindowTitle(Text(kTitle));
    auto* text = new QLabel(Text(kExplain),
                            this);
    text->setWordWrap(true);
    m_next = new QSpinBox(this);
    // ID 1 is left out because new servos arrive with it, and 254 because it is the broadcast ID.
    m_next->setRange(2, 253);
    m_next->setAccessibleName(Text(kNextName));
    m_rate = new QComboBox(this);
    m_rate->setAccessibleName(Text(kRateName));
    // The rate is stored as an int beside its text, so that findData in SetTargetRate can match it
    // and Assign can read it back with toInt.
    for (uint32_t rate : SearchPacing::kRates) m_rate->addItem(QString::number(rate), static_cast<int>(rate));
    m_assign = new QPushButton(Text(kAssign), this);
    m_assign->setDefault(true);
    connect(m_assign, &QPushButton::clicked, this, &CIdAssignDialog::Assign);
    m_status = new QLabel(this);
    m_status->setAccessibleName(Text(kStatus));
    m_statusShown.emplace(m_status);
    m_status->setWordWrap(true);
    m_log = new QListWidget(this);
    m_log->setAccessibleName(Text(kLogName));
    auto* form = new QFormLayout;
    form->addRow(Text(kNext), m_next);
    form->addRow(Text(kRate), m_rate);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(form);
    layout->addWidget(m_assign);
    layout->addWidget(m_status);
    layout->addWidget(m_log);
    m_work.problem = [this](const QString& line) { m_statusShown->Show(line); };
    SetTargetRate(static_cast<int>(m_work.Rate()));
    SetNextId(NextFree());
    resize(420, 360);
}

void CIdAssignDialog::SetNextId(int id) { m_next->setValue(id); }

void CIdAssignDialog::SetTargetRate(int rate) {
    // findData gives -1 for a rate that is not in the list; the choice then stays as it was.
    const int index = m_rate->findData(rate);
    if (index >= 0) m_rate->setCurrentIndex(index);
}

QString CIdAssignDialog::Status() const { return m_status->text(); }

// Counts up from 2 past the used IDs and stops at 253, the top of the box's range. With 1, 2, 3
// and 5 used it gives 4.
int CIdAssignDialog::NextFree() const {
    std::set<int> used = m_given;
    // Entries at every rate count here, unlike in Assign: an ID used at another rate would still
    // clash once the servos share one rate.
    for (const auto& [id, rate] : m_list.Entries()) used.insert(id);
    int id = 2;
    while (id < 253 && used.count(id)) ++id;
    return id;
}

// Ends a press on the UI thread: the line goes to the status, a success also to the log, and the
// button Assign disabled works again.
void CIdAssignDialog::Finish(const QString& line, bool ok) {
    m_statusShown->Show(line);
    if (ok) m_log->addItem(line);
    m_assign->setEnabled(true);
}

void CIdAssignDialog::Assign() {
    if (m_work.Busy()) return;
    if (!m_cmd.IsOpen()) {
        m_statusShown->Show(Text(kPortClosed));
        return;
    }
    // IDs given here count as known whatever their rate, but list entries only at the port's rate.
    // A servo listed at another rate is not expected to answer this scan, so an answer at its ID
    // is taken for a new servo.
    std::set<int> known = m_given;
    const auto portRate = static_cast<int>(m_work.Rate());
    for (const auto& [id, rate] : m_list.Entries())
        if (rate == portRate) known.insert(id);
    const int target = m_next->value();
    const int rate = m_rate->currentData().toInt();
    m_assign->setEnabled(false);
    m_statusShown->Show(Text(kLooking).arg(portRate));
    // The job runs on the work thread, so known, target and rate are captured by value and no
    // widget is read from inside it.
    m_work.StartWriting([this, known, target, rate](CServoRequests& requests, const CServoRequests::Report& report) {
        const auto portRate = requests.Rate();
        QuickScan::Line line = m_work.Line();
        std::set<int> answered, suspects, twice;
        {
            // The scan's pings go as fast as the line takes them, as in the quick scan.
            const WriterUnpaced unpaced(m_cmd);
            // AnyoneListens is called for the delay it stores in late, which both the fast pass
            // and the second look then use; its return value is not needed. Only the IDs the fast
            // pass found suspect get a second look, and those confirmed as duplicates go into
            // twice.
            std::chrono::microseconds late{0};
            QuickScan::AnyoneListens(line, portRate, QuickScan::Range{}, &late);
            QuickScan::FastPass(line, portRate, QuickScan::Range{}, answered, suspects, late);
            for (int id : suspects)
                if (QuickScan::SecondLook(line, static_cast<uint8_t>(id), portRate, late).duplicate) twice.insert(id);
        }
        // A stopped scan may have covered only some of the IDs, so nothing is judged or written
        // from it.
        if (m_work.Stopped()) return;
        // What answered less what is known: answers {1, 2, 3} with {2, 3} known leave {1}.
        std::set<int> fresh;
        for (int id : answered)
            if (!known.count(id)) fresh.insert(id);
        // Carries the result to the UI thread. Text and flag are copied, since the job may be over
        // before Finish runs.
        auto finish = [this](QString text, bool ok = false) {
            m_work.Post([this, text, ok] { Finish(text, ok); });
        };
        // Duplicates are tested first. A new servo that shares a known ID is not in fresh, so the
        // next test would wrongly report that no servo answered.
        if (!twice.empty())
            return finish(Text(kTwice)
                              .arg(IdList(twice)));
        if (fresh.empty())
            return finish(Text(kNone)
                              .arg(portRate));
        if (fresh.size() > 1)
            return finish(Text(kMany)
                              .arg(IdList(fresh)));
        const auto found = static_cast<uint8_t>(*fresh.begin());
        // A target equal to the ID found is allowed, as then the servo answering there is the new
        // one itself and may only need its rate changed.
        if (target != found && answered.count(target))
            return finish(Text(kTaken).arg(target));
        // The ID comes before the rate, and the rate goes in as the code the register takes, not
        // as a baud number.
        const CRegisterWriter::Write writes[] = {
            {RegisterTable::ByName("id"), target},
            {RegisterTable::ByName("baud_rate"), ControlTable::BaudToCode(static_cast<uint32_t>(rate))}};
        const auto reopen = m_work.Reopen();
        const CRegisterWriter::Outcome outcome =
            CRegisterWriter(requests, reopen).Apply(found, {std::begin(writes), std::end(writes)}, report);
        // Back at the rate where the next new servo waits.
        std::string why;
        // Tested before the outcome's success, because a failed write can also leave the port at
        // another rate. If the way back fails too, both reasons are joined, as "first; second".
        if (outcome.rate != portRate && !reopen(portRate, &why))
            return finish(QString::fromStdString(outcome.text + (outcome.text.empty() ? "" : "; ") + why));
        if (!outcome.Ok()) return finish(QString::fromStdString(outcome.text));
        // The new ID is recorded in m_given and the list before NextFree is asked, or the box
        // would offer the same ID again. With 2 just given and 3 free, it moves on to 3.
        m_work.Post([this, found, target, rate] {
            m_given.insert(target);
            m_list.Add(target, rate);
            Finish(Text(kDone).arg(found).arg(target).arg(rate), true);
            SetNextId(NextFree());
        });
    });
}
