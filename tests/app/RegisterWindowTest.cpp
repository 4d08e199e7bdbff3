// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "CCheckWindow.h"
#include "CChecklistDialog.h"
#include "CIdAssignDialog.h"
#include "CPage.h"
#include "CRegisterWindow.h"
#include "CServoListCtrl.h"
#include "CToolWindows.h"
#include "CVornakDlg.h"
#include "ModalCatcher.h"
#include "RegisterTable.h"
#include "ServoPacket.h"
#include "SearchDriving.h"
#include "SimShell.h"
#include "SimTable.h"

namespace {

// Opens the register table by its key, as a user does from the main window.
CRegisterWindow* OpenRegisters(SimShell& shell) {
    shell.dlg->activateWindow();
    if (!QTest::qWaitForWindowActive(shell.dlg.get())) return nullptr;
    QTest::keyClick(shell.dlg.get(), Qt::Key_T, Qt::ControlModifier);
    auto* window = shell.dlg->findChild<CRegisterWindow*>();
    return window && QTest::qWaitForWindowActive(window) ? window : nullptr;
}

// Servo 1 found, the Control page polling it, and its register table open and read.
CRegisterWindow* ReadyWindow(SimShell& shell) {
    shell.SearchAndShowControlPage();
    CRegisterWindow* window = OpenRegisters(shell);
    if (!window) return nullptr;
    auto read = [&] { return !window->Table()->item(0, CRegisterWindow::kRaw)->text().isEmpty(); };
    // A read that a loaded machine let fail (its problem in the status line) is asked again, as a
    // user presses F5.
    for (int attempt = 0; attempt < 2 && !read(); ++attempt) {
        if (!SimShell::RunUntil([&] { return read() || !window->Busy(); }, 5000)) break;
        if (!read() && !window->Busy()) {
            qWarning("register table not read: %s", qPrintable(window->Status()));
            window->ReadAll();
        }
    }
    return SimShell::RunUntil(read, 3000) ? window : nullptr;
}

int Row(const char* name) {
    return static_cast<int>(RegisterTable::ByName(name) - RegisterTable::kRegisters.data());
}

QString Raw(CRegisterWindow& window, const char* name) {
    return window.Table()->item(Row(name), CRegisterWindow::kRaw)->text();
}

// Types value into a register's raw cell and presses Enter, as a user edits it.
void Edit(CRegisterWindow& window, const char* name, const QString& value) {
    QTableWidget* table = window.Table();
    table->setFocus();
    table->setCurrentCell(Row(name), CRegisterWindow::kRaw);
    QTest::keyClick(table, Qt::Key_F2);
    QWidget* editor = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        editor = QApplication::focusWidget();
        return editor && editor->parentWidget() == table->viewport();
    }));
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, value);
    QTest::keyClick(editor, Qt::Key_Return);
}

std::vector<uint8_t> Eeprom(SimShell& shell, uint8_t id) {
    auto table = shell.bus->Registers(id);
    if (!table) return {};
    return {table->begin(), table->begin() + SettingsRestore::kEepromBytes};
}

int Count(SimShell& shell, const std::string& start) {
    int n = 0;
    for (const auto& line : shell.Sent()) n += line.rfind(start, 0) == 0;
    return n;
}

// Answers the checklist dialog that opens while it lives: ticks only the items named (in every
// list) and presses OK, or with no names presses Cancel.
class ChecklistAnswer {
public:
    explicit ChecklistAnswer(QStringList tick) {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this, tick] {
            auto* dialog = qobject_cast<CChecklistDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            ++m_asked;
            for (QListWidget* list : dialog->findChildren<QListWidget*>())
                for (int row = 0; row < list->count(); ++row)
                    list->item(row)->setCheckState(tick.contains(list->item(row)->text()) ? Qt::Checked : Qt::Unchecked);
            tick.isEmpty() ? dialog->reject() : dialog->accept();
        });
        m_timer.start();
    }
    int Asked() const { return m_asked; }

private:
    QTimer m_timer;
    int m_asked = 0;
};

