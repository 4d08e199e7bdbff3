// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "BootLoader.h"
#include "CPage.h"
#include "CServoCmd.h"
#include "CServoListCtrl.h"
#include "ModalCatcher.h"
#include "ServoPacket.h"
#include "SimFirmwareImage.h"
#include "SimTable.h"
#include "UploadSupport.h"

using namespace UploadSupport;

namespace {

// What the program put on the wire since the trace was last cleared.
struct Wire {
    std::vector<Bytes> blocks;
    int requests = 0;
    int eots = 0;
    bool endsWithEot = false;

    Bytes Data() const {
        Bytes data;
        for (const Bytes& block : blocks) data.insert(data.end(), block.begin() + 3, block.begin() + 131);
        return data;
    }
    QList<int> Numbers() const {
        QList<int> numbers;
        for (const Bytes& block : blocks) {
            numbers << block[1];
            if (block[2] != 255 - block[1]) numbers << -1;  // a wrong complement shows in the list
        }
        return numbers;
    }
};

// The main window on a simulated bus, showing the Download page.
struct Loader {
    explicit Loader(const std::string& servo = "1@1000000") : shell({servo}), dlg(*shell.dlg), page(DownloadPage(dlg)) {
        dlg.SwitchPage(CVornakDlg::kDownload);
    }

    void Restart(const QString& idBox) {
        page->Ctl<QLineEdit>(1037)->setText(idBox);
        QTest::mouseClick(page->Ctl<QAbstractButton>(1041), Qt::LeftButton);
    }
    // Restarts servo 1 into its boot loader, which answers the page's request byte.
    bool EnterBootLoader() {
        Restart(QStringLiteral("1"));
        bool ready = SimShell::RunUntil([this] { return page->LogText() == "C"; }, 10000);
        shell.bus->Trace().Clear();
        return ready;
    }
    QString File(const Bytes& data) {
        QString path = dir.filePath(QStringLiteral("image.bin"));
        WriteFile(path, data);
        return path;
    }
    Wire Sent() const {
        Wire wire;
        for (const auto& entry : shell.bus->Trace().Entries()) {
            if (entry.fromServos) continue;
            const Bytes& bytes = entry.bytes;
            if (bytes.size() == 133 && bytes[0] == CUploadTask::kSoh) wire.blocks.push_back(bytes);
            wire.requests += bytes == Bytes{CUploadTask::kRequest};
            wire.eots += bytes == Bytes{CUploadTask::kEot};
            wire.endsWithEot = bytes == Bytes{CUploadTask::kEot};
        }
        return wire;
    }
    // Lets the last bytes cross the wire.
    static void Settle() { SimShell::Run(SimShell::kSettleMs); }
    QProgressBar* Bar() const { return page->Ctl<QProgressBar>(1036); }
    bool Failed() const { return page->LogText().find(FailureText()) != std::string::npos; }

    // The main window's control of that number, not a page's.
    QWidget* MainWindowControl(int id) const {
        for (QWidget* control : dlg.findChildren<QWidget*>(QStringLiteral("c%1").arg(id))) {
            QWidget* up = control->parentWidget();
            while (up && !qobject_cast<CPage*>(up)) up = up->parentWidget();
            if (!up) return control;
        }
        return nullptr;
    }
    // The page's buttons and the main window's page, port, clear and search buttons.
    std::vector<QWidget*> LockedButtons() const {
        std::vector<QWidget*> buttons;
        for (int id : {1041, 1018, 1019, 1020, 1017}) buttons.push_back(page->Ctl<QWidget>(id));
        for (int id : {1012, 1013, 1014, 1015, 1016, 1018, 1020, 1010, 1017, 1011})
            buttons.push_back(MainWindowControl(id));
        return buttons;
    }
    bool ButtonsEnabled(bool enabled) const {
        auto buttons = LockedButtons();
        return std::all_of(buttons.begin(), buttons.end(), [enabled](QWidget* w) { return w && w->isEnabled() == enabled; });
    }

    SimShell shell;
    CVornakDlg& dlg;
    CDDload* page;
    QTemporaryDir dir;
};

}  // namespace

