// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "../firmware/UploadSupport.h"
#include "CAlertBanner.h"
#include "CComposerTab.h"
#include "CHealthWindow.h"
#include "CMonitorModel.h"
#include "CMonitorWindow.h"
#include "CMotionPlot.h"
#include "CMotionFileBox.h"
#include "CMotionWindow.h"
#include "CPlotStreamWindow.h"
#include "CPoseTable.h"
#include "ServoPacket.h"
#include "SimHandPath.h"
#include "UdpListener.h"
#include "CServoListCtrl.h"
#include "CToolWindows.h"
#include "CVornakDlg.h"
#include "FileDialogAnswer.h"
#include "ModalCatcher.h"
#include "SimShell.h"

namespace {

// The decoded column of every row shown.
QStringList Decoded(CMonitorModel& model) {
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.data(model.index(row, CMonitorModel::kDecoded), Qt::DisplayRole).toString();
    return texts;
}

// The SYNC WRITEs the program has written so far.
int SyncWrites(SimShell& shell) {
    int n = 0;
    for (const SimTraceEntry& entry : shell.bus->Trace().Entries())
        n += !entry.fromServos && entry.bytes.size() > 4 && entry.bytes[4] == ServoPacket::kSyncWrite;
    return n;
}

int CountStarting(const QStringList& texts, const QString& start) {
    return static_cast<int>(std::count_if(texts.begin(), texts.end(), [&](const QString& text) { return text.startsWith(start); }));
}

// Opens the monitor by its key, as a user does from the main window.
CMonitorWindow* OpenMonitor(SimShell& shell) {
    shell.dlg->activateWindow();
    if (!QTest::qWaitForWindowActive(shell.dlg.get())) return nullptr;
    QTest::keyClick(shell.dlg.get(), Qt::Key_M, Qt::ControlModifier);
    auto* monitor = shell.dlg->findChild<CMonitorWindow*>();
    return monitor && QTest::qWaitForWindowActive(monitor) ? monitor : nullptr;
}

}  // namespace

class MonitorWindowTest : public QObject {
    Q_OBJECT
private slots:
    // A search and the Control page's poll appear decoded, both ways, replies with their time.
    void SearchAndPollAppearDecoded() {
        SimShell shell({"1@1000000", "2@1000000"});
        CMonitorWindow* monitor = OpenMonitor(shell);
        QVERIFY(monitor);
        QCOMPARE(shell.dlg->SystemMenu()->actions().value(0)->text(), QStringLiteral("Packet monitor"));
        shell.SearchAndShowControlPage();
        CMonitorModel& model = monitor->Model();
        QVERIFY(SimShell::RunUntil([&] { return CountStarting(Decoded(model), "reply ID 1 to READ: ") >= 3; }, 5000));
        const QStringList texts = Decoded(model);
        QCOMPARE(CountStarting(texts, "PING ID "), 254);
        // Each answer decoded once; it names its request and its time after it when it came within
        // the window (a loaded machine may read it later: then the request counts as a time-out
        // and the answer stands alone).
        for (const int id : {1, 2}) {
            const QRegularExpression answer(QStringLiteral("^reply ID %1( to PING)?; no error; checksum OK").arg(id));
            QVERIFY2(texts.filter(answer).size() == 1, qPrintable(texts.filter(QStringLiteral("reply ID %1").arg(id)).join(" | ")));
        }
        QVERIFY(CountStarting(texts, "READ ID 1: ") >= 3);
        const int reply = static_cast<int>(texts.indexOf(QRegularExpression("^reply ID 1 to READ: .* ms$")));
        QVERIFY(reply >= 0);
        QCOMPARE(model.data(model.index(reply, CMonitorModel::kDirection), Qt::DisplayRole).toString(), QStringLiteral("in"));
        QCOMPARE(model.data(model.index(reply, CMonitorModel::kBaud), Qt::DisplayRole).toInt(), 1000000);
        QVERIFY(model.data(model.index(reply, CMonitorModel::kTime), Qt::ToolTipRole).toString().endsWith('Z'));
        // The statistics tab counts the same.
        monitor->findChild<QTabWidget*>()->setCurrentIndex(1);
        auto* perId = monitor->findChild<QTableWidget*>(QString(), Qt::FindChildrenRecursively);
        QVERIFY(SimShell::RunUntil([&] { return perId->rowCount() >= 3; }, 2000));
        QCOMPARE(perId->accessibleName(), QStringLiteral("Statistics per ID"));
    }

