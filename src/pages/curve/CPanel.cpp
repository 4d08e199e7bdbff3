// SPDX-License-Identifier: GPL-3.0-or-later
#include "CPanel.h"

#include <QAction>
#include <QFileDialog>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <functional>
#include <span>

#include "CrossHair.h"
#include "CurveCsv.h"
#include "CurveTrace.h"
#include "PlotScale.h"
#include "PlotZoom.h"
#include "ServoReplies.h"
#include "TextPairs.h"

namespace {

// Turns the replies that arrive byte by byte into a live plot. The assembler hands each complete
// reply to a handler bound in the constructor: a sample goes through OnSample into the series, and
// a tool panel's values leave as signals. New samples reach the screen through ScheduleRefresh and
// Refresh, while changes of the settings or the cross-hair refresh directly. Paint draws from the
// stored state alone, so the widget and the exported picture share one path. ShowReadouts repeats
// the legends and cross-hair numbers as text and has to follow whatever changes them.
constexpr Curve kCurves[] = {Curve::kPosition, Curve::kGoal, Curve::kSpeed, Curve::kLoad};
// Follows the four curves, whose enum values index the same array.
constexpr int kCrossHairReadout = 4;
constexpr int kFontPixels = 13;  // 10 points at 96 dpi
constexpr int kFrameMs = 16;  // about one frame of the screen
constexpr int kArrowStep = 1;
constexpr int kShiftArrowStep = 10;
const QColor kOlive(200, 200, 0);
const QColor kCyan(0, 255, 255);

constexpr CTextPair kPlotName{"Curve plot", "曲线图"};
constexpr CTextPair kPositionName{"Position", "位置"};
constexpr CTextPair kGoalName{"Goal position", "目标位置"};
constexpr CTextPair kSpeedName{"Speed", "速度"};
constexpr CTextPair kLoadName{"Load", "负载"};
constexpr CTextPair kCrossHairName{"Cross-hair", "十字光标"};
constexpr CTextPair kSaveCsv{"Save data as CSV…", "将数据另存为 CSV…"};
constexpr CTextPair kSavePng{"Save picture as PNG…", "将图片另存为 PNG…"};
constexpr CTextPair kCsvFilter{"CSV files (*.csv)", "CSV 文件 (*.csv)"};
constexpr CTextPair kPngFilter{"PNG pictures (*.png)", "PNG 图片 (*.png)"};
constexpr CTextPair kSaveFailed{"Could not save %1:\n%2", "无法保存 %1：\n%2"};

// Times New Roman for English and SimSun for Chinese where they are installed; on Debian their
// stand-ins, Liberation Serif (the same metrics) and Noto Serif CJK SC, then any serif face.
QFont PlotFont() {
    QFont font;
    if (TextPairs::LanguageFlag() == 0)
        font.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                          QStringLiteral("DejaVu Serif")});
    else
        font.setFamilies({QString::fromUtf8(TextPairs::kPlotFont.chinese), QStringLiteral("SimSun"),
                          QStringLiteral("Noto Serif CJK SC")});
    // Lets Qt choose some serif face when none of the named families is installed.
    font.setStyleHint(QFont::Serif);
    // A size in pixels keeps the text in step with the fixed pixel offsets used in painting,
    // whatever the screen's dpi.
    font.setPixelSize(kFontPixels);
    return font;
}

QColor ColourOf(Curve curve) {
    const CurveTrace::Rgb rgb = CurveTrace::Colour(curve);
    return QColor(rgb.red, rgb.green, rgb.blue);
}

QPen Pen(const QColor& colour, Qt::PenStyle style = Qt::SolidLine) {
    QPen pen(colour, 1, style);
    // A cosmetic pen stays one pixel wide under any painter transform.
    pen.setCosmetic(true);
    return pen;
}

// QSaveFile writes to a temporary file and only commit puts it in place of the target. The chain
// stops at the first step that fails, so a failed write is never committed and a file already at
// the path keeps its content.
bool Save(const QString& path, QString* error, const std::function<bool(QSaveFile&)>& write) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && write(file) && file.commit()) return true;
    if (error) *error = file.errorString();
    return false;
}

}  // namespace

