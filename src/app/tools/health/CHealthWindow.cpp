// SPDX-License-Identifier: GPL-3.0-or-later
#include "CHealthWindow.h"

#include <QDateTime>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "CHealthService.h"
#include "HealthExport.h"
#include "PacketDecoder.h"
#include "SafeFile.h"
#include "TextPairs.h"
#include "ToolWidgets.h"

namespace {

using TextPairs::Text;

// Shows what the service's CHealthWatch has counted, sets its alert limits and saves the table to
// a file. The window keeps no counts of its own: on each Changed signal Refresh reads the servos
// anew and rewrites the cells that differ. The limits go the other way, from the three boxes
// through LimitsChanged to the watch. The table and the saved file both take their servos from
// Servos(), so they leave out the same IDs.
constexpr CTextPair kTitle{"Servo health", "舵机健康状况"};
// By ServoHealth::Severity (HealthTexts::kSeverity in the files).
constexpr CTextPair kStates[] = {{"healthy", "正常"},
                                 {"link errors", "通信错误"},
                                 {"alarm seen before", "曾出现报警"},
                                 {"over a limit", "超出限值"},
                                 {"alarm now", "正在报警"}};
// Refresh lists its cells in this same order; a column added or moved here must be added or moved
// there too.
constexpr CTextPair kHeaders[] = {{"ID", "ID"},
                                  {"State", "状态"},
                                  {"Answers", "应答数"},
                                  {"With errors", "带错误的应答"},
                                  {"Alarm bits seen", "出现过的报警位"},
                                  {"Temperature °C", "温度 °C"},
                                  {"Voltage V", "电压 V"},
                                  {"Load", "负载"},
                                  {"Time-outs", "超时"},
                                  {"Checksum errors", "校验和错误"},
                                  {"Last error", "最近一次错误"}};
constexpr CTextPair kHottest{"Alert above (°C):", "温度高于 (°C) 时报警："};
constexpr CTextPair kLowest{"below (0.1 V):", "电压低于 (0.1 V)："};
constexpr CTextPair kHighest{"above (0.1 V):", "电压高于 (0.1 V)："};
constexpr CTextPair kOff{"off", "关闭"};
constexpr CTextPair kSave{"&Save...", "保存(&S)..."};
constexpr CTextPair kClear{"C&lear", "清除(&L)"};
constexpr CTextPair kStatus{"Health status", "健康状态"};
constexpr CTextPair kWatching{"%1 servos seen; nothing is sent for this table", "已见到 %1 个舵机；此表不发送任何数据"};
constexpr CTextPair kSaved{"Saved to %1", "已保存到 %1"};
constexpr CTextPair kNotSaved{"Not saved: %1", "未保存：%1"};
constexpr CTextPair kSaveTitle{"Save the health table", "保存健康状况表"};

// Only low is tested before both ends are read, so high must be set whenever low is. With scale
// 0.1 and one decimal, 74 and 81 give "7.4 – 8.1"; with nothing measured a dash stands alone.
QString Span(const ServoHealth::Span& span, double scale = 1.0, int decimals = 0) {
    if (!span.low) return QStringLiteral("–");
    return QStringLiteral("%1 – %2").arg(*span.low * scale, 0, 'f', decimals).arg(*span.high * scale, 0, 'f', decimals);
}

QSpinBox* LimitBox(int lowest, int highest) {
    auto* box = new QSpinBox;
    box->setRange(lowest, highest);
    // The box shows this text in place of its minimum, so 0 reads as "off".
    box->setSpecialValueText(Text(kOff));  // the lowest value: no limit
    return box;
}

// The counterpart of LimitBox: the minimum means no limit, so 0 itself cannot be set as one. In a
// voltage box 74 stands for 7.4 V.
std::optional<int> Limit(const QSpinBox* box) {
    if (box->value() == box->minimum()) return std::nullopt;
    return box->value();
}

}  // namespace

