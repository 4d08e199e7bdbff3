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

#include "CBusTaps.h"
#include "CComposerTab.h"
#include "CMonitorModel.h"
#include "ControlTable.h"
#include "RowFormat.h"
#include "ToolWidgets.h"
#include "ServoPacket.h"
#include "TextPairs.h"

namespace {

constexpr int kAny = -1;
constexpr CTextPair kComposeTab{"Co&mpose", "编写数据包(&M)"};
constexpr uint8_t kInstructions[] = {ServoPacket::kPing,     ServoPacket::kRead,   ServoPacket::kWrite,
                                     ServoPacket::kRegWrite, ServoPacket::kAction, ServoPacket::kReset,
                                     ServoPacket::kBoot,     ServoPacket::kSyncWrite};
// The statistics tab is rebuilt every this many ticks while it is shown (4 Hz).
constexpr int kStatisticsTicks = 6;

QString Number(uint64_t value) { return QLocale::c().toString(static_cast<qulonglong>(value)); }

void Fill(QTableWidget* table, int row, const QStringList& cells) {
    for (int column = 0; column < cells.size(); ++column) {
        auto* item = table->item(row, column);
        if (!item) {
            item = new QTableWidgetItem;
            if (column > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(row, column, item);
        }
        if (item->text() != cells[column]) item->setText(cells[column]);
    }
}

// The action's text and its key as its tool tip (and its button's).
void ShowKeyInTip(QAction* action) {
    action->setToolTip(action->text() + QStringLiteral(" (") + action->shortcut().toString(QKeySequence::NativeText) + ')');
}

}  // namespace

CMonitorWindow::CMonitorWindow(CBusTaps& taps, CServoCmd& cmd, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_taps(taps),
      m_model(new CMonitorModel(m_monitor.Start(), this)),
      m_composer(new CComposerTab(cmd)) {
    setWindowTitle(QStringLiteral("Packet monitor"));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(BuildBar());

    m_tabs = new QTabWidget;
    m_tabs->addTab(BuildPackets(), QStringLiteral("&Packets"));
    m_tabs->addTab(BuildStatistics(), QStringLiteral("S&tatistics"));
    m_tabs->addTab(m_composer, TextPairs::Text(kComposeTab));
    layout->addWidget(m_tabs, 1);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setAccessibleName(QStringLiteral("Monitor status"));
    m_statusShown.emplace(m_status);
    m_status->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    layout->addWidget(m_status);

    ToolWidgets::CloseOnKey(this);

    resize(1100, 540);
    UpdateStatus();
    m_taps.Add(m_monitor.Tap());
    connect(&m_timer, &QTimer::timeout, this, &CMonitorWindow::Poll);
    m_timer.start(kPollMs);
}

CMonitorWindow::~CMonitorWindow() { m_taps.Remove(m_monitor.Tap()); }

void CMonitorWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        close();
    else
        QWidget::keyPressEvent(event);
}

// The actions' buttons, then the filters with their labels (Alt + the underlined letter).
QHBoxLayout* CMonitorWindow::BuildBar() {
    auto* bar = new QHBoxLayout;

    m_pause = AddAction(QStringLiteral("Pause"), QKeySequence(Qt::CTRL | Qt::Key_P), [this] { SetPaused(!m_paused); });
    QAction* const buttons[] = {
        m_pause,
        AddAction(QStringLiteral("Clear"), QKeySequence(Qt::CTRL | Qt::Key_L), [this] { Clear(); }),
        AddAction(QStringLiteral("Copy"), QKeySequence::Copy, [this] { CopySelection(); }),
        AddAction(QStringLiteral("Save all…"), QKeySequence::Save, [this] { SaveAs(false); }),
        AddAction(QStringLiteral("Save shown rows…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                  [this] { SaveAs(true); }),
    };
    for (QAction* action : buttons) {
        auto* button = new QToolButton;
        button->setDefaultAction(action);
        bar->addWidget(button);
    }
    bar->addStretch();

    m_idFilter = new QSpinBox;
    m_idFilter->setRange(kAny, ServoPacket::kBroadcastId);
    m_idFilter->setSpecialValueText(QStringLiteral("Any"));
    m_idFilter->setValue(kAny);
    m_instructionFilter = new QComboBox;
    m_instructionFilter->addItem(QStringLiteral("Any"), kAny);
    for (uint8_t code : kInstructions)
        m_instructionFilter->addItem(QString::fromLatin1(ServoPacket::InstructionName(code)), code);
    m_directionFilter = new QComboBox;
    m_directionFilter->addItem(QStringLiteral("Any"), kAny);
    m_directionFilter->addItem(QStringLiteral("out (written)"), static_cast<int>(IBusTap::Direction::kWritten));
    m_directionFilter->addItem(QStringLiteral("in (read)"), static_cast<int>(IBusTap::Direction::kRead));
    const std::pair<QString, QWidget*> filters[] = {{QStringLiteral("&ID:"), m_idFilter},
                                                    {QStringLiteral("I&nstruction:"), m_instructionFilter},
                                                    {QStringLiteral("&Direction:"), m_directionFilter}};
    for (const auto& [text, box] : filters) {
        auto* label = new QLabel(text);
        label->setBuddy(box);
        box->setAccessibleName(QStringLiteral("Filter by ") + QString(text).remove('&').remove(':').toLower());
        bar->addWidget(label);
        bar->addWidget(box);
    }
    connect(m_idFilter, &QSpinBox::valueChanged, this, &CMonitorWindow::ApplyFilter);
    connect(m_instructionFilter, &QComboBox::currentIndexChanged, this, &CMonitorWindow::ApplyFilter);
    connect(m_directionFilter, &QComboBox::currentIndexChanged, this, &CMonitorWindow::ApplyFilter);
    return bar;
}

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
    m_table->setAccessibleName(QStringLiteral("Packets"));
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    // Fixed row heights keep a table of 200,000 rows cheap to scroll and to append to.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 4);
    m_table->horizontalHeader()->setStretchLastSection(true);
    const int widths[] = {90, 40, 70, 250};
    for (int column = 0; column < 4; ++column) m_table->setColumnWidth(column, widths[column]);
    layout->addWidget(m_table);
    return page;
}

QWidget* CMonitorWindow::BuildStatistics() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    m_idStatistics = ToolWidgets::ReportTable(QStringLiteral("Statistics per ID"),
                                     {QStringLiteral("ID"), QStringLiteral("Requests"), QStringLiteral("Replies"),
                                      QStringLiteral("Time-outs"), QStringLiteral("Checksum errors"),
                                      QStringLiteral("Error bits seen")});
    m_rateStatistics = ToolWidgets::ReportTable(QStringLiteral("Statistics per rate"),
                                       {QStringLiteral("Baud"), QStringLiteral("Bytes out"), QStringLiteral("Bytes in"),
                                        QStringLiteral("Bytes in no packet"), QStringLiteral("Bad XMODEM blocks")});
    layout->addWidget(m_idStatistics, 2);
    layout->addWidget(m_rateStatistics, 1);
    auto* reset = new QToolButton;
    reset->setDefaultAction(
        AddAction(QStringLiteral("Reset statistics"), QKeySequence(Qt::CTRL | Qt::Key_R), [this] { ResetStatistics(); }));
    layout->addWidget(reset, 0, Qt::AlignLeft);
    return page;
}

void CMonitorWindow::Poll() {
    m_worker.Take(m_polled);
    if (m_paused) {
        for (MonitorRow& row : m_polled) m_pending.push_back(std::move(row));
        m_polled.clear();
        if (m_pending.size() > CMonitorModel::kMaxRows) {
            const size_t excess = m_pending.size() - CMonitorModel::kMaxRows;
            m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(excess));
            m_pendingDropped += excess;
        }
    } else if (!m_polled.empty()) {
        QScrollBar* scroll = m_table->verticalScrollBar();
        const bool atEnd = scroll->value() == scroll->maximum();
        m_model->Append(m_polled);
        if (atEnd) m_table->scrollToBottom();
    }
    if (++m_ticks % kStatisticsTicks == 0) {
        if (m_tabs->currentIndex() == 1) RefreshStatistics();
        UpdateStatus();
    }
}