CPanel::CPanel(QWidget* parent)
    : QWidget(parent),
      m_font(PlotFont()),
      m_readouts{CReadout(this, {}, TextPairs::Text(kPositionName)),
                 CReadout(this, {}, TextPairs::Text(kGoalName)),
                 CReadout(this, {}, TextPairs::Text(kSpeedName)),
                 CReadout(this, {}, TextPairs::Text(kLoadName)),
                 CReadout(this, {}, TextPairs::Text(kCrossHairName))} {
    // Qt no longer clears the background before a paint event, so Paint must cover the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(TextPairs::Text(kPlotName));
    // Measured once, as the font stays the same after construction.
    m_ascent = QFontMetrics(m_font).ascent();
    // Single shot: each wait is started by ScheduleRefresh and ends in one Refresh.
    m_refresh.setSingleShot(true);
    connect(&m_refresh, &QTimer::timeout, this, &CPanel::Refresh);

    using namespace ServoReplies;
    Bind<kCurvePlot, Reply::Sample>(m_assembler, [this](const Body& b) { OnSample(b); });
    Bind<kCurvePlot, Reply::Compliance>(m_assembler, [this](const Body& b) {
        const auto values = Compliance(b);
        // The signal's indexes start at 1, as the panels' Display expects, so values[0] goes out
        // as index 1 and values[3] as index 4.
        for (int row = 0; row < 4; ++row) emit Reply4(row + 1, values[row]);
    });
    Bind<kCurvePlot, Reply::Acceleration>(m_assembler, [this](const Body& b) {
        const auto values = Acceleration(b);
        for (int row = 0; row < 2; ++row) emit Reply2(row + 1, values[row]);
    });

    m_menu = new QMenu(this);
    m_menu->addAction(TextPairs::Text(kSaveCsv), this, [this] { SaveWithDialog(false); });
    m_menu->addAction(TextPairs::Text(kSavePng), this, [this] { SaveWithDialog(true); });
    ShowReadouts();
}

// ---- what the owner sets ----

void CPanel::SetZoom(int xStep) {
    m_xStep = xStep;
    m_series.SetCapacity(PlotZoom::Capacity(xStep));
    update();
}

void CPanel::SetShown(Curve curve, bool shown) {
    // Hides only the drawing and the readout; OnSample goes on storing all four values, so a curve
    // shown again has its past and the CSV does not depend on this flag.
    m_shown[static_cast<size_t>(curve)] = shown;
    ShowReadouts();
    update();
}

void CPanel::SetVerticalGrid(bool on) {
    m_verticalGrid = on;
    update();
}

void CPanel::Clear() {
    {
        std::lock_guard lock(m_seriesLock);
        m_series.Clear();
        // Sample times count from here, so they start again near 0 after a clear.
        m_drawStart = std::chrono::steady_clock::now();
    }
    // Called once the lock is released; without it the old legends would stay readable after the
    // samples are gone.
    ShowReadouts();
    update();
}

void CPanel::OnSample(const CReplyAssembler::Body& body) {
    // The ID is compared when the reply is complete, so an answer from the previous servo that
    // comes in after a change of the plot ID is dropped.
    if (body[0] != PlotId()) return;
    // The body starts with ID, LEN and the error byte, so the parameters begin at index 3; LEN 14
    // counts the error byte, the 12 parameters and the checksum.
    auto sample = CCurveSeries::FromReply(std::span<const uint8_t, 12>(&body[3], 12));
    // This is the time of arrival here, not a time told by the servo; the steady clock keeps it
    // from jumping when the system time is set.
    sample.timeMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_drawStart).count();
    m_series.Append(sample);
    ScheduleRefresh();
}

// A sample after a quiet frame shows at once; samples closer together wait for the frame's end.
void CPanel::ScheduleRefresh() {
    // A refresh already waiting will show this sample too; starting the timer again would push the
    // refresh back with each sample and could hold it off for good.
    if (m_refresh.isActive()) return;
    // Before the first refresh the elapsed timer is invalid, and a full frame counts as passed.
    // With a refresh 5 ms ago the timer waits 16 - 5 = 11 ms.
    const qint64 since = m_lastRefresh.isValid() ? m_lastRefresh.elapsed() : kFrameMs;
    if (since >= kFrameMs)
        Refresh();
    else
        m_refresh.start(static_cast<int>(kFrameMs - since));
}