// Rewrites the keys of a backup file to the values given.
void EditBackup(const QString& path, const std::vector<std::pair<QString, int>>& values) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString json = QString::fromUtf8(file.readAll());
    file.close();
    for (const auto& [key, value] : values)
        json.replace(QRegularExpression(QStringLiteral("\"%1\": *\\d+").arg(key)), QStringLiteral("\"%1\": %2").arg(key).arg(value));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(json.toUtf8());
}

}  // namespace

class RegisterWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Opened beside the polling Control page, the table shows what the servo holds; an edit is
    // written and read back; a value out of range is refused and nothing is sent.
    void ReadsTheServoAndAnEditIsReadBack() {
        SimShell shell({"1@1000000"});
        CRegisterWindow* window = ReadyWindow(shell);
        QVERIFY(window);
        const auto table = *shell.bus->Registers(1);
        for (const auto& reg : RegisterTable::kRegisters) {
            if (reg.memory == RegisterTable::Memory::Ram && reg.access == RegisterTable::Access::ReadOnly) continue;
            const int value = reg.size == 2 ? SimTable::Get16(table, reg.address) : table[reg.address];
            QCOMPARE(Raw(*window, reg.name.data()), QString::number(value));
        }
        QCOMPARE(window->Table()->item(Row("baud_rate"), CRegisterWindow::kDecoded)->text(), QStringLiteral("1000000 baud"));
        // What the Control page shows of the same servo.
        CPage* control = shell.dlg->PageWidget(CVornakDlg::kControl);
        QVERIFY(SimShell::RunUntil([&] { return !control->Ctl<QLineEdit>(1039)->text().isEmpty(); }, 3000));
        QCOMPARE(control->Ctl<QLineEdit>(1039)->text(), Raw(*window, "return_delay_time"));
        QCOMPARE(control->Ctl<QComboBox>(1038)->currentText(),
                 window->Table()->item(Row("status_return_level"), CRegisterWindow::kDecoded)->text());

        const int polls = Count(shell, "→ 1 READ 36 8");
        Edit(*window, "max_torque", "700");
        QVERIFY2(SimShell::RunUntil([&] { return window->Status().contains("kept"); }, 3000), qPrintable(window->Status()));
        QVERIFY(SimShell::RunUntil([&] { return Count(shell, "→ 1 READ 36 8") > polls; }, 2000));  // the page polls on
        QCOMPARE(window->Status(), QStringLiteral("max_torque = 700 written; the servo kept it"));
        QCOMPARE(SimTable::Get16(*shell.bus->Registers(1), ControlTable::kMaxTorque), 700);
        QCOMPARE(Raw(*window, "max_torque"), QStringLiteral("700"));

        const int writes = Count(shell, "→ 1 WRITE");
        Edit(*window, "max_torque", "2000");
        SimShell::Run(300);
        QVERIFY2(window->Status().contains("out of range") && window->Status().contains("nothing sent"),
                 qPrintable(window->Status()));
        QCOMPARE(Count(shell, "→ 1 WRITE"), writes);
        QCOMPARE(Raw(*window, "max_torque"), QStringLiteral("700"));
    }

    // An ID another servo answers to is not written.
    void AnIdInUseIsRefused() {
        SimShell shell({"1@1000000", "2@1000000"});
        CRegisterWindow* window = ReadyWindow(shell);
        QVERIFY(window);
        Edit(*window, "id", "2");
        QVERIFY2(SimShell::RunUntil([&] { return window->Status().contains("already answers"); }, 3000),
                 qPrintable(window->Status()));
        QCOMPARE(Count(shell, "→ 1 WRITE"), 0);
        QCOMPARE(int((*shell.bus->Registers(1))[ControlTable::kId]), 1);
    }

    // Back up, a factory reset, restore: every register as it was, and the window says which
    // values it changed back. A file that is not a backup writes nothing.
    void BackUpResetRestore() {
        SimShell shell({"1@1000000:eeprom=20"});  // each EEPROM write a moment long: the restore takes a while
        CRegisterWindow* window = ReadyWindow(shell);
        QVERIFY(window);
        for (auto [name, value] : {std::pair{"max_torque", "650"}, {"return_delay_time", "40"}, {"cw_angle_limit", "100"}}) {
            Edit(*window, name, value);
            QVERIFY2(SimShell::RunUntil([&] { return window->Status().startsWith(QString(name) + " = ") &&
                                                     window->Status().endsWith("kept it") && !window->Busy(); }, 3000),
                     qPrintable(window->Status()));
        }
        const std::vector<uint8_t> settings = Eeprom(shell, 1);
        QTemporaryDir dir;
        const QString path = dir.filePath("servo1.json");
        window->BackUp(path);
        QVERIFY2(SimShell::RunUntil([&] { return window->Status().contains("backed up") && !window->Busy(); }, 3000), qPrintable(window->Status()));
        QVERIFY(QFile::exists(path));

        shell.dlg->Command().SendPacket(1, ServoPacket::kReset, {});
        QVERIFY(SimShell::RunUntil([&] { return Eeprom(shell, 1) != settings; }, 2000));

        const QString bad = dir.filePath("bad.json");
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\"format\": \"vornak-backup\", \"version\": 1");
        file.close();
        const int writes = Count(shell, "→ 1 WRITE");
        window->Restore(bad);
        QVERIFY2(window->Status().contains("nothing written"), qPrintable(window->Status()));
        QCOMPARE(Count(shell, "→ 1 WRITE"), writes);

        window->Restore(path);
        // Once it writes and until it has ended, what would cut it short is locked: the search
        // and the servo list.
        QVERIFY(SimShell::RunUntil([&] { return !shell.dlg->Ctl<QPushButton>(1011)->isEnabled(); }, 3000));
        QVERIFY(!shell.dlg->Ctl<QTableWidget>(1008)->isEnabled());
        shell.Press(1011);
        QVERIFY2(SimShell::RunUntil([&] { return window->Status().contains("reads back equal"); }, 5000), qPrintable(window->Status()));
        QVERIFY(shell.dlg->Ctl<QPushButton>(1011)->isEnabled());
        QVERIFY(shell.dlg->Ctl<QTableWidget>(1008)->isEnabled());
        QVERIFY2(window->Status().contains("max_torque") && window->Status().contains("return_delay_time"),
                 qPrintable(window->Status()));
        QCOMPARE(Eeprom(shell, 1), settings);
        QCOMPARE(Raw(*window, "max_torque"), QStringLiteral("650"));
    }

    // A restore that changes the ID asks first: No writes nothing, Yes moves the servo and the
    // list follows.
    void ARestoreThatChangesTheIdAsksFirst() {
        SimShell shell({"1@1000000"});
        CRegisterWindow* window = ReadyWindow(shell);
        QVERIFY(window);
        QTemporaryDir dir;
        const QString path = dir.filePath("servo.json");
        window->BackUp(path);
        QVERIFY2(SimShell::RunUntil([&] { return window->Status().contains("backed up") && !window->Busy(); }, 3000), qPrintable(window->Status()));
        EditBackup(path, {{"id", 6}});
        const std::vector<uint8_t> before = Eeprom(shell, 1);
        {
            QuestionAnswer no(QMessageBox::No);
            window->Restore(path);
            QVERIFY2(SimShell::RunUntil([&] { return window->Status().contains("cancelled") && !window->Busy(); }, 3000), qPrintable(window->Status()));
            QCOMPARE(no.Texts().size(), 1);
            QVERIFY2(no.Texts()[0].contains("the ID from 1 to 6"), qPrintable(no.Texts()[0]));
        }
        QCOMPARE(Eeprom(shell, 1), before);
        {
            QuestionAnswer yes(QMessageBox::Yes);
            window->Restore(path);
            QVERIFY2(SimShell::RunUntil([&] { return window->Status().contains("reads back equal"); }, 5000), qPrintable(window->Status()));
        }
        QVERIFY(shell.bus->Registers(6).has_value());
        QCOMPARE(int(shell.dlg->ServoList().SelectedId()), 6);
    }

    // A file of another model asks which registers to write: Cancel writes nothing; with only
    // max_torque ticked, only max_torque is written (the ID and the rate are not offered ticked).
    void ARestoreOfAnotherModelWritesOnlyTheRegistersTicked() {
        SimShell shell({"1@1000000"});
        CRegisterWindow* window = ReadyWindow(shell);
        QVERIFY(window);
        QTemporaryDir dir;
        const QString path = dir.filePath("other.json");
        window->BackUp(path);
        QVERIFY2(SimShell::RunUntil([&] { return window->Status().contains("backed up") && !window->Busy(); }, 3000),
                 qPrintable(window->Status()));
        const auto table = *shell.bus->Registers(1);
        const int otherModel = table[ControlTable::kModelCode] + 1;
        EditBackup(path, {{"model", otherModel}, {"max_torque", 321}, {"return_delay_time", 77}, {"id", 9}});
        const int writes = Count(shell, "→ 1 WRITE");
        {
            ChecklistAnswer cancel({});
            window->Restore(path);
            QVERIFY2(SimShell::RunUntil([&] { return window->Status().contains("cancelled") && !window->Busy(); }, 3000),
                     qPrintable(window->Status()));
            QCOMPARE(cancel.Asked(), 1);
        }
        QCOMPARE(Count(shell, "→ 1 WRITE"), writes);
        {
            ChecklistAnswer tick({"max_torque"});
            window->Restore(path);
            QVERIFY2(SimShell::RunUntil([&] { return window->Status().contains("reads back equal") && !window->Busy(); }, 5000),
                     qPrintable(window->Status()));
            QCOMPARE(tick.Asked(), 1);
        }
        QCOMPARE(Count(shell, "→ 1 WRITE") - writes, Count(shell, "→ 1 WRITE 14 "));
        const auto after = *shell.bus->Registers(1);
        QCOMPARE(int(SimTable::Get16(after, ControlTable::kMaxTorque)), 321);
        QCOMPARE(int(after[ControlTable::kReturnDelayTime]), int(table[ControlTable::kReturnDelayTime]));
        QCOMPARE(int(after[ControlTable::kId]), 1);
        QCOMPARE(Raw(*window, "max_torque"), QStringLiteral("321"));
    }

    // A profile from one servo goes to all four on the bus: each keeps its ID and is read back,
    // one report row each.
    void ApplyToSeveralServos() {
        SimShell shell({"1@1000000", "2@1000000", "3@1000000", "4@1000000"});
        CRegisterWindow* window = ReadyWindow(shell);
        QVERIFY(window);
        for (auto [name, value] : {std::pair{"max_torque", "555"}, {"alarm_led", "5"}}) {
            Edit(*window, name, value);
            QVERIFY2(SimShell::RunUntil([&] { return window->Status().startsWith(QString(name) + " = ") &&
                                                     window->Status().endsWith("kept it") && !window->Busy(); }, 3000),
                     qPrintable(window->Status()));
        }
        QTemporaryDir dir;
        const QString path = dir.filePath("profile.json");
        window->BackUp(path);
        QVERIFY2(SimShell::RunUntil([&] { return window->Status().contains("backed up") && !window->Busy(); }, 3000), qPrintable(window->Status()));

        window->ApplyToServos(path, {1, 2, 3, 4}, {"max_torque", "alarm_led", "id", "baud_rate"});
        QVERIFY2(SimShell::RunUntil([&] { return window->Status().contains("applied to 4 of 4 servos"); }, 8000),
                 qPrintable(window->Status()));
        QTableWidget* report = window->ReportTable();
        QCOMPARE(report->rowCount(), 4);
        for (uint8_t id : {1, 2, 3, 4}) {
            const auto table = shell.bus->Registers(id);
            QVERIFY(table);
            QCOMPARE(int(SimTable::Get16(*table, ControlTable::kMaxTorque)), 555);
            QCOMPARE(int((*table)[ControlTable::kAlarmLed]), 5);
            QCOMPARE(int((*table)[ControlTable::kId]), int(id));
            QCOMPARE(report->item(id - 1, 0)->text(), QStringLiteral("ID %1").arg(id));
            QCOMPARE(report->item(id - 1, 1)->text(), QStringLiteral("applied; every register reads back equal"));
        }
    }

    // Guided ID assignment: the one new servo gets the next ID and the rate chosen and is listed;
    // with it gone from the rate, the next press says no new servo answers.
    void AssignIdsOneByOne() {
        SimShell shell({"1@1000000"});
        shell.Press(1010);  // the port opens at the rate box's 1000000 baud
        QVERIFY(shell.dlg->Command().IsOpen());
        CIdAssignDialog* dialog = shell.dlg->Tools().OpenIdAssign();
        dialog->SetTargetRate(57600);
        dialog->Assign();
        QVERIFY2(SimShell::RunUntil([&] { return !dialog->Busy() && dialog->Status().startsWith("ID "); }, 5000),
                 qPrintable(dialog->Status()));
        QCOMPARE(dialog->Status(), QStringLiteral("ID 1 is now ID 2 at 57600 baud"));
        // A screen reader reads the status line as its caption and its text.
        QLabel* status = nullptr;
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (label->accessibleName() == QStringLiteral("Status")) status = label;
        QVERIFY(status);
        QCOMPARE(QAccessible::queryAccessibleInterface(status)->text(QAccessible::Description), dialog->Status());
        QVERIFY(shell.bus->Registers(2).has_value());
        QCOMPARE(int((*shell.bus->Registers(2))[ControlTable::kBaudRate]), int(ControlTable::BaudToCode(57600)));
        const auto entries = shell.dlg->ServoList().Entries();
        QCOMPARE(entries.size(), size_t(1));
        QCOMPARE(int(entries[0].first), 2);
        QCOMPARE(entries[0].second, 57600);

        dialog->Assign();
        QVERIFY2(SimShell::RunUntil([&] { return !dialog->Busy() && dialog->Status().startsWith("No new servo"); }, 5000),
                 qPrintable(dialog->Status()));
    }

    // Every page shown in turn while the table refreshes itself: the table keeps reading what the
    // servo holds, and the pages that ask (Control, Limit) get their own answers beside it.
    void PagesSwitchedWhileTheTableRefreshes() {
        SimShell shell({"1@1000000"});
        shell.SearchAndShowControlPage();
        shell.dlg->SwitchPage(CVornakDlg::kLimit);
        QWidget* torque = shell.dlg->PageWidget(CVornakDlg::kLimit)->Ctl<QWidget>(1067);
        auto torqueText = [&] { return torque->property("text").toString(); };
        QVERIFY(SimShell::RunUntil([&] { return !torqueText().isEmpty(); }, 3000));
        const QString limitTorque = torqueText();
        shell.dlg->SwitchPage(CVornakDlg::kControl);
        CRegisterWindow* window = OpenRegisters(shell);
        QVERIFY(window);
        window->SetLive(true);
        for (int page : {CVornakDlg::kCurve, CVornakDlg::kLimit, CVornakDlg::kDemo, CVornakDlg::kDownload,
                         CVornakDlg::kVersion, CVornakDlg::kControl}) {
            const int reads = Count(shell, "→ 1 READ 0 "), limitReads = Count(shell, "→ 1 READ 6 ");
            shell.dlg->SwitchPage(page);
            QVERIFY2(SimShell::RunUntil([&] { return Count(shell, "→ 1 READ 0 ") >= reads + 2; }, 3000),
                     qPrintable(QStringLiteral("page %1: %2").arg(page).arg(window->Status())));
            if (page == CVornakDlg::kLimit) {
                QVERIFY(SimShell::RunUntil([&] { return Count(shell, "→ 1 READ 6 ") > limitReads; }, 3000));
                SimShell::Run(300);
                QCOMPARE(torqueText(), limitTorque);
            }
        }
        window->SetLive(false);
        QVERIFY(SimShell::RunUntil([&] { return !window->Busy(); }, 2000));
        const auto table = *shell.bus->Registers(1);
        for (const auto& reg : RegisterTable::kRegisters) {
            if (reg.memory == RegisterTable::Memory::Ram) continue;
            const int value = reg.size == 2 ? SimTable::Get16(table, reg.address) : table[reg.address];
            QCOMPARE(Raw(*window, reg.name.data()), QString::number(value));
        }
        CPage* control = shell.dlg->PageWidget(CVornakDlg::kControl);
        QVERIFY(SimShell::RunUntil([&] { return control->Ctl<QLineEdit>(1039)->text() == Raw(*window, "return_delay_time"); }, 3000));
    }

    // Live refresh reads again and again while the window is shown, nothing once it is closed,
    // and the main window closes while a read runs.
    void LiveRefreshStopsWithTheWindow() {
        SimShell shell({"1@1000000"});
        shell.SearchAndShowControlPage();
        CRegisterWindow* window = OpenRegisters(shell);
        QVERIFY(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window->windowHandle(), Qt::Key_L, Qt::ControlModifier);
        QVERIFY(window->findChild<QCheckBox*>()->isChecked());
        const int first = Count(shell, "→ 1 READ 0 ");
        QVERIFY2(SimShell::RunUntil([&] { return Count(shell, "→ 1 READ 0 ") >= first + 3; }, 3000), qPrintable(window->Status() + QString::number(Count(shell, "→ 1 READ 0 "))));
        window->close();
        SimShell::Run(200);
        const int closed = Count(shell, "→ 1 READ 0 ");
        SimShell::Run(400);
        QCOMPARE(Count(shell, "→ 1 READ 0 "), closed);

        window = OpenRegisters(shell);
        QVERIFY(window);
        window->SetLive(true);
        QVERIFY(SimShell::RunUntil([&] { return window->Busy(); }, 2000));
        shell.dlg.reset();  // the main window, and the register table with it, while a read runs
    }

    // "Check servos" beside the polling Control page: the servo without alarm passes, moved (after
    // the question) and left as it was; the one with a standing overheating alarm fails on it.
    // A second run without the move, stopped at once, says so and leaves the window ready.
    void CheckServosBesideThePollingPage() {
        SimShell shell({"1@1000000", "2@1000000:alarm=0x04"});
        shell.SearchAndShowControlPage();
        QCOMPARE(shell.dlg->ServoList().Entries().size(), size_t(2));
        const std::vector<uint8_t> before = Eeprom(shell, 1);
        CCheckWindow* check = shell.dlg->Tools().OpenCheck();
        {
            QuestionAnswer yes(QMessageBox::Yes);
            check->Run(true);
            QVERIFY2(SimShell::RunUntil([&] { return !check->Busy() && check->Table()->rowCount() == 2; }, 20000),
                     qPrintable(check->Status()));
            QCOMPARE(yes.Texts().size(), 1);
        }
        QTableWidget* table = check->Table();
        QCOMPARE(table->item(0, CCheckWindow::kId)->text(), QStringLiteral("1"));
        QVERIFY2(table->item(0, CCheckWindow::kResult)->text() == "passed", qPrintable(table->item(0, CCheckWindow::kResult)->toolTip()));
        QCOMPARE(table->item(1, CCheckWindow::kResult)->text(), QStringLiteral("FAILED"));
        QVERIFY(table->item(1, CCheckWindow::kResult)->toolTip().contains("alarm"));
        QCOMPARE(check->Status(), QStringLiteral("1 of 2 servos passed"));
        QCOMPARE(Eeprom(shell, 1), before);
        QCOMPARE(int((*shell.bus->Registers(1))[ControlTable::kTorqueEnable]), 0);

        check->Run(false);
        QVERIFY(check->Busy());
        check->Stop();
        QVERIFY(!check->Busy());
        QVERIFY2(check->Status().startsWith("Stopped"), qPrintable(check->Status()));
        shell.dlg.reset();  // the main window closes with the check window open
    }

    // One user's round on servos and adapters as they are in the field: a search at the rate
    // box's rate lists the servos, the Control page reads the one picked, the quick scan lists
    // each once, an ID typed into the register table lands in the servo and the list, a backup
    // restored after a change reads back equal, and "Apply to servos" puts it on the other one.
    void WorksOnServosAndAdaptersAsInTheField_data() {
        QTest::addColumn<QString>("settings");  // of both servos, after their own
        QTest::addColumn<bool>("echo");
        QTest::addColumn<int>("latencyMs");
        QTest::newRow("ID write answered from the new ID, EEPROM writes that keep it busy")
            << ",idanswer=new,eeprom=30" << false << 0;
        QTest::newRow("a standing input-voltage alarm, return level 1") << ",alarm=0x01,level=1" << false << 0;
        QTest::newRow("an echoing adapter with a 16 ms latency timer, overheating servos")
            << ",alarm=0x04" << true << 16;
    }
    void WorksOnServosAndAdaptersAsInTheField() {
        QFETCH(QString, settings);
        QFETCH(bool, echo);
        QFETCH(int, latencyMs);
        SimShell shell({"1@1000000:pos=700" + settings.toStdString(), "5@1000000:pos=300" + settings.toStdString()});
        shell.bus->SetEcho(echo);
        shell.bus->SetLatency(std::chrono::milliseconds(latencyMs));
        // The simulated adapter echoes from a thread of its own, which a loaded machine may hold
        // up for longer than a real adapter's latency.
        shell.dlg->Command().SetEchoAllowance(std::chrono::seconds(2));
        auto& dlg = *shell.dlg;

        search_driving::StartSearch(shell, false, false);
        QVERIFY(SimShell::RunUntil([&] { return search_driving::Finished(dlg); }, 15000));
        QCOMPARE(search_driving::ListOf(dlg), (search_driving::Listed{{1, 1000000}, {5, 1000000}}));
        shell.Press(1011);  // back to the pages, servo 1 selected
        auto* position = dlg.PageWidget(CVornakDlg::kControl)->Ctl<QLabel>(1080);
        QTRY_VERIFY2_WITH_TIMEOUT(!position->text().isEmpty() && std::abs(position->text().toInt() - 700) < 50,
                                  qPrintable(position->text()), 5000);

        search_driving::QuickScan(shell);
        QVERIFY(SimShell::RunUntil([&] { return search_driving::SearchEnded(dlg); }, 30000));
        QCOMPARE(search_driving::ListOf(dlg), (search_driving::Listed{{1, 1000000}, {5, 1000000}}));

        CRegisterWindow* window = OpenRegisters(shell);
        QVERIFY(window);
        QVERIFY(SimShell::RunUntil([&] { return Raw(*window, "id") == "1" && !window->Busy(); }, 5000));
        Edit(*window, "id", "9");
        QVERIFY2(SimShell::RunUntil([&] { return window->Status().endsWith("kept it") && !window->Busy(); }, 5000),
                 qPrintable(window->Status()));
        QVERIFY(shell.bus->Registers(9));
        QVERIFY(!shell.bus->Registers(1));
        QCOMPARE(search_driving::ListOf(dlg), (search_driving::Listed{{9, 1000000}, {5, 1000000}}));

        const auto written = [&](const char* name) {
            return SimShell::RunUntil([&] { return window->Status().startsWith(QString(name) + " = ") &&
                                                   window->Status().endsWith("kept it") && !window->Busy(); }, 5000);
        };
        Edit(*window, "max_torque", "610");
        QVERIFY2(written("max_torque"), qPrintable(window->Status()));
        QTemporaryDir dir;
        const QString path = dir.filePath("servo9.json");
        window->BackUp(path);
        QVERIFY2(SimShell::RunUntil([&] { return window->Status().contains("backed up") && !window->Busy(); }, 5000),
                 qPrintable(window->Status()));
        Edit(*window, "max_torque", "300");
        QVERIFY2(written("max_torque"), qPrintable(window->Status()));
        window->Restore(path);
        QVERIFY2(SimShell::RunUntil([&] { return window->Status().contains("reads back equal") && !window->Busy(); }, 10000),
                 qPrintable(window->Status()));
        QCOMPARE(int(SimTable::Get16(*shell.bus->Registers(9), ControlTable::kMaxTorque)), 610);
        window->ApplyToServos(path, {5}, {"max_torque"});
        QVERIFY2(SimShell::RunUntil([&] { return window->Status().contains("applied to 1 of 1 servo"); }, 10000),
                 qPrintable(window->Status()));
        QCOMPARE(int(SimTable::Get16(*shell.bus->Registers(5), ControlTable::kMaxTorque)), 610);
        QCOMPARE(int((*shell.bus->Registers(5))[ControlTable::kId]), 5);
    }
};

QTEST_MAIN(RegisterWindowTest)
#include "RegisterWindowTest.moc"