void CMonitorWindow::SetPaused(bool paused) {
    m_paused = paused;
    m_pause->setText(paused ? QStringLiteral("Resume") : QStringLiteral("Pause"));
    ShowKeyInTip(m_pause);
    if (!paused) {
        m_model->Append(m_pending);
        m_table->scrollToBottom();
    }
    UpdateStatus();
}

void CMonitorWindow::ApplyFilter() {
    RowFilter filter;
    if (m_idFilter->value() != kAny) filter.id = static_cast<uint8_t>(m_idFilter->value());
    if (const int code = m_instructionFilter->currentData().toInt(); code != kAny) filter.instruction = static_cast<uint8_t>(code);
    if (const int way = m_directionFilter->currentData().toInt(); way != kAny)
        filter.direction = static_cast<IBusTap::Direction>(way);
    m_model->SetFilter(filter);
    m_table->scrollToBottom();
    UpdateStatus();
}

void CMonitorWindow::Clear() {
    m_pending.clear();
    m_pendingDropped = 0;
    m_model->Clear();
    UpdateStatus();
}

void CMonitorWindow::CopySelection() {
    QModelIndexList rows = m_table->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QString text;
    for (const QModelIndex& index : rows)
        text += QString::fromStdString(RowFormat::TextLine(m_model->Shown(index.row()), m_model->Start())) + '\n';
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

bool CMonitorWindow::Save(const QString& path, bool shownOnly, QString* error) const {
    const bool text = path.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive);
    const std::vector<std::string> lines = text ? m_model->TextLines(shownOnly) : m_model->CsvLines(shownOnly);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    for (const std::string& line : lines) {
        file.write(line.data(), static_cast<qint64>(line.size()));
        file.write("\n", 1);
    }
    if (file.commit()) return true;
    *error = file.errorString();
    return false;
}