void CPanel::Refresh() {
    m_lastRefresh.start();
    ShowReadouts();
    update();
}

// ---- painting ----

void CPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Paint(painter);
    // The focus frame is drawn here and not in Paint, which keeps it out of saved pictures.
    if (hasFocus()) {
        painter.setPen(Pen(palette().highlight().color(), Qt::DashLine));
        // A one-pixel outline reaches one pixel past the rectangle's width and height, so without
        // the adjustment the right and bottom edges would fall outside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

QImage CPanel::Picture() const {
    // The new image's pixels are uninitialised until Paint fills them with black.
    QImage image(size(), QImage::Format_RGB32);
    QPainter painter(&image);
    Paint(painter);
    return image;
}

// Later steps cover earlier ones: the curves lie over the grid, scales and cross-hair, and among
// the curves load comes last and so on top.
void CPanel::Paint(QPainter& painter) const {
    painter.fillRect(rect(), Qt::black);
    painter.setFont(m_font);
    PaintScales(painter);
    PaintCrossHair(painter);
    for (Curve curve : kCurves) {
        if (!Shown(curve)) continue;
        if (curve == Curve::kPosition) {
            // The mutex is not recursive, so PaintCurve must not take it itself.
            std::lock_guard lock(m_seriesLock);
            PaintCurve(painter, curve);
        } else {
            PaintCurve(painter, curve);
        }
    }
}

// A text with its top left corner at (x, y).
void CPanel::PaintText(QPainter& painter, int x, int y, const QString& text) const {
    // drawText takes the baseline, so the ascent is added to turn a top edge into one.
    painter.drawText(QPoint(x, y + m_ascent), text);
}

void CPanel::PaintScales(QPainter& painter) const {
    const int w = width();
    const int h = height();
    painter.setPen(Pen(Qt::white, Qt::DotLine));
    for (int y : PlotScale::HorizontalLines(h)) painter.drawLine(0, y, w, y);
    if (m_verticalGrid)
        for (int x : PlotScale::VerticalLines(w)) painter.drawLine(x, 0, x, h);
    // Replaces the dotted grid pen, for the numbers of both scales.
    painter.setPen(kCyan);
    for (const auto& mark : PlotScale::LeftScale(h))
        PaintText(painter, 0, mark.y - 15, QString::number(mark.value));
    const QFontMetrics metrics(m_font);
    for (const auto& mark : PlotScale::RightScale(h)) {
        const QString text = QString::number(mark.value);
        // Subtracting the text's own width aligns the numbers with the right edge, however many
        // digits or a minus sign they have.
        PaintText(painter, w - metrics.horizontalAdvance(text), mark.y - 15, text);
    }
}

void CPanel::PaintCrossHair(QPainter& painter) const {
    // An empty result means that no cross-hair is shown at this point; ShowReadouts and
    // keyPressEvent ask the same function, so all three agree.
    const auto readout = CrossHair::At(m_cursor.x(), m_cursor.y(), width(), height());
    if (!readout) return;
    painter.setPen(Pen(kOlive));
    painter.drawLine(0, m_cursor.y(), width(), m_cursor.y());
    painter.drawLine(m_cursor.x(), 0, m_cursor.x(), height());
    painter.setPen(kCyan);
    PaintText(painter, m_cursor.x() - 30, readout->textY, QString::number(readout->position));
    PaintText(painter, m_cursor.x() + 10, readout->textY, QString::number(readout->signedValue));
}

void CPanel::PaintCurve(QPainter& painter, Curve curve) const {
    const CurveTrace::Trace trace =
        CurveTrace::Draw(curve, m_series.Of(curve), width(), height(), m_xStep);
    painter.setPen(Pen(ColourOf(curve)));
    // A single point makes no line, but its legend is still drawn below.
    if (trace.points.size() > 1) {
        QPolygon line(static_cast<int>(trace.points.size()));
        for (int i = 0; i < line.size(); ++i)
            line.setPoint(i, trace.points[i].x, trace.points[i].y);
        painter.drawPolyline(line);
    }
    if (trace.legend)
        PaintText(painter, trace.legend->at.x, trace.legend->at.y,
                  QString::fromStdString(trace.legend->text));
}

// ---- readouts for screen readers ----

void CPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QFontMetrics metrics(m_font);
    for (Curve curve : kCurves) {
        // One dummy value is enough to get a legend and its position, even while the series is
        // empty.
        const auto legend = CurveTrace::LegendOf(curve, {0}, width(), height());  // where it goes
        const QRect area(legend->at.x, legend->at.y, 100, metrics.height());
        m_readouts[static_cast<size_t>(curve)].Place(area);
    }
    m_readouts[kCrossHairReadout].Place(rect());
    ShowReadouts();
}

