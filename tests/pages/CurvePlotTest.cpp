// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAccessible>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "CPanel.h"
#include "FileDialogAnswer.h"
#include "ServoPacket.h"

namespace {

// Feeds a plot widget hand-built servo replies, mouse and key events, then checks the outcome in
// its rendered picture, its stored series, its signals and the accessible text of its labels. Each
// test builds its own fixture, so no plot state passes from one test to another. The fixture sends
// packets byte by byte into the plot, which turns 12-byte replies into samples and shorter ones
// into signals. Pixel checks rely on the fixed size of 588 by 325, one column per sample, and on
// exact colours.
constexpr int kWidth = 588;
constexpr int kHeight = 325;
const QColor kOlive(200, 200, 0);

// Position leaves the switch through break and takes the final return, so every path yields a
// colour. The yellow differs from kOlive, which lets a colour search tell the position curve from
// the cross-hair.
QColor ColourOf(Curve curve) {
    switch (curve) {
        case Curve::kGoal:
            return {255, 128, 255};
        case Curve::kSpeed:
            return {0, 255, 0};
        case Curve::kLoad:
            return {200, 243, 255};
        case Curve::kPosition:
            break;
    }
    return {255, 255, 0};
}

// The plot at its size on the Curve page, with plot ID 1 and nothing shown.
struct PlotFixture {
    // The plot ID must match the ID passed to Sample(), or the reply adds nothing to the series.
    // All four curves start switched off, so a colour found in the picture comes from what the
    // test itself turned on.
    PlotFixture() {
        plot.resize(kWidth, kHeight);
        plot.SetPlotId(1);
        for (Curve c : {Curve::kPosition, Curve::kGoal, Curve::kSpeed, Curve::kLoad})
            plot.SetShown(c, false);
        plot.show();
    }
    // The plot gets the packet one byte at a time, as from a serial line, so its parser has to
    // find the packet's end by itself. The number of parameters decides what the plot makes of the
    // reply.
    void Reply(uint8_t id, std::initializer_list<uint8_t> parameters) {
        for (uint8_t b : ServoPacket::Build(id, 0, parameters)) plot.OnServoByte(b);
    }
    // A status reply: registers 30..41 with the four kept values, the others 0x55.
    void Sample(uint8_t id, int goal, int position, int speed, int load) {
        // Each value goes low byte first: a speed of 0x0405 is sent as 0x05, 0x04. The 0x55 filler
        // is non-zero, so a value decoded from the wrong offset would show up as a wrong number.
        Reply(id, {uint8_t(goal), uint8_t(goal >> 8), 0x55, 0x55, 0x55, 0x55, uint8_t(position),
                   uint8_t(position >> 8), uint8_t(speed), uint8_t(speed >> 8), uint8_t(load),
                   uint8_t(load >> 8)});
    }
    // What a screen reader reads in the plot under that caption.
    QString Readout(const QString& caption) const {
        for (auto* label : plot.findChildren<QLabel*>())
            if (label->accessibleName() == caption) return label->accessibleDescription();
        return QStringLiteral("<none>");
    }
    // Looks for an exact match and stops at the first one. A negative answer has to visit all
    // 191,100 pixels of the picture.
    bool HasColour(const QImage& image, const QColor& colour) const {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == colour) return true;
        return false;
    }
    // Here button is the one that caused the event and buttons is the set held down, so a move
    // passes NoButton together with the held set. sendEvent() returns only after the plot has
    // handled the event, so its effect can be checked on the next line.
    void SendMouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
                   Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QMouseEvent event(type, at, plot.mapToGlobal(at), button, buttons, modifiers);
        QApplication::sendEvent(&plot, &event);
    }

    CPanel plot;
};

}  // namespace

