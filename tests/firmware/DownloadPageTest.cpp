// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAccessible>
#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QtTest>

#include "CDDload.h"
#include "CVornakDlg.h"
#include "ModalCatcher.h"
#include "NarrowText.h"

namespace {

// Checks the download page's log and input boxes by handing bytes straight to OnServoByte(),
// without a bus or an upload. The log is kept as GBK bytes and converted for display: LogText()
// has the bytes at once, while ShownLog() follows when the event loop runs, so the tests compare
// the first directly and wait for the second with QTRY_ macros. Each page test builds its own
// dialog and so starts with an empty log. The last test covers the conversion helpers on their
// own.
CDDload* DownloadPage(CVornakDlg& dlg) { return static_cast<CDDload*>(dlg.PageWidget(CVornakDlg::kDownload)); }

// Passes the bytes on one at a time, without running the event loop in between.
void Feed(CDDload* page, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) page->OnServoByte(b);
}

}  // namespace

class DownloadPageTest : public QObject {
    Q_OBJECT
private slots:
    void ByteHandlerDisplay() {
        CVornakDlg dlg;
        CDDload* page = DownloadPage(dlg);
        // In text display 0x00 and 0xFF leave nothing in the log, so four of the six bytes remain.
        // "C" sets the ready flag and 0x06 the acknowledgement.
        Feed(page, {0x43, 0x00, 0xFF, 0x06, 'o', 'k'});
        QCOMPARE(page->LogText(), std::string("C\x06ok"));
        QCOMPARE(page->Flags().ready.load(), 1);
        QVERIFY(page->Flags().lastAck.load() > 0);
        QTRY_COMPARE(page->ShownLog(), QString::fromUtf8("C\x06ok"));

        page->Ctl<QCheckBox>(1005)->click();  // hex display: only what arrives from now on
        Feed(page, {0xFF, 0x00, 0x43});
        // In hex display each byte becomes two digits and a blank, and 0xFF and 0x00 now show. The
        // text logged before the switch stays as it was.
        QCOMPARE(page->LogText(), std::string("C\x06okFF 00 43 "));

        page->Ctl<QCheckBox>(1005)->click();
        Feed(page, {0xD6, 0xD0});  // GBK for 中
        QTRY_COMPARE(page->ShownLog(), QString::fromUtf8("C\x06okFF 00 43 中"));
        QCOMPARE(page->Ctl<QPlainTextEdit>(1039)->toPlainText(), page->ShownLog());
    }

    // A character whose two bytes arrive in different frames is shown once, whole.
    void SplitCharacterWaitsForItsSecondByte() {
        CVornakDlg dlg;
        CDDload* page = DownloadPage(dlg);
        Feed(page, {'a', 0xD6});
        // 0xD6 is the first half of a character, so it is held back from the display until the
        // 0xD0 comes.
        QTRY_COMPARE(page->ShownLog(), QStringLiteral("a"));
        Feed(page, {0xD0, 'b'});
        QTRY_COMPARE(page->ShownLog(), QStringLiteral("a中b"));
    }

    // A device that keeps talking: the log keeps its newest 256 KiB or less, and shows them.
    void LogKeepsTheNewestText() {
        CVornakDlg dlg;
        CDDload* page = DownloadPage(dlg);
        // The lines add up to 268890 bytes, just over the limit of 262144, so the oldest ones have
        // to go.
        for (int line = 0; line < 20000; ++line) {
            const std::string text = "line " + std::to_string(line) + " \xD6\xD0\n";  // 中
            for (char c : text) page->OnServoByte(static_cast<uint8_t>(c));
            // Lets the display catch up now and then, so that old text is also dropped after it
            // has been shown.
            if (line % 1000 == 0) QCoreApplication::processEvents();
        }
        QTRY_VERIFY(page->ShownLog().endsWith(QStringLiteral("line 19999 中\n")));
        QVERIFY(page->LogText().size() <= 256 * 1024);
        // Making room must not throw away nearly everything: at least half of the limit stays.
        QVERIFY(page->LogText().size() >= 128 * 1024);
        QVERIFY(!page->ShownLog().contains(QChar(0xFFFD)));  // cut between characters
        QVERIFY(!page->ShownLog().contains(QStringLiteral("line 0 ")));
    }

    // A screen reader's toggle of the hex display box stores the new state as a click does.
    void HexDisplayFollowsTheAccessibleToggle() {
        CVornakDlg dlg;
        CDDload* page = DownloadPage(dlg);
        auto* hex = QAccessible::queryAccessibleInterface(page->Ctl<QCheckBox>(1005));
        QVERIFY(hex && hex->actionInterface());
        hex->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        // Text display would drop 0xFF, so "FF " in the log proves that the toggle took effect.
        Feed(page, {0xFF});
        hex->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        Feed(page, {'o', 'k'});
        QCOMPARE(page->LogText(), std::string("FF ok"));
        QVERIFY(!hex->state().checked);
    }

