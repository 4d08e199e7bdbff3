#include <QAccessible>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QtTest>

#include "CDDload.h"
#include "CVornakDlg.h"
#include "ModalCatcher.h"
#include "NarrowText.h"

namespace {

CDDload* DownloadPage(CVornakDlg& dlg) { return static_cast<CDDload*>(dlg.PageWidget(CVornakDlg::kDownload)); }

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
        Feed(page, {0x43, 0x00, 0xFF, 0x06, 'o', 'k'});
        QCOMPARE(page->LogText(), std::string("C\x06ok"));
        QCOMPARE(page->Flags().ready.load(), 1);
        QCOMPARE(page->Flags().ack.load(), 1);
        QCOMPARE(page->Ctl<QPlainTextEdit>(1039)->toPlainText(), QString::fromUtf8("C\x06ok"));

        page->Ctl<QCheckBox>(1005)->click();  // hex display: only what arrives from now on
        Feed(page, {0xFF, 0x00, 0x43});
        QCOMPARE(page->LogText(), std::string("C\x06okFF 00 43 "));

        page->Ctl<QCheckBox>(1005)->click();
        Feed(page, {0xD6, 0xD0});  // GBK for 中
        QCOMPARE(page->Ctl<QPlainTextEdit>(1039)->toPlainText().right(1), QStringLiteral("中"));
    }

    // A screen reader's toggle of the hex display box stores the new state as a click does.
    void HexDisplayFollowsTheAccessibleToggle() {
        CVornakDlg dlg;
        CDDload* page = DownloadPage(dlg);
        auto* hex = QAccessible::queryAccessibleInterface(page->Ctl<QCheckBox>(1005));
        QVERIFY(hex && hex->actionInterface());
        hex->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        Feed(page, {0xFF});
        hex->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        Feed(page, {'o', 'k'});
        QCOMPARE(page->LogText(), std::string("FF ok"));
        QVERIFY(!hex->state().checked);
    }

    // Text typed into a box and not read yet gives way to the stored value at the next byte.
    void UnreadBoxesAreRefreshedByTheNextByte() {
        CVornakDlg dlg;
        CDDload* page = DownloadPage(dlg);
        page->Ctl<QLineEdit>(1035)->setText(QStringLiteral("7"));
        Feed(page, {'x'});
        QCOMPARE(page->Ctl<QLineEdit>(1035)->text(), QStringLiteral("50"));
    }

    void BadBoxesStopTheReadingThere() {
        CVornakDlg dlg;
        CDDload* page = DownloadPage(dlg);
        ModalCatcher catcher;
        page->Ctl<QLineEdit>(1035)->setText(QStringLiteral("12"));
        page->Ctl<QLineEdit>(1034)->setText(QStringLiteral("/tmp/a.bin"));
        page->Ctl<QLineEdit>(1037)->setText(QStringLiteral("300"));
        QVERIFY(!page->ReadBoxes());
        QCOMPARE(catcher.Texts(), QStringList{QStringLiteral("请输入一个在 0 和 255 之间的整数。")});
        page->RefreshBoxes();
        QCOMPARE(page->Ctl<QLineEdit>(1035)->text(), QStringLiteral("12"));
        QCOMPARE(page->Ctl<QLineEdit>(1034)->text(), QStringLiteral("/tmp/a.bin"));
        QCOMPARE(page->Ctl<QLineEdit>(1037)->text(), QStringLiteral("1"));
    }

    void NarrowTextRoundTrip() {
        QCOMPARE(NarrowText::FromUtf8("下载失败"), std::string("\xCF\xC2\xD4\xD8\xCA\xA7\xB0\xDC"));
        QCOMPARE(NarrowText::ToUtf8("\xCF\xC2\xD4\xD8\xCA\xA7\xB0\xDC"), std::string("下载失败"));
        QCOMPARE(NarrowText::ToUtf8("ab\x81"), std::string("ab\xEF\xBF\xBD"));  // lone lead byte
        QCOMPARE(NarrowText::ToUtf8(std::string("a\x06\x01", 3)), std::string("a\x06\x01", 3));
    }
};

QTEST_MAIN(DownloadPageTest)
#include "DownloadPageTest.moc"