// Qt Test runs the private slots; a slot ending in _data fills the table for the test of the same
// name, which then runs once per row.
class CurvePlotTest : public QObject {
    Q_OBJECT
private slots:
    // A sample is drawn at its height in the series' colour across the plot; the legend (read by a
    // screen reader too) shows the last value, signed for speed and load.
    void CurvesAtTheirHeights_data() {
        QTest::addColumn<Curve>("curve");
        QTest::addColumn<int>("raw");
        QTest::addColumn<int>("y");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("legend");
        // Bit 10 is the sign: 0x0500 is 1024 + 256 and reads -256. Load is drawn around the middle
        // height of 162, so -256 lies 40 rows above it at 202 and the next row's +256 lies 40
        // below it at 122.
        QTest::newRow("load with bit 10") << Curve::kLoad << 0x0500 << kHeight - 202 << "Load"
                                          << "PWM:-256";
        QTest::newRow("load without") << Curve::kLoad << 0x0100 << kHeight - 122 << "Load"
                                      << "PWM:256";
        // Speed starts from the bottom edge at half the scale of position: 512 * 325 / 2048 =
        // 81.25, so 81 rows up, where position 512 lies 162 up.
        QTest::newRow("speed") << Curve::kSpeed << 0x0200 << kHeight - 81 << "Speed"
                               << "Speed:512";
        QTest::newRow("position") << Curve::kPosition << 512 << kHeight - 162 << "Position"
                                  << "Pos:512";
        // 900 * 325 / 1024 = 285.6, cut to 285, and 325 - 285 gives row 40.
        QTest::newRow("goal") << Curve::kGoal << 900 << 40 << "Goal position"
                              << "Des Pos:900";
    }
    void CurvesAtTheirHeights() {
        QFETCH(Curve, curve);
        QFETCH(int, raw);
        QFETCH(int, y);
        QFETCH(QString, caption);
        QFETCH(QString, legend);
        PlotFixture f;
        f.plot.SetShown(curve, true);
        // The same sample 300 times makes a level line, so one y holds for every column checked.
        // The other three values stay 0.
        for (int i = 0; i < 300; ++i)
            f.Sample(1, curve == Curve::kGoal ? raw : 0, curve == Curve::kPosition ? raw : 0,
                     curve == Curve::kSpeed ? raw : 0, curve == Curve::kLoad ? raw : 0);
        const QImage image = f.plot.Picture();
        for (int x : {150, 250, 299}) QCOMPARE(image.pixelColor(x, y), ColourOf(curve));
        // Black directly above and below shows that the line is one pixel thick and lies on
        // exactly this row.
        QCOMPARE(image.pixelColor(250, y - 1), QColor(Qt::black));
        QCOMPARE(image.pixelColor(250, y + 1), QColor(Qt::black));
        QCOMPARE(image.pixelColor(320, y), QColor(Qt::black));  // 300 samples end at x = 300
        QTRY_COMPARE(f.Readout(caption), legend);  // legends follow at the next frame
        f.plot.SetShown(curve, false);  // the samples stay; only the drawing goes
        QVERIFY(!f.HasColour(f.plot.Picture(), ColourOf(curve)));
        QCOMPARE(f.Readout(caption), QString());
        QCOMPARE(f.plot.Series().Size(), size_t(300));
    }

    // Without samples the position curve draws nothing, not even its legend; the others show 0.
    void EmptySeries() {
        PlotFixture f;
        for (Curve c : {Curve::kPosition, Curve::kGoal, Curve::kSpeed, Curve::kLoad})
            f.plot.SetShown(c, true);
        // The search covers the whole picture, so a position legend drawn in the curve's colour
        // would fail it too.
        QVERIFY(!f.HasColour(f.plot.Picture(), ColourOf(Curve::kPosition)));
        QCOMPARE(f.Readout("Position"), QString());
        QCOMPARE(f.Readout("Goal position"), QStringLiteral("Des Pos:0"));
        QCOMPARE(f.Readout("Speed"), QStringLiteral("Speed:0"));
        QCOMPARE(f.Readout("Load"), QStringLiteral("PWM:0"));
    }

