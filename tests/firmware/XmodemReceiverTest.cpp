// SPDX-License-Identifier: GPL-3.0-or-later
#include <QComboBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdlib>

#include "CPortMap.h"
#include "ModalCatcher.h"
#include "UploadSupport.h"

using namespace UploadSupport;

// Our upload, through the Download page, against python3-xmodem's receiver (Debian's own Python,
// where the package installs the module) behind tests/firmware/xmodem_receive.py on a
// pseudo-terminal that the main window opens as COM 3.
class XmodemReceiverTest : public QObject {
    Q_OBJECT
private slots:
    void ReceivesEveryBlockAsSent() {
        if (std::system("/usr/bin/python3 -c 'import xmodem' 2>/dev/null") != 0)
            QSKIP("python3-xmodem is not installed (./test installs it)");
        QTemporaryDir dir;
        const QString received = dir.filePath(QStringLiteral("received.bin"));
        QProcess receiver;
        receiver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        receiver.start(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral(VORNAK_SOURCE_DIR "/tests/firmware/xmodem_receive.py"), received});
        QVERIFY(receiver.waitForReadyRead(10000));
        const std::string slave = receiver.readLine().trimmed().toStdString();

        CPortMap map(dir.filePath(QStringLiteral("ports")).toStdString(),
                     dir.filePath(QStringLiteral("dev")).toStdString(), [](const std::string&) { return false; });
        QVERIFY(map.Register(SimShell::kPort, slave));
        CVornakDlg dlg;
        dlg.Command().SetPortMap(map);
        dlg.Ctl<QLineEdit>(1007)->setText(QString::number(SimShell::kPort));
        dlg.Ctl<QComboBox>(1036)->setEditText(QStringLiteral("9600"));
        dlg.show();
        QTest::mouseClick(dlg.Ctl<QAbstractButton>(1010), Qt::LeftButton);
        QVERIFY(dlg.Command().IsOpen());
        dlg.SwitchPage(CVornakDlg::kDownload);

        // A sample image cut to three blocks and 40 bytes: the last block carries leftovers.
        Bytes file = ReadFile(QStringLiteral(VORNAK_SOURCE_DIR "/firmware/samples/mirok_1.2.bin"));
        QVERIFY(file.size() > 3 * 128 + 40);
        file.resize(3 * 128 + 40);
        const QString path = dir.filePath(QStringLiteral("image.bin"));
        WriteFile(path, file);
        QVERIFY(Upgrade(dlg, path, 50, 20000));

        // The receiver keeps the line until told to go: its end takes the line away (the port is
        // lost then), which must not come before the upload has read the ACK to EOT.
        ModalCatcher catcher;
        receiver.closeWriteChannel();
        QVERIFY(receiver.waitForFinished(10000));
        QCOMPARE(receiver.exitStatus(), QProcess::NormalExit);
        QCOMPARE(receiver.exitCode(), 0);
        QCOMPARE(ReadFile(received), SentData(file));
        QVERIFY(DownloadPage(dlg)->LogText().find(FailureText()) == std::string::npos);
        // The receiver's ACK to EOT confirmed the end.
        QVERIFY(DownloadPage(dlg)->LogText().find("Blocks acknowledged: 4 of 4, end confirmed. Upload succeeded.") !=
                std::string::npos);
    }
};

QTEST_MAIN(XmodemReceiverTest)
#include "XmodemReceiverTest.moc"
