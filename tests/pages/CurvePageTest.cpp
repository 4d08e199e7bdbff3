// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

#include "CButtonST.h"
#include "CDPanel.h"
#include "CDPanelInct.h"
#include "CPanel.h"
#include "CToolPanel.h"
#include "FileDialogAnswer.h"
#include "ModalCatcher.h"
#include "ServoPacket.h"
#include "SimShell.h"

namespace {

// A tool panel that records what the page hands it.
class RecordingPanel : public CToolPanel {
public:
    explicit RecordingPanel(QWidget* parent) : CToolPanel(0, parent) {}
    void Display(int index, int value) override { shown.push_back({index, value}); }
    void StopRuns() override { ++stops; }
    std::vector<std::pair<int, int>> shown;
    int stops = 0;
};

// The main window on a simulated bus, the port open and the Curve page shown.
struct CurveFixture {
    explicit CurveFixture(std::vector<std::string> servos = {"1@1000000"})
        : shell(std::move(servos)) {
        shell.Press(1010);  // open
        shell.dlg->SwitchPage(CVornakDlg::kCurve);
        page = static_cast<CDPanel*>(shell.dlg->PageWidget(CVornakDlg::kCurve));
        plot = page->Plot();
    }
    void Type(int id, const QString& text) { page->Ctl<QLineEdit>(id)->setText(text); }
    void Press(int id) { QTest::mouseClick(page->Ctl<QAbstractButton>(id), Qt::LeftButton); }
    // The sample requests on the wire so far, by target ID.
    std::vector<int> SampleReads() const {
        std::vector<int> ids;
        for (const auto& text : shell.Sent()) {
            const auto at = text.find(" READ 30 12");
            if (at != std::string::npos) ids.push_back(std::stoi(text.substr(4, at - 4)));
        }
        return ids;
    }
    bool WaitForReads(size_t count) {
        return SimShell::RunUntil([&] { return SampleReads().size() >= count; }, 5000);
    }
    bool WaitForSamples(size_t count) {
        return SimShell::RunUntil([&] { return plot->Series().Size() >= count; }, 5000);
    }
    // The write queue empty and the last block written (10 ms a block).
    bool WaitForDrainedQueue() {
        if (!SimShell::RunUntil([&] { return shell.dlg->Command().QueuedBlocks() == 0; }, 5000))
            return false;
        SimShell::Run(100);
        return true;
    }
    std::array<RecordingPanel*, CDPanel::kToolTabCount> InstallPanels() {
        std::array<RecordingPanel*, CDPanel::kToolTabCount> panels{};
        for (int tab = 0; tab < CDPanel::kToolTabCount; ++tab) {
            panels[tab] = new RecordingPanel(nullptr);
            page->InstallToolPanel(static_cast<CDPanel::ToolTab>(tab), panels[tab]);
        }
        return panels;
    }

    SimShell shell;
    CDPanel* page = nullptr;
    CPanel* plot = nullptr;
};

}  // namespace

class CurvePageTest : public QObject {
    Q_OBJECT
private slots:
    // Draw clears the plot, locks ID and period, and asks the servo every period for its 12 bytes
    // from Goal Position; its replies become samples. Clearing "position" while drawing hides that
    // curve while its samples go on; Stop ends the requests and keeps the samples.
    void DrawSamplesTheServoUntilStopped() {
        CurveFixture f;
        f.Type(1010, QStringLiteral("10"));
        f.plot->SetPlotId(1);
        for (uint8_t b : ServoPacket::Build(1, 0, {0, 2, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0}))
            f.plot->OnServoByte(b);
        QCOMPARE(f.plot->Series().Size(), size_t(1));
        f.Press(1012);
        QCOMPARE(f.plot->Series().Size(), size_t(0));
        QCOMPARE(f.page->Ctl<QPushButton>(1012)->text(), QStringLiteral("Stop"));
        QVERIFY(!f.page->Ctl<QLineEdit>(1018)->isEnabled());
        QVERIFY(!f.page->Ctl<QLineEdit>(1010)->isEnabled());
        QVERIFY(f.WaitForReads(10));
        QVERIFY(f.WaitForSamples(5));
        f.Press(1055);  // position off
        QVERIFY(!f.plot->Shown(Curve::kPosition));
        const size_t before = f.plot->Series().Size();
        QVERIFY(f.WaitForSamples(before + 3));

        f.Press(1012);
        QCOMPARE(f.page->Ctl<QPushButton>(1012)->text(), QStringLiteral("Draw"));
        QVERIFY(f.page->Ctl<QLineEdit>(1018)->isEnabled());
        QVERIFY(f.WaitForDrainedQueue());
        const auto reads = f.SampleReads();
        QVERIFY(std::all_of(reads.begin(), reads.end(), [](int id) { return id == 1; }));
        SimShell::Run(300);
        QCOMPARE(f.SampleReads().size(), reads.size());
        QVERIFY(f.plot->Series().Size() > 0);
    }

