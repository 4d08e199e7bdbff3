// SPDX-License-Identifier: GPL-3.0-or-later
// vornak-shot: renders Vornak's main window off screen into a PNG, for the README and for
// checking the look without a display.
//   vornak-shot OUT.png [--page N] [--click ID ...] [--chinese] [--live] [--monitor] [--registers]
//                       [--tool NAME]
// --page shows page N (1 Control, 2 Demo, 3 Limit, 4 Curve, 6 Download, 7 Version);
// --click presses the shown page's button ID (as many times as given, in order; 1.5 s each), for
// example a Run or Query button;
// --chinese renders with the program's own resources instead of the English pack;
// --live runs a simulated bus as COM 1, finds its servos, opens the port, sets servo 1 moving
// and waits for the live values before it renders; with --page 4 it draws all four curves of
// servo 1 while it moves back and forth;
// --monitor opens the packet monitor first (so that it sees the search and the page's requests)
// and renders it instead of the main window;
// --registers (with --live) renders the register table of servo 1 after a backup, a factory
// reset and a restore of its settings (the file goes to a temporary folder, which the status line
// names as a user's folder, kShownBackups);
// --tool NAME (with --live) renders a tool window instead: health (the servos' health after a
// while of polling), check (a check of the servos found), compose (the packet monitor's composer
// after a READ sent), motions (two servos recorded while moved by hand, two poses captured, the
// recording played back) or plot (live data to PlotJuggler, streaming to the default address).
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QTabWidget>
#include <QCommandLineParser>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "CDControl.h"
#include "CCheckWindow.h"
#include "CComposerTab.h"
#include "CDPanel.h"
#include "CHealthWindow.h"
#include "CMotionWindow.h"
#include "CPlotStreamWindow.h"
#include "CSimBus.h"
#include "SimHandPath.h"
#include "CMonitorWindow.h"
#include "CRegisterWindow.h"
#include "CPanel.h"
#include "CResourceModule.h"
#include "CServoListCtrl.h"
#include "CSimulation.h"
#include "CToolWindows.h"
#include "CVornakDlg.h"
#include "ServoPacket.h"
#include "TextPairs.h"

namespace {

void Run(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A search of the default bus at 1000000 baud, servo 1 picked, the port open, the servo sent
// towards position 900.
void GoLive(CVornakDlg& dialog) {
    QMetaObject::invokeMethod(dialog.Ctl<QAbstractButton>(1031), "click");  // all IDs, not one ping
    QMetaObject::invokeMethod(dialog.Ctl<QPushButton>(1011), "click");      // search
    Run(4500);
    QMetaObject::invokeMethod(dialog.Ctl<QPushButton>(1011), "click");      // stop: first entry selected
    dialog.SwitchPage(CVornakDlg::kControl);
    auto* page = static_cast<CDControl*>(dialog.PageWidget(CVornakDlg::kControl));
    page->SelectServo(dialog.ServoList().Selected().value_or(0));
    page->Ctl<QSlider>(1037)->setValue(300);
    page->Ctl<QSlider>(1053)->setValue(900);
    Run(450);  // on its way
}

// The Curve page drawing servo 1 at x step 3 with all four curves while it swings, the cross-hair
// put into the plot.
void DrawCurves(CVornakDlg& dialog) {
    dialog.SwitchPage(CVornakDlg::kCurve);
    auto* page = static_cast<CDPanel*>(dialog.PageWidget(CVornakDlg::kCurve));
    for (int id : {1056, 1057, 1058, 1052, 1052, 1012}) QMetaObject::invokeMethod(page->Ctl<QAbstractButton>(id), "click");
    for (int goal : {200, 800, 350}) {
        dialog.Command().SendPacket(1, ServoPacket::kWrite, {30, uint8_t(goal), uint8_t(goal >> 8), 0x90, 0x01});
        Run(1100);
    }
    const QPoint at(420, 120);
    QMouseEvent press(QEvent::MouseButtonPress, at, page->Plot()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(page->Plot(), &press);
}

// Where the pictures say the backup went: a plausible user's folder, not the shot's own.
const QString kShownBackups = QStringLiteral("/home/user/servo-backups");

// Servo 1's settings changed, backed up, reset to the factory's and restored from the backup, in
// its register table.
QWidget* RestoreSettings(CVornakDlg& dialog) {
    CRegisterWindow* window = dialog.Tools().OpenRegisters();
    dialog.Command().SendPacket(1, ServoPacket::kWrite, {14, 0xBC, 0x02});  // max_torque 700
    dialog.Command().SendPacket(1, ServoPacket::kWrite, {5, 20});           // return delay 40 us
    Run(500);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("servo1.json"));
    window->BackUp(path);
    Run(800);
    dialog.Command().SendPacket(1, ServoPacket::kReset, {});
    Run(500);
    window->Restore(path);
    Run(2000);
    // Only the shown text changes: the file itself stays where it went.
    const QString status = window->Status();
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->text() != status) continue;
        const QString shown = QString(status).replace(dir.path(), kShownBackups);
        label->setText(shown);
        label->setAccessibleDescription(shown);
    }
    return window;
}

// Answers Yes to every question asked while it lives (the motion window asks before it moves).
class YesToAll {
public:
    YesToAll() {
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->button(QMessageBox::Yes)->click();
        });
        m_timer.start(20);
    }