    // Filtered to one servo while it runs, and the rows shown saved as CSV: the file reads back
    // as the table shows them. Saving as .txt gives the aligned text lines.
    void FilterToOneServoAndSaveTheTrace() {
        SimShell shell({"1@1000000", "2@1000000"});
        CMonitorWindow* monitor = OpenMonitor(shell);
        QVERIFY(monitor);
        shell.SearchAndShowControlPage();
        CMonitorModel& model = monitor->Model();
        QVERIFY(SimShell::RunUntil([&] { return CountStarting(Decoded(model), "reply ID 1 to READ: ") >= 2; }, 5000));

        QTest::keyClick(monitor, Qt::Key_I, Qt::AltModifier);
        auto* idFilter = monitor->findChild<QSpinBox*>();
        QVERIFY(idFilter->hasFocus());
        idFilter->selectAll();
        QTest::keyClicks(idFilter, "2");
        QCOMPARE(idFilter->value(), 2);
        const QStringList shown = Decoded(model);
        QVERIFY(!shown.isEmpty());
        for (const QString& text : shown) QVERIFY2(text.contains("ID 2"), qPrintable(text));
        QVERIFY(model.Held() > static_cast<size_t>(model.rowCount()));

        const QString path = QDir::temp().filePath(QStringLiteral("vornak-monitor-%1.csv").arg(QCoreApplication::applicationPid()));
        {
            FileDialogAnswer answer(path);
            QTest::keyClick(monitor, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(answer.Answered(), 1);
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        file.remove();
        QCOMPARE(lines.value(0), QStringLiteral("time_ms,wall_clock,direction,baud,hex,decoded"));
        QCOMPARE(lines.size(), shown.size() + 1);
        for (int row = 0; row < shown.size(); ++row) {
            const QString& line = lines[row + 1];
            QVERIFY2(line.contains(model.data(model.index(row, CMonitorModel::kBytes), Qt::DisplayRole).toString()),
                     qPrintable(line));
            QVERIFY2(line.endsWith(shown[row]) || line.endsWith(shown[row] + '"'), qPrintable(line));
        }

        QString error;
        const QString text = QDir::temp().filePath(QStringLiteral("vornak-monitor-%1.txt").arg(QCoreApplication::applicationPid()));
        QVERIFY(monitor->Save(text, false, &error));
        QFile textFile(text);
        QVERIFY(textFile.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(textFile.readAll()).count('\n'), static_cast<qsizetype>(model.Held()));
        textFile.remove();
        QVERIFY(!monitor->Save(QStringLiteral("/nonexistent-dir/trace.csv"), false, &error));
        QVERIFY(!error.isEmpty());
    }

    // The composer beside the Control page's poll: the packet shown byte for byte as it is typed,
    // one it cannot make refused with the reason, a READ sent with Return and its answer paired
    // in the table, and an ID write asked first: No sends nothing, Yes moves the servo.
    void ComposedPacketsGoOutAndTheirAnswersArePaired() {
        SimShell shell({"1@1000000", "2@1000000"});
        CMonitorWindow* monitor = OpenMonitor(shell);
        QVERIFY(monitor);
        shell.SearchAndShowControlPage();
        QTest::keyClick(monitor, Qt::Key_M, Qt::AltModifier);
        CComposerTab& composer = monitor->Composer();
        QVERIFY(composer.isVisible());
        auto* id = composer.findChild<QSpinBox*>();
        auto* instruction = composer.findChild<QComboBox*>();
        auto* parameters = composer.findChild<QLineEdit*>();
        auto* send = composer.findChild<QPushButton*>();
        const auto fill = [&](int servo, const char* name, const char* words) {
            QTest::keyClick(monitor, Qt::Key_O, Qt::AltModifier);
            id->selectAll();
            QTest::keyClicks(id, QString::number(servo));
            instruction->setCurrentIndex(instruction->findText(QString::fromLatin1(name)));
            QTest::keyClick(monitor, Qt::Key_A, Qt::AltModifier);
            parameters->selectAll();
            QTest::keyClick(parameters, Qt::Key_Delete);
            QTest::keyClicks(parameters, QString::fromLatin1(words));
        };
        struct Case {
            int id;
            const char* instruction;
            const char* parameters;
            const char* packet;  // the start of what is shown: its bytes, or why there are none
        };
        const Case cases[] = {
            {1, "PING", "", "FF FF 01 02 01 FB  PING ID 1"},
            {2, "READ", "present_position present_temperature", "FF FF 02 04 02 24 08 CB  READ ID 2: "},
            {1, "WRITE", "goal_position=512 moving_speed=300", "FF FF 01 07 03 1E 00 02 2C 01 A7  WRITE ID 1: "},
            {2, "WRITE", "03 05", "FF FF 02 04 03 03 05 EE  WRITE ID 2: "},
            {1, "WRITE", "goal_position", "goal_position: a WRITE gives each register a value"},
            {1, "READ", "goal_position 1E", "give the parameters by register names or as hexadecimal bytes"},
        };
        for (const Case& c : cases) {
            fill(c.id, c.instruction, c.parameters);
            QVERIFY2(composer.Packet().startsWith(QString::fromLatin1(c.packet)), qPrintable(composer.Packet()));
            QCOMPARE(send->isEnabled(), QString::fromLatin1(c.packet).startsWith("FF FF"));
        }

        fill(2, "READ", "present_position present_temperature");
        CMonitorModel& model = monitor->Model();
        SimShell::Run(200);  // the search's rows are in
        const QString request = QStringLiteral("READ ID 2: 8 bytes from present_position"),
                      reply = QStringLiteral("reply ID 2 to READ: present_position");
        const int requests = CountStarting(Decoded(model), request), replies = CountStarting(Decoded(model), reply);
        QTest::keyClick(parameters, Qt::Key_Return);
        QVERIFY(SimShell::RunUntil([&] { return CountStarting(Decoded(model), reply) == replies + 1; }, 3000));
        QCOMPARE(CountStarting(Decoded(model), request), requests + 1);

        fill(2, "WRITE", "id=5");
        {
            QuestionAnswer no(QMessageBox::No);
            QVERIFY(!composer.Send());
            QCOMPARE(no.Texts().size(), 1);
        }
        SimShell::Run(300);
        QCOMPARE(CountStarting(Decoded(model), "WRITE ID 2"), 0);
        QVERIFY(shell.bus->Registers(2));
        {
            QuestionAnswer yes(QMessageBox::Yes);
            QVERIFY(composer.Send());
        }
        QVERIFY(SimShell::RunUntil([&] { return shell.bus->Registers(5).has_value(); }, 3000));
        QVERIFY(!shell.bus->Registers(2));
    }

    // Paused, the table stays as it is while the poll goes on; on resume every row that came
    // meanwhile is there, in order.
    void PauseKeepsWhatArrivesMeanwhile() {
        SimShell shell({"1@1000000"});
        CMonitorWindow* monitor = OpenMonitor(shell);
        QVERIFY(monitor);
        shell.SearchAndShowControlPage();
        CMonitorModel& model = monitor->Model();
        QVERIFY(SimShell::RunUntil([&] { return model.Held() > 0; }, 5000));
        QTest::keyClick(monitor, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(monitor->Paused());
        const size_t held = model.Held();
        const size_t polls = static_cast<size_t>(CountStarting(Decoded(model), "READ ID 1: "));
        SimShell::Run(1000);
        QCOMPARE(model.Held(), held);
        auto* status = monitor->findChild<QLabel*>(QStringLiteral("status"));
        QVERIFY2(status->text().contains("paused"), qPrintable(status->text()));
        QTest::keyClick(monitor, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(!monitor->Paused());
        const QStringList texts = Decoded(model);
        QVERIFY(static_cast<size_t>(CountStarting(texts, "READ ID 1: ")) >= polls + 5);  // a poll every 100 ms or so
        // In order: rows held during the pause follow the ones before it. (A request the writer
        // told late stands before its reply, a few ms later than it: allowed.)
        for (int row = 1; row < model.rowCount(); ++row) {
            const double before = model.data(model.index(row - 1, CMonitorModel::kTime), Qt::DisplayRole).toDouble();
            const double now = model.data(model.index(row, CMonitorModel::kTime), Qt::DisplayRole).toDouble();
            QVERIFY2(now > before - 100, qPrintable(QStringLiteral("row %1: %2 ms after %3 ms").arg(row).arg(now).arg(before)));
        }
        QTest::keyClick(monitor, Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(model.Held(), size_t(0));
    }

    // A boot-loader restart and an upload: the BOOT packet, the boot loader's control bytes and
    // every XMODEM block with its number and CRC checked, each acknowledged.
    void UploadAppearsBlockByBlock() {
        SimShell shell({"1@1000000"});
        CMonitorWindow* monitor = OpenMonitor(shell);
        QVERIFY(monitor);
        auto& dlg = *shell.dlg;
        dlg.SwitchPage(CVornakDlg::kDownload);
        CDDload* page = UploadSupport::DownloadPage(dlg);
        page->Ctl<QLineEdit>(1037)->setText(QStringLiteral("1"));
        QTest::mouseClick(page->Ctl<QAbstractButton>(1041), Qt::LeftButton);
        QVERIFY(SimShell::RunUntil([page] { return page->LogText() == "C"; }, 10000));
        const QString sample = QStringLiteral(VORNAK_SOURCE_DIR "/firmware/samples/talvin_3.0.bin");
        const int blocks = static_cast<int>((UploadSupport::ReadFile(sample).size() + 127) / 128);
        QVERIFY(UploadSupport::Upgrade(dlg, sample, 1, 30000));
        CMonitorModel& model = monitor->Model();
        QVERIFY(SimShell::RunUntil([&] { return CountStarting(Decoded(model), "XMODEM block ") == blocks; }, 3000));
        const QStringList texts = Decoded(model);
        QCOMPARE(CountStarting(texts, "BOOT ID 1; checksum OK"), 1);
        for (int block = 1; block <= blocks; ++block)
            QCOMPARE(texts.count(QStringLiteral("XMODEM block %1, CRC OK").arg(block)), qsizetype(1));
        QCOMPARE(texts.filter(QRegularExpression("^ACK")).size(), blocks + 1);  // and the EOT's
    }

    // Closed and opened again, and the main window closed while the monitor is open and a
    // search runs: the tap goes with the window that set it.
    void ClosedAndReopenedThenMainWindowClosedMidSearch() {
        SimShell shell({"1@1000000"});
        CMonitorWindow* monitor = OpenMonitor(shell);
        QVERIFY(monitor);
        QTest::keyClick(monitor, Qt::Key_Escape);
        QTRY_VERIFY(!shell.dlg->findChild<CMonitorWindow*>());
        monitor = OpenMonitor(shell);
        QVERIFY(monitor);
        shell.dlg->Ctl<QCheckBox>(1031)->setChecked(false);
        shell.Press(1011);
        QVERIFY(SimShell::RunUntil([&] { return monitor->Model().Held() > 20; }, 5000));
        shell.dlg.reset();
    }

    // The servos' health from what the search and the Control page read, with no traffic of its
    // own: a servo with a standing overheating alarm is listed first and said once in the
    // window's alert strip, a voltage below the limit the user sets is said once more, the packet monitor opened meanwhile sees
    // the line too, and the table is saved.
    void HealthShowsWhatTheLineCarried() {
        SimShell shell({"1@1000000", "2@1000000:alarm=0x04"});
        shell.SearchAndShowControlPage();  // the pings answered, then servo 1 polled
        auto alerts = [&] { return shell.dlg->Alerts().Said().join('\n'); };
        QVERIFY2(SimShell::RunUntil([&] { return alerts().contains("ID 2 reports"); }, 3000), qPrintable(alerts()));
        QVERIFY(!alerts().contains("ID 1"));

        CHealthWindow* health = shell.dlg->Tools().OpenHealth();
        QTableWidget* table = health->Table();
        QVERIFY(SimShell::RunUntil([&] { return table->rowCount() == 2; }, 3000));
        QCOMPARE(table->item(0, CHealthWindow::kId)->text(), QStringLiteral("2"));
        QCOMPARE(table->item(0, CHealthWindow::kState)->text(), QStringLiteral("alarm now"));
        QCOMPARE(table->item(1, CHealthWindow::kState)->text(), QStringLiteral("healthy"));

        QSpinBox* lowest = nullptr;
        for (QSpinBox* box : health->findChildren<QSpinBox*>())
            if (box->accessibleName().startsWith("below")) lowest = box;
        QVERIFY(lowest);
        lowest->setValue(lowest->maximum());  // 25.0 V: servo 1's polled voltage is below it
        QVERIFY2(SimShell::RunUntil([&] { return alerts().contains("ID 1: voltage"); }, 3000), qPrintable(alerts()));
        QCOMPARE(alerts().count("ID 2 reports"), 1);
        QVERIFY(shell.dlg->Alerts().isVisible());

        CMonitorWindow* monitor = shell.dlg->Tools().OpenMonitor();
        QVERIFY(SimShell::RunUntil([&] { return CountStarting(Decoded(monitor->Model()), "READ ID 1: ") > 0; }, 3000));

        QTemporaryDir dir;
        const QString path = dir.filePath("health.csv");
        QVERIFY(health->Save(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).trimmed().split('\n');
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines.at(1).startsWith("2,"), qPrintable(lines.at(1)));
        QVERIFY(health->Status().contains(path));
        shell.dlg.reset();  // the main window closes with the health and the monitor open
    }

    // Motions by hand, as a user makes them beside the Control page's poll: two servos moved by
    // hand are recorded until Stop (torque off, asked first), a pose is captured and its move time
    // edited, the recording plays and stops with nothing after the stop, the motion goes to a file
    // and back and onto other IDs, and the window closes mid-play.
    void MotionsRecordedByHandPlayedAndStopped() {
        SimShell shell({"1@1000000", "2@1000000"});
        shell.SearchAndShowControlPage();
        shell.bus->SetHand(1, SimHandPath::Triangle(200, 1000));
        shell.bus->SetHand(2, SimHandPath::Sine(100, 800));
        CMotionWindow* window = shell.dlg->Tools().OpenMotions();
        QCOMPARE(window->ServoChoice()->count(), 2);
        window->Choose({1, 2});
        const auto idle = [&] { return !window->Busy(); };
        {
            QuestionAnswer no(QMessageBox::No);
            window->Record();
            QVERIFY(!window->Busy());
            QCOMPARE(no.Texts().size(), 1);
        }
        {
            QuestionAnswer yes(QMessageBox::Yes);
            window->Record();
            QVERIFY(SimShell::RunUntil([&] { return window->Busy() && window->Plot()->Present().size() > 20; }, 3000));
            SimShell::Run(1200);
            window->Stop();
            QVERIFY(SimShell::RunUntil(idle, 3000));
        }
        QVERIFY2(window->Status().startsWith("Recorded"), qPrintable(window->Status()));
        const Motion recorded = window->CurrentMotion();
        QCOMPARE(recorded.ids, (std::vector<uint8_t>{1, 2}));
        QVERIFY2(recorded.samples.size() > 20, qPrintable(window->Status()));
        const auto [low, high] = std::minmax_element(recorded.samples.begin(), recorded.samples.end(),
                                                     [](const MotionSample& a, const MotionSample& b) {
                                                         return a.positions[0] < b.positions[0];
                                                     });
        QVERIFY2(high->positions[0] - low->positions[0] > 200, "the hand's path was recorded");
        QCOMPARE((*shell.bus->Registers(1))[ControlTable::kTorqueEnable], 0);

        window->CapturePose();
        QVERIFY(SimShell::RunUntil([&] { return idle() && window->Poses()->rowCount() == 1; }, 3000));
        QTableWidgetItem* move = window->Poses()->item(0, CPoseTable::kMoveMs);
        move->setText("500");
        QCOMPARE(window->CurrentMotion().poses[0].moveMs, 500);
        move->setText("5");  // too short: refused, the cell shows what is kept
        QCOMPARE(window->CurrentMotion().poses[0].moveMs, 500);
        QCOMPARE(move->text(), QStringLiteral("500"));
        QVERIFY(!window->Status().isEmpty());

        shell.bus->SetHand(1, std::nullopt);
        shell.bus->SetHand(2, std::nullopt);
        {
            QuestionAnswer yes(QMessageBox::Yes);
            window->Play(false);
            QVERIFY2(SimShell::RunUntil([&] { return window->Plot()->Goal().size() > 10; }, 5000), qPrintable(window->Status()));
            window->Stop();
            QVERIFY(SimShell::RunUntil(idle, 3000));
        }
        QVERIFY2(window->Status().startsWith("Stopped after"), qPrintable(window->Status()));
        const int writes = SyncWrites(shell);
        SimShell::Run(500);
        QCOMPARE(SyncWrites(shell), writes);  // nothing of the playback after its stop

        QTemporaryDir dir;
        const QString path = dir.filePath("motion.json");
        QVERIFY(window->Files().Save(path));
        QVERIFY(window->Files().MapIds("1=2, 2=1"));
        QCOMPARE(window->CurrentMotion().ids, (std::vector<uint8_t>{2, 1}));
        QVERIFY(!window->Files().MapIds("1=x"));
        QVERIFY(window->Files().Open(path));
        QCOMPARE(window->CurrentMotion().samples.size(), recorded.samples.size());
        QCOMPARE(window->CurrentMotion().ids, recorded.ids);
        QVERIFY(!window->Files().Open(dir.path()));  // a folder: refused with its reason
        QVERIFY2(window->Status().contains(dir.path()), qPrintable(window->Status()));

        {
            QuestionAnswer yes(QMessageBox::Yes);
            window->Play(true);
            QVERIFY(SimShell::RunUntil([&] { return SyncWrites(shell) > writes; }, 5000));
        }
        window->close();  // deleted mid-play
        SimShell::Run(100);
        const int atClose = SyncWrites(shell);
        SimShell::Run(500);
        QCOMPARE(SyncWrites(shell), atClose);
        QVERIFY(shell.dlg->Tools().OpenMotions()->ServoChoice()->count() == 2);
    }

    // Live data to PlotJuggler: off sends nothing; on, the Control page's polls reach a listener
    // as PlotJugglerJSON messages; off again, nothing more.
    void PlotStreamSendsWhatTheLineCarries() {
        SimShell shell({"1@1000000"});
        UdpListener listener;
        QVERIFY(listener.Bound());
        CPlotStreamWindow* stream = shell.dlg->Tools().OpenPlotStream();
        stream->Target()->setText(QString::fromStdString(listener.Target()));
        shell.SearchAndShowControlPage();
        SimShell::Run(300);
        QVERIFY(!listener.Receive(0));  // off: nothing
        QVERIFY(stream->Start());
        QVERIFY(SimShell::RunUntil([&] { return stream->Sent() >= 3; }, 3000));
        const auto message = listener.Receive(1000);
        QVERIFY(message);
        QVERIFY2(message->find("\"timestamp\"") != std::string::npos && message->find("\"servo_1\"") != std::string::npos,
                 message->c_str());
        stream->Stop();
        while (listener.Receive(100)) {
        }
        SimShell::Run(300);
        QVERIFY(!listener.Receive(0));
        stream->Target()->setText("no port");
        QVERIFY(!stream->Start());
        QVERIFY(!stream->IsOn());
    }
};

QTEST_MAIN(MonitorWindowTest)
#include "MonitorWindowTest.moc"