CHealthWindow::CHealthWindow(CHealthService& service, QWidget* parent)
    : QWidget(parent, Qt::Window), m_service(service) {
    setWindowTitle(Text(kTitle));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);

    auto* limits = new QHBoxLayout;
    m_hottest = LimitBox(0, 100);
    m_lowestVoltage = LimitBox(0, 250);
    m_highestVoltage = LimitBox(0, 250);
    for (auto [caption, box] : {std::pair{kHottest, m_hottest}, {kLowest, m_lowestVoltage}, {kHighest, m_highestVoltage}}) {
        auto* label = new QLabel(Text(caption));
        label->setBuddy(box);
        box->setAccessibleName(label->text());
        limits->addWidget(label);
        limits->addWidget(box);
        connect(box, &QSpinBox::valueChanged, this, &CHealthWindow::LimitsChanged);
    }
    limits->addStretch();
    auto* save = new QPushButton(Text(kSave));
    auto* clear = new QPushButton(Text(kClear));
    limits->addWidget(save);
    limits->addWidget(clear);
    layout->addLayout(limits);
    connect(save, &QPushButton::clicked, this, &CHealthWindow::AskAndSave);
    // Refreshes at once, so that the emptied table does not wait for the service's next tick.
    connect(clear, &QPushButton::clicked, this, [this] { m_service.Watch().Clear(); Refresh(); });

    QStringList headers;
    for (const CTextPair& header : kHeaders) headers << Text(header);
    m_table = ToolWidgets::ReportTable(windowTitle(), headers);
    layout->addWidget(m_table);

    m_status = new QLabel;
    m_status->setAccessibleName(Text(kStatus));
    m_status->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    m_statusShown.emplace(m_status);
    layout->addWidget(m_status);

    ToolWidgets::CloseOnKey(this);

    // A copy is needed here, because each setValue below that changes a box runs LimitsChanged,
    // which writes all three boxes to the watch. With limits of 70, 60 and 84, the first call
    // stores 70 and no voltage limits, the second adds 60, and the third brings back the full set.
    // Read from the watch each time, the voltage limits would already be gone.
    const HealthLimits set = m_service.Watch().Limits();
    m_hottest->setValue(set.highestTemperature.value_or(m_hottest->minimum()));
    m_lowestVoltage->setValue(set.lowestVoltage.value_or(m_lowestVoltage->minimum()));
    m_highestVoltage->setValue(set.highestVoltage.value_or(m_highestVoltage->minimum()));
    connect(&m_service, &CHealthService::Changed, this, &CHealthWindow::Refresh);
    resize(1000, 360);
    // Changed comes only when the counts move, so the first filling is done here.
    Refresh();
}

// IDs nobody answered at (a search's pings, time-outs only) are no servos: they are left out.
std::vector<ServoHealth> CHealthWindow::Servos() const {
    std::vector<ServoHealth> servos = m_service.Watch().Servos();
    // Only this window's list is cut down; the same rule serves the table, the status count and
    // the saved file.
    std::erase_if(servos, [](const ServoHealth& servo) { return servo.replies == 0; });
    return servos;
}

void CHealthWindow::Refresh() {
    const std::vector<ServoHealth> servos = Servos();
    // Surplus rows go with their items; added rows start without items, which the loop below
    // creates.
    m_table->setRowCount(static_cast<int>(servos.size()));
    for (int row = 0; row < static_cast<int>(servos.size()); ++row) {
        const ServoHealth& servo = servos[static_cast<size_t>(row)];
        const auto last = servo.LastError();
        // One text for each header, in the order of kHeaders. The severity's value picks the state
        // text, 0 being "healthy". The voltage is counted in 0.1 V and so scaled by 0.1. Alarm
        // bits and the last error's time stay empty when there are none, and the time is shown in
        // local time.
        const QStringList cells{
            QString::number(servo.id),
            Text(kStates[static_cast<int>(servo.severity)]),
            QString::number(servo.replies),
            QString::number(servo.errorReplies),
            servo.BitsSeen() ? QString::fromStdString(PacketDecoder::ErrorWords(servo.BitsSeen())) : QString(),
            Span(servo.temperature),
            Span(servo.voltage, 0.1, 1),
            Span(servo.load),
            QString::number(servo.timeouts),
            QString::number(servo.checksumErrors),
            last ? QDateTime::fromMSecsSinceEpoch(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                      last->time_since_epoch()).count())
                       .toString(QStringLiteral("HH:mm:ss"))
                 : QString()};
        // kColumns must not exceed the number of texts in cells, which is indexed by it.
        for (int column = 0; column < kColumns; ++column) {
            auto* item = m_table->item(row, column);
            if (!item) m_table->setItem(row, column, item = new QTableWidgetItem);
            // Items are reused and written only when their text differs, so a refresh does not
            // signal changes for cells that stayed the same.
            if (item->text() != cells[column]) item->setText(cells[column]);
        }
    }
    m_statusShown->Show(Text(kWatching).arg(servos.size()));
}

// SetLimits takes the three limits together, so a change in one box sends the other two again as
// they stand. Boxes at "off" go as nullopt.
void CHealthWindow::LimitsChanged() {
    m_service.Watch().SetLimits({Limit(m_hottest), Limit(m_lowestVoltage), Limit(m_highestVoltage)});
}

// The ending alone picks the format, in either case of letters: "health.CSV" is written as CSV,
// and any other name, even one without an ending, as JSON. The limits go only into the JSON.
bool CHealthWindow::Save(const QString& path) {
    const auto servos = Servos();
    const std::string text = path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)
                                 ? HealthExport::Csv(servos)
                                 : HealthExport::Json(servos, m_service.Watch().Limits());
    std::string why;
    // When the writing fails, why goes to the status line and the caller gets false.
    const bool saved = SafeFile::Write(path.toStdString(), text, &why);
    m_statusShown->Show(saved ? Text(kSaved).arg(path) : Text(kNotSaved).arg(QString::fromStdString(why)));
    return saved;
}

void CHealthWindow::AskAndSave() {
    const QString path = QFileDialog::getSaveFileName(this, Text(kSaveTitle), QStringLiteral("health.json"),
                                                      QStringLiteral("JSON (*.json);;CSV (*.csv)"));
    // A cancelled dialog gives an empty path, and then nothing is written and the status line
    // stays as it is.
    if (!path.isEmpty()) Save(path);
}
