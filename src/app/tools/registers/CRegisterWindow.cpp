// SPDX-License-Identifier: GPL-3.0-or-later
#include "CRegisterWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "CRegisterWriter.h"
#include "IServoList.h"
#include "RegisterTable.h"
#include "TextPairs.h"

namespace {

using RegisterTable::Register;

QString Name(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

constexpr CTextPair kSettingsFiles{"Settings (*.json)", "设置 (*.json)"};
constexpr CTextPair kTitle{"Register table", "寄存器表"};
constexpr CTextPair kRegistersName{"Registers", "寄存器"};
constexpr CTextPair kHeaders[] = {{"Address", "地址"}, {"Name", "名称"},  {"Size", "字节数"},  {"Memory", "存储区"},
                                  {"Access", "读写"},  {"Raw", "原始值"}, {"Decoded", "含义"}, {"Range", "范围"}};
constexpr CTextPair kReadWrite{"read-write", "可读写"};
constexpr CTextPair kReadOnly{"read-only", "只读"};
constexpr CTextPair kReadAll{"&Read all", "全部读取(&R)"};
constexpr CTextPair kReadAllTip{"Reads every register (F5)", "读取所有寄存器（F5）"};
constexpr CTextPair kLive{"&Live refresh (10 Hz)", "实时刷新（10 Hz）(&L)"};
constexpr CTextPair kLiveTip{"Reads every register ten times a second while this window is shown (Ctrl+L)",
                             "窗口显示时每秒读取所有寄存器十次（Ctrl+L）"};
constexpr CTextPair kBackUp{"&Back up...", "备份(&B)..."};
constexpr CTextPair kBackUpTitle{"Back up settings", "备份设置"};
constexpr CTextPair kBackUpTip{"Saves the servo's settings to a file (Ctrl+B)", "把舵机的设置保存到文件（Ctrl+B）"};
constexpr CTextPair kRestore{"Res&tore...", "恢复(&T)..."};
constexpr CTextPair kRestoreTitle{"Restore settings", "恢复设置"};
constexpr CTextPair kRestoreTip{"Writes settings from a file back to the servo (Ctrl+R)", "把文件中的设置写回舵机（Ctrl+R）"};
constexpr CTextPair kApply{"&Apply to servos...", "应用到多个舵机(&A)..."};
constexpr CTextPair kApplyTip{"Writes chosen registers of a file to several servos of the list (Ctrl+E)",
                              "把文件中选定的寄存器写入列表中的多个舵机（Ctrl+E）"};
constexpr CTextPair kStatus{"Status", "状态"};
constexpr CTextPair kOtherServo{"another servo was selected", "选择了另一个舵机"};
constexpr CTextPair kLineNeeded{"the line was needed for a search or an upload", "查找或下载需要使用总线"};
constexpr CTextPair kStopped{"Stopped before the writes ended (%1): read the servo again to see what it holds.",
                             "写入未完成即已停止（%1）：请重新读取舵机，查看它现在的值。"};
constexpr CTextPair kServoId{"Servo ID %1", "舵机 ID %1"};
constexpr CTextPair kNoServo{"No servo selected", "未选择舵机"};
constexpr CTextPair kNothingSent{"; nothing sent", "；未发送任何数据"};
constexpr CTextPair kBusy{"%1: not written, the window is still busy", "%1：未写入，窗口仍在忙"};
constexpr CTextPair kWriting{"Writing %1 = %2...", "正在写入 %1 = %2..."};
constexpr CTextPair kReadBackFailed{"%1 = %2 written; reading it back failed", "%1 = %2 已写入；回读失败"};
constexpr CTextPair kKept{"%1 = %2 written; the servo kept it", "%1 = %2 已写入；舵机已保存"};
constexpr CTextPair kHolds{"%1 = %2 written, but the servo holds %3", "%1 = %2 已写入，但舵机的值为 %3"};

QStringList Texts(std::span<const CTextPair> pairs) {
    QStringList texts;
    for (const CTextPair& pair : pairs) texts << TextPairs::Text(pair);
    return texts;
}

int RowOf(const Register& reg) { return static_cast<int>(&reg - RegisterTable::kRegisters.data()); }

}  // namespace

CRegisterWindow::CRegisterWindow(CServoCmd& cmd, IServoList& list, IPortOwner& port, QWidget* parent)
    : QWidget(parent, Qt::Window), m_work(cmd, port, this), m_list(list), m_applyToServos(m_work, *this, list) {
    setWindowTitle(TextPairs::Text(kTitle));
    Build();
    m_work.problem = [this](const QString& text) { SetStatus(text); };
    m_refresh.setInterval(kRefreshMs);
    // A tick while the last read still runs is skipped: never more than one read waits.
    connect(&m_refresh, &QTimer::timeout, this, [this] {
        if (!m_work.Busy()) ReadAll();
    });
    UpdateEnabled();
}

CRegisterWindow::~CRegisterWindow() { m_work.Stop(); }

void CRegisterWindow::Build() {
    m_servo = new QLabel(this);
    m_table = new QTableWidget(static_cast<int>(RegisterTable::kRegisters.size()), kColumns, this);
    m_table->setAccessibleName(TextPairs::Text(kRegistersName));
    m_table->setHorizontalHeaderLabels(Texts(kHeaders));
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_filling = true;
    for (const Register& reg : RegisterTable::kRegisters) {
        const int row = RowOf(reg);
        const bool writable = reg.access == RegisterTable::Access::ReadWrite;
        const QStringList texts{QString::number(reg.address),
                                Name(reg.name),
                                QString::number(reg.size),
                                reg.memory == RegisterTable::Memory::Eeprom ? "EEPROM" : "RAM",
                                TextPairs::Text(writable ? kReadWrite : kReadOnly),
                                QString(),
                                QString(),
                                QStringLiteral("%1..%2").arg(reg.min).arg(reg.max)};
        for (int column = 0; column < kColumns; ++column) {
            auto* item = new QTableWidgetItem(texts[column]);
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (column == kRaw && writable) flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
            m_table->setItem(row, column, item);
        }
    }
    m_filling = false;
    m_table->setWordWrap(false);
    m_table->resizeColumnsToContents();
    m_table->setColumnWidth(kRaw, 70);
    m_table->horizontalHeader()->setSectionResizeMode(kDecoded, QHeaderView::Stretch);
    m_table->setCurrentCell(0, kRaw);
    connect(m_table, &QTableWidget::itemChanged, this, &CRegisterWindow::OnItemChanged);

    m_readAll = new QPushButton(TextPairs::Text(kReadAll), this);
    m_readAll->setToolTip(TextPairs::Text(kReadAllTip));
    connect(m_readAll, &QPushButton::clicked, this, &CRegisterWindow::ReadAll);
    m_live = new QCheckBox(TextPairs::Text(kLive), this);
    connect(m_live, &QCheckBox::toggled, this, &CRegisterWindow::SetLive);
    m_backUp = new QPushButton(TextPairs::Text(kBackUp), this);
    connect(m_backUp, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, TextPairs::Text(kBackUpTitle),
                                                          QStringLiteral("servo%1.json").arg(m_id.value_or(0)),
                                                          TextPairs::Text(kSettingsFiles));
        if (!path.isEmpty()) BackUp(path);
    });
    m_apply = new QPushButton(TextPairs::Text(kApply), this);
    m_apply->setToolTip(TextPairs::Text(kApplyTip));
    connect(m_apply, &QPushButton::clicked, this, [this] {
        if (m_lineFree && m_work.Free()) m_applyToServos.Choose();
    });
    m_restore = new QPushButton(TextPairs::Text(kRestore), this);
    connect(m_restore, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, TextPairs::Text(kRestoreTitle), QString(),
                                                          TextPairs::Text(kSettingsFiles));
        if (!path.isEmpty()) Restore(path);
    });
    // The keys work anywhere in the window.
    auto key = [this](QKeySequence sequence, std::function<void()> run) {
        auto* action = new QAction(this);
        action->setShortcut(sequence);
        connect(action, &QAction::triggered, this, std::move(run));
        addAction(action);
    };
    key(QKeySequence(Qt::Key_F5), [this] { m_readAll->click(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_L), [this] { m_live->toggle(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_B), [this] { m_backUp->click(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_R), [this] { m_restore->click(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_E), [this] { m_apply->click(); });
    key(QKeySequence(Qt::Key_Escape), [this] { close(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_W), [this] { close(); });
    m_live->setToolTip(TextPairs::Text(kLiveTip));
    m_backUp->setToolTip(TextPairs::Text(kBackUpTip));
    m_restore->setToolTip(TextPairs::Text(kRestoreTip));

    m_status = new QLabel(this);
    m_status->setAccessibleName(TextPairs::Text(kStatus));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_report = new QTableWidget(this);
    m_report->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_report->verticalHeader()->hide();
    m_report->horizontalHeader()->setStretchLastSection(true);
    m_report->setMaximumHeight(120);
    m_report->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_readAll);
    buttons->addWidget(m_live);
    buttons->addStretch();
    buttons->addWidget(m_backUp);
    buttons->addWidget(m_restore);
    buttons->addWidget(m_apply);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_servo);
    layout->addLayout(buttons);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_status);
    layout->addWidget(m_report);
    resize(760, 720);
}

void CRegisterWindow::SetServo(std::optional<uint8_t> id) {
    if (id == m_id) return;
    m_id = id;
    m_bytes.reset();
    ShowTable({});
    const bool cut = m_work.Writing();
    StopWork(TextPairs::Text(kOtherServo));
    if (!cut) {
        HideReport();
        SetStatus(QString());
    }
    UpdateEnabled();
    if (isVisible()) ReadAll();
}

void CRegisterWindow::SetLineFree(bool free) {
    if (!free) StopWork(TextPairs::Text(kLineNeeded));
    m_lineFree = free;
    UpdateEnabled();
}

void CRegisterWindow::StopWork(const QString& why) {
    if (m_work.Stop())
        SetStatus(TextPairs::Text(kStopped).arg(why));
}

bool CRegisterWindow::Ready() const { return m_id.has_value() && m_lineFree; }

void CRegisterWindow::UpdateEnabled() {
    m_servo->setText(m_id ? TextPairs::Text(kServoId).arg(*m_id) : TextPairs::Text(kNoServo));
    for (QPushButton* button : {m_readAll, m_backUp, m_restore}) button->setEnabled(Ready());
    m_apply->setEnabled(m_lineFree);
    // F2 or a double click edits (typing alone would take the window's Ctrl keys).
    m_table->setEditTriggers(Ready() ? QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked
                                     : QAbstractItemView::NoEditTriggers);
    if (Ready() && m_live->isChecked() && isVisible())
        m_refresh.start();
    else
        m_refresh.stop();
}

QString CRegisterWindow::Status() const { return m_status->text(); }

void CRegisterWindow::SetStatus(const QString& text) {
    m_status->setText(text);
    m_status->setAccessibleDescription(text);
}

void CRegisterWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    UpdateEnabled();
    ReadAll();
}