private:
    QTimer m_timer;
};

QWidget* ShowTool(CVornakDlg& dialog, CSimulation& simulation, const QString& name) {
    CToolWindows& tools = dialog.Tools();
    if (name == QStringLiteral("health")) {
        Run(1500);
        return tools.OpenHealth();
    }
    if (name == QStringLiteral("check")) {
        CCheckWindow* check = tools.OpenCheck();
        check->Run(false);
        for (int i = 0; i < 100 && check->Busy(); ++i) Run(50);
        return check;
    }
    if (name == QStringLiteral("compose")) {
        CMonitorWindow* monitor = tools.OpenMonitor();
        monitor->findChild<QTabWidget*>()->setCurrentWidget(&monitor->Composer());
        auto* instruction = monitor->Composer().findChild<QComboBox*>();
        instruction->setCurrentIndex(instruction->findText(QStringLiteral("READ"), Qt::MatchStartsWith));
        monitor->Composer().findChild<QLineEdit*>()->setText(QStringLiteral("present_position present_speed"));
        monitor->Composer().Send();
        Run(800);
        return monitor;
    }
    if (name == QStringLiteral("plot")) {
        CPlotStreamWindow* plot = tools.OpenPlotStream();
        plot->Start();
        Run(1200);
        return plot;
    }
    if (name != QStringLiteral("motions")) return nullptr;
    const YesToAll yes;
    CMotionWindow* motions = tools.OpenMotions();
    const std::vector<uint8_t> ids{1, 2};
    motions->Choose(ids);
    simulation.Bus()->SetHand(1, SimHandPath::Triangle(250, 1600));
    simulation.Bus()->SetHand(2, SimHandPath::Sine(150, 1200));
    motions->Record();
    Run(2500);
    motions->Stop();
    for (int i = 0; i < 100 && motions->Busy(); ++i) Run(50);
    for (int pose = 0; pose < 2; ++pose) {
        motions->CapturePose();
        for (int i = 0; i < 100 && motions->Busy(); ++i) Run(50);
        Run(400);
    }
    for (uint8_t id : ids) simulation.Bus()->SetHand(id, std::nullopt);
    motions->Play(false);
    Run(2000);
    motions->Stop();
    for (int i = 0; i < 100 && motions->Busy(); ++i) Run(50);
    return motions;
}

}  // namespace

int main(int argc, char* argv[]) {
    Q_INIT_RESOURCE(vornak_zh);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("out"), QStringLiteral("PNG file to write"));
    parser.addOption({QStringLiteral("page"), QStringLiteral("Page to show"), QStringLiteral("n"), QStringLiteral("1")});
    parser.addOption({QStringLiteral("click"), QStringLiteral("Press button ID of the shown page"), QStringLiteral("id")});
    parser.addOption({QStringLiteral("chinese"), QStringLiteral("Use the program's own resources")});
    parser.addOption({QStringLiteral("live"), QStringLiteral("Show a moving servo of a simulated bus")});
    parser.addOption({QStringLiteral("monitor"), QStringLiteral("Render the packet monitor, open from the start")});
    parser.addOption({QStringLiteral("registers"), QStringLiteral("With --live: render the register table after a restore")});
    parser.addOption({QStringLiteral("tool"), QStringLiteral("With --live: render a tool window"), QStringLiteral("name")});
    parser.addHelpOption();
    parser.process(app);
    if (parser.positionalArguments().size() != 1) parser.showHelp(2);

    const bool live = parser.isSet(QStringLiteral("live"));
    CSimulation simulation;
    if (live && !simulation.Start(false)) {
        std::fprintf(stderr, "simulated bus: %s\n", simulation.Error().c_str());
        return 1;
    }
    if (parser.isSet(QStringLiteral("chinese")))
        TextPairs::SetLanguageFlag(1);  // as the program runs without the English pack
    else
        CResourceModule::Current().LoadPack(QStringLiteral(VORNAK_PACK));
    CVornakDlg dialog;
    dialog.show();
    QWidget* shown = &dialog;
    if (parser.isSet(QStringLiteral("monitor"))) shown = dialog.Tools().OpenMonitor();
    if (live) GoLive(dialog);
    const int pageNumber = parser.value(QStringLiteral("page")).toInt();
    dialog.SwitchPage(pageNumber);
    if (live && pageNumber == CVornakDlg::kCurve) DrawCurves(dialog);
    if (live && parser.isSet(QStringLiteral("registers"))) shown = RestoreSettings(dialog);
    if (live && parser.isSet(QStringLiteral("tool"))) {
        shown = ShowTool(dialog, simulation, parser.value(QStringLiteral("tool")));
        if (!shown) {
            std::fprintf(stderr, "no tool window named %s\n", qPrintable(parser.value(QStringLiteral("tool"))));
            return 2;
        }
    }
    for (const QString& id : parser.values(QStringLiteral("click"))) {
        CPage* page = dialog.PageWidget(pageNumber);
        auto* button = page ? page->Ctl<QAbstractButton>(id.toInt()) : nullptr;
        if (!button) {
            std::fprintf(stderr, "page %d has no button %s\n", pageNumber, qPrintable(id));
            return 2;
        }
        button->click();
        Run(1500);
    }
    Run(50);
    QString out = parser.positionalArguments().first();
    if (!shown->grab().save(out)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}
