// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "CButtonST.h"
#include "CDPanel.h"
#include "CToolPanel.h"
#include "ModalCatcher.h"
#include "SimShell.h"

// Every edit box of the main window, the pages and the tool panels, given each bad input a user
// can type or paste and then read by the control that reads it, on a simulated bus with servo 1
// and the port open: the box's message (once), the focus, what goes on the wire, and a program
// that still answers.

namespace {

using Lines = std::vector<std::string>;

const QString kIntMessage = QStringLiteral("请输入一个整数。");
const QString kByteMessage = QStringLiteral("请输入一个在 0 和 255 之间的整数。");
const QString kPeriodMessage = QStringLiteral("The period must be at least 1 ms.");
const QString kSearchOpenFails = QStringLiteral("Failed to Open serial port*");  // and the reason
const QString kButtonOpenFails = QStringLiteral("Failed to open serial port*");

// What is put into a box: pasted over its text (the empty input: the text deleted).
struct Input {
    const char* name;
    QString text;
    std::optional<int> integer;  // the integer it is, if any
    bool digitsOnly;             // a paste that a digits-only box takes
};

const std::vector<Input>& BadInputs() {
    static const std::vector<Input> inputs{
        {"empty", QString(), std::nullopt, true},
        {"spaces", QStringLiteral("   "), std::nullopt, false},
        {"letters", QStringLiteral("abc"), std::nullopt, false},
        {"minus one", QStringLiteral("-1"), -1, false},
        {"256", QStringLiteral("256"), 256, true},
        {"2^31", QStringLiteral("2147483648"), std::nullopt, true},
        {"eleven digits", QStringLiteral("99999999999"), std::nullopt, true},
        {"hexadecimal", QStringLiteral("0x10"), std::nullopt, false},
        {"full-width digits", QStringLiteral("１２"), std::nullopt, false},
        {"full-width spaces", QStringLiteral("　12　"), std::nullopt, false},  // an input method's
        {"10000 characters", QStringLiteral("1234567890").repeated(1000), std::nullopt, true},
    };
    return inputs;
}

enum Form { kMain, kControl, kLimit, kCurve, kSwing, kCompliance, kDemo, kDownload, kVersion };

// How a box takes what it is given.
enum Kind {
    kByte,         // 0..255, else the byte message and the old value
    kByteLowBits,  // a byte box whose page samples the low 8 bits of any integer (the Curve page)
    kDigitsByte,   // a byte box that refuses a paste of anything but digits
    kInt,          // an integer, else the integer message and the old value
    kPeriod,       // an integer from a least value on, else its own message and nothing starts
    kPort,         // an integer (COM n), else the integer message and the old port
    kRate,         // the number in the text, 0 when there is none: no message
    kLowBits,      // the low 8 bits of the integer, 0 when there is none: no message
    kText,         // any text: no message
};

constexpr int kEnter = -1;  // the reader is Enter in the box

// A box and the control that reads it.
struct BoxUse {
    Form form;
    int box;
    int reader;
    Kind kind;
    int kept;  // the value in use before
    int good;  // a value the box takes
    std::function<Lines(int value)> sent;  // on the wire when the reader goes on with value
    int least = 0;                         // kPeriod: the least period
    QString refusal = {};                  // kPeriod: its message; kPort, kRate: a failed open's
};

// The run buttons lock the boxes they read while they run: a start that reported a bad box
// leaves the focus on the button (now "Stop").
bool RunLocksBox(const BoxUse& use) {
    return (use.form == kCurve && use.reader == 1012) ||
           (use.form == kSwing && use.reader == 1016) ||
           (use.form == kDemo && (use.reader == 1023 || use.reader == 1028));
}

std::string Str(int value) { return std::to_string(value); }
// A 16-bit register value as it goes out: low 16 bits, low byte first.
std::string Word(int value) { return Str(value & 0xFF) + " " + Str((value >> 8) & 0xFF); }
int Magnitude(int value) { return value < 0 ? -value : value; }
// Moving Speed with a direction: the magnitude, bit 10 set for a negative speed.
std::string Speed(int value) {
    const int magnitude = Magnitude(value);
    return Str(magnitude & 0xFF) + " " + Str(((magnitude >> 8) & 0xFF) | (value < 0 ? 4 : 0));
}
std::string To(int id) { return "→ " + Str(id) + " "; }
Lines Poll(int id) { return {To(id) + "READ 36 8", To(id) + "READ 24 1"}; }
Lines Plus(Lines lines, const Lines& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// The mode demo with its defaults but the value of one box: its four mode writes and both steps.
Lines ModeDemo(int box, int value) {
    int servo1 = 1, servo2 = 2, motor1 = 3, motor2 = 4;
    int position1 = 412, position2 = 612, low = 100, high = 200;
    for (auto [id, field] : {std::pair{1047, &servo1}, {1048, &servo2}, {1049, &motor1},
                             {1050, &motor2}, {1026, &position1}, {1027, &position2}, {1022, &low},
                             {1025, &high}})
        if (id == box) *field = value;
    Lines lines{"→ 254 ACTION"};
    for (int id : {servo1, servo2})
        lines = Plus(lines, {To(id) + "WRITE 6 0 0 255 3",
                             To(id) + "WRITE 30 " + Word(position2) + " 0 2",
                             To(id) + "WRITE 30 " + Word(position1) + " 0 2"});
    for (int id : {motor1, motor2})
        lines = Plus(lines, {To(id) + "WRITE 6 0 0 0 0", To(id) + "WRITE 32 " + Speed(high),
                             To(id) + "WRITE 32 " + Speed(low | 0x400)});
    return lines;
}

// The performance demo: the leader's torque off, the follower in servo mode, the leader polled and,
// when servo 1 leads (it answers), the follower sent its position.
Lines PerformanceDemo(int leader, int follower) {
    Lines lines{To(leader) + "WRITE 24 0", To(follower) + "WRITE 6 0 0 255 3",
                To(leader) + "READ 36 2"};
    if (leader == 1) lines.push_back(To(follower) + "WRITE 30 *");
    return lines;
}

// The single-servo swing to servo 1: a tick to each position.
Lines Swing(int position1, int position2, int speed) {
    return {"→ 1 WRITE 30 " + Word(position1) + " " + Word(Magnitude(speed)),
            "→ 1 WRITE 30 " + Word(position2) + " " + Word(Magnitude(speed))};
}

Lines Version(int id) { return {To(id) + "READ 2 1", To(id) + "READ 1 1"}; }

const std::vector<BoxUse>& BoxUses() {
    static const Lines request{"→ download request 'd'"};
    static const std::vector<BoxUse> uses{
        // The main window: the port button opens the port box's port at the rate box's rate or
        // says it failed; the search (single node) pings once or says it failed.
        {kMain, 1007, 1010, kPort, 3, 3, [](int) { return Poll(1); }, 0, kButtonOpenFails},
        {kMain, 1036, 1010, kRate, 1000000, 1000000, [](int) { return Poll(1); }, 0, kButtonOpenFails},
        {kMain, 1007, 1011, kPort, 3, 3, [](int) { return Lines{"→ 254 PING"}; }, 0, kSearchOpenFails},
        {kMain, 1036, 1011, kRate, 1000000, 1000000, [](int) { return Lines{"→ 254 PING"}; }, 0,
         kSearchOpenFails},
        // The Control page (polling its settings ID): the baud write to the settings ID, the return
        // delay to the selected servo (none: 0), Stop to the control ID.
        {kControl, 1035, 1020, kDigitsByte, 1, 7,
         [](int id) { return Plus(Poll(id), {To(id) + "WRITE 4 1"}); }},
        {kControl, 1039, 1017, kByte, 250, 7,
         [](int delay) { return Plus(Poll(1), {"→ 0 WRITE 5 " + Str(delay)}); }},
        {kControl, 1000, 1041, kByte, 1, 7,
         [](int id) { return Plus(Poll(1), {To(id) + "WRITE 32 0 0"}); }},
        // The Limit page: "Read again", and Enter in its ID box.
        {kLimit, 1035, 1068, kByte, 1, 7, [](int id) { return Lines{To(id) + "READ 6 13"}; }},
        {kLimit, 1035, kEnter, kByte, 1, 7, [](int id) { return Lines{To(id) + "READ 6 13"}; }},
        // The Curve page: Draw samples the ID box's servo every period.
        {kCurve, 1018, 1012, kByteLowBits, 1, 7, [](int id) { return Lines{To(id) + "READ 30 12"}; }},
        {kCurve, 1010, 1012, kPeriod, 20, 7, [](int) { return Lines{"→ 1 READ 30 12"}; }, 1,
         kPeriodMessage},
        // The swing panel's Start (the bench made its period 100 ms).
        {kSwing, 1013, 1016, kInt, 300, 7, [](int p1) { return Swing(p1, 700, 512); }},
        {kSwing, 1014, 1016, kInt, 700, 7, [](int p2) { return Swing(300, p2, 512); }},
        {kSwing, 1017, 1016, kInt, 512, 7, [](int speed) { return Swing(300, 700, speed); }},
        {kSwing, 1015, 1016, kPeriod, 100, 7, [](int) { return Swing(300, 700, 512); }, 1,
         kPeriodMessage},
        // The compliance panel: each Set button writes its own box's register.
        {kCompliance, 1012, 1016, kByte, 32, 7, [](int v) { return Lines{"→ 1 WRITE 28 " + Str(v)}; }},
        {kCompliance, 1013, 1017, kByte, 32, 7, [](int v) { return Lines{"→ 1 WRITE 29 " + Str(v)}; }},
        {kCompliance, 1014, 1018, kByte, 2, 7, [](int v) { return Lines{"→ 1 WRITE 27 " + Str(v)}; }},
        {kCompliance, 1015, 1019, kByte, 2, 7, [](int v) { return Lines{"→ 1 WRITE 26 " + Str(v)}; }},
        // The Demo page's two Run buttons (the bench made the mode demo's period 60 ms).
        {kDemo, 1047, 1023, kByte, 1, 7, [](int v) { return ModeDemo(1047, v); }},
        {kDemo, 1048, 1023, kByte, 2, 7, [](int v) { return ModeDemo(1048, v); }},
        {kDemo, 1049, 1023, kByte, 3, 7, [](int v) { return ModeDemo(1049, v); }},
        {kDemo, 1050, 1023, kByte, 4, 7, [](int v) { return ModeDemo(1050, v); }},
        {kDemo, 1026, 1023, kInt, 412, 7, [](int v) { return ModeDemo(1026, v); }},
        {kDemo, 1027, 1023, kInt, 612, 7, [](int v) { return ModeDemo(1027, v); }},
        {kDemo, 1022, 1023, kInt, 100, 7, [](int v) { return ModeDemo(1022, v); }},
        {kDemo, 1025, 1023, kInt, 200, 7, [](int v) { return ModeDemo(1025, v); }},
        {kDemo, 1046, 1023, kPeriod, 60, 70, [](int) { return ModeDemo(0, 0); }, 60,
         QStringLiteral("Enter a period of at least 60 ms*")},
        {kDemo, 1024, 1028, kByte, 1, 7, [](int v) { return PerformanceDemo(v, 2); }},
        {kDemo, 1029, 1028, kByte, 2, 7, [](int v) { return PerformanceDemo(1, v); }},
        {kDemo, 1043, 1028, kPeriod, 40, 70, [](int) { return PerformanceDemo(1, 2); }, 24,
         QStringLiteral("Enter a period of at least 24 ms*")},
        // The Download page: the upgrade (without a file it ends after its two requests; with a
        // path, after one handshake attempt, which the bench set), the factory reset, the restart
        // (which reads its box on its own), the hex display switch.
        {kDownload, 1035, 1018, kInt, 50, 7, [](int) { return request; }},
        // A path box that names no firmware file: the upgrade sends nothing (the log says why).
        {kDownload, 1034, 1018, kText, 0, 0, [](int) { return Lines{}; }},
        {kDownload, 1037, 1020, kByte, 1, 7, [](int id) { return Lines{To(id) + "RESET"}; }},
        {kDownload, 1037, 1041, kLowBits, 1, 7,
         [](int id) { return Plus({To(id) + "BOOT"}, request); }},
        {kDownload, 1039, 1005, kText, 0, 0, [](int) { return Lines{}; }},
        // The Version page: the query, and Enter in its box.
        {kVersion, 1037, 1021, kByte, 1, 7, Version},
        {kVersion, 1037, kEnter, kByte, 1, 7, Version},
    };
    return uses;
}

// What reading a box is expected to do.
struct Expect {
    QString message;             // empty: none; a trailing '*' matches any end
    std::optional<int> value;    // the value the reader goes on with; none: nothing is sent
    bool keptText = false;       // the box refused the paste
    bool focusInBox = false;     // the box's message put the focus there
};

Expect Expected(const BoxUse& use, const Input& in) {
    const bool isByte = in.integer && *in.integer >= 0 && *in.integer <= 255;
    const bool integerBox = use.kind == kInt || use.kind == kPeriod || use.kind == kPort;
    const Expect refused{integerBox ? kIntMessage : kByteMessage, use.kept, false, true};
    switch (use.kind) {
        case kByte: return isByte ? Expect{{}, in.integer} : refused;
        case kByteLowBits:
            if (isByte) return Expect{{}, in.integer};
            return Expect{kByteMessage, in.integer ? *in.integer & 0xFF : use.kept, false, true};
        case kDigitsByte:
            if (!in.digitsOnly) return Expect{{}, use.kept, true};
            return isByte ? Expect{{}, in.integer} : refused;
        case kInt: return in.integer ? Expect{{}, in.integer} : refused;
        case kPeriod:
            if (!in.integer) return refused;
            if (*in.integer >= use.least) return Expect{{}, in.integer};
            return Expect{use.refusal, std::nullopt, false, true};
        case kPort:
            if (!in.integer) return refused;
            return *in.integer == 3 ? Expect{{}, 3} : Expect{use.refusal, std::nullopt};  // only COM 3
        case kRate: {
            const int rate = in.integer.value_or(0);
            return rate > 0 ? Expect{{}, rate} : Expect{use.refusal, std::nullopt};  // no rate opens
        }
        case kLowBits: return Expect{{}, in.integer.value_or(0) & 0xFF};
        case kText: return Expect{{}, 0};
    }
    return {};
}

// The main window on a simulated bus with servo 1, the form shown and made ready.
struct Bench {
    explicit Bench(Form form) : shell({"1@1000000"}) {
        static constexpr int kPage[] = {0, CVornakDlg::kControl, CVornakDlg::kLimit, CVornakDlg::kCurve,
                                        CVornakDlg::kCurve, CVornakDlg::kCurve, CVornakDlg::kDemo,
                                        CVornakDlg::kDownload, CVornakDlg::kVersion};
        shell.Press(1010);  // the port box's COM 3 taken over and opened
        if (form == kMain) {
            shell.Press(1010);  // and closed again
            holder = shell.dlg.get();
        } else {
            shell.dlg->SwitchPage(kPage[form]);
            holder = shell.dlg->PageWidget(kPage[form]);
        }
        if (form == kSwing || form == kCompliance) {
            auto* curve = static_cast<CDPanel*>(holder);
            QTest::mouseClick(curve->Ctl<CButtonST>(form == kSwing ? 1019 : 1020), Qt::LeftButton);
            holder = curve->ToolPanel(form == kSwing ? CDPanel::kSwingTab : CDPanel::kComplianceTab);
        }
        if (form == kSwing) Run(1015, QStringLiteral("100"), 1016);
        if (form == kDemo) Run(1046, QStringLiteral("60"), 1023);
        if (form == kDownload) {  // a firmware file chosen, as Browse does
            Set(1035, QStringLiteral("1"));
            Set(1034, QStringLiteral(VORNAK_SOURCE_DIR "/firmware/samples/talvin_3.0.bin"));
            QVERIFY(static_cast<CPage*>(holder)->ReadBoxes());
        }
    }
    // What has been queued is on the wire: what comes next is counted as sent after the press.
    void Settle() {
        SimShell::RunUntil([&] { return shell.dlg->Command().QueuedBlocks() == 0; }, 5000);
        SimShell::Run(50);
        before = shell.Sent().size();
    }
    template <typename T = QWidget>
    T* Ctl(int id) const {
        return holder->findChild<T*>(QStringLiteral("c%1").arg(id));
    }
    // The box itself, or a combo box's edit field.
    QWidget* Box(int id) const {
        if (auto* combo = Ctl<QComboBox>(id)) return combo->lineEdit();
        return Ctl(id);
    }
    void Set(int id, const QString& text) const { Ctl<QLineEdit>(id)->setText(text); }
    void Press(int id) const { QTest::mouseClick(Ctl<QAbstractButton>(id), Qt::LeftButton); }
    // Starts and stops a run with a value in a box: the value stays in use.
    void Run(int box, const QString& text, int button) const {
        Set(box, text);
        Press(button);
        Press(button);
    }
    // As a user does it: the focus into the box, all of its text selected, then paste or delete.
    void Paste(int id, const QString& text) const {
        QWidget* box = Box(id);
        box->setFocus();
        QApplication::clipboard()->setText(text);
        if (auto* line = qobject_cast<QLineEdit*>(box)) {
            line->selectAll();
            text.isEmpty() ? line->del() : line->paste();
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
            plain->selectAll();
            text.isEmpty() ? plain->textCursor().removeSelectedText() : plain->paste();
        }
    }
    QString Text(int id) const {
        if (auto* line = qobject_cast<QLineEdit*>(Box(id))) return line->text();
        return Ctl<QPlainTextEdit>(id)->toPlainText();
    }
    Lines SentSince() const {
        const Lines all = shell.Sent();
        return Lines(all.begin() + static_cast<std::ptrdiff_t>(std::min(before, all.size())), all.end());
    }

    SimShell shell;
    QWidget* holder = nullptr;
    size_t before = 0;
};

bool Matches(const std::string& line, const std::string& pattern) {
    if (pattern.empty() || pattern.back() != '*') return line == pattern;
    return line.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
}
bool Matches(const QString& text, const QString& pattern) {
    return pattern.endsWith(QLatin1Char('*')) ? text.startsWith(pattern.chopped(1)) : text == pattern;
}
bool AllSent(const Lines& lines, const Lines& patterns) {
    return std::all_of(patterns.begin(), patterns.end(), [&](const std::string& p) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return Matches(line, p); });
    });
}
// The distinct lines, each given as the pattern it matches (itself when none), sorted, one a line.
QString Distinct(const Lines& lines, const Lines& patterns) {
    std::set<std::string> seen;
    for (const std::string& line : lines) {
        auto match = std::find_if(patterns.begin(), patterns.end(),
                                  [&](const std::string& p) { return Matches(line, p); });
        seen.insert(match == patterns.end() ? line : *match);
    }
    QStringList texts;
    for (const std::string& text : seen) texts << QString::fromStdString(text);
    return texts.join(QLatin1Char('\n'));
}