void CRegisterWindow::hideEvent(QHideEvent* event) {
    // Live refresh only while shown; a read under way ends with the window, writes finish.
    m_refresh.stop();
    if (!m_work.Writing()) m_work.Stop();
    QWidget::hideEvent(event);
}

void CRegisterWindow::SetLive(bool live) {
    if (m_live->isChecked() != live) m_live->setChecked(live);
    UpdateEnabled();
}

void CRegisterWindow::ReadAll() {
    if (!Ready() || !m_work.Free()) return;
    const uint8_t id = *m_id;
    m_work.Start(
        [this, id](CServoRequests& requests, const CServoRequests::Report& report) {
            auto bytes = requests.ReadPlan(id, RegisterTable::kTablePlan, report);
            if (bytes) m_work.Post([this, bytes = std::move(*bytes)] { ShowTable(bytes); });
        },
        true);
}

void CRegisterWindow::ShowTable(const std::vector<uint8_t>& bytes) {
    if (!bytes.empty()) m_bytes = bytes;
    const QWidget* focus = QApplication::focusWidget();
    const bool editing = focus && focus != m_table && m_table->isAncestorOf(focus);
    m_filling = true;
    for (const Register& reg : RegisterTable::kRegisters) {
        const int row = RowOf(reg);
        QString raw, decoded;
        if (static_cast<size_t>(reg.address + reg.size) <= bytes.size()) {
            const int value = RegisterTable::ValueOf(reg, std::span(bytes).subspan(reg.address, reg.size));
            raw = QString::number(value);
            decoded = QString::fromStdString(RegisterTable::Text(reg, value));
        }
        // The cell being edited keeps what the user types.
        if (m_table->item(row, kRaw)->text() != raw && !(editing && m_table->currentRow() == row))
            m_table->item(row, kRaw)->setText(raw);
        m_table->item(row, kDecoded)->setText(decoded);
    }
    m_filling = false;
}

