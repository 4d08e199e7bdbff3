// SPDX-License-Identifier: GPL-3.0-or-later
#include "CCheckWindow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "CServoCheck.h"
#include "IServoList.h"
#include "TextPairs.h"
#include "ToolWidgets.h"

namespace {

using TextPairs::Text;

// Runs CServoCheck over the listed servos that share the port's rate and adds a table row as each
// one is done. Run picks the IDs and starts a job on m_work; the job posts each report to Show
// and, after the last, posts Ended, which writes the summary. Stop ends the job early and writes
// its own summary of the reports that came so far. m_reports holds the reports of the latest run,
// and m_lineFree decides whether the Check button comes back afterwards.
constexpr CTextPair kTitle{"Check servos", "检查舵机"};
constexpr CTextPair kMove{"&Move each servo a little", "让每个舵机小幅转动(&M)"};
constexpr CTextPair kRun{"&Check", "检查(&C)"};
constexpr CTextPair kStopText{"&Stop", "停止(&S)"};
constexpr CTextPair kIdHeader{"ID", "ID"};
constexpr CTextPair kResultHeader{"Result", "结果"};
// The order must be that of CheckStep's name values: Show uses the value as an offset from
// kFirstStep (2), so value 3 lands in column 5, under "Voltage".
constexpr CTextPair kSteps[] = {{"Ping", "应答"},       {"Registers", "寄存器"}, {"Alarm", "报警"},
                                {"Voltage", "电压"},    {"Temperature", "温度"}, {"Move", "转动"}};
constexpr CTextPair kStatus{"Check status", "检查状态"};
// By CheckStep::Result.
constexpr CTextPair kResults[] = {{"passed", "通过"}, {"FAILED", "未通过"}, {"skipped", "跳过"}};
constexpr CTextPair kNoServos{"No servo of the list answers at the port's rate: search first.",
                              "列表中没有以端口波特率应答的舵机：请先查找。"};
constexpr CTextPair kChecking{"Checking %1 servos at %2 baud...", "正在以 %2 波特率检查 %1 个舵机..."};
constexpr CTextPair kStopped{"Stopped: %1", "已停止：%1"};
constexpr CTextPair kAskMove{"Each servo is turned on, moves a little inside its angle limits and back, "
                             "and is left as it was. Nothing may be in its way. Go on?",
                             "每个舵机将上电，在其角度限制内小幅转动后返回，并恢复原状。请确保其转动范围内没有障碍。继续吗？"};

}  // namespace

CCheckWindow::CCheckWindow(CServoCmd& cmd, IServoList& servos, IPortOwner& port, QWidget* parent)
    : QWidget(parent, Qt::Window), m_servos(servos), m_work(cmd, port, this) {
    setWindowTitle(Text(kTitle));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    m_move = new QCheckBox(Text(kMove));
    m_run = new QPushButton(Text(kRun));
    m_stop = new QPushButton(Text(kStopText));
    // Nothing runs yet; Run turns this button on, Stop and Ended turn it off.
    m_stop->setEnabled(false);
    bar->addWidget(m_move);
    bar->addStretch();
    bar->addWidget(m_run);
    bar->addWidget(m_stop);
    layout->addLayout(bar);
    connect(m_run, &QPushButton::clicked, this, [this] { Run(m_move->isChecked()); });
    connect(m_stop, &QPushButton::clicked, this, &CCheckWindow::Stop);

    QStringList headers{Text(kIdHeader), Text(kResultHeader)};
    for (const CTextPair& step : kSteps) headers << Text(step);
    m_table = ToolWidgets::ReportTable(windowTitle(), headers);
    layout->addWidget(m_table);

    QLabel* status = ToolWidgets::StatusLine(Text(kStatus));
    m_statusShown.emplace(status);
    layout->addWidget(status);
    // Problems the work reports go to the same status line as the summaries.
    m_work.problem = [this](const QString& line) { m_statusShown->Show(line); };

    ToolWidgets::CloseOnKey(this);
    resize(900, 320);
}

// Stops the work while the members its posted calls use still exist: m_statusShown and m_reports
// are declared after m_work and so are destroyed before it.
CCheckWindow::~CCheckWindow() { m_work.Stop(); }

