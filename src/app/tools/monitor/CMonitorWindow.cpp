// SPDX-License-Identifier: GPL-3.0-or-later
#include "CMonitorWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QSaveFile>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

#include "CBusTaps.h"
#include "CComposerTab.h"
#include "CMonitorModel.h"
#include "ControlTable.h"
#include "RowFormat.h"
#include "ToolWidgets.h"
#include "ServoPacket.h"
#include "TextPairs.h"

namespace {

using TextPairs::Text;

// Shows the bus traffic in a window with three tabs: the packets, statistics and the composer. A
// tap registered with CBusTaps feeds m_monitor; a timer calls Poll, which takes the finished rows
// from m_worker and either appends them to the model or, while paused, keeps them in m_pending.
// The filters act on the model alone, so they change what is shown and not what is captured.
// Statistics come from the worker and go on counting during a pause. The tap is added last on
// construction and removed first on destruction.
constexpr int kAnyValue = -1;
constexpr CTextPair kTitle{"Packet monitor", "数据包监视器"};
constexpr CTextPair kPacketsTab{"&Packets", "数据包(&P)"};
constexpr CTextPair kStatisticsTab{"S&tatistics", "统计(&T)"};
constexpr CTextPair kComposeTab{"Co&mpose", "编写数据包(&M)"};
constexpr CTextPair kStatusName{"Monitor status", "监视器状态"};
constexpr CTextPair kPause{"Pause", "暂停"};
constexpr CTextPair kResume{"Resume", "继续"};
constexpr CTextPair kClear{"Clear", "清空"};
constexpr CTextPair kCopy{"Copy", "复制"};
constexpr CTextPair kSaveAll{"Save all…", "全部保存…"};
constexpr CTextPair kSaveShown{"Save shown rows…", "保存显示的行…"};
constexpr CTextPair kAny{"Any", "全部"};
constexpr CTextPair kOut{"out (written)", "发出（写）"};
constexpr CTextPair kIn{"in (read)", "收到（读）"};
constexpr CTextPair kIdFilter{"&ID:", "ID(&I)："};
constexpr CTextPair kInstructionFilter{"I&nstruction:", "指令(&N)："};
constexpr CTextPair kDirectionFilter{"&Direction:", "方向(&D)："};
constexpr CTextPair kFilterById{"Filter by ID", "按 ID 筛选"};
constexpr CTextPair kFilterByInstruction{"Filter by instruction", "按指令筛选"};
constexpr CTextPair kFilterByDirection{"Filter by direction", "按方向筛选"};
constexpr CTextPair kPackets{"Packets", "数据包"};
constexpr CTextPair kPerId{"Statistics per ID", "按 ID 统计"};
constexpr CTextPair kPerRate{"Statistics per rate", "按波特率统计"};
constexpr CTextPair kId{"ID", "ID"};
constexpr CTextPair kRequests{"Requests", "请求"};
constexpr CTextPair kReplies{"Replies", "应答"};
constexpr CTextPair kTimeouts{"Time-outs", "超时"};
constexpr CTextPair kChecksumErrors{"Checksum errors", "校验和错误"};
constexpr CTextPair kErrorBits{"Error bits seen", "出现过的错误位"};
constexpr CTextPair kBaud{"Baud", "波特率"};
constexpr CTextPair kBytesOut{"Bytes out", "发出字节"};
constexpr CTextPair kBytesIn{"Bytes in", "收到字节"};
constexpr CTextPair kNoise{"Bytes in no packet", "不成包的字节"};
constexpr CTextPair kBadBlocks{"Bad XMODEM blocks", "损坏的 XMODEM 块"};
constexpr CTextPair kResetStatistics{"Reset statistics", "重置统计"};
constexpr CTextPair kSaveShownTitle{"Save the rows shown", "保存显示的行"};
constexpr CTextPair kSaveAllTitle{"Save every row", "保存所有行"};
constexpr CTextPair kTextFiles{"Text (*.txt)", "文本 (*.txt)"};
constexpr CTextPair kNotSaved{"Could not save %1: %2", "无法保存 %1：%2"};
constexpr CTextPair kBroadcast{"254 (broadcast)", "254（广播）"};
constexpr CTextPair kRows{"%1 rows, %2 shown", "共 %1 行，显示 %2 行"};
constexpr CTextPair kPausedRows{"; paused, %1 rows waiting", "；已暂停，%1 行待显示"};
constexpr CTextPair kDropped{"; %1 oldest rows dropped", "；已丢弃最早的 %1 行"};
constexpr CTextPair kLost{"; %1 bytes lost by the tap", "；监听丢失 %1 字节"};
// The statistics tab is rebuilt every this many ticks while it is shown (4 Hz).
constexpr int kStatisticsTicks = 6;

// The C locale gives plain digits without group separators whatever the user's language: 200000.
QString Number(uint64_t value) { return QLocale::c().toString(static_cast<qulonglong>(value)); }

// Writes one row of a statistics table, whose row count must be set beforehand. Items are made
// once and then reused; the first column keeps its default alignment and the numbers after it are
// set to the right.
void Fill(QTableWidget* table, int row, const QStringList& cells) {
    for (int column = 0; column < cells.size(); ++column) {
        auto* item = table->item(row, column);
        if (!item) {
            item = new QTableWidgetItem;
            if (column > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(row, column, item);
        }
        // Setting a text signals a change even when it is the same, so cells that did not change
        // are left alone during the regular refreshes.
        if (item->text() != cells[column]) item->setText(cells[column]);
    }
}

// The action's text and its key as its tool tip (and its button's).
void ShowKeyInTip(QAction* action) {
    // Makes a tip such as "Pause (Ctrl+P)". The tip is a fixed copy of the text, so this has to be
    // called again whenever the action is renamed.
    action->setToolTip(action->text() + QStringLiteral(" (") + action->shortcut().toString(QKeySequence::NativeText) + ')');
}

}  // namespace

// The model is built from m_monitor.Start(), so m_monitor has to be declared ahead of m_model in
// the class. The composer starts without a parent and gets one when its tab is added.
CMonitorWindow::CMonitorWindow(CBusTaps& taps, CServoCmd& cmd, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_taps(taps),
      m_model(new CMonitorModel(m_monitor.Start(), this)),
      m_composer(new CComposerTab(cmd)) {
    setWindowTitle(Text(kTitle));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(BuildBar());

    m_tabs = new QTabWidget;
    m_tabs->addTab(BuildPackets(), Text(kPacketsTab));
    m_tabs->addTab(BuildStatistics(), Text(kStatisticsTab));
    m_tabs->addTab(m_composer, Text(kComposeTab));
    layout->addWidget(m_tabs, 1);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setAccessibleName(Text(kStatusName));
    m_statusShown.emplace(m_status);
    m_status->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    layout->addWidget(m_status);

    ToolWidgets::CloseOnKey(this);

    resize(1100, 540);
    // Writes the first status line at once; it needs the model, made above, and m_statusShown.
    UpdateStatus();
    // The tap is connected when the rest of the window is ready, and the timer starts after it.
    m_taps.Add(m_monitor.Tap());
    connect(&m_timer, &QTimer::timeout, this, &CMonitorWindow::Poll);
    m_timer.start(kPollMs);
}

// Runs before the members are destroyed, so the taps do not keep a pointer to a tap that is gone.
CMonitorWindow::~CMonitorWindow() { m_taps.Remove(m_monitor.Tap()); }

// Only Escape without modifiers closes the window; any other key goes on to the base class.
void CMonitorWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        close();
    else
        QWidget::keyPressEvent(event);
}

// The actions' buttons, then the filters with their labels (Alt + the underlined letter).
QHBoxLayout* CMonitorWindow::BuildBar() {
    auto* bar = new QHBoxLayout;

    // One action serves both ways: it flips the present state, and SetPaused then changes its
    // text.
    m_pause = AddAction(Text(kPause), QKeySequence(Qt::CTRL | Qt::Key_P), [this] { SetPaused(!m_paused); });
    QAction* const buttons[] = {
        m_pause,
        AddAction(Text(kClear), QKeySequence(Qt::CTRL | Qt::Key_L), [this] { Clear(); }),
        AddAction(Text(kCopy), QKeySequence::Copy, [this] { CopySelection(); }),
        AddAction(Text(kSaveAll), QKeySequence::Save, [this] { SaveAs(false); }),
        AddAction(Text(kSaveShown), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                  [this] { SaveAs(true); }),
    };
    for (QAction* action : buttons) {
        auto* button = new QToolButton;
        button->setDefaultAction(action);
        bar->addWidget(button);
    }
    bar->addStretch();

    m_idFilter = new QSpinBox;
    // The lowest value stands for no filter and is shown as "Any". It lies just below 0, so each
    // ID from 0 to the broadcast ID can still be chosen.
    m_idFilter->setRange(kAnyValue, ServoPacket::kBroadcastId);
    m_idFilter->setSpecialValueText(Text(kAny));
    m_idFilter->setValue(kAnyValue);
    m_instructionFilter = new QComboBox;
    m_instructionFilter->addItem(Text(kAny), kAnyValue);
    for (uint8_t code : ServoPacket::kInstructions)
        m_instructionFilter->addItem(QString::fromLatin1(ServoPacket::InstructionName(code)), code);
    m_directionFilter = new QComboBox;
    m_directionFilter->addItem(Text(kAny), kAnyValue);
    m_directionFilter->addItem(Text(kOut), static_cast<int>(IBusTap::Direction::kWritten));
    m_directionFilter->addItem(Text(kIn), static_cast<int>(IBusTap::Direction::kRead));
    const std::tuple<CTextPair, CTextPair, QWidget*> filters[] = {
        {kIdFilter, kFilterById, m_idFilter},
        {kInstructionFilter, kFilterByInstruction, m_instructionFilter},
        {kDirectionFilter, kFilterByDirection, m_directionFilter}};
    for (const auto& [text, name, box] : filters) {
        auto* label = new QLabel(Text(text));
        label->setBuddy(box);
        box->setAccessibleName(Text(name));
        bar->addWidget(label);
        bar->addWidget(box);
    }
    // Connected after the boxes have their first values. ApplyFilter needs the table and the
    // status readout, which the constructor makes only after this bar, so an earlier signal would
    // reach null or unset members.
    connect(m_idFilter, &QSpinBox::valueChanged, this, &CMonitorWindow::ApplyFilter);
    connect(m_instructionFilter, &QComboBox::currentIndexChanged, this, &CMonitorWindow::ApplyFilter);
    connect(m_directionFilter, &QComboBox::currentIndexChanged, this, &CMonitorWindow::ApplyFilter);
    return bar;
}

// Besides the button that shows it, the window itself gets the action, so its key also works when
// that button is on a hidden tab, as with Reset statistics.
QAction* CMonitorWindow::AddAction(const QString& text, const QKeySequence& key, std::function<void()> run) {
    auto* action = new QAction(text, this);
    action->setShortcut(key);
    ShowKeyInTip(action);
    connect(action, &QAction::triggered, this, std::move(run));
    addAction(action);
    return action;
}

QWidget* CMonitorWindow::BuildPackets() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    m_table = new QTableView;
    m_table->setAccessibleName(Text(kPackets));
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    // Fixed row heights keep a table of 200,000 rows cheap to scroll and to append to.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The height is taken from the font once, with 4 pixels to spare, because fixed rows do not
    // adapt to their contents.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 4);
    m_table->horizontalHeader()->setStretchLastSection(true);
    // These are the columns before the decoded text; that last one stretches over the width left.
    const int widths[] = {90, 40, 70, 250};
    for (int column = 0; column < 4; ++column) m_table->setColumnWidth(column, widths[column]);
    layout->addWidget(m_table);
    return page;
}

