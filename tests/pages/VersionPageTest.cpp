// SPDX-License-Identifier: GPL-3.0-or-later
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "../firmware/UploadSupport.h"
#include "ModalCatcher.h"
#include "CDVersion.h"
#include "CVornakDlg.h"
#include "ServoPacket.h"
#include "SimShell.h"

namespace {

// The Version page shown on a simulated bus with the port open.
struct VersionBus {
    explicit VersionBus(const std::vector<std::string>& servos) : shell(servos), page(Page(*shell.dlg)) {
        shell.dlg->SwitchPage(CVornakDlg::kVersion);
        shell.Press(1010);
    }
    static CDVersion* Page(CVornakDlg& dlg) { return static_cast<CDVersion*>(dlg.PageWidget(CVornakDlg::kVersion)); }
    // Types the ID, presses Query and waits for the query's end.
    bool Query(const QString& id) const {
        page->Ctl<QLineEdit>(1037)->setText(id);
        QTest::mouseClick(page->Ctl<QAbstractButton>(1021), Qt::LeftButton);
        return page->Querying() && SimShell::RunUntil([this] { return !page->Querying(); }, 5000);
    }
    QString Shown() const { return page->Ctl<QLabel>(1044)->text(); }
    void Feed(uint8_t id, uint8_t value) const {
        for (uint8_t b : ServoPacket::Build(id, 0, {value})) page->OnServoByte(b);
    }

    SimShell shell;
    CDVersion* page;
};

// Takes the URLs the page asks the desktop to open, instead of a browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    Q_INVOKABLE void Open(const QUrl& url) { urls << url; }
    QList<QUrl> urls;
};

// Sets an environment variable for the life of the object.
class EnvSetting {
public:
    EnvSetting(const char* name, const QByteArray& value) : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name)) {
        qputenv(name, value);
    }
    ~EnvSetting() {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    QByteArray m_old;
    bool m_had;
};

void PressHelp(CVornakDlg& dlg) {
    dlg.show();
    dlg.SwitchPage(CVornakDlg::kVersion);
    QTest::mouseClick(VersionBus::Page(dlg)->Ctl<QAbstractButton>(1022), Qt::LeftButton);
}

void WriteManual(const QString& path) {
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<html></html>");
}

}  // namespace

class VersionPageTest : public QObject {
    Q_OBJECT
private slots:
    // Firmware Version, then the model code, from the queried servo; the text shows once the
    // query's waits are over, for a screen reader too.
    void QueryShowsModelAndVersion_data() {
        QTest::addColumn<QString>("servo");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Talvin 2.3") << "1@1000000:model=1,fw=23" << "Talvin_2.3";
        QTest::newRow("Talvin QX1 0.7") << "1@1000000:model=254,fw=7" << "Talvin_QX1_0.7";
        QTest::newRow("hundreds dropped") << "1@1000000:model=0,fw=123" << "Mirok_2.3";
        QTest::newRow("unknown model") << "1@1000000:model=4,fw=23" << "";
    }
    void QueryShowsModelAndVersion() {
        QFETCH(QString, servo);
        QFETCH(QString, shown);
        VersionBus bus({servo.toStdString()});
        QVERIFY(bus.Query(QStringLiteral("1")));
        QVERIFY(SimShell::RunUntil([&] { return bus.Shown() == shown; }, 2000));
        QCOMPARE(bus.page->Ctl<QLabel>(1044)->accessibleDescription(), shown);
        QCOMPARE(bus.shell.Sent(), (std::vector<std::string>{"→ 1 READ 2 1", "→ 1 READ 1 1"}));
    }

    // A servo that is not there: "NULL" after the waits, and it stays; the same query again finds
    // the servo that is there.
    void NoServoShowsNull() {
        VersionBus bus({"1@1000000"});
        for (const auto& [id, shown] : {std::pair{"1", "Talvin_2.3"}, std::pair{"9", "NULL"}, std::pair{"1", "Talvin_2.3"}}) {
            QVERIFY(bus.Query(QString::fromLatin1(id)));
            SimShell::Run(SimShell::kSettleMs);
            QCOMPARE(bus.Shown(), QString::fromLatin1(shown));
        }
    }