    // 300 in the ID box is refused with the 0..255 message, yet drawing starts: the ticks ask
    // servo 44 (the low 8 bits) and the plot takes its replies.
    void IdBoxBeyondAByteSamplesItsLowBits() {
        CurveFixture f({"1@1000000", "44@1000000"});
        ModalCatcher catcher;
        f.Type(1018, QStringLiteral("300"));
        f.Press(1012);
        QCOMPARE(catcher.Texts(),
                 QStringList{QStringLiteral("请输入一个在 0 和 255 之间的整数。")});
        QVERIFY(f.page->Drawing());
        QVERIFY(f.WaitForSamples(3));
        QCOMPARE(f.plot->PlotId(), uint8_t(44));
        const auto reads = f.SampleReads();
        QVERIFY(std::all_of(reads.begin(), reads.end(), [](int id) { return id == 44; }));
        f.Press(1012);
    }

    // A bad box reported on a click does not keep the clicked switch from the plot.
    void SwitchFollowsItsBoxDespiteABadBox() {
        CurveFixture f;
        ModalCatcher catcher;
        f.Type(1010, QStringLiteral("fast"));
        f.Press(1059);
        QCOMPARE(catcher.Texts(), QStringList{QStringLiteral("请输入一个整数。")});
        QVERIFY(f.plot->VerticalGrid());
        f.Press(1056);
        QVERIFY(f.plot->Shown(Curve::kGoal));
        QCOMPARE(catcher.Texts().size(), 2);
    }

    // A period under 1 ms is refused: nothing starts, nothing is sent.
    void PeriodUnderOneMillisecondIsRefused() {
        CurveFixture f;
        ModalCatcher catcher;
        f.Type(1010, QStringLiteral("0"));
        f.Press(1012);
        QCOMPARE(catcher.Texts(), QStringList{QStringLiteral("The period must be at least 1 ms.")});
        QVERIFY(!f.page->Drawing());
        QVERIFY(f.page->Ctl<QLineEdit>(1010)->isEnabled());
        SimShell::Run(200);
        QVERIFY(f.SampleReads().empty());
    }

    // Another page shown stops the sampling and the panels' runs; back on the page the button
    // shows Draw, and drawing starts again.
    void HidingStopsTheTicks() {
        CurveFixture f;
        auto panels = f.InstallPanels();
        f.Press(1012);
        QVERIFY(f.WaitForReads(5));
        f.shell.dlg->SwitchPage(CVornakDlg::kControl);
        QVERIFY(!f.page->Drawing());
        for (auto* panel : panels) QCOMPARE(panel->stops, 1);
        QVERIFY(f.WaitForDrainedQueue());
        const size_t reads = f.SampleReads().size();
        SimShell::Run(300);
        QCOMPARE(f.SampleReads().size(), reads);

        f.shell.dlg->SwitchPage(CVornakDlg::kCurve);
        QCOMPARE(f.page->Ctl<QPushButton>(1012)->text(), QStringLiteral("Draw"));
        f.Press(1012);
        QVERIFY(f.WaitForReads(reads + 5));
    }

    // A servo picked in the list while drawing: the next ticks ask that one.
    void PickedServoIsSampledAtOnce() {
        CurveFixture f({"1@1000000", "2@1000000"});
        f.Press(1012);
        QVERIFY(f.WaitForReads(2));
        f.page->SelectServo(2);
        QCOMPARE(f.page->Ctl<QLineEdit>(1018)->text(), QStringLiteral("2"));
        QVERIFY(SimShell::RunUntil(
            [&] { return f.plot->PlotId() == 2 && f.SampleReads().back() == 2; }, 5000));
        QVERIFY(f.WaitForSamples(f.plot->Series().Size() +
                                 3));  // the plot takes servo 2's replies only
        f.Press(1012);
    }