    // What the user typed and has not used yet stays while the boot loader talks.
    void TypedTextSurvivesReceivedBytes() {
        CVornakDlg dlg;
        CDDload* page = DownloadPage(dlg);
        // The three values exist only in the boxes, as nothing has read them yet; writing the
        // page's stored values back on a received byte would wipe them out.
        page->Ctl<QLineEdit>(1035)->setText(QStringLiteral("7"));
        page->Ctl<QLineEdit>(1034)->setText(QStringLiteral("/tmp/typed.bin"));
        page->Ctl<QLineEdit>(1037)->setText(QStringLiteral("9"));
        Feed(page, {'C', 'x', 0x06});
        QTRY_COMPARE(page->ShownLog(), QString::fromUtf8("Cx\x06"));
        QCOMPARE(page->Ctl<QLineEdit>(1035)->text(), QStringLiteral("7"));
        QCOMPARE(page->Ctl<QLineEdit>(1034)->text(), QStringLiteral("/tmp/typed.bin"));
        QCOMPARE(page->Ctl<QLineEdit>(1037)->text(), QStringLiteral("9"));
    }

    void BadBoxesStopTheReadingThere() {
        CVornakDlg dlg;
        CDDload* page = DownloadPage(dlg);
        // Has to be in place before ReadBoxes() shows its modal message, which would otherwise
        // wait for a user.
        ModalCatcher catcher;
        page->Ctl<QLineEdit>(1035)->setText(QStringLiteral("12"));
        page->Ctl<QLineEdit>(1034)->setText(QStringLiteral("/tmp/a.bin"));
        page->Ctl<QLineEdit>(1037)->setText(QStringLiteral("300"));
        // 300 is over 255, so the reading stops at box 1037, after 1035 and 1034 have been stored.
        QVERIFY(!page->ReadBoxes());
        QCOMPARE(catcher.Texts(), QStringList{QStringLiteral("请输入一个在 0 和 255 之间的整数。")});
        // Writes the stored values back and so shows what was taken over: the first two boxes keep
        // their new text, and 1037 returns to its earlier 1.
        page->RefreshBoxes();
        QCOMPARE(page->Ctl<QLineEdit>(1035)->text(), QStringLiteral("12"));
        QCOMPARE(page->Ctl<QLineEdit>(1034)->text(), QStringLiteral("/tmp/a.bin"));
        QCOMPARE(page->Ctl<QLineEdit>(1037)->text(), QStringLiteral("1"));
    }

    // WholeLength() gives the length up to the last complete character. CharacterStart() finds a
    // sure start at or after a position: 0xD0 can be either half of a character, so from 1 it goes
    // on to the byte after the blank, 5.
    void NarrowTextRoundTrip() {
        QCOMPARE(NarrowText::FromUtf8("下载失败"), std::string("\xCF\xC2\xD4\xD8\xCA\xA7\xB0\xDC"));
        QCOMPARE(NarrowText::ToUtf8("\xCF\xC2\xD4\xD8\xCA\xA7\xB0\xDC"), std::string("下载失败"));
        QCOMPARE(NarrowText::ToUtf8("ab\x81"), std::string("ab\xEF\xBF\xBD"));  // lone lead byte
        QCOMPARE(NarrowText::ToUtf8(std::string("a\x06\x01", 3)), std::string("a\x06\x01", 3));
        QCOMPARE(NarrowText::WholeLength("ab\xD6"), size_t{2});      // a lead byte waits
        QCOMPARE(NarrowText::WholeLength("\xD6\xD0\xD6\xD0"), size_t{4});
        QCOMPARE(NarrowText::WholeLength("\xD6" "a"), size_t{2});     // a lead byte takes the next one
        QCOMPARE(NarrowText::CharacterStart("\xD6\xD0\xD6\xD0 x", 1), size_t{5});  // after the blank
        QCOMPARE(NarrowText::CharacterStart("\xD6\xD0", 1), size_t{2});  // none: the end
    }

    // The page's own additions ("Back up settings first", "Restore settings") sit inside the
    // Download frame the picture draws, clear of every control of the template.
    void AddedControlsLieInsideTheDownloadFrame() {
        CVornakDlg dlg;
        CDDload* page = DownloadPage(dlg);
        const QRect downloadFrame(10, 40, 577, 136);
        const auto templateControls = page->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^c\\d+$")));
        QVERIFY(templateControls.size() > 10);
        int added = 0;
        for (QWidget* control : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (templateControls.contains(control) || !qobject_cast<QAbstractButton*>(control)) continue;
            ++added;
            QVERIFY2(downloadFrame.contains(control->geometry()), qPrintable(control->accessibleName()));
            for (QWidget* other : templateControls)
                QVERIFY2(!other->geometry().intersects(control->geometry()), qPrintable(other->objectName()));
        }
        QCOMPARE(added, 3);
    }
};

// The class is declared in a .cpp file, so its moc output has to be included below.
QTEST_MAIN(DownloadPageTest)
#include "DownloadPageTest.moc"
