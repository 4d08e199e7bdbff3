// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QAccessible>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include "CAlertBanner.h"
#include "CButtonST.h"
#include "CDPanel.h"
#include "CPage.h"
#include "CPanel.h"
#include "CPortOwner.h"
#include "CResourceModule.h"
#include "CServoListCtrl.h"
#include "CHealthWindow.h"
#include "CRegisterWindow.h"
#include "CCheckWindow.h"
#include "CMotionFileBox.h"
#include "CMotionWindow.h"
#include "CPlotStreamWindow.h"
#include "CDDload.h"
#include "CIdAssignDialog.h"
#include "CComposerTab.h"
#include "CMonitorWindow.h"
#include "CToolWindows.h"
#include "CToolsButton.h"
#include "CVornakApp.h"
#include "CVornakDlg.h"
#include "TextPairs.h"
#include "FakeSystem.h"
#include "ModalCatcher.h"
#include "PtyPeer.h"
#include "PtyShell.h"
#include "RegisterTable.h"
#include "ServoPacket.h"
#include "SimShell.h"

namespace {

using Shell = PtyShell;

}  // namespace

class ShellTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() before each test function. Without it a pack left loaded by one test
    // would turn the built-in Chinese texts that later tests compare against into English ones.
    void init() { CResourceModule::Current().UnloadPack(); }

    void StartUpState() {
        Shell shell;
        auto& dlg = shell.dlg;
        QCOMPARE(dlg.CurrentPage(), int(CVornakDlg::kControl));
        QVERIFY(dlg.PageWidget(CVornakDlg::kControl)->isVisible());
        QCOMPARE(dlg.Command().Receiver(), dlg.PageWidget(CVornakDlg::kControl)->Receiver());
        QCOMPARE(dlg.PageWidget(CVornakDlg::kControl)->pos(), QPoint(215, 99));
        // PageWidget() builds a page on first use, so this also checks that a freshly built page
        // stays hidden until it is switched to.
        for (int page : {CVornakDlg::kDemo, CVornakDlg::kLimit, CVornakDlg::kCurve,
                         CVornakDlg::kDownload, CVornakDlg::kVersion})
            QVERIFY(!dlg.PageWidget(page)->isVisible());
        QVERIFY(dlg.Ctl<QCheckBox>(1031)->isChecked());
        QCOMPARE(dlg.Ctl<QComboBox>(1036)->currentText(), QStringLiteral("1000000"));
        QVERIFY(!dlg.Command().IsOpen());
        QCOMPARE(dlg.Ctl<QTableWidget>(1008)->horizontalHeaderItem(0)->text(), QStringLiteral("ID"));
        QCOMPARE(dlg.Ctl<QTableWidget>(1008)->columnWidth(1), 100);
    }

    void PageButtonsSwitchPagesAndTheReceiver() {
        Shell shell;
        auto& dlg = shell.dlg;
        shell.Press(1013);
        QCOMPARE(dlg.CurrentPage(), int(CVornakDlg::kCurve));
        // The curve page is the exception among the pages: the bytes go to its plot, not to the
        // page itself, so it is checked apart from the loop below.
        auto* curve = static_cast<CDPanel*>(dlg.PageWidget(CVornakDlg::kCurve));
        QCOMPARE(dlg.Command().Receiver(), static_cast<IServoReceiver*>(curve->Plot()));
        QVERIFY(curve->isVisible());
        QVERIFY(!dlg.PageWidget(CVornakDlg::kControl)->isVisible());
        // Control comes last because it is the start-up page; pressed first, its button could pass
        // without switching anything.
        const std::pair<int, int> buttons[] = {{1016, CVornakDlg::kDemo}, {1014, CVornakDlg::kLimit},
                                               {1018, CVornakDlg::kDownload}, {1020, CVornakDlg::kVersion},
                                               {1012, CVornakDlg::kControl}};
        for (auto [button, page] : buttons) {
            shell.Press(button);
            QCOMPARE(dlg.CurrentPage(), page);
            QCOMPARE(dlg.Command().Receiver(), static_cast<IServoReceiver*>(dlg.PageWidget(page)));
            QVERIFY(dlg.PageWidget(page)->isVisible());
        }
    }

    void DragStripEndsAt45Pixels() {
        Shell shell;
        QPoint origin = shell.dlg.mapToGlobal(QPoint(0, 0));
        // The strip's lower edge is exclusive: y = 44 is inside and y = 45 is outside. It is
        // bounded on the right as well, since x = 822 is outside even at y = 10.
        QVERIFY(shell.dlg.InDragStrip(origin + QPoint(400, 44)));
        QVERIFY(!shell.dlg.InDragStrip(origin + QPoint(400, 45)));
        QVERIFY(!shell.dlg.InDragStrip(origin + QPoint(822, 10)));
    }

    void MoveOnlyPlacesTheCursor() {
        Shell shell;
        QRect before = shell.dlg.frameGeometry();
        shell.dlg.SysCommand(CVornakDlg::kMoveCommand);
        // The cursor lands at the middle of the frame's width, 20 pixels below its top. The
        // position is computed from the geometry taken before the command, and the next check
        // proves that the window itself did not move.
        QCOMPARE(QCursor::pos(), QPoint(before.left() + before.width() / 2, before.top() + 20));
        QCOMPARE(shell.dlg.frameGeometry(), before);
    }

    void SystemMenuAboutFollowsStringResource() {
        for (bool pack : {false, true}) {
            // The first pass relies on init() having unloaded the pack. The pack is loaded before
            // the shell is built, because the menu texts are compared without any later refresh.
            if (pack) QVERIFY(CResourceModule::Current().LoadPack(QStringLiteral(VORNAK_PACK)));
            Shell shell;
            QStringList texts;
            for (QAction* action : shell.dlg.SystemMenu()->actions()) texts << action->text();
            QCOMPARE(texts.last(), pack ? QStringLiteral("About Vornak...") : QStringLiteral("关于 Vornak(&A)..."));
        }
    }

    void ResourcesComeFromThePackWhenLoaded() {
        {
            Shell shell;
            QCOMPARE(shell.dlg.Ctl<QPushButton>(1017)->text(), QStringLiteral("清空"));
            QCOMPARE(shell.dlg.Ctl<QPushButton>(1010)->text(), QStringLiteral("打开"));
        }
        QVERIFY(CResourceModule::Current().LoadPack(QStringLiteral(VORNAK_PACK)));
        Shell shell;
        QCOMPARE(shell.dlg.Ctl<QPushButton>(1017)->text(), QStringLiteral("Clear"));
        QCOMPARE(shell.dlg.Ctl<QPushButton>(1010)->text(), QStringLiteral("Open"));
        // Unloading first makes the last check meaningful: after the failed load, PackLoaded() can
        // be false only if the failure left nothing registered.
        CResourceModule::Current().UnloadPack();
        QVERIFY(!CResourceModule::Current().LoadPack(QStringLiteral("/nonexistent/EnDll.rcc")));
        QVERIFY(!CResourceModule::Current().PackLoaded());
    }

    // The template's Chinese text counts as "Open" too: the button opens, then closes.
    void PortButtonTogglesOnEitherText() {
        Shell shell;
        auto* button = shell.dlg.Ctl<QPushButton>(1010);
        // A rate other than the default 1000000 shows that the typed text is what reaches the
        // line: the peer must report 250000.
        shell.dlg.Ctl<QComboBox>(1036)->setEditText(QStringLiteral("250000"));
        shell.Press(1010);
        QVERIFY(shell.dlg.Command().IsOpen());
        QCOMPARE(button->text(), QStringLiteral("Close"));
        QCOMPARE(shell.peer.Pty().LineSpeed(), 250000u);
        shell.Press(1010);
        QVERIFY(!shell.dlg.Command().IsOpen());
        QCOMPARE(button->text(), QStringLiteral("Open"));
    }

    // A failed open says so in a message as well as in the button's tool tip.
    void PortButtonFailureIsSaid() {
        Shell shell;
        ModalCatcher catcher;
        shell.dlg.Ctl<QLineEdit>(1007)->setText(QStringLiteral("97"));
        shell.Press(1010);
        QVERIFY(!shell.dlg.Command().IsOpen());
        // A failed open leaves the button's text as it was, here still the template's Chinese one,
        // so the next press tries to open again.
        QCOMPARE(shell.dlg.Ctl<QPushButton>(1010)->text(), QStringLiteral("打开"));
        QTRY_COMPARE(catcher.Texts().size(), qsizetype(1));
        QVERIFY2(catcher.Texts()[0].startsWith(QStringLiteral("Failed to open serial port\n")), qPrintable(catcher.Texts()[0]));
        QVERIFY(!shell.dlg.Ctl<QPushButton>(1010)->toolTip().isEmpty());
    }

    void BadPortEntryGetsTheIntegerMessage() {
        Shell shell;
        ModalCatcher catcher;
        shell.dlg.Ctl<QLineEdit>(1007)->setText(QStringLiteral("COM3"));
        shell.Press(1010);  // carries on with the old number, which has no device here
        // The order matters: the complaint about the entry comes first, then the failed open with
        // the number kept from before. Polling allows for messages that arrive after Press() has
        // returned.
        QTRY_COMPARE(catcher.Texts().size(), qsizetype(2));
        QCOMPARE(catcher.Texts()[0], QStringLiteral("请输入一个整数。"));
        QVERIFY(catcher.Texts()[1].startsWith(QStringLiteral("Failed to open serial port")));
        QVERIFY(!shell.dlg.Command().IsOpen());
        shell.dlg.Ctl<QLineEdit>(1007)->setText(QString::fromStdString(shell.peer.Pty().SlavePath()));
        shell.Press(1010);  // a device path opens directly
        QVERIFY(shell.dlg.Command().IsOpen());
    }

    void AClickHandsTheIdToThePages() {
        Shell shell;
        auto& dlg = shell.dlg;
        dlg.AddServo(7);
        dlg.AddServo(9);
        QCOMPARE(dlg.Ctl<QLabel>(1019)->text(), QStringLiteral("Found:2 devices"));
        QCOMPARE(dlg.ServoList().SelectedId(), uint8_t(0));
        shell.ClickRow(1);
        QCOMPARE(dlg.ServoList().SelectedId(), uint8_t(9));
        for (int page : {CVornakDlg::kControl, CVornakDlg::kCurve, CVornakDlg::kLimit,
                         CVornakDlg::kDownload, CVornakDlg::kVersion})
            QCOMPARE(dlg.PageWidget(page)->ServoId(), uint8_t(9));
        QCOMPARE(dlg.PageWidget(CVornakDlg::kDemo)->ServoId(), uint8_t(1));  // not told
        shell.Press(1017);
        QCOMPARE(dlg.ServoList().Count(), 0);
        QCOMPARE(dlg.Ctl<QLabel>(1019)->text(), QStringLiteral("Found:0 devices"));
    }

    void RenameIsRefusedForAListedId() {
        Shell shell;
        auto& dlg = shell.dlg;
        dlg.AddServo(3);
        dlg.AddServo(4);
        shell.ClickRow(0);
        ModalCatcher catcher;
        QVERIFY(!dlg.ServoList().RenameSelected(3));  // its own entry matches
        QVERIFY(!dlg.ServoList().RenameSelected(4));
        QCOMPARE(catcher.Texts(), QStringList(2, QStringLiteral("The device of this ID exists")));
        QVERIFY(dlg.ServoList().RenameSelected(12));
        QCOMPARE(dlg.ServoList().Ids(), (std::vector<uint8_t>{12, 4}));
    }

    void BaudChangeReopensThePort() {
        Shell shell;
        auto& dlg = shell.dlg;
        dlg.AddServo(1);
        shell.ClickRow(0);
        shell.Press(1010);
        QVERIFY(dlg.Command().IsOpen());
        dlg.ServoList().RerateSelected(115200);  // once what was sent is on the line
        QTRY_COMPARE(shell.peer.Pty().LineSpeed(), 115200u);
        QVERIFY(dlg.Command().IsOpen());
        QCOMPARE(dlg.Ctl<QComboBox>(1036)->currentText(), QStringLiteral("115200"));
        QCOMPARE(dlg.Ctl<QTableWidget>(1008)->item(0, 1)->text(), QStringLiteral("115200"));

        // While settings are being written, the port stays where they are written; it follows after.
        dlg.ServoList().RerateSelected(57600);
        dlg.Port().Hold(true);
        QTest::qWait(600);
        QCOMPARE(shell.peer.Pty().LineSpeed(), 115200u);
        dlg.Port().Hold(false);
        QTRY_COMPARE(shell.peer.Pty().LineSpeed(), 57600u);

        ModalCatcher catcher;  // a rate the port refuses: said, and the port shown closed
        dlg.ServoList().RerateSelected(0);
        QTRY_COMPARE(catcher.Texts().size(), qsizetype(1));
        QVERIFY(!dlg.Command().IsOpen());
        QVERIFY(catcher.Texts()[0].startsWith(QStringLiteral("Failed to open serial port at 0 baud")));
        QCOMPARE(dlg.Ctl<QPushButton>(1010)->text(), QStringLiteral("Open"));
    }

    // A search started while a baud change waits to reopen the port (100 ms after the packet)
    // takes the port at its own rate, and the reopen is dropped: the search's rate stays, while it
    // runs and after it.
    void ASearchDropsABaudChangesReopen() {
        Shell shell;
        auto& dlg = shell.dlg;
        dlg.AddServo(1);
        shell.ClickRow(0);
        shell.Press(1010);
        QVERIFY(dlg.Command().IsOpen());
        QCOMPARE(shell.peer.Pty().LineSpeed(), 1000000u);
        dlg.Ctl<QComboBox>(1036)->setEditText(QStringLiteral("57600"));  // the search's rate
        dlg.Ctl<QCheckBox>(1031)->setChecked(false);
        dlg.Ctl<QRadioButton>(1005)->setChecked(true);  // at the rate box's rate
        dlg.ServoList().RerateSelected(115200);
        shell.Press(1011);
        QTRY_COMPARE(shell.peer.Pty().LineSpeed(), 57600u);
        QTest::qWait(600);  // well past the reopen's time
        QCOMPARE(shell.peer.Pty().LineSpeed(), 57600u);
        QVERIFY(dlg.Command().IsOpen());
        QCOMPARE(dlg.Command().BaudRate(), 57600u);
        if (dlg.Ctl<QPushButton>(1011)->text() != QStringLiteral("Search")) shell.Press(1011);  // stopped
        QTest::qWait(300);
        QCOMPARE(shell.peer.Pty().LineSpeed(), 57600u);
        QCOMPARE(dlg.Ctl<QComboBox>(1036)->currentText(), QStringLiteral("57600"));
    }

    void SyncWriteGoesOutAsOnePacket() {
        Shell shell;
        auto& dlg = shell.dlg;
        shell.Press(1010);
        CPage* control = dlg.PageWidget(CVornakDlg::kControl);
        for (auto [id, value] : {std::pair{1053, 512}, std::pair{1037, 100}}) {
            const QSignalBlocker quiet(control->Ctl<QSlider>(id));  // nothing sent for the sliders
            control->Ctl<QSlider>(id)->setValue(value);
        }
        QTest::mouseClick(control->Ctl<QPushButton>(1055), Qt::LeftButton);  // empty list: nothing
        dlg.AddServo(1);
        dlg.AddServo(2);
        QTest::mouseClick(control->Ctl<QPushButton>(1055), Qt::LeftButton);
        std::vector<uint8_t> expected{0xFF, 0xFF, 0xFE, 0x0E, 0x83, 0x1E, 0x04, 0x01, 0x00, 0x02, 0x64,
                                      0x00, 0x02, 0x00, 0x02, 0x64, 0x00, 0x7F};
        QCOMPARE(shell.peer.Read(expected.size() + 1, 500), expected);
    }

    // Screen readers find every control by a name: its text, or the label the picture carries.
    void EveryControlHasAnAccessibleName() {
        for (bool pack : {false, true}) {
            if (pack) QVERIFY(CResourceModule::Current().LoadPack(QStringLiteral(VORNAK_PACK)));
            Shell shell;
            for (int page : {CVornakDlg::kControl, CVornakDlg::kDemo, CVornakDlg::kLimit, CVornakDlg::kCurve,
                             CVornakDlg::kDownload, CVornakDlg::kVersion})
                QVERIFY(shell.dlg.PageWidget(page));  // pages are built when first needed
            // Controls are picked by object name, "c" followed by digits only. The size check
            // keeps the loop from passing on an empty or nearly empty result should that naming
            // change.
            const auto controls = shell.dlg.findChildren<QWidget*>(QRegularExpression(QStringLiteral("^c\\d+$")));
            QVERIFY(controls.size() > 20);
            for (QWidget* control : controls) {
                QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
                QVERIFY2(accessible && !accessible->text(QAccessible::Name).isEmpty(),
                         qPrintable(control->objectName()));
            }
        }
    }

    // A text given a caption for screen readers exposes only the caption unless its text is its
    // description too: in every tool window each such text (a status line above all) is readable
    // as it is shown. (Its change is announced by Qt with the description, through the platform's
    // accessibility bridge, which the offscreen platform does not have.)
    void EveryStatusLineReachesAScreenReader() {
        SimShell shell({"1@1000000"});
        shell.SearchAndShowControlPage();
        CToolWindows& tools = shell.dlg->Tools();
        CMotionWindow* motions = tools.OpenMotions();
        const QList<QWidget*> windows{tools.OpenMonitor(), tools.OpenHealth(), tools.OpenCheck(), tools.OpenRegisters(),
                                      tools.OpenIdAssign(), motions, tools.OpenPlotStream()};
        QVERIFY(!motions->Files().Open(QStringLiteral("/no/such/motion.json")));  // a status to read
        CRegisterWindow* registers = tools.OpenRegisters();
        const int maxTorque = static_cast<int>(RegisterTable::ByName("max_torque") - RegisterTable::kRegisters.data());
        QTableWidgetItem* raw = registers->Table()->item(maxTorque, CRegisterWindow::kRaw);
        QVERIFY(SimShell::RunUntil([&] { return !raw->text().isEmpty(); }, 5000));  // its first read
        raw->setText(QStringLiteral("2000"));  // out of range: refused, and said
        QVERIFY(SimShell::RunUntil([&] { return !registers->Status().isEmpty(); }, 5000));
        for (QWidget* window : windows) {
            window->show();
            int captioned = 0;
            for (QLabel* label : window->findChildren<QLabel*>()) {
                if (label->accessibleName().isEmpty() || label->buddy()) continue;
                ++captioned;
                QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label);
                QVERIFY2(accessible->text(QAccessible::Description) == label->text(),
                         qPrintable(window->windowTitle() + ": " + label->accessibleName() + " = " + label->text()));
            }
            QVERIFY2(captioned > 0, qPrintable(window->windowTitle()));
        }
    }

    // In Chinese (no English pack), every window beside the pages' templates speaks Chinese: its
    // title, captions, buttons, tabs, column headers, lists, tool tips and the names a screen
    // reader gives. English words left are the protocol's and the program's own names (PING,
    // XMODEM, register names, file types, keys), and the search's progress lines, which stay
    // English.
    void EveryWindowSpeaksChinese() {
        TextPairs::SetLanguageFlag(1);
        SimShell shell({"1@1000000", "2@1000000"});
        shell.SearchAndShowControlPage();
        CVornakDlg& dlg = *shell.dlg;
        CToolWindows& tools = dlg.Tools();
        QList<QWidget*> windows{&dlg, tools.OpenMonitor(), tools.OpenHealth(), tools.OpenCheck(), tools.OpenRegisters(),
                                tools.OpenIdAssign(), tools.OpenMotions(), tools.OpenPlotStream()};
        for (int page : {CVornakDlg::kDemo, CVornakDlg::kLimit, CVornakDlg::kCurve, CVornakDlg::kDownload,
                         CVornakDlg::kVersion})
            windows << dlg.PageWidget(page);
        QStringList allowed{"PING", "READ", "WRITE", "REG", "SYNC", "ACTION", "RESET", "BOOT", "XMODEM", "JSON", "CSV",
                            "Vornak", "COM", "Ctrl", "Shift", "Alt", "Esc", "EEPROM", "RAM", "Hz", "dev", "ttyUSB0",
                            "json", "csv", "txt", "bin", "BIN", "GNU", "GPL", "LED", "Baud", "NULL", "help", "html",
                            "PlotJuggler", "UDP", "Streaming", "server", "Start", "timestamp"};
        for (const RegisterTable::Register& reg : RegisterTable::kRegisters)
            for (const QString& part : QString::fromLatin1(reg.name.data(), qsizetype(reg.name.size())).split('_'))
                allowed << part;
        const QRegularExpression word(QStringLiteral("[A-Za-z]{3,}"));
        QStringList english;
        const QRegularExpression returnLevel(QStringLiteral("^\\d-\\w+ return$"));  // the level list's items
        const auto check = [&](const QString& text, const QString& where) {
            if (returnLevel.match(text).hasMatch()) return;
            for (auto match = word.globalMatch(text); match.hasNext();) {
                const QString found = match.next().captured();
                if (!allowed.contains(found)) {
                    english << where + QStringLiteral(": ") + text;
                    return;
                }
            }
        };
        for (QWidget* window : windows) {
            QVERIFY(window);
            QList<QWidget*> widgets = window->findChildren<QWidget*>();
            widgets << window;
            for (QWidget* widget : widgets) {
                if (widget->objectName() == QLatin1String("c1021")) continue;  // the search's progress
                // Qt's own (a tab bar's scroll buttons) speak Qt's language.
                if (widget->objectName().startsWith(QLatin1String("Scroll"))) continue;
                const QString where = QString::fromLatin1(widget->metaObject()->className()) + ' ' + widget->objectName();
                check(widget->windowTitle(), where);
                check(widget->toolTip(), where);
                check(widget->accessibleName(), where);
                if (auto* label = qobject_cast<QLabel*>(widget)) check(label->text(), where);
                if (auto* button = qobject_cast<QAbstractButton*>(widget)) check(button->text(), where);
                if (auto* edit = qobject_cast<QLineEdit*>(widget)) check(edit->placeholderText(), where);
                if (auto* box = qobject_cast<QComboBox*>(widget))
                    for (int i = 0; i < box->count(); ++i) check(box->itemText(i), where);
                if (auto* spin = qobject_cast<QSpinBox*>(widget)) check(spin->specialValueText(), where);
                if (auto* tabs = qobject_cast<QTabWidget*>(widget))
                    for (int i = 0; i < tabs->count(); ++i) check(tabs->tabText(i), where);
                if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model())
                    for (int column = 0; column < view->model()->columnCount(); ++column)
                        check(view->model()->headerData(column, Qt::Horizontal).toString(), where);
            }
        }
        TextPairs::SetLanguageFlag(0);
        english.removeDuplicates();
        for (const QString& text : english) qInfo("English: %s", qPrintable(text));
        QCOMPARE(english.size(), 0);
    }

    // In Chinese, the reasons that come from the core are Chinese too: a motion file refused, a
    // file that cannot be written, a live-data address refused, a packet the composer cannot make.
    void ReasonsFromTheCoreSpeakChinese() {
        TextPairs::SetLanguageFlag(1);
        SimShell shell({"1@1000000"});
        CToolWindows& tools = shell.dlg->Tools();
        const QRegularExpression han(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
        QTemporaryDir dir;
        const QString file = dir.filePath("motion.json");
        QFile text(file);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("{\"format\": \"vornak-motion\", \"version\": 1, \"servos\": 3}");
        text.close();
        CMotionWindow* motions = tools.OpenMotions();
        QVERIFY(!motions->Files().Open(file));
        CPlotStreamWindow* plot = tools.OpenPlotStream();
        plot->Target()->setText("nowhere");
        QVERIFY(!plot->Start());
        CComposerTab& composer = tools.OpenMonitor()->Composer();
        composer.findChild<QLineEdit*>()->setText("zz");
        const QString motionRefused = motions->Status();
        QVERIFY(!motions->Files().Save(dir.filePath("no/such/folder/motion.json")));
        for (const QString& reason : {motionRefused, motions->Status(), plot->Status(), composer.Packet()}) {
            QVERIFY2(han.match(reason).hasMatch(), qPrintable(reason));
            QVERIFY2(!reason.contains(QRegularExpression("\\b(not|expected|neither|place)\\b")), qPrintable(reason));
        }
        TextPairs::SetLanguageFlag(0);
    }

    // In Chinese, Qt's own texts are Chinese too: the buttons of every question the program asks.
    void QtsOwnButtonsSpeakChinese() {
        QTranslator* qtTexts = CVornakApp::InstallQtTexts();
        QVERIFY2(qtTexts, "Qt's translations (qt6-translations-l10n) are not installed");
        QMessageBox question(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
        const QString yes = question.button(QMessageBox::Yes)->text(), no = question.button(QMessageBox::No)->text();
        delete qtTexts;
        QVERIFY2(yes.contains(QStringLiteral("是")), qPrintable(yes));
        QVERIFY2(no.contains(QStringLiteral("否")), qPrintable(no));
        QMessageBox english(QMessageBox::Question, QString(), QString(), QMessageBox::Yes);
        QCOMPARE(english.button(QMessageBox::Yes)->text(), QStringLiteral("&Yes"));
    }

    // The tool windows and the quick scan are on the window itself: a button beside minimise
    // that opens their menu, each entry with its key, in the window's language.
    void TheToolsAreOnTheWindow() {
        for (int language : {0, 1}) {
            TextPairs::SetLanguageFlag(language);
            Shell shell;
            auto* tools = shell.dlg.findChild<CToolsButton*>();
            QVERIFY(tools);
            QCOMPARE(tools->text(), language ? QStringLiteral("工具") : QStringLiteral("Tools"));
            QCOMPARE(QAccessible::queryAccessibleInterface(tools)->text(QAccessible::Name), tools->text());
            QCOMPARE(tools->focusPolicy(), Qt::StrongFocus);
            const auto entries = tools->menu()->actions();
            QCOMPARE(entries.size(), 8);
            for (QAction* entry : entries) {
                QVERIFY2(!entry->shortcut().isEmpty(), qPrintable(entry->text()));
                const QString words = QString(entry->text()).remove(QStringLiteral("PlotJuggler"));  // a name
                QVERIFY2(language == 0 || !words.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3}"))),
                         qPrintable(entry->text()));
            }
            entries.at(1)->trigger();
            QVERIFY(shell.dlg.findChild<CHealthWindow*>());
            entries.at(3)->trigger();
            QVERIFY(shell.dlg.findChild<CRegisterWindow*>());
        }
        TextPairs::SetLanguageFlag(0);
    }

    // An adapter whose latency timer stays at 16 ms after the open: said once with the fix, in the
    // window's alert strip (read by a screen reader) and the port box's tool tip, however often
    // it is opened.
    void AHighLatencyTimerIsSaidOnce() {
        PtyPeer peer;
        FakeSystem system;
        system.AddUsb("ttyUSB0", peer.Pty().SlavePath(), "ftdi_sio", 0x0403, 0x6001, "A50285BI", 16, "usb-FTDI-if00");
        CVornakDlg dlg;
        dlg.Command().SetPortMap(system.Map());
        dlg.Port().SetSystem(system.Sys(), system.ById());
        dlg.Ctl<QLineEdit>(1007)->setText(QStringLiteral("1"));
        dlg.show();
        for (int round = 0; round < 2; ++round) {
            QTest::mouseClick(dlg.Ctl<QAbstractButton>(1010), Qt::LeftButton);  // open
            QVERIFY(dlg.Command().IsOpen());
            QTest::qWait(100);
            QTest::mouseClick(dlg.Ctl<QAbstractButton>(1010), Qt::LeftButton);  // close
            QVERIFY(!dlg.Command().IsOpen());
        }
        const QString said = dlg.Alerts().Said().join('\n');
        QCOMPARE(said.count(QStringLiteral("latency timer is 16 ms")), 1);
        QVERIFY2(said.contains(QStringLiteral("60-vornak.rules")), qPrintable(said));
        QVERIFY(dlg.Alerts().isVisible());
        QCOMPARE(QAccessible::queryAccessibleInterface(&dlg.Alerts())->text(QAccessible::Description), dlg.Alerts().Said().last());
        QVERIFY(dlg.Port().Tip().contains(QStringLiteral("latency timer is 16 ms")));

        // Down arrow in the port box lists the machine's ports; a choice puts its COM number in.
        auto* portBox = dlg.Ctl<QLineEdit>(1007);
        portBox->clear();
        portBox->setFocus();
        QTest::keyClick(portBox, Qt::Key_Down);
        QCompleter* ports = dlg.Port().Ports();
        QCOMPARE(ports->model()->rowCount(), 1);
        const QString line = ports->model()->index(0, 0).data().toString();
        QVERIFY2(line.contains(QStringLiteral("ttyUSB0 COM1 ftdi_sio")) && line.contains(QStringLiteral("latency timer 16 ms")),
                 qPrintable(line));
        QVERIFY(ports->popup()->isVisible());
        QCOMPARE(ports->completionRole(), int(Qt::UserRole));  // what a choice puts into the box
        QCOMPARE(ports->model()->index(0, 0).data(Qt::UserRole).toString(), QStringLiteral("1"));
    }

    // Bytes reach the receiver of the moment on the UI thread.
    void ReceivedBytesReachTheShownPage() {
        Shell shell;
        auto& dlg = shell.dlg;
        shell.Press(1010);
        QVERIFY(dlg.Command().IsOpen());
        // The main window lists LEN 2 replies only while it is the receiver (during a search):
        // with the Control page as receiver, a ping reply must not be listed.
        shell.peer.Write(ServoPacket::Build(5, 0, {}));
        QTest::qWait(200);
        QCOMPARE(dlg.ServoList().Count(), 0);
        dlg.Port().BeginSearch(&dlg.Search());
        shell.peer.Write(ServoPacket::Build(5, 0, {}));
        QTRY_COMPARE(dlg.ServoList().Count(), 1);
    }
};

// Supplies main(), which creates the application object and runs the private slots as tests. The
// .moc include after it is needed because a Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(ShellTest)
#include "ShellTest.moc"