class UploadTest : public QObject {
    Q_OBJECT
private slots:
    // Restart, then upgrade: the servo keeps the image and comes back with its version.
    void SampleImageThroughTheButtons() {
        const QString sample = QStringLiteral(VORNAK_SOURCE_DIR "/firmware/samples/talvin_3.0.bin");
        const Bytes image = ReadFile(sample);
        auto header = SimFirmwareImage::Parse(image);
        QVERIFY(header);
        Loader loader;
        QVERIFY(loader.EnterBootLoader());

        CDDload* page = loader.page;
        page->Ctl<QLineEdit>(1034)->setText(sample);
        QTest::mouseClick(page->Ctl<QAbstractButton>(1018), Qt::LeftButton);
        QVERIFY(page->Uploading());
        QVERIFY(loader.ButtonsEnabled(false));
        QVERIFY(SimShell::RunUntil([page] { return !page->Uploading(); }, 30000));
        QVERIFY(loader.ButtonsEnabled(true));
        Loader::Settle();

        QCOMPARE(loader.shell.bus->KeptImage(1).value_or(Bytes{}), SentData(image));
        QCOMPARE(loader.shell.bus->InBootLoader(1).value_or(true), false);
        auto table = loader.shell.bus->Registers(1);
        QCOMPARE((*table)[1], header->model);
        QCOMPARE((*table)[2], header->firmware);
        QCOMPARE(loader.Bar()->maximum(), int(image.size() / 128));
        QCOMPARE(loader.Bar()->value(), loader.Bar()->maximum());
        QVERIFY(!loader.Failed());
    }

    // A servo whose application does not start answers nothing at its rate. Recover, used twice:
    // cancelled, nothing more goes out and the port is closed again as it was; then the servo
    // switched off and on while the requests go out: its boot loader answers and the upload runs.
    void BrokenServoRecovered() {
        const QString sample = QStringLiteral(VORNAK_SOURCE_DIR "/firmware/samples/talvin_3.0.bin");
        const Bytes image = ReadFile(sample);
        Loader loader("1@1000000:broken=1");
        CDDload* page = loader.page;
        CServoCmd& cmd = loader.dlg.Command();
        auto* recover = page->findChild<QPushButton*>(QStringLiteral("recover"));
        QVERIFY(recover);
        page->Ctl<QLineEdit>(1034)->setText(sample);

        QTest::mouseClick(recover, Qt::LeftButton);
        QVERIFY(page->Recovering());
        QVERIFY(cmd.IsOpen());
        QCOMPARE(cmd.BaudRate(), uint32_t(BootLoader::kRate));
        QVERIFY(SimShell::RunUntil([&] { return recover->text().startsWith("Cancel (") && loader.Sent().requests >= 3; }, 5000));
        QVERIFY(loader.ButtonsEnabled(false));
        QVERIFY(recover->isEnabled());
        QTest::mouseClick(recover, Qt::LeftButton);
        QVERIFY(!page->Recovering());
        QVERIFY(page->LogText().find("Recovery cancelled.") != std::string::npos);
        QCOMPARE(recover->text(), QStringLiteral("Recover"));
        QVERIFY(loader.ButtonsEnabled(true));
        QVERIFY(!cmd.IsOpen());
        loader.shell.bus->Trace().Clear();
        Loader::Settle();
        QCOMPARE(loader.Sent().requests, 0);

        QTest::mouseClick(recover, Qt::LeftButton);
        QVERIFY(SimShell::RunUntil([&] { return loader.Sent().requests >= 2; }, 5000));
        QVERIFY(loader.shell.bus->PowerCycle(1));
        QVERIFY(SimShell::RunUntil([page] { return !page->Uploading(); }, 30000));
        QVERIFY2(page->LogText().find("The boot loader answered after") != std::string::npos, page->LogText().c_str());
        QVERIFY2(page->LogText().find("Upload succeeded.") != std::string::npos, page->LogText().c_str());
        Loader::Settle();
        QCOMPARE(loader.shell.bus->KeptImage(1).value_or(Bytes{}), SentData(image));
        QCOMPARE(loader.shell.bus->InBootLoader(1).value_or(true), false);
        QVERIFY(loader.ButtonsEnabled(true));
    }