void CCheckWindow::Run(bool move) {
    // Run is public, so the disabled button alone would not keep a second check, or one on a held
    // line, from starting.
    if (m_work.Busy() || !m_lineFree) return;
    const auto rate = static_cast<int>(m_work.Rate());
    std::vector<uint8_t> ids;
    // Entries at another rate are left out: with the port at 1000000, an entry (3, 57600) is not
    // checked.
    for (const auto& [id, entryRate] : m_servos.Entries())
        if (entryRate == rate) ids.push_back(id);
    if (ids.empty()) {
        m_statusShown->Show(Text(kNoServos));
        return;
    }
    // Asked before anything is cleared, so declining leaves the former table and reports in place.
    if (move && QMessageBox::question(this, windowTitle(), Text(kAskMove)) != QMessageBox::Yes) return;
    m_reports.clear();
    m_table->setRowCount(0);
    // arg fills the lowest place number first, so the count goes to %1 and the rate to %2 even in
    // the Chinese text, where %2 stands first.
    m_statusShown->Show(Text(kChecking).arg(ids.size()).arg(rate));
    m_run->setEnabled(false);
    m_stop->setEnabled(true);
    // ids and move are captured by value because the job goes on after Run has returned.
    auto job = [this, ids, move](CServoRequests& requests, const CServoRequests::Report&) {
        CServoCheck check(requests, {move});
        for (uint8_t id : ids) {
            // Tested before each servo and again after its check, so the report of a check cut
            // short by Stop is not posted as a result.
            if (m_work.Stopped()) return;
            ServoCheckReport report = check.Check(id);
            if (m_work.Stopped()) return;
            // The job doesn't touch the widgets or m_reports itself; Show does that when the
            // posted call runs.
            m_work.Post([this, report = std::move(report)] { Show(report); });
        }
        // Posted after every report, so the summary covers them all. A stopped job returns before
        // this, since Stop has written the status itself.
        m_work.Post([this] { Ended(); });
    };
    // A move writes: the line is held for it (no search, no other servo picked meanwhile).
    move ? m_work.StartWriting(job) : m_work.Start(job);
}

void CCheckWindow::Stop() {
    // With nothing running, the status line keeps what it says.
    if (!m_work.Busy()) return;
    m_work.Stop();
    m_statusShown->Show(Text(kStopped).arg(QString::fromStdString(CheckReport::Summary(m_reports))));
    m_run->setEnabled(m_lineFree);
    m_stop->setEnabled(false);
}

// Does not end a check already running: it only sets whether the next may start. Stop and Ended
// read m_lineFree when they give the button back.
void CCheckWindow::SetLineFree(bool free) {
    m_lineFree = free;
    m_run->setEnabled(free && !m_work.Busy());
}

void CCheckWindow::Show(const ServoCheckReport& report) {
    m_reports.push_back(report);
    // The row count before the insertion is the new row's index, so rows stand in the order the
    // reports come.
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    auto cell = [&](int column, const QString& text, const QString& detail) {
        auto* item = new QTableWidgetItem(text);
        item->setToolTip(detail);
        item->setData(Qt::AccessibleDescriptionRole, detail);
        m_table->setItem(row, column, item);
    };
    const QString reasons = QString::fromStdString(report.Reasons());
    cell(kId, QString::number(report.id), QString::fromStdString(report.Line()));
    // The whole result is passed (0) or FAILED (1); "skipped" occurs only for single steps.
    cell(kResult, Text(kResults[report.Passed() ? 0 : 1]), reasons);
    // Each step finds its column by its name value, not by its place in the report; a step the
    // report lacks leaves its cell empty.
    for (const CheckStep& step : report.steps)
        cell(kFirstStep + static_cast<int>(step.name), Text(kResults[static_cast<int>(step.result)]), QString::fromStdString(step.text));
}

void CCheckWindow::Ended() {
    m_statusShown->Show(QString::fromStdString(CheckReport::Summary(m_reports)));
    m_run->setEnabled(m_lineFree);
    m_stop->setEnabled(false);
}