const char* FormName(Form form) {
    static const char* const names[] = {"main window", "Control", "Limit", "Curve", "swing panel",
                                        "compliance panel", "Demo", "Download", "Version"};
    return names[form];
}

// A row per box use of the form (of the boxes given, or all) and input, and one with a good value.
void AddRows(Form form, std::initializer_list<int> boxes = {}) {
    QTest::addColumn<int>("use");
    QTest::addColumn<int>("input");
    const auto& uses = BoxUses();
    for (size_t u = 0; u < uses.size(); ++u) {
        const BoxUse& use = uses[u];
        const bool chosen = !boxes.size() || std::find(boxes.begin(), boxes.end(), use.box) != boxes.end();
        if (use.form != form || !chosen) continue;
        const QString reader =
            use.reader == kEnter ? QStringLiteral("Enter") : QString::number(use.reader);
        for (size_t i = 0; i <= BadInputs().size(); ++i) {
            const char* name = i < BadInputs().size() ? BadInputs()[i].name : "good";
            QTest::addRow("%s %d by %s: %s", FormName(form), use.box, qPrintable(reader), name)
                << int(u) << int(i);
        }
    }
}

}  // namespace

class EveryBoxTest : public QObject {
    Q_OBJECT
private:
    static constexpr int kQuietMs = 120;