void CRegisterWindow::OnItemChanged(QTableWidgetItem* item) {
    if (m_filling || item->column() != kRaw || !Ready()) return;
    const Register& reg = RegisterTable::kRegisters[static_cast<size_t>(item->row())];
    std::string why;
    const auto value = RegisterTable::Parse(reg, item->text().trimmed().toStdString(), &why);
    auto revert = [this] { ShowTable(m_bytes.value_or(std::vector<uint8_t>{})); };
    if (!value) {
        SetStatus(QString::fromStdString(why) + TextPairs::Text(kNothingSent));
        QMetaObject::invokeMethod(this, revert, Qt::QueuedConnection);
        return;
    }
    // A read gives way to the edit; a write, backup or restore is waited for.
    if (!m_work.Free()) {
        SetStatus(TextPairs::Text(kBusy).arg(Name(reg.name)));
        QMetaObject::invokeMethod(this, revert, Qt::QueuedConnection);
        return;
    }
    const uint8_t id = *m_id;
    SetStatus(TextPairs::Text(kWriting).arg(Name(reg.name)).arg(*value));
    m_work.StartWriting([this, id, &reg, value = *value](CServoRequests& requests, const CServoRequests::Report& report) {
        const uint32_t rate = requests.Rate();
        const CRegisterWriter::Outcome outcome = CRegisterWriter(requests, m_work.Reopen()).Apply(id, {{&reg, value}}, report);
        if (outcome.id != id || outcome.rate != rate)
            m_work.Post([this, outcome] { ServoMoved(outcome.id, outcome.rate); });
        if (!outcome.Ok()) {
            m_work.Post([this, text = QString::fromStdString(outcome.text)] { SetStatus(text); });
            return;
        }
        auto bytes = requests.ReadPlan(outcome.id, RegisterTable::kTablePlan, report);
        if (!bytes) {
            m_work.Post([this, &reg, value] {
                SetStatus(TextPairs::Text(kReadBackFailed).arg(Name(reg.name)).arg(value));
            });
            return;
        }
        const int held = RegisterTable::ValueOf(reg, std::span(*bytes).subspan(reg.address, reg.size));
        m_work.Post([this, bytes = std::move(*bytes), &reg, value, held] {
            ShowTable(bytes);
            SetStatus(held == value ? TextPairs::Text(kKept).arg(Name(reg.name)).arg(value)
                                    : TextPairs::Text(kHolds)
                                          .arg(Name(reg.name))
                                          .arg(value)
                                          .arg(held));
        });
    });
}