    // "Back up settings first": Restart saves the servo's settings to a file, the upload goes
    // through, and "Restore settings" puts back what the new firmware changed and says so.
    void SettingsBackedUpAroundTheUpload() {
        QStandardPaths::setTestModeEnabled(true);
        const QString sample = QStringLiteral(VORNAK_SOURCE_DIR "/firmware/samples/talvin_3.0.bin");
        Loader loader;
        CDDload* page = loader.page;
        QPushButton* restore = nullptr;
        for (auto* button : page->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("Restore settings")) restore = button;
        QVERIFY(restore && !restore->isEnabled());
        for (auto* box : page->findChildren<QCheckBox*>())
            if (box->text() == QStringLiteral("Back up settings first")) box->setChecked(true);
        const auto table = *loader.shell.bus->Registers(1);
        const int torque = SimTable::Get16(table, ControlTable::kMaxTorque);

        loader.Restart(QStringLiteral("1"));
        QVERIFY(SimShell::RunUntil([page] { return page->LogText().ends_with("C"); }, 10000));
        const std::string log = page->LogText();
        QVERIFY2(log.rfind("Settings backed up to ", 0) == 0, log.c_str());
        const QString path = QString::fromStdString(log.substr(22, log.find('\n') - 22));
        QVERIFY2(QFile::exists(path), qPrintable(path));

        QVERIFY(Upgrade(loader.dlg, sample, 10, 30000));
        QVERIFY(!loader.Failed());
        QVERIFY(restore->isEnabled());
        Loader::Settle();
        // The new firmware's own value (set at the servo's rate; the port goes back to the boot
        // loader's, where the upload left it).
        CServoCmd& cmd = loader.dlg.Command();
        const uint32_t uploadRate = cmd.BaudRate();
        auto reopen = [&cmd](uint32_t rate) {
            cmd.Close();
            cmd.SetBaudRate(rate);
            return cmd.Open(SimShell::kPort) == 1;
        };
        QVERIFY(reopen(1000000));
        cmd.SendPacket(1, ServoPacket::kWrite, {ControlTable::kMaxTorque, 100, 0});
        QVERIFY(SimShell::RunUntil([&] { return SimTable::Get16(*loader.shell.bus->Registers(1), ControlTable::kMaxTorque) == 100; }, 3000));
        QVERIFY(reopen(uploadRate));

        QTest::mouseClick(restore, Qt::LeftButton);
        QVERIFY(SimShell::RunUntil([page] { return page->LogText().find("Settings restored") != std::string::npos; }, 5000));
        QVERIFY2(page->LogText().find("The new firmware had changed: max_torque 100 -> " + std::to_string(torque)) !=
                     std::string::npos,
                 page->LogText().c_str());
        QCOMPARE(int(SimTable::Get16(*loader.shell.bus->Registers(1), ControlTable::kMaxTorque)), torque);
        QCOMPARE(int((*loader.shell.bus->Registers(1))[ControlTable::kFirmwareVersion]), 30);
        QVERIFY(!restore->isEnabled());
        QFile::remove(path);
    }

    // An adapter that hears its own transmission: the echo of each block (ACK bytes in it
    // included) is not the boot loader's answer; the upload goes through and is confirmed.
    void UploadOverAnEchoingBus() {
        Loader loader;
        loader.shell.bus->SetEcho(true);
        QVERIFY(loader.EnterBootLoader());
        Bytes file = Pattern(3 * 128);
        file[10] = CUploadTask::kAck;
        QVERIFY(Upgrade(loader.dlg, loader.File(file), 50, 20000));
        Loader::Settle();
        QCOMPARE(loader.shell.bus->KeptImage(1).value_or(Bytes{}), file);
        QVERIFY(!loader.Failed());
        QVERIFY(loader.page->ShownLog().contains(QStringLiteral("3 of 3, end confirmed. Upload succeeded.")));
    }