    // Replies are told apart by their order only. A late answer of this servo that arrives during
    // the next query's waits is taken as its Firmware Version (so the servo's own answer becomes the
    // model code); an answer of another servo is dropped.
    void RepliesDuringTheWaits_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("shown");
        QTest::newRow("late answer of this servo") << 1 << "Talvin_QX1_0.7";
        QTest::newRow("answer of another servo") << 5 << "Talvin_5.4";
    }
    void RepliesDuringTheWaits() {
        QFETCH(int, from);
        QFETCH(QString, shown);
        VersionBus bus({"1@1000000:model=1,fw=254"});
        bus.page->Ctl<QLineEdit>(1037)->setText(QStringLiteral("1"));
        QTest::mouseClick(bus.page->Ctl<QAbstractButton>(1021), Qt::LeftButton);
        bus.Feed(static_cast<uint8_t>(from), 7);
        QVERIFY(SimShell::RunUntil([&] { return !bus.page->Querying(); }, 5000));
        QVERIFY(SimShell::RunUntil([&] { return bus.Shown() == shown; }, 2000));
    }

    // A reply handled while no query waits for one changes nothing.
    void ReplyWithoutQueryChangesNothing() {
        VersionBus bus({"1@1000000"});
        QVERIFY(bus.Query(QStringLiteral("1")));
        SimShell::Run(SimShell::kSettleMs);
        bus.Feed(1, 7);
        bus.Feed(1, 254);
        QCOMPARE(bus.Shown(), QStringLiteral("Talvin_2.3"));
    }

    // The window answers during the waits: a second press queries again once the first query is
    // done, and a page left after the answers came shows them when the user comes back.
    void PressedTwiceAndLeftDuringTheWaits() {
        VersionBus bus({"1@1000000:model=2,fw=45", "2@1000000:model=3,fw=12"});
        SimShell& shell = bus.shell;
        auto* query = bus.page->Ctl<QAbstractButton>(1021);
        QTest::mouseClick(query, Qt::LeftButton);
        QTest::mouseClick(query, Qt::LeftButton);
        QVERIFY(SimShell::RunUntil([&] { return shell.Sent().size() == 4 && !bus.page->Querying(); }, 8000));
        QCOMPARE(shell.Sent(), (std::vector<std::string>{"→ 1 READ 2 1", "→ 1 READ 1 1", "→ 1 READ 2 1", "→ 1 READ 1 1"}));
        QCOMPARE(bus.Shown(), QStringLiteral("Pesh_4.5"));

        bus.page->Ctl<QLineEdit>(1037)->setText(QStringLiteral("2"));
        QTest::mouseClick(query, Qt::LeftButton);
        QVERIFY(SimShell::RunUntil([&] { return shell.Sent().size() == 6; }, 3000));
        SimShell::Run(SimShell::kSettleMs / 3);  // the answers arrive while the page waits
        shell.dlg->SwitchPage(CVornakDlg::kDownload);
        QVERIFY(SimShell::RunUntil([&] { return !bus.page->Querying(); }, 3000));
        shell.dlg->SwitchPage(CVornakDlg::kVersion);
        QCOMPARE(bus.Shown(), QStringLiteral("Drumo_1.2"));
    }

    // A servo picked in the list is the one queried; Enter in the ID box queries too.
    void SelectedServoAndEnter() {
        VersionBus bus({"6@1000000:model=3,fw=31"});
        bus.shell.dlg->AddServo(6);
        auto* list = bus.shell.dlg->Ctl<QTableWidget>(1008);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0, 0)).center());
        QCOMPARE(bus.page->Ctl<QLineEdit>(1037)->text(), QStringLiteral("6"));
        QTest::keyClick(bus.page->Ctl<QLineEdit>(1037), Qt::Key_Return);
        QVERIFY(bus.page->Querying());
        QVERIFY(SimShell::RunUntil([&] { return bus.Shown() == QStringLiteral("Drumo_3.1"); }, 5000));
    }

    // The way a technician checks an update: restart into the boot loader, upload, reopen the port
    // at the servo's rate, query.
    void NewVersionAfterFirmwareUpload() {
        VersionBus bus({"1@1000000"});
        QVERIFY(bus.Query(QStringLiteral("1")));
        QVERIFY(SimShell::RunUntil([&] { return bus.Shown() == QStringLiteral("Talvin_2.3"); }, 2000));

        CVornakDlg& dlg = *bus.shell.dlg;
        dlg.SwitchPage(CVornakDlg::kDownload);
        CDDload* download = UploadSupport::DownloadPage(dlg);
        download->Ctl<QLineEdit>(1037)->setText(QStringLiteral("1"));
        QTest::mouseClick(download->Ctl<QAbstractButton>(1041), Qt::LeftButton);
        QVERIFY(SimShell::RunUntil([&] { return download->LogText() == "C"; }, 10000));
        QVERIFY(UploadSupport::Upgrade(dlg, QStringLiteral(VORNAK_SOURCE_DIR "/firmware/samples/talvin_2.4.bin"), 50, 60000));
        QVERIFY(SimShell::RunUntil([&] { return bus.shell.bus->InBootLoader(1) == false; }, 5000));

        dlg.Ctl<QComboBox>(1036)->setEditText(QStringLiteral("1000000"));
        bus.shell.Press(1010);  // close (open at 9600)
        bus.shell.Press(1010);  // open at 1000000
        dlg.SwitchPage(CVornakDlg::kVersion);
        QVERIFY(bus.Query(QStringLiteral("1")));
        QVERIFY(SimShell::RunUntil([&] { return bus.Shown() == QStringLiteral("Talvin_2.4"); }, 2000));
    }

    // Help looks in the current directory first, then beside the program, then in the data
    // folders: started from another directory the program finds an installed manual.
    void HelpFoundFromAnotherDirectory_data() {
        QTest::addColumn<bool>("inWorkingDir");
        QTest::addColumn<bool>("installed");
        QTest::newRow("installed only") << false << true;
        QTest::newRow("working directory first") << true << true;
    }
    void HelpFoundFromAnotherDirectory() {
        QFETCH(bool, inWorkingDir);
        QFETCH(bool, installed);
        QTemporaryDir root;
        const QString work = root.filePath(QStringLiteral("work"));
        const QString installedManual = root.filePath(QStringLiteral("share/vornak/help/Vornak_help.html"));
        const QString localManual = work + QStringLiteral("/Vornak_help.html");
        QVERIFY(QDir().mkpath(work));
        if (installed) WriteManual(installedManual);
        if (inWorkingDir) WriteManual(localManual);
        EnvSetting dataDirs("XDG_DATA_DIRS", root.filePath(QStringLiteral("share")).toLocal8Bit());
        EnvSetting dataHome("XDG_DATA_HOME", root.filePath(QStringLiteral("home")).toLocal8Bit());
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work));
        UrlCatcher catcher;
        CVornakDlg dlg;
        PressHelp(dlg);
        QDir::setCurrent(before);
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(inWorkingDir ? localManual : installedManual)});
    }

    // No manual anywhere: nothing opens, a message says so, and the places go to standard error.
    void HelpMissingIsLogged() {
        QTemporaryDir root;
        EnvSetting dataDirs("XDG_DATA_DIRS", root.filePath(QStringLiteral("share")).toLocal8Bit());
        EnvSetting dataHome("XDG_DATA_HOME", root.filePath(QStringLiteral("home")).toLocal8Bit());
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(root.path()));
        UrlCatcher catcher;
        CVornakDlg dlg;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Help: no user manual found; looked for .*/Vornak_help.html")));
        ModalCatcher messages;
        PressHelp(dlg);
        QDir::setCurrent(before);
        QVERIFY(catcher.urls.isEmpty());
        QCOMPARE(messages.Texts(), QStringList{QStringLiteral("The user manual was not found.")});
    }
};

QTEST_MAIN(VersionPageTest)
#include "VersionPageTest.moc"