    // Zoom buttons step 1..30 and set the slider; the slider zooms on a mouse release only.
    void Zoom_data() {
        QTest::addColumn<QString>(
            "steps");  // o = zoom out, i = zoom in, r7 = slider released at 7, k = key, e = Enter
        QTest::addColumn<int>("xStep");
        QTest::addColumn<int>("slider");
        QTest::newRow("out at 1") << "o" << 1 << 1;
        QTest::newRow("in") << "i" << 2 << 2;
        QTest::newRow("in twice, out") << "iio" << 2 << 2;
        QTest::newRow("in to 30") << QString(29, 'i') << 30 << 30;
        QTest::newRow("in at 30") << QString(35, 'i') << 30 << 30;
        QTest::newRow("released at 7") << "r7" << 7 << 7;
        QTest::newRow("released at 30, out") << "r30o" << 29 << 29;
        QTest::newRow("keys") << "kkk" << 1 << 4;
        QTest::newRow("keys, then in") << "kkki" << 2 << 2;
        QTest::newRow("keys, then Enter") << "kkke" << 4 << 4;
    }
    void Zoom() {
        QFETCH(QString, steps);
        QFETCH(int, xStep);
        QFETCH(int, slider);
        CurveFixture f;
        auto* bar = f.page->Ctl<QSlider>(1053);
        for (int at = 0; at < steps.size(); ++at) {
            switch (steps[at].unicode()) {
                case 'o':
                    f.Press(1051);
                    break;
                case 'i':
                    f.Press(1052);
                    break;
                case 'k':
                    bar->setFocus();
                    QTest::keyClick(bar, Qt::Key_Right);
                    break;
                case 'e':
                    QTest::keyClick(bar, Qt::Key_Return);
                    QCoreApplication::processEvents();
                    break;
                case 'r': {
                    int end = at + 1;
                    while (end < steps.size() && steps[end].isDigit()) ++end;
                    bar->setValue(steps.mid(at + 1, end - at - 1).toInt());  // dragged there
                    QTest::mouseRelease(bar, Qt::LeftButton);
                    QCoreApplication::processEvents();
                    at = end - 1;
                    break;
                }
            }
        }
        QCOMPARE(f.plot->XStep(), xStep);
        QCOMPARE(f.plot->Series().Capacity(), 588 / xStep);
        QCOMPARE(bar->value(), slider);
    }

    // The page starts with its own four panels, the swing panel shown. A tab hands the ID box's
    // servo to its panel and shows it; a later change of the box reaches the panel only at the
    // next press. Replies to the panels' queries are posted to the compliance and acceleration
    // panels.
    void ToolTabsHandTheServoOver() {
        CurveFixture f;
        QVERIFY(dynamic_cast<CDPanelInct*>(f.page->ToolPanel(CDPanel::kSwingTab)));
        QVERIFY(f.page->ToolPanel(CDPanel::kSwingTab)->isVisible());
        QVERIFY(!f.page->ToolPanel(CDPanel::kAccelerationTab)->isVisible());
        auto panels = f.InstallPanels();
        QVERIFY(panels[CDPanel::kSwingTab]->isVisible());
        f.Type(1018, QStringLiteral("5"));
        QTest::mouseClick(f.page->Ctl<CButtonST>(1022), Qt::LeftButton);
        auto* acceleration = panels[CDPanel::kAccelerationTab];
        QCOMPARE(acceleration->ServoId(), uint8_t(5));
        QCOMPARE(f.page->ChosenTab(), CDPanel::kAccelerationTab);
        for (int tab = 0; tab < CDPanel::kToolTabCount; ++tab)
            QCOMPARE(panels[tab]->isVisible(), tab == CDPanel::kAccelerationTab);
        QCOMPARE(f.page->Ctl<CButtonST>(1022)->accessibleDescription(), QStringLiteral("chosen"));
        QCOMPARE(f.page->Ctl<CButtonST>(1019)->accessibleDescription(), QString());
        f.Type(1018, QStringLiteral("6"));
        QCOMPARE(acceleration->ServoId(), uint8_t(5));
        QTest::mouseClick(f.page->Ctl<CButtonST>(1022), Qt::LeftButton);
        QCOMPARE(acceleration->ServoId(), uint8_t(6));
        QCOMPARE(panels[CDPanel::kComplianceTab]->ServoId(), uint8_t(1));

        for (uint8_t b : ServoPacket::Build(9, 0, {1, 2, 3, 4})) f.plot->OnServoByte(b);
        for (uint8_t b : ServoPacket::Build(9, 0, {10, 20})) f.plot->OnServoByte(b);
        QVERIFY(panels[CDPanel::kComplianceTab]->shown.empty());  // posted, not yet handled
        QTRY_COMPARE(panels[CDPanel::kComplianceTab]->shown,
                     (std::vector<std::pair<int, int>>{{1, 3}, {2, 4}, {3, 2}, {4, 1}}));
        QTRY_COMPARE(acceleration->shown, (std::vector<std::pair<int, int>>{{1, 10}, {2, 20}}));
    }