    void BlockLayout_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<bool>("fullBar");
        QTest::newRow("128 bytes: one block") << 128 << QList<int>{1} << true;
        QTest::newRow("129 bytes: the last byte and leftovers") << 129 << QList<int>{1, 2} << true;
    }
    void BlockLayout() {
        QFETCH(int, length);
        QFETCH(QList<int>, numbers);
        QFETCH(bool, fullBar);
        Loader loader;
        QVERIFY(loader.EnterBootLoader());
        const Bytes file = Pattern(static_cast<size_t>(length));
        QVERIFY(Upgrade(loader.dlg, loader.File(file), 50, 10000));
        Loader::Settle();

        Wire wire = loader.Sent();
        QCOMPARE(wire.Numbers(), numbers);
        QCOMPARE(wire.Data(), SentData(file));
        QCOMPARE(wire.eots, 1);
        QVERIFY(wire.endsWithEot);
        QCOMPARE(loader.shell.bus->KeptImage(1).value_or(Bytes{}), SentData(file));  // the CRCs were good
        QCOMPARE(loader.Bar()->value(), fullBar ? loader.Bar()->maximum() : loader.Bar()->minimum());
        QCOMPARE(loader.Bar()->maximum(), 1);
        QVERIFY(!loader.Failed());
        const QString done = QStringLiteral("Blocks acknowledged: %1 of %1, end confirmed. Upload succeeded.").arg(numbers.size());
        QVERIFY2(loader.page->ShownLog().contains(done), qPrintable(loader.page->ShownLog()));
    }

    // The image is read whole at "Upgrade": what happens to the file afterwards changes nothing.
    void FileShrinkingDuringTheUploadChangesNothing() {
        Loader loader;
        QVERIFY(loader.EnterBootLoader());
        const Bytes file = Pattern(4 * 128);
        const QString path = loader.File(file);
        loader.page->Ctl<QLineEdit>(1034)->setText(path);
        QTest::mouseClick(loader.page->Ctl<QAbstractButton>(1018), Qt::LeftButton);
        QVERIFY(SimShell::RunUntil([&] { return loader.Sent().blocks.size() >= 1; }, 10000));
        QFile(path).resize(10);  // a build rewriting it, a stick pulled
        QVERIFY(SimShell::RunUntil([&] { return !loader.page->Uploading(); }, 20000));
        Loader::Settle();
        QCOMPARE(loader.Sent().Data(), file);
        QCOMPARE(loader.shell.bus->KeptImage(1).value_or(Bytes{}), file);
        QVERIFY(!loader.Failed());
    }

    // Text typed before Restart is still there when the boot loader's "C" arrives, and is used.
    void TypedPathAndIdSurviveTheBootLoadersAnswer() {
        Loader loader;
        const Bytes file = Pattern(2 * 128);
        const QString path = loader.File(file);
        loader.page->Ctl<QLineEdit>(1034)->setText(path);  // typed, never read by a button yet
        loader.Restart(QStringLiteral("1"));
        QVERIFY(SimShell::RunUntil([&] { return loader.page->LogText() == "C"; }, 10000));
        Loader::Settle();
        QCOMPARE(loader.page->Ctl<QLineEdit>(1034)->text(), path);
        QCOMPARE(loader.page->Ctl<QLineEdit>(1037)->text(), QStringLiteral("1"));
        loader.shell.bus->Trace().Clear();
        QTest::mouseClick(loader.page->Ctl<QAbstractButton>(1018), Qt::LeftButton);
        QVERIFY(SimShell::RunUntil([&] { return !loader.page->Uploading(); }, 20000));
        Loader::Settle();
        QCOMPARE(loader.shell.bus->KeptImage(1).value_or(Bytes{}), file);
        QVERIFY(!loader.Failed());
    }

    // 257 blocks: numbers 1 … 255, 0, 1 with their complements, the data front to back. This
    // one takes 257 × 300 ms.
    void NumberingWrapsAfterBlock255() {
        Loader loader;
        QVERIFY(loader.EnterBootLoader());
        const Bytes file = Pattern(256 * 128 + 1);
        QVERIFY(Upgrade(loader.dlg, loader.File(file), 50, 120000));
        Loader::Settle();

        Wire wire = loader.Sent();
        QList<int> numbers;
        for (int k = 1; k <= 257; ++k) numbers << k % 256;
        QCOMPARE(wire.Numbers(), numbers);
        QCOMPARE(wire.Data(), SentData(file));
        QCOMPARE(loader.shell.bus->KeptImage(1).value_or(Bytes{}), SentData(file));
        QVERIFY(!loader.Failed());
    }

    // The boot loader drops block 5 without an answer.
    void LostAcknowledgementEndsTheUpload() {
        Loader loader("1@1000000:mute=5");
        QVERIFY(loader.EnterBootLoader());
        const Bytes file = Pattern(6 * 128);
        QVERIFY(Upgrade(loader.dlg, loader.File(file), 50, 20000));
        Loader::Settle();

        Wire wire = loader.Sent();
        QCOMPARE(wire.Numbers(), (QList<int>{1, 2, 3, 4, 5}));
        QCOMPARE(wire.eots, 1);
        QVERIFY(wire.endsWithEot);
        QVERIFY(loader.Failed());
        const QString log = loader.page->ShownLog();
        QVERIFY2(log.contains(QStringLiteral("Blocks acknowledged: 4 of 6. Upload failed.")), qPrintable(log));
        QVERIFY(!log.contains(QStringLiteral("succeeded")));
        QVERIFY(log.contains(QStringLiteral("EOT")));  // what the ended transfer means, and what to do
        QCOMPARE(loader.Bar()->value(), loader.Bar()->minimum());
        QVERIFY(loader.ButtonsEnabled(true));
        QCOMPARE(loader.shell.bus->KeptImage(1).value_or(Bytes{}), Bytes(file.begin(), file.begin() + 4 * 128));
    }

    // Uploads that send no block: a file that is no image sends nothing at all, a boot loader
    // that does not answer gets only the request bytes (asked twice, a transfer cancel between:
    // it may be inside a transfer left open); the log says why and that it failed.
    void NothingSent_data() {
        QTest::addColumn<QString>("idBox");  // 1: the boot loader answers; 2: nobody does
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("attempts");
        QTest::addColumn<int>("requests");  // two from the button, the rest from the task
        QTest::addColumn<QString>("says");
        QTest::newRow("empty path") << "1" << "" << 50 << 0 << "No firmware file chosen";
        QTest::newRow("missing file") << "1" << "missing.bin" << 50 << 0 << "Cannot open the firmware file";
        QTest::newRow("directory") << "1" << "." << 50 << 0 << "not a regular file";
        QTest::newRow("FIFO") << "1" << "pipe.bin" << 50 << 0 << "not a regular file";
        QTest::newRow("empty file") << "1" << "empty.bin" << 50 << 0 << "is empty";
        QTest::newRow("over 1 MiB") << "1" << "big.bin" << 50 << 0 << "larger than 1 MiB";
        QTest::newRow("0 attempts: no request from the task") << "2" << "image.bin" << 0 << 2 << "The boot loader did not answer the download requests.";
        QTest::newRow("negative attempts count as 0") << "2" << "image.bin" << -3 << 2 << "The boot loader did not answer the download requests.";
        QTest::newRow("no boot loader") << "2" << "image.bin" << 4 << 10 << "The boot loader did not answer the download requests.";
    }
    void NothingSent() {
        QFETCH(QString, idBox);
        QFETCH(QString, path);
        QFETCH(int, attempts);
        QFETCH(int, requests);
        QFETCH(QString, says);
        Loader loader;
        loader.File(Pattern(300));
        WriteFile(loader.dir.filePath(QStringLiteral("empty.bin")), {});
        WriteFile(loader.dir.filePath(QStringLiteral("big.bin")), Bytes(1024 * 1024 + 1, 0x5A));
        QCOMPARE(::mkfifo(qPrintable(loader.dir.filePath(QStringLiteral("pipe.bin"))), 0600), 0);
        loader.Restart(idBox);
        QVERIFY(SimShell::RunUntil([&] { return loader.Sent().requests == 1; }, 5000));  // the restart's own request
        Loader::Settle();
        loader.shell.bus->Trace().Clear();

        QVERIFY(Upgrade(loader.dlg, path.isEmpty() ? path : loader.dir.filePath(path), attempts, 10000));
        Loader::Settle();
        Wire wire = loader.Sent();
        QCOMPARE(wire.requests, requests);
        QVERIFY(wire.blocks.empty());
        QCOMPARE(wire.eots, 0);
        QVERIFY(loader.Failed());
        QVERIFY2(loader.page->ShownLog().contains(says), qPrintable(loader.page->ShownLog()));
        QVERIFY(loader.ButtonsEnabled(true));
    }

    // Servo 1 listens at 115200: only a restart at that rate reaches it. Either way the port
    // ends open at the boot loader's 9600.
    void Restart_data() {
        QTest::addColumn<QString>("servo");
        QTest::addColumn<QString>("idBox");
        QTest::addColumn<int>("listed");  // ID of the selected list entry at 115200; 0: none
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("bootLoader");  // the servo that restarts; 0: none
        QTest::newRow("nothing selected") << "1@115200" << "1" << 0 << 1000000 << 0;
        QTest::newRow("another ID selected") << "1@115200" << "1" << 2 << 1000000 << 0;
        QTest::newRow("matching entry") << "1@115200" << "1" << 1 << 115200 << 1;
        QTest::newRow("300 is servo 44") << "44@1000000" << "300" << 0 << 1000000 << 44;
    }
    void Restart() {
        QFETCH(QString, servo);
        QFETCH(QString, idBox);
        QFETCH(int, listed);
        QFETCH(int, rate);
        QFETCH(int, bootLoader);
        Loader loader(servo.toStdString());
        if (listed) {
            loader.dlg.ServoList().Add(listed, 115200);
            loader.dlg.ServoList().SelectFirst();
        }
        loader.Restart(idBox);
        if (bootLoader) SimShell::RunUntil([&] { return loader.page->LogText() == "C"; }, 10000);
        Loader::Settle();

        std::vector<uint32_t> bootRates;
        for (const auto& entry : loader.shell.bus->Trace().Entries())
            if (!entry.fromServos && entry.text.ends_with(" BOOT")) bootRates.push_back(entry.baud);
        QCOMPARE(bootRates, std::vector<uint32_t>{uint32_t(rate)});
        const uint8_t id = static_cast<uint8_t>(servo.section('@', 0, 0).toInt());
        QCOMPARE(loader.shell.bus->InBootLoader(id).value_or(true), bootLoader != 0);
        QCOMPARE(loader.page->LogText(), std::string(bootLoader ? "C" : ""));  // answer to 'd'
        QVERIFY(loader.dlg.Command().IsOpen());
        QCOMPARE(loader.dlg.Command().BaudRate(), 9600u);
        QCOMPARE(loader.dlg.Ctl<QComboBox>(1036)->currentText(), QStringLiteral("9600"));
        QCOMPARE(static_cast<QPushButton*>(loader.MainWindowControl(1010))->text(), QStringLiteral("Close"));
    }

    // A restart that fails (nothing to back up first) still starts the log afresh: what is shown
    // after it is never the last session's.
    void AFailedRestartStillEmptiesTheLog_data() {
        QTest::addColumn<bool>("pulledOut");  // else the port button is pressed before the boot packet
        QTest::newRow("the adapter pulled out: no open") << true;
        QTest::newRow("the port reopened by the user in between") << false;
    }
    void AFailedRestartStillEmptiesTheLog() {
        QFETCH(bool, pulledOut);
        Loader loader;
        QVERIFY(loader.EnterBootLoader());  // the log holds the boot loader's "C"
        ModalCatcher catcher;
        if (pulledOut) {
            loader.shell.PullOut();
            QVERIFY(SimShell::RunUntil([&] { return !loader.dlg.Command().IsOpen(); }, 5000));
        }
        QCOMPARE(loader.page->LogText(), std::string("C"));

        loader.Restart(QStringLiteral("1"));
        if (!pulledOut) QTest::mouseClick(static_cast<QAbstractButton*>(loader.MainWindowControl(1010)), Qt::LeftButton);
        QVERIFY(SimShell::RunUntil([&] { return loader.page->LogText().empty(); }, 5000));
        QVERIFY(loader.page->ShownLog().isEmpty());
        Loader::Settle();
        QVERIFY(loader.Sent().blocks.empty());
        bool booted = false;  // no boot packet since the first restart
        for (const auto& entry : loader.shell.bus->Trace().Entries())
            booted |= !entry.fromServos && entry.text.ends_with(" BOOT");
        QVERIFY(!booted);
        if (pulledOut) {  // the loss, then the failed open, each said
            QVERIFY(!catcher.Texts().isEmpty());
            QVERIFY2(catcher.Texts().last().startsWith(QStringLiteral("Failed to open serial port")),
                     qPrintable(catcher.Texts().join('|')));
        }
    }
};

QTEST_MAIN(UploadTest)
#include "UploadTest.moc"