void CPanel::ShowReadouts() {
    for (Curve curve : kCurves) {
        const auto legend = CurveTrace::LegendOf(curve, m_series.Of(curve), width(), height());
        // A hidden curve, or one without a legend, gets an empty text, which replaces what the
        // readout said before.
        m_readouts[static_cast<size_t>(curve)].Show(
            Shown(curve) && legend ? QString::fromStdString(legend->text) : QString());
    }
    const auto readout = CrossHair::At(m_cursor.x(), m_cursor.y(), width(), height());
    m_readouts[kCrossHairReadout].Show(
        readout ? QStringLiteral("%1, %2").arg(readout->position).arg(readout->signedValue)
                : QString());
}

// ---- mouse and keys ----

void CPanel::MoveCursor(QPoint to) {
    // The point is stored as given, without clamping; CrossHair::At decides on each use whether it
    // can be shown.
    m_cursor = to;
    ShowReadouts();
    update();
}

void CPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) MoveCursor(event->position().toPoint());
    QWidget::mousePressEvent(event);
}

// A drag moves the cross-hair only with the left button alone, without Shift or Ctrl.
void CPanel::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() == Qt::LeftButton &&
        !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
        MoveCursor(event->position().toPoint());
}

// The arrow keys move the cross-hair (by 10 pixels with Shift); a hidden one appears in the middle.
void CPanel::keyPressEvent(QKeyEvent* event) {
    // With Shift, Right moves the cross-hair from (100, 50) to (110, 50); without it, to (101,
    // 50).
    const int step = event->modifiers() & Qt::ShiftModifier ? kShiftArrowStep : kArrowStep;
    QPoint by;
    switch (event->key()) {
        case Qt::Key_Left:
            by = {-step, 0};
            break;
        case Qt::Key_Right:
            by = {step, 0};
            break;
        case Qt::Key_Up:
            by = {0, -step};
            break;
        case Qt::Key_Down:
            by = {0, step};
            break;
        default:
            // Other keys go to the base class, which leaves them for the parent to handle.
            QWidget::keyPressEvent(event);
            return;
    }
    if (!CrossHair::At(m_cursor.x(), m_cursor.y(), width(), height()))
        MoveCursor(rect().center());
    else
        MoveCursor(m_cursor + by);
}

// ---- export ----

void CPanel::contextMenuEvent(QContextMenuEvent* event) { m_menu->popup(event->globalPos()); }

bool CPanel::SaveCsv(const QString& path, QString* error) const {
    const std::string text = CurveCsv::Text(m_series);
    return Save(path, error, [&](QSaveFile& file) {
        // A short write counts as a failure, as does the -1 that write returns on an error.
        return file.write(text.data(), static_cast<qint64>(text.size())) ==
               static_cast<qint64>(text.size());
    });
}

bool CPanel::SavePicture(const QString& path, QString* error) const {
    // Painted before the file is opened, so the picture is fixed by then.
    const QImage picture = Picture();
    return Save(path, error, [&](QSaveFile& file) { return picture.save(&file, "PNG"); });
}

void CPanel::SaveWithDialog(bool picture) {
    QFileDialog dialog(this, TextPairs::Text(picture ? kSavePng : kSaveCsv));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(TextPairs::Text(picture ? kPngFilter : kCsvFilter));
    dialog.setDefaultSuffix(picture ? QStringLiteral("png") : QStringLiteral("csv"));
    // The dialog runs its own event loop, so the plot can change while it is open; what gets saved
    // is the state after it closes.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().first();
    QString error;
    if (picture ? SavePicture(path, &error) : SaveCsv(path, &error)) return;
    // Both placeholders are filled in one call, so a path that itself contains %2 is not mistaken
    // for the place of the error text.
    QMessageBox::warning(this, window()->windowTitle(),
                         TextPairs::Text(kSaveFailed).arg(path, error));
}