void CMonitorWindow::SaveAs(bool shownOnly) {
    QFileDialog dialog(this, shownOnly ? QStringLiteral("Save the rows shown") : QStringLiteral("Save every row"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("CSV (*.csv)"), QStringLiteral("Text (*.txt)")});
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().first();
    QString error;
    if (!Save(path, shownOnly, &error))
        QMessageBox::warning(this, windowTitle(), QStringLiteral("Could not save %1: %2").arg(path, error));
}

void CMonitorWindow::ResetStatistics() {
    m_worker.ResetStatistics();
    RefreshStatistics();
}

void CMonitorWindow::RefreshStatistics() {
    const CLinkStatistics statistics = m_worker.Statistics();
    m_idStatistics->setRowCount(static_cast<int>(statistics.Ids().size()));
    int row = 0;
    for (const auto& [id, counts] : statistics.Ids()) {
        const QString name = id == ServoPacket::kBroadcastId ? QStringLiteral("254 (broadcast)") : QString::number(id);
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

void CMonitorWindow::UpdateStatus() {
    QString text = QStringLiteral("%1 rows, %2 shown").arg(Number(m_model->Held()), Number(static_cast<uint64_t>(m_model->rowCount())));
    if (m_paused) text += QStringLiteral("; paused, %1 rows waiting").arg(Number(m_pending.size()));
    const uint64_t oldest = m_model->Dropped() + m_pendingDropped + m_worker.Dropped();
    if (oldest > 0) text += QStringLiteral("; %1 oldest rows dropped").arg(Number(oldest));
    text += QStringLiteral("; %1 bytes lost by the tap").arg(Number(LostBytes()));
    if (m_status->text() != text) m_statusShown->Show(text);
}
