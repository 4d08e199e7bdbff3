// SPDX-License-Identifier: GPL-3.0-or-later
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "CRunToggle.h"

// A run/stop button as a page has it: a button whose template text may be either language, a box
// that must not change while it runs, and start/stop actions that count their calls.
class RunToggleTest : public QObject {
    Q_OBJECT
private slots:
    void PressesAlternateAndLockTheControls_data() {
        QTest::addColumn<QString>("templateText");
        QTest::newRow("English") << "Draw";
        QTest::newRow("Chinese template") << "开始绘图";
    }
    void PressesAlternateAndLockTheControls() {
        QFETCH(QString, templateText);
        QPushButton button(templateText);
        QLineEdit box;
        int starts = 0, stops = 0;
        CRunToggle toggle(&button, TextPairs::kDraw, TextPairs::kStop, {&box, nullptr},
                          {[&] { return ++starts, true; }, [&] { ++stops; }});
        QVERIFY(!toggle.Running());
        button.click();
        QCOMPARE(button.text(), QStringLiteral("Stop"));
        QVERIFY(toggle.Running());
        QVERIFY(!box.isEnabled());
        button.click();
        QCOMPARE(button.text(), QStringLiteral("Draw"));
        QVERIFY(box.isEnabled());
        QCOMPARE(starts, 1);
        QCOMPARE(stops, 1);
    }

    // A button named by its template for what it starts is named for what a press does now.
    void AccessibleNameSaysWhatAPressDoes() {
        QPushButton button(QStringLiteral("Swing"));
        button.setAccessibleName(QStringLiteral("Swing all servos"));
        CRunToggle toggle(&button, TextPairs::kSwing, TextPairs::kStop, {}, {[] { return true; }, [] {}});
        button.click();
        QCOMPARE(button.accessibleName(), QStringLiteral("Stop — Swing all servos"));
        button.click();
        QCOMPARE(button.accessibleName(), QStringLiteral("Swing all servos"));
        QPushButton plain(QStringLiteral("Draw"));  // no name of its own: its text is its name
        CRunToggle drawing(&plain, TextPairs::kDraw, TextPairs::kStop, {}, {[] { return true; }, [] {}});
        plain.click();
        QVERIFY(plain.accessibleName().isEmpty());
    }

    // A start that reads a bad box refuses: nothing changes and nothing is to stop.
    void RefusedStartChangesNothing() {
        QPushButton button(QStringLiteral("Run"));
        QLineEdit box;
        int stops = 0;
        CRunToggle toggle(&button, TextPairs::kRun, TextPairs::kStop, {&box}, {[] { return false; }, [&] { ++stops; }});
        button.click();
        QCOMPARE(button.text(), QStringLiteral("Run"));
        QVERIFY(box.isEnabled());
        toggle.StopIfRunning();
        QCOMPARE(stops, 0);
    }

    // A start that reports a bad box leaves the focus in it; the box is locked as the run starts,
    // and the focus goes to the button, whatever follows the box in the tab order.
    void FocusInALockedBoxGoesToTheButton() {
        QWidget window;
        auto* box = new QLineEdit(&window);
        auto* next = new QLineEdit(&window);
        auto* button = new QPushButton(QStringLiteral("Start"), &window);
        QWidget::setTabOrder(box, next);
        QWidget::setTabOrder(next, button);
        bool badBox = true;
        CRunToggle toggle(button, TextPairs::kStart, TextPairs::kStop, {box},
                          {[&] { return badBox ? (box->setFocus(), true) : true; }, [] {}});
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(toggle.Running());
        QCOMPARE(window.focusWidget(), button);
        toggle.Press();
        // The focus elsewhere stays where it is.
        badBox = false;
        next->setFocus();
        button->click();
        QVERIFY(toggle.Running());
        QCOMPARE(window.focusWidget(), next);
    }

    // Hiding the page stops a run once, as its button would; a stopped toggle stays quiet.
    void StopIfRunningStopsOnce() {
        QPushButton button(QStringLiteral("Swing"));
        QLineEdit box;
        int stops = 0;
        CRunToggle toggle(&button, TextPairs::kSwing, TextPairs::kStop, {&box}, {[] { return true; }, [&] { ++stops; }});
        button.click();
        toggle.StopIfRunning();
        toggle.StopIfRunning();
        QCOMPARE(stops, 1);
        QCOMPARE(button.text(), QStringLiteral("Swing"));
        QVERIFY(box.isEnabled());
        button.click();  // and it runs again
        QVERIFY(toggle.Running());
    }
};

QTEST_MAIN(RunToggleTest)
#include "RunToggleTest.moc"