    // A click puts the olive cross-hair with its two numbers; the top row and the left column hide
    // it.
    void CrossHairByClick_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QString>("numbers");
        // The second number counts from the middle row: 0 at y 162 and 957 at y 10, which is 152
        // rows higher. The first grows towards the top, from 509 to 984.
        QTest::newRow("middle") << QPoint(300, 162) << "509, 0";
        QTest::newRow("near the top") << QPoint(100, 10) << "984, 957";
        QTest::newRow("top row") << QPoint(300, 0) << "";
        QTest::newRow("left column") << QPoint(0, 162) << "";
    }
    void CrossHairByClick() {
        QFETCH(QPoint, at);
        QFETCH(QString, numbers);
        PlotFixture f;
        QTest::mouseClick(&f.plot, Qt::LeftButton, {}, at);
        // The clicked point is kept even where the cross-hair is hidden, as at (300, 0).
        QCOMPARE(f.plot.Cursor(), at);
        QCOMPARE(f.Readout("Cross-hair"), numbers);
        const QImage image = f.plot.Picture();
        if (numbers.isEmpty()) {
            QVERIFY(!f.HasColour(image, kOlive));
            return;
        }
        // Both pixels lie away from the crossing, so the horizontal and the vertical line must
        // each be drawn.
        QCOMPARE(image.pixelColor(450, at.y()), kOlive);
        QCOMPARE(image.pixelColor(at.x(), 250), kOlive);
    }

    // Only a drag with the left button alone (Alt allowed) moves the cross-hair.
    void DragMovesOnlyWithTheLeftButtonAlone_data() {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("moves");
        QTest::newRow("left") << int(Qt::LeftButton) << int(Qt::NoModifier) << true;
        QTest::newRow("left with Alt") << int(Qt::LeftButton) << int(Qt::AltModifier) << true;
        QTest::newRow("left with Shift") << int(Qt::LeftButton) << int(Qt::ShiftModifier) << false;
        QTest::newRow("left with Ctrl") << int(Qt::LeftButton) << int(Qt::ControlModifier) << false;
        QTest::newRow("left and right")
            << int(Qt::LeftButton | Qt::RightButton) << int(Qt::NoModifier) << false;
        QTest::newRow("right") << int(Qt::RightButton) << int(Qt::NoModifier) << false;
    }
    void DragMovesOnlyWithTheLeftButtonAlone() {
        QFETCH(int, buttons);
        QFETCH(int, modifiers);
        QFETCH(bool, moves);
        PlotFixture f;
        const QPoint start(100, 100), end(200, 150);
        // The press puts the cross-hair at start, which gives the rows that must not move a known
        // position to compare with.
        f.SendMouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        f.SendMouse(QEvent::MouseMove, end, Qt::NoButton, Qt::MouseButtons(buttons),
                    Qt::KeyboardModifiers(modifiers));
        QCOMPARE(f.plot.Cursor(), moves ? end : start);
        f.SendMouse(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
    }

    // The arrow keys bring a hidden cross-hair to the middle, then move it.
    void ArrowKeysMoveTheCrossHair() {
        PlotFixture f;
        f.plot.setFocus();
        QTest::keyClick(&f.plot, Qt::Key_Up);
        QCOMPARE(f.plot.Cursor(), f.plot.rect().center());
        QTest::keyClick(&f.plot, Qt::Key_Left);
        QTest::keyClick(&f.plot, Qt::Key_Down, Qt::ShiftModifier);
        // The middle of 588 by 325 is (293, 162). Left moves one pixel and Shift with Down moves
        // ten, which ends at (292, 172).
        QCOMPARE(f.plot.Cursor(), f.plot.rect().center() + QPoint(-1, 10));
    }

    // Samples only from the plot ID, trimmed to the capacity before each append; the replies to the
    // panels' queries come out from any servo, in the index order of their registers.
    void RepliesByLength() {
        PlotFixture f;
        QSignalSpy four(&f.plot, &CPanel::Reply4);
        QSignalSpy two(&f.plot, &CPanel::Reply2);
        f.Sample(2, 1, 2, 3, 4);
        QCOMPARE(f.plot.Series().Size(), size_t(0));
        for (int i = 0; i < 600; ++i) f.Sample(1, i, i, 0, 0);
        // Trimming to 588 comes before the append, so the size settles at 589. Of the values 0 to
        // 599 the first 11 are dropped, which leaves 11 in front.
        QCOMPARE(f.plot.Series().Size(), size_t(589));
        QCOMPARE(f.plot.Series().Of(Curve::kPosition).front(), 11);
        f.Reply(2, {10, 20, 30, 40});
        f.Reply(9, {7, 8});
        f.Reply(1, {1, 2, 3});  // LEN 5: nobody's
        // One reply of four parameters gives four signals. The count also shows that the 601
        // sample replies before it gave none.
        QCOMPARE(four.size(), 4);
        // Index 1 carries the third parameter, 2 the fourth, 3 the second and 4 the first.
        const int expected4[4][2] = {{1, 30}, {2, 40}, {3, 20}, {4, 10}};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(four[i][0].toInt(), expected4[i][0]);
            QCOMPARE(four[i][1].toInt(), expected4[i][1]);
        }
        QCOMPARE(two.size(), 2);
        QCOMPARE(two[0], (QList<QVariant>{1, 7}));
        QCOMPARE(two[1], (QList<QVariant>{2, 8}));
        f.plot.Clear();
        QCOMPARE(f.plot.Series().Size(), size_t(0));
    }

    // The context menu's CSV entry writes the samples through a file dialog; the PNG is the
    // picture.
    void ExportThroughTheContextMenu() {
        PlotFixture f;
        f.plot.SetShown(Curve::kLoad, true);
        for (int i = 0; i < 3; ++i) f.Sample(1, 512, 500 + i, 0x0405, 0x0100);
        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("curves.csv"));
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(10, 10),
                                  f.plot.mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(&f.plot, &menuKey);
        auto* menu = f.plot.findChild<QMenu*>();
        QVERIFY(menu && menu->isVisible());
        QCOMPARE(menu->actions().size(), 2);
        QCOMPARE(menu->actions()[0]->text(), QStringLiteral("Save data as CSV…"));
        QCOMPARE(menu->actions()[1]->text(), QStringLiteral("Save picture as PNG…"));
        menu->hide();
        // The answer has to exist before trigger(), which runs the action at once and asks for the
        // file name.
        FileDialogAnswer answer(csv);
        menu->actions()[0]->trigger();
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Receive times differ from run to run, so the expected text takes them from the series.
        // The speed 0x0405 appears twice, as -5 and as the raw 1029.
        const auto& times = f.plot.Series().TimesMs();  // when each sample was received
        QCOMPARE(QString::fromUtf8(file.readAll()),
                 QStringLiteral("sample,time_ms,goal,position,speed,load,speed_raw,load_raw\n"
                                "1,%1,512,500,-5,256,1029,256\n2,%2,512,501,-5,256,1029,256\n"
                                "3,%3,512,502,-5,256,1029,256\n")
                     .arg(times[0])
                     .arg(times[1])
                     .arg(times[2]));

        const QString png = dir.filePath(QStringLiteral("curves.png"));
        QString error;
        QVERIFY(f.plot.SavePicture(png, &error));
        // QImage treats pictures of different formats as unequal, so the loaded PNG is converted
        // before the comparison.
        QCOMPARE(QImage(png).convertToFormat(QImage::Format_RGB32), f.plot.Picture());
    }

    // A write that fails says why and leaves nothing behind.
    void WriteErrorsGiveTheReason() {
        PlotFixture f;
        QTemporaryDir dir;
        const QString notADirectory = dir.filePath(QStringLiteral("file"));
        // The temporary QFile creates an empty file and closes it at the end of the statement. The
        // first path below then uses that file as a directory, while the second names a directory
        // that does not exist.
        QFile(notADirectory).open(QIODevice::WriteOnly);
        for (const QString& path :
             {notADirectory + "/curves.csv", dir.filePath("missing/curves.png")}) {
            QString error;
            const bool saved = path.endsWith(".csv") ? f.plot.SaveCsv(path, &error)
                                                     : f.plot.SavePicture(path, &error);
            QVERIFY(!saved);
            QVERIFY2(!error.isEmpty(), qPrintable(path));
            QVERIFY(!QFile::exists(path));
        }
    }
};

QTEST_MAIN(CurvePlotTest)
#include "CurvePlotTest.moc"