// The rows and texts come later from RefreshStatistics. The stretch factors 2 and 1 give the table
// per ID two thirds of the spare height.
QWidget* CMonitorWindow::BuildStatistics() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    m_idStatistics = ToolWidgets::ReportTable(Text(kPerId),
                                     {Text(kId), Text(kRequests), Text(kReplies),
                                      Text(kTimeouts), Text(kChecksumErrors),
                                      Text(kErrorBits)});
    m_rateStatistics = ToolWidgets::ReportTable(Text(kPerRate),
                                       {Text(kBaud), Text(kBytesOut), Text(kBytesIn),
                                        Text(kNoise), Text(kBadBlocks)});
    layout->addWidget(m_idStatistics, 2);
    layout->addWidget(m_rateStatistics, 1);
    auto* reset = new QToolButton;
    reset->setDefaultAction(
        AddAction(Text(kResetStatistics), QKeySequence(Qt::CTRL | Qt::Key_R), [this] { ResetStatistics(); }));
    layout->addWidget(reset, 0, Qt::AlignLeft);
    return page;
}

// Runs on each timer tick on the UI thread. Both branches leave m_polled empty for the next call,
// and its storage can be used again.
void CMonitorWindow::Poll() {
    m_worker.Take(m_polled);
    if (m_paused) {
        for (MonitorRow& row : m_polled) m_pending.push_back(std::move(row));
        m_polled.clear();
        // Waiting rows have the same limit as the model, so a long pause cannot use up memory
        // without end. With 200,150 waiting, the oldest 150 go and are added to m_pendingDropped
        // for the status line.
        if (m_pending.size() > CMonitorModel::kMaxRows) {
            const size_t excess = m_pending.size() - CMonitorModel::kMaxRows;
            m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(excess));
            m_pendingDropped += excess;
        }
    } else if (!m_polled.empty()) {
        QScrollBar* scroll = m_table->verticalScrollBar();
        // Must be read before Append, which can raise the maximum. The table follows new rows only
        // if it was at the end; a user who has scrolled up to read keeps the place.
        const bool atEnd = scroll->value() == scroll->maximum();
        m_model->Append(m_polled);
        if (atEnd) m_table->scrollToBottom();
    }
    // The status is renewed on every sixth tick whichever tab is open, but the statistics only
    // while tab 1, the second one added, is in front.
    if (++m_ticks % kStatisticsTicks == 0) {
        if (m_tabs->currentIndex() == 1) RefreshStatistics();
        UpdateStatus();
    }
}

