// SPDX-License-Identifier: GPL-3.0-or-later
#include "CRegisterWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "CChecklistDialog.h"
#include "CServoCmd.h"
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

int RowOf(const Register& reg) { return static_cast<int>(&reg - RegisterTable::kRegisters.data()); }

}  // namespace

CRegisterWindow::CRegisterWindow(CServoCmd& cmd, IToolHost& host, QWidget* parent)
    : QWidget(parent, Qt::Window), m_work(cmd, this), m_host(host) {
    setWindowTitle(QStringLiteral("Register table"));
    Build();
    m_work.problem = [this](const QString& text) { SetStatus(text); };
    m_refresh.setInterval(kRefreshMs);
    // A tick while the last read still runs is skipped: never more than one read waits.
    connect(&m_refresh, &QTimer::timeout, this, [this] {
        if (!m_work.Busy()) ReadAll();
    });
    UpdateEnabled();
}

CRegisterWindow::~CRegisterWindow() { StopWork(QString()); }

void CRegisterWindow::Build() {
    m_servo = new QLabel(this);
    m_table = new QTableWidget(static_cast<int>(RegisterTable::kRegisters.size()), kColumns, this);
    m_table->setAccessibleName(QStringLiteral("Registers"));
    m_table->setHorizontalHeaderLabels({"Address", "Name", "Size", "Memory", "Access", "Raw", "Decoded", "Range"});
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_filling = true;
    for (const Register& reg : RegisterTable::kRegisters) {
        const int row = RowOf(reg);
        const bool writable = reg.access == RegisterTable::Access::ReadWrite;
        const QStringList texts{QString::number(reg.address),
                                Text(reg.name),
                                QString::number(reg.size),
                                reg.memory == RegisterTable::Memory::Eeprom ? "EEPROM" : "RAM",
                                writable ? "read-write" : "read-only",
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

    m_readAll = new QPushButton(QStringLiteral("&Read all"), this);
    m_readAll->setToolTip(QStringLiteral("Reads every register (F5)"));
    connect(m_readAll, &QPushButton::clicked, this, &CRegisterWindow::ReadAll);
    m_live = new QCheckBox(QStringLiteral("&Live refresh (10 Hz)"), this);
    connect(m_live, &QCheckBox::toggled, this, &CRegisterWindow::SetLive);
    m_backUp = new QPushButton(QStringLiteral("&Back up..."), this);
    connect(m_backUp, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Back up settings"),
                                                          QStringLiteral("servo%1.json").arg(m_id.value_or(0)),
                                                          QStringLiteral("Settings (*.json)"));
        if (!path.isEmpty()) BackUp(path);
    });
    m_apply = new QPushButton(QStringLiteral("&Apply to servos..."), this);
    m_apply->setToolTip(QStringLiteral("Writes chosen registers of a file to several servos of the list (Ctrl+E)"));
    connect(m_apply, &QPushButton::clicked, this, &CRegisterWindow::OnApplyButton);
    m_restore = new QPushButton(QStringLiteral("Res&tore..."), this);
    connect(m_restore, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Restore settings"), QString(),
                                                          QStringLiteral("Settings (*.json)"));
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
    m_live->setToolTip(QStringLiteral("Reads every register ten times a second while this window is shown (Ctrl+L)"));
    m_backUp->setToolTip(QStringLiteral("Saves the servo's settings to a file (Ctrl+B)"));
    m_restore->setToolTip(QStringLiteral("Writes settings from a file back to the servo (Ctrl+R)"));

    m_status = new QLabel(this);
    m_status->setAccessibleName(QStringLiteral("Status"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_differences = new QTableWidget(this);
    m_differences->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_differences->verticalHeader()->hide();
    m_differences->horizontalHeader()->setStretchLastSection(true);
    m_differences->setMaximumHeight(120);
    m_differences->hide();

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
    layout->addWidget(m_differences);
    resize(760, 720);
}

void CRegisterWindow::SetServo(std::optional<uint8_t> id) {
    if (id == m_id) return;
    m_id = id;
    m_bytes.reset();
    ShowTable({});
    if (!StopWork(QStringLiteral("another servo was selected"))) {
        m_differences->hide();
        SetStatus(QString());
    }
    UpdateEnabled();
    if (isVisible()) ReadAll();
}

void CRegisterWindow::SetLineFree(bool free) {
    if (!free) StopWork(QStringLiteral("the line was needed for a search or an upload"));
    m_lineFree = free;
    UpdateEnabled();
}

void CRegisterWindow::StartWriting(CRegisterWork::Job job) {
    // What would cut the writes short (a search, another servo picked, an upload) waits for them.
    m_writing = true;
    m_host.HoldForSettings(true);
    m_work.Start([this, job = std::move(job)](CServoRequests& requests, const CServoRequests::Report& report) {
        job(requests, report);
        m_work.Post([this] { EndWriting(); });
    });
}

void CRegisterWindow::EndWriting() {
    if (!m_writing) return;
    m_writing = false;
    m_host.HoldForSettings(false);
}

bool CRegisterWindow::StopWork(const QString& why) {
    const bool writing = m_writing && m_work.Busy();
    m_work.Stop();
    EndWriting();
    if (writing && !why.isEmpty())
        SetStatus(QStringLiteral("Stopped before the writes ended (%1): read the servo again to see what it "
                                 "holds.").arg(why));
    return writing;
}

bool CRegisterWindow::Ready() const { return m_id.has_value() && m_lineFree; }

void CRegisterWindow::UpdateEnabled() {
    m_servo->setText(m_id ? QStringLiteral("Servo ID %1").arg(*m_id) : QStringLiteral("No servo selected"));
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
    if (!m_writing) m_work.Stop();
    QWidget::hideEvent(event);
}

void CRegisterWindow::SetLive(bool live) {
    if (m_live->isChecked() != live) m_live->setChecked(live);
    UpdateEnabled();
}

std::optional<std::vector<uint8_t>> CRegisterWindow::ReadTable(CServoRequests& requests, uint8_t id,
                                                               const CServoRequests::Report& report) {
    return requests.ReadBytes(id, 0, RegisterTable::kEnd, report);
}

void CRegisterWindow::ReadAll() {
    if (!Ready() || !m_work.Free()) return;
    const uint8_t id = *m_id;
    m_work.Start(
        [this, id](CServoRequests& requests, const CServoRequests::Report& report) {
            auto bytes = ReadTable(requests, id, report);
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
        SetStatus(QString::fromStdString(why) + QStringLiteral("; nothing sent"));
        QMetaObject::invokeMethod(this, revert, Qt::QueuedConnection);
        return;
    }
    // A read gives way to the edit; a write, backup or restore is waited for.
    if (!m_work.Free()) {
        SetStatus(QStringLiteral("%1: not written, the window is still busy").arg(Text(reg.name)));
        QMetaObject::invokeMethod(this, revert, Qt::QueuedConnection);
        return;
    }
    const uint8_t id = *m_id;
    SetStatus(QStringLiteral("Writing %1 = %2...").arg(Text(reg.name)).arg(*value));
    StartWriting([this, id, &reg, value = *value](CServoRequests& requests, const CServoRequests::Report& report) {
        const uint32_t rate = requests.Rate();
        CRegisterWriter writer(requests, m_work.Reopen([this](int rate) { return m_host.OpenAt(rate); }));
        const CRegisterWriter::Outcome outcome = writer.Apply(id, {{&reg, value}}, report);
        if (outcome.id != id || outcome.rate != rate)
            m_work.Post([this, outcome] { ServoMoved(outcome.id, outcome.rate); });
        if (!outcome.Ok()) {
            m_work.Post([this, text = QString::fromStdString(outcome.text)] { SetStatus(text); });
            return;
        }
        auto bytes = ReadTable(requests, outcome.id, report);
        if (!bytes) return;
        const int held = RegisterTable::ValueOf(reg, std::span(*bytes).subspan(reg.address, reg.size));
        m_work.Post([this, bytes = std::move(*bytes), &reg, value, held] {
            ShowTable(bytes);
            SetStatus(held == value ? QStringLiteral("%1 = %2 written; the servo kept it").arg(Text(reg.name)).arg(value)
                                    : QStringLiteral("%1 = %2 written, but the servo holds %3")
                                          .arg(Text(reg.name))
                                          .arg(value)
                                          .arg(held));
        });
    });
}

void CRegisterWindow::ServoMoved(uint8_t id, uint32_t rate) {
    m_host.SelectedServoMoved(id, static_cast<int>(rate));
    if (m_id == id) return;
    m_id = id;
    UpdateEnabled();
}

void CRegisterWindow::BackUp(const QString& path) {
    if (!Ready() || !m_work.Free()) return;
    const uint8_t id = *m_id;
    SetStatus(QStringLiteral("Backing up ID %1...").arg(id));
    m_work.Start([this, id, path](CServoRequests& requests, const CServoRequests::Report& report) {
        auto backup = SettingsRestore::Read(requests, id, report);
        if (!backup) return;
        m_work.Post([this, id, path, backup = std::move(*backup)] {
            std::string why;
            if (!SafeFile::Write(path.toStdString(), BackupFile::ToJson(backup), &why)) {
                SetStatus(QStringLiteral("%1: %2").arg(path, QString::fromStdString(why)));
                return;
            }
            SetStatus(QStringLiteral("ID %1 backed up to %2 (%3 registers)").arg(id).arg(path).arg(backup.registers.size()));
        });
    });
}

void CRegisterWindow::Restore(const QString& path) {
    if (!Ready() || !m_work.Free()) return;
    const std::optional<BackupFile::Backup> backup = ReadFile(path);
    if (!backup) return;
    const uint8_t id = *m_id;
    SetStatus(QStringLiteral("Reading ID %1 before the restore...").arg(id));
    // The servo's settings first, to say what the restore changes; the questions are asked on the
    // UI thread, then the restore runs.
    m_work.Start([this, id, path, backup = *backup](CServoRequests& requests, const CServoRequests::Report& report) {
        auto now = SettingsRestore::Read(requests, id, report);
        if (!now) return;
        m_work.Post([this, id, path, backup, now = *now] {
            if (m_id != id) return;
            std::set<std::string> only;
            if (!BackupFile::ModelRefusal(backup, now.model).empty()) {
                only = ChooseRegisters(backup, now.model);
                if (only.empty()) {
                    SetStatus(QStringLiteral("%1: restore cancelled; nothing written").arg(path));
                    return;
                }
            }
            auto chosen = [&](const char* name) { return only.empty() || only.count(name) > 0; };
            QStringList changes;
            const int newId = backup.registers.at("id"), newCode = backup.registers.at("baud_rate");
            if (chosen("id") && newId != now.registers.at("id"))
                changes << QStringLiteral("the ID from %1 to %2").arg(now.registers.at("id")).arg(newId);
            if (chosen("baud_rate") && newCode != now.registers.at("baud_rate"))
                changes << QStringLiteral("the rate from %1 to %2")
                               .arg(QString::fromStdString(RegisterTable::Text(*RegisterTable::ByName("baud_rate"),
                                                                               now.registers.at("baud_rate"))),
                                    QString::fromStdString(
                                        RegisterTable::Text(*RegisterTable::ByName("baud_rate"), newCode)));
            if (!changes.isEmpty() &&
                QMessageBox::question(this, windowTitle(),
                                      QStringLiteral("The restore changes %1. Write them?").arg(changes.join(" and ")),
                                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
                SetStatus(QStringLiteral("%1: restore cancelled; nothing written").arg(path));
                return;
            }
            SetStatus(QStringLiteral("Restoring ID %1 from %2...").arg(id).arg(path));
            StartWriting([this, id, path, backup, only](CServoRequests& requests, const CServoRequests::Report& report) {
                const SettingsRestore::Reopen reopen =
                    m_work.Reopen([this](int rate) { return m_host.OpenAt(rate); });
                SettingsRestore::Outcome outcome = SettingsRestore::Restore(requests, id, backup, only, reopen, report);
                auto bytes = outcome.result == Result::Restored || outcome.result == Result::Differs
                                 ? ReadTable(requests, outcome.id, report)
                                 : std::nullopt;
                m_work.Post([this, path, outcome = std::move(outcome), bytes = std::move(bytes)] {
                    ServoMoved(outcome.id, m_work.Rate());
                    if (bytes) ShowTable(*bytes);
                    ShowRestore(outcome, path);
                });
            });
        });
    });
}

void CRegisterWindow::ShowReport(const QStringList& headers) {
    m_differences->clear();
    m_differences->setRowCount(0);
    m_differences->setColumnCount(static_cast<int>(headers.size()));
    m_differences->setHorizontalHeaderLabels(headers);
}

namespace {

void AddRow(QTableWidget* table, const QStringList& texts) {
    const int row = table->rowCount();
    table->insertRow(row);
    for (int column = 0; column < texts.size(); ++column) table->setItem(row, column, new QTableWidgetItem(texts[column]));
}

QString DifferenceText(const std::vector<SettingsRestore::Difference>& differences) {
    QStringList texts;
    for (const SettingsRestore::Difference& d : differences)
        texts << QStringLiteral("%1 %2 (file %3)").arg(QString::fromStdString(d.name)).arg(d.servo).arg(d.backup);
    return texts.join(", ");
}

}  // namespace

void CRegisterWindow::ShowRestore(const SettingsRestore::Outcome& outcome, const QString& path) {
    ShowReport({"Register", "File", "Servo"});
    m_differences->setAccessibleName(QStringLiteral("Registers that differ from the file"));
    for (const SettingsRestore::Difference& d : outcome.differences) {
        const Register& reg = *RegisterTable::ByName(d.name);
        AddRow(m_differences, {QString::fromStdString(d.name), QString::fromStdString(RegisterTable::Text(reg, d.backup)),
                               QString::fromStdString(RegisterTable::Text(reg, d.servo))});
    }
    m_differences->setVisible(!outcome.differences.empty());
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
                   (outcome.text.empty() ? m_status->text() : QString::fromStdString(outcome.text));
            break;
    }
    SetStatus(path + QStringLiteral(": ") + text);
}

std::set<std::string> CRegisterWindow::ChooseRegisters(const BackupFile::Backup& backup, uint8_t servoModel) {
    CChecklistDialog dialog(this, QStringLiteral("Registers to restore"),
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

std::optional<BackupFile::Backup> CRegisterWindow::ReadFile(const QString& path) {
    QFile file(path);
    std::string why;
    std::optional<BackupFile::Backup> backup;
    if (file.open(QIODevice::ReadOnly))
        backup = BackupFile::Parse(file.read(1 << 20).toStdString(), &why);
    else
        why = "cannot read the file (" + file.errorString().toStdString() + ")";
    if (!backup) SetStatus(QStringLiteral("%1: %2; nothing written").arg(path, QString::fromStdString(why)));
    return backup;
}

void CRegisterWindow::OnApplyButton() {
    if (!m_lineFree || !m_work.Free()) return;
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Apply settings to servos"), QString(),
                                                      QStringLiteral("Settings (*.json)"));
    if (path.isEmpty()) return;
    const std::optional<BackupFile::Backup> backup = ReadFile(path);
    if (!backup) return;
    CChecklistDialog dialog(this, QStringLiteral("Apply to servos"),
                            QStringLiteral("Tick the servos (those listed at the port's rate) and the registers to "
                                           "write. Each servo keeps its ID and rate, and is read back."));
    std::vector<CChecklistDialog::Item> servoItems, registerItems;
    const auto rate = static_cast<int>(m_work.Rate());
    for (const auto& [id, baud] : m_host.ListedServos())
        if (baud == rate) servoItems.push_back({QStringLiteral("ID %1").arg(id), id});
    for (const Register* reg : SettingsRestore::WriteOrder(*backup))
        if (reg->address != ControlTable::kId && reg->address != ControlTable::kBaudRate)
            registerItems.push_back({Text(reg->name), Text(reg->name)});
    const int servos = dialog.AddList(QStringLiteral("Servos"), servoItems);
    const int registers = dialog.AddList(QStringLiteral("Registers"), registerItems);
    if (dialog.exec() != QDialog::Accepted) return;
    std::vector<uint8_t> ids;
    for (const QVariant& id : dialog.Ticked(servos)) ids.push_back(static_cast<uint8_t>(id.toInt()));
    std::set<std::string> chosen;
    for (const QVariant& name : dialog.Ticked(registers)) chosen.insert(name.toString().toStdString());
    ApplyToServos(path, ids, chosen);
}

void CRegisterWindow::ApplyToServos(const QString& path, const std::vector<uint8_t>& ids,
                                    const std::set<std::string>& registers) {
    if (!m_lineFree || !m_work.Free()) return;
    std::set<std::string> only = registers;
    only.erase("id");
    only.erase("baud_rate");
    const std::optional<BackupFile::Backup> backup = ReadFile(path);
    if (!backup) return;
    if (ids.empty() || only.empty()) {
        SetStatus(QStringLiteral("%1: no servo or no register ticked; nothing written").arg(path));
        return;
    }
    ShowReport({"Servo", "Result"});
    m_differences->setAccessibleName(QStringLiteral("One row per servo"));
    m_differences->show();
    SetStatus(QStringLiteral("Applying %1 to %2 servos...").arg(path).arg(ids.size()));
    StartWriting([this, path, ids, only, backup = *backup](CServoRequests& requests, const CServoRequests::Report& report) {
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
                case SettingsRestore::Outcome::Result::Restored:
                    ++equal;
                    result = QStringLiteral("applied; every register reads back equal");
                    break;
                case SettingsRestore::Outcome::Result::Differs:
                    result = QStringLiteral("applied, but the servo holds: ") + DifferenceText(outcome.differences);
                    break;
                default:
                    result = QStringLiteral("not applied: ") +
                             (outcome.text.empty() ? problem : QString::fromStdString(outcome.text));
                    break;
            }
            m_work.Post([this, id, result] { AddRow(m_differences, {QStringLiteral("ID %1").arg(id), result}); });
        }
        m_work.Post([this, path, equal, count = ids.size()] {
            SetStatus(QStringLiteral("%1 applied to %2 of %3 servos; each read back").arg(path).arg(equal).arg(count));
        });
    });
}