    // Samples of a moving servo saved through the plot's context menu read back as they were
    // taken, each with the time it was received since Draw.
    void CsvRoundTrip() {
        CurveFixture f;
        f.Type(1010, QStringLiteral("10"));
        f.Press(1012);
        f.shell.dlg->Command().SendPacket(1, ServoPacket::kWrite,
                                          {30, 0x84, 0x03, 0x00, 0x01});  // to 900
        QVERIFY(f.WaitForSamples(30));
        f.Press(1012);
        SimShell::Run(100);  // replies still under way arrive
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("curve.csv"));
        FileDialogAnswer answer(path);
        f.plot->findChild<QMenu*>()->actions()[0]->trigger();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        const CCurveSeries& series = f.plot->Series();
        QCOMPARE(size_t(lines.size()), series.Size() + 1);
        long long previous = 0;
        for (size_t i = 0; i < series.Size(); ++i) {
            const QStringList fields = lines[int(i) + 1].split(',');
            QCOMPARE(fields.size(), 8);
            QCOMPARE(fields[0].toInt(), int(i) + 1);
            QCOMPARE(fields[1].toLongLong(), series.TimesMs()[i]);
            QVERIFY(fields[1].toLongLong() >= previous);  // in the order received
            previous = fields[1].toLongLong();
            QCOMPARE(fields[2].toInt(), series.Of(Curve::kGoal)[i]);
            QCOMPARE(fields[3].toInt(), series.Of(Curve::kPosition)[i]);
            QCOMPARE(fields[7].toInt(), series.Of(Curve::kLoad)[i]);
        }
        QVERIFY(series.Of(Curve::kPosition).back() >
                series.Of(Curve::kPosition).front());  // it moved
        // The 30th request left at least 29 blocks of 10 ms (the writer's pace) after Draw. (The
        // span from the first sample is no measure: a busy UI thread takes the first replies late
        // and then together.)
        QVERIFY(series.TimesMs().back() >= 250);
    }

    // A period shorter than the writer's pace (a block per 10 ms) piles up no requests: after Stop
    // only the few that were waiting reach the wire.
    void ShortPeriodPilesNothingUp() {
        CurveFixture f;
        f.Type(1010, QStringLiteral("1"));
        f.Press(1012);
        QVERIFY(f.WaitForReads(30));
        f.Press(1012);
        const size_t reads = f.SampleReads().size();
        QVERIFY(f.WaitForDrainedQueue());
        QVERIFY2(f.SampleReads().size() <= reads + 3,
                 qPrintable(QString::number(f.SampleReads().size() - reads)));
    }

    // Closing the program while drawing at a 1 ms period ends the ticks with the page.
    void ClosingWhileDrawing() {
        CurveFixture f;
        f.Type(1010, QStringLiteral("1"));
        f.Press(1012);
        QVERIFY(f.WaitForReads(20));
        f.shell.dlg.reset();
    }
};

QTEST_MAIN(CurvePageTest)
#include "CurvePageTest.moc"