// Resuming hands the waiting rows to the model in the order they came, which also empties
// m_pending, and jumps to the newest. m_pendingDropped is kept, as those rows stay lost; Clear
// sets it to zero.
void CMonitorWindow::SetPaused(bool paused) {
    m_paused = paused;
    m_pause->setText(Text(paused ? kResume : kPause));
    // The tip contains the action's text, so it has to be made again after Pause and Resume change
    // places.
    ShowKeyInTip(m_pause);
    if (!paused) {
        m_model->Append(m_pending);
        m_table->scrollToBottom();
    }
    UpdateStatus();
}

// Builds a new filter from the three boxes each time; a box at "Any" leaves its field unset. The
// model tests all rows it holds again, and the table then jumps to the newest match.
void CMonitorWindow::ApplyFilter() {
    RowFilter filter;
    if (m_idFilter->value() != kAnyValue) filter.id = static_cast<uint8_t>(m_idFilter->value());
    if (const int code = m_instructionFilter->currentData().toInt(); code != kAnyValue) filter.instruction = static_cast<uint8_t>(code);
    if (const int way = m_directionFilter->currentData().toInt(); way != kAnyValue)
        filter.direction = static_cast<IBusTap::Direction>(way);
    m_model->SetFilter(filter);
    m_table->scrollToBottom();
    UpdateStatus();
}

