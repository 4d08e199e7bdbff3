// SPDX-License-Identifier: GPL-3.0-or-later
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>

#include "BusTasks.h"
#include "CMonitorThread.h"
#include "SimTable.h"

namespace {

using BusTasks::Task;

// The process's own threads by name (our threads carry the program's name; Qt's idle thread pool
// and the test's watchdog are left out).
QStringList Threads() {
    QStringList names;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        QFile comm(QString::fromStdString((entry.path() / "comm").string()));
        if (!comm.open(QIODevice::ReadOnly)) continue;
        const QString name = QString::fromUtf8(comm.readAll()).trimmed();
        if (name != QLatin1String("Thread (pooled)") && name != QLatin1String("QtTest Watchdog")) names << name;
    }
    names.sort();
    return names;
}

}  // namespace

class ExitTest : public QObject {
    Q_OBJECT
private slots:
    // The window closed while a task runs: the program ends at once, leaves no thread of its own
    // running and writes nothing more to the bus; a demo's servos are stopped first, as leaving
    // the page would.
    void ClosingMidTask_data() {
        QTest::addColumn<Task>("task");
        QTest::newRow("search") << Task::kSearch;
        QTest::newRow("search of all rates") << Task::kAllRatesSearch;
        QTest::newRow("firmware upload") << Task::kUpload;
        QTest::newRow("firmware recovery") << Task::kRecovery;
        QTest::newRow("Curve page drawing") << Task::kCurveDrawing;
        QTest::newRow("swing of all servos") << Task::kSwing;
        QTest::newRow("mode demonstration") << Task::kModeDemo;
        QTest::newRow("Version query") << Task::kVersionQuery;
    }
    void ClosingMidTask() {
        QFETCH(Task, task);
        SimShell shell(BusTasks::kServos);
        const QStringList threadsBefore = Threads();
        QTemporaryDir dir;
        QVERIFY(BusTasks::Begin(shell, task, dir));

        QElapsedTimer closing;
        closing.start();
        shell.dlg->accept();  // the exit button
        shell.dlg.reset();
        qInfo("closed in %lld ms", static_cast<long long>(closing.elapsed()));
        // The window's standing thread (the servos' health's packet monitor) ends with it too.
        QStringList expected = threadsBefore;
        QCOMPARE(expected.removeAll(QString::fromUtf8(CMonitorThread::kThreadName)), 1);
        QCOMPARE(Threads().join(", "), expected.join(", "));
        SimShell::Run(SimShell::kSettleMs);  // the last bytes written cross the wire
        const size_t sent = shell.Sent().size();
        SimShell::Run(SimShell::kSettleMs);
        QCOMPARE(shell.Sent().size(), sent);
        if (task == Task::kModeDemo) {
            for (uint8_t motor : {3, 4}) QCOMPARE(SimTable::Get16(shell.bus->Registers(motor).value(), 32), 0);
            for (uint8_t servo : {1, 2}) QCOMPARE(SimTable::Get16(shell.bus->Registers(servo).value(), 30), 512);
        }
    }
};

QTEST_MAIN(ExitTest)
#include "ExitTest.moc"