    void Check() {
        QFETCH(int, use);
        QFETCH(int, input);
        const BoxUse& box = BoxUses()[use];
        const bool good = input == int(BadInputs().size());
        const Input in =
            good ? Input{"good", QString::number(box.good), box.good, true} : BadInputs()[input];
        const Expect expect = Expected(box, in);
        Bench bench(box.form);
        const QString textBefore = bench.Text(box.box);
        ModalCatcher catcher;

        QElapsedTimer clock;
        clock.start();
        bench.Paste(box.box, in.text);
        qint64 took = clock.elapsed();
        if (expect.keptText) QCOMPARE(bench.Text(box.box), textBefore);
        bench.Settle();  // the Control page's poll may have read the box (silently) since
        clock.restart();
        if (box.reader == kEnter)
            QTest::keyClick(bench.Box(box.box), Qt::Key_Return);
        else
            bench.Press(box.reader);
        took += clock.elapsed();
        QVERIFY2(took < 5000, "the paste and the press took seconds");

        // The message once: the poll and the reply handlers read the boxes silently.
        if (expect.message.isEmpty()) QCOMPARE(catcher.Texts(), QStringList());
        if (!expect.message.isEmpty()) {
            QCOMPARE(catcher.Texts().size(), qsizetype(1));
            QVERIFY2(Matches(catcher.Texts().front(), expect.message),
                     qPrintable(catcher.Texts().front()));
        }
        if (expect.focusInBox) {
            QWidget* focus =
                expect.value && RunLocksBox(box) ? bench.Ctl(box.reader) : bench.Box(box.box);
            QCOMPARE(bench.shell.dlg->focusWidget(), focus);
        }

        // What is sent, all of it, and nothing more in the quiet time after it: the writer takes
        // a block every 10 ms, and the spaced sends (the Limit page's apply) come 50 ms apart, so
        // anything queued with the input is on the wire within it.
        const Lines expected = expect.value ? box.sent(*expect.value) : Lines{};
        SimShell::RunUntil([&] { return AllSent(bench.SentSince(), expected); }, 5000);
        SimShell::Run(kQuietMs);
        QCOMPARE(Distinct(bench.SentSince(), expected), Distinct(expected, expected));

        bool answered = false;
        QTimer::singleShot(0, [&] { answered = true; });
        QVERIFY(SimShell::RunUntil([&] { return answered; }, 1000));
        QVERIFY(bench.shell.dlg->isVisible());
    }

private slots:
    void MainWindowBoxes_data() { AddRows(kMain); }
    void MainWindowBoxes() { Check(); }
    void ControlPageBoxes_data() { AddRows(kControl); }
    void ControlPageBoxes() { Check(); }
    void LimitPageBoxes_data() { AddRows(kLimit); }
    void LimitPageBoxes() { Check(); }
    void CurvePageBoxes_data() { AddRows(kCurve); }
    void CurvePageBoxes() { Check(); }
    void SwingPanelBoxes_data() { AddRows(kSwing); }
    void SwingPanelBoxes() { Check(); }
    void CompliancePanelBoxes_data() { AddRows(kCompliance); }
    void CompliancePanelBoxes() { Check(); }
    void ModeDemoIdBoxes_data() { AddRows(kDemo, {1047, 1048, 1049, 1050}); }
    void ModeDemoIdBoxes() { Check(); }
    void ModeDemoValueBoxes_data() { AddRows(kDemo, {1026, 1027, 1022, 1025, 1046}); }
    void ModeDemoValueBoxes() { Check(); }
    void PerformanceDemoBoxes_data() { AddRows(kDemo, {1024, 1029, 1043}); }
    void PerformanceDemoBoxes() { Check(); }
    void DownloadPageBoxes_data() { AddRows(kDownload); }
    void DownloadPageBoxes() { Check(); }
    void VersionPageBoxes_data() { AddRows(kVersion); }
    void VersionPageBoxes() { Check(); }
};

QTEST_MAIN(EveryBoxTest)
#include "EveryBoxTest.moc"