// Drops the rows waiting behind a pause as well, or they would turn up on resuming. The pause
// itself and the statistics are left as they are.
void CMonitorWindow::Clear() {
    m_pending.clear();
    m_pendingDropped = 0;
    m_model->Clear();
    UpdateStatus();
}

void CMonitorWindow::CopySelection() {
    QModelIndexList rows = m_table->selectionModel()->selectedRows();
    // The selection lists rows in the order they were picked, not from top to bottom. Sorting by
    // table row puts the copied lines in the order of the traffic.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QString text;
    for (const QModelIndex& index : rows)
        text += QString::fromStdString(RowFormat::TextLine(m_model->Shown(index.row()), m_model->Start())) + '\n';
    // With no row selected the clipboard keeps what it had.
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

// Writes all rows or the shown ones, one per line. Only the ending .txt, in upper or lower case,
// selects plain text; any other name gets CSV with its header. On failure it returns false and
// fills error, which must not be null.
bool CMonitorWindow::Save(const QString& path, bool shownOnly, QString* error) const {
    const bool text = path.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive);
    const std::vector<std::string> lines = text ? m_model->TextLines(shownOnly) : m_model->CsvLines(shownOnly);
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed save
    // leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    for (const std::string& line : lines) {
        file.write(line.data(), static_cast<qint64>(line.size()));
        file.write("\n", 1);
    }
    // The writes above are not checked one by one because QSaveFile remembers a failed write and
    // commit then returns false.
    if (file.commit()) return true;
    *error = file.errorString();
    return false;
}