void CRegisterWindow::ServoMoved(uint8_t id, uint32_t rate) {
    // The window follows first: the list's selection, which moves with the servo, then names the
    // servo the window already shows, and the work under way (reading it back) goes on.
    const bool moved = m_id != id;
    m_id = id;
    m_list.SelectedMoved(id, static_cast<int>(rate));
    if (moved) UpdateEnabled();
}

void CRegisterWindow::BackUp(const QString& path) {
    if (Ready() && m_work.Free()) m_backupRestore.BackUp(*m_id, path);
}

void CRegisterWindow::Restore(const QString& path) {
    if (Ready() && m_work.Free()) m_backupRestore.Restore(*m_id, path);
}

void CRegisterWindow::ApplyToServos(const QString& path, const std::vector<uint8_t>& ids,
                                    const std::set<std::string>& registers) {
    if (m_lineFree && m_work.Free()) m_applyToServos.Apply(path, ids, registers);
}

void CRegisterWindow::ShowReport(const QStringList& headers, const QString& accessibleName) {
    m_report->clear();
    m_report->setRowCount(0);
    m_report->setColumnCount(static_cast<int>(headers.size()));
    m_report->setHorizontalHeaderLabels(headers);
    m_report->setAccessibleName(accessibleName);
    m_report->show();
}

void CRegisterWindow::AddReportRow(const QStringList& texts) {
    const int row = m_report->rowCount();
    m_report->insertRow(row);
    for (int column = 0; column < texts.size(); ++column) m_report->setItem(row, column, new QTableWidgetItem(texts[column]));
}

void CRegisterWindow::HideReport() { m_report->hide(); }