void CMonitorWindow::SaveAs(bool shownOnly) {
    QFileDialog dialog(this, Text(shownOnly ? kSaveShownTitle : kSaveAllTitle));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("CSV (*.csv)"), Text(kTextFiles)});
    // A name typed without an ending gets .csv. Save goes by the ending of the final name, not by
    // the filter picked in the dialog.
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().first();
    QString error;
    if (!Save(path, shownOnly, &error))
        QMessageBox::warning(this, windowTitle(), Text(kNotSaved).arg(path, error));
}

void CMonitorWindow::ResetStatistics() {
    m_worker.ResetStatistics();
    // Refreshes at once, so the tables do not show the old counts until the next regular refresh.
    RefreshStatistics();
}

void CMonitorWindow::RefreshStatistics() {
    // One copy serves both tables, so they show the same moment even if counting goes on
    // meanwhile.
    const CLinkStatistics statistics = m_worker.Statistics();
    // The count is set before Fill because a table ignores items outside its rows. Fewer IDs after
    // a reset also remove the surplus rows here.
    m_idStatistics->setRowCount(static_cast<int>(statistics.Ids().size()));
    int row = 0;
    for (const auto& [id, counts] : statistics.Ids()) {
        const QString name = id == ServoPacket::kBroadcastId ? Text(kBroadcast) : QString::number(id);
        Fill(m_idStatistics, row++,
             {name, Number(counts.requests), Number(counts.replies), Number(counts.timeouts),
              Number(counts.checksumErrors), QString::fromStdString(ControlTable::ErrorNames(counts.ErrorsSeen()))});
    }
    m_rateStatistics->setRowCount(static_cast<int>(statistics.Rates().size()));
    row = 0;
    for (const auto& [rate, counts] : statistics.Rates())
        Fill(m_rateStatistics, row++,
             {QString::number(rate), Number(counts.written), Number(counts.read), Number(counts.noise),
              Number(counts.badBlocks)});
}

// Puts the line together from its parts; the pause part appears only while paused and the dropped
// part only above zero, while the lost bytes are always given.
void CMonitorWindow::UpdateStatus() {
    QString text = Text(kRows).arg(Number(m_model->Held()), Number(static_cast<uint64_t>(m_model->rowCount())));
    if (m_paused) text += Text(kPausedRows).arg(Number(m_pending.size()));
    // Rows can be dropped in three places: the model, the waiting rows and the worker. 100, 20 and
    // 5 are reported as 125.
    const uint64_t oldest = m_model->Dropped() + m_pendingDropped + m_worker.Dropped();
    if (oldest > 0) text += Text(kDropped).arg(Number(oldest));
    text += Text(kLost).arg(Number(LostBytes()));
    // An unchanged line is not shown again, so that a screen reader does not have to repeat it
    // several times a second.
    if (m_status->text() != text) m_statusShown->Show(text);
}
