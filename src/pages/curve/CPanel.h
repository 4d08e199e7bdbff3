// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QFont>
#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>

#include "CCurveSeries.h"
#include "CReadout.h"
#include "CReplyAssembler.h"
#include "IServoReceiver.h"

class QImage;
class QMenu;
class QPainter;

// The Curve page's plot control: four bounded series of one servo's samples (position, goal,
// speed, load, as raw register values) drawn as scrolling curves on black, with a dotted grid,
// the 0..1023 scale on the left and the signed −1023..1023 scale on the right, a legend per curve
// and a cross-hair that a left click or a left-button drag puts (the arrow keys too).
//
// While the Curve page is shown the plot is the receiver of the bus and assembles the replies
// itself: a status reply (LEN 14) from the plot ID adds a sample; the replies to the tool panels'
// queries, LEN 6 and LEN 4 from any servo, come out as Reply4 and Reply2, which the page connects
// queued (posted, handled after the current reply). The plot itself never sends anything.
//
// A right click, or the context-menu key, offers the samples as CSV and the picture as PNG.
class CPanel : public QWidget, public IServoReceiver {
    Q_OBJECT
public:
    explicit CPanel(QWidget* parent = nullptr);

    void OnServoByte(uint8_t byte) override { m_assembler.OnByte(byte); }

    // The servo whose status replies become samples. The sampling tick writes it from its own
    // thread before each request; the UI thread reads it when a reply is complete.
    void SetPlotId(uint8_t id) { m_plotId.store(id, std::memory_order_relaxed); }
    uint8_t PlotId() const { return m_plotId.load(std::memory_order_relaxed); }
    // For the sampling tick, which names the servo it asks.
    std::atomic<uint8_t>& PlotIdCell() { return m_plotId; }

    // x step (pixels between two samples) and capacity 588 / x step; the next sample trims.
    void SetZoom(int xStep);
    int XStep() const { return m_xStep; }
    void SetShown(Curve curve, bool shown);
    bool Shown(Curve curve) const { return m_shown[static_cast<size_t>(curve)]; }
    void SetVerticalGrid(bool on);
    bool VerticalGrid() const { return m_verticalGrid; }
    // Empties the four series (under the series lock) and repaints.
    void Clear();
    const CCurveSeries& Series() const { return m_series; }
    QPoint Cursor() const { return m_cursor; }

    // What the plot shows, at its size.
    QImage Picture() const;
    // The samples as CSV, the picture as PNG; false with the reason in error.
    bool SaveCsv(const QString& path, QString* error) const;
    bool SavePicture(const QString& path, QString* error) const;

signals:
    // One value of a reply to a 4-byte (compliance) or 2-byte (acceleration) query, by index.
    void Reply4(int index, int value);
    void Reply2(int index, int value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void Paint(QPainter& painter) const;
    void PaintText(QPainter& painter, int x, int y, const QString& text) const;
    void PaintScales(QPainter& painter) const;
    void PaintCrossHair(QPainter& painter) const;
    void PaintCurve(QPainter& painter, Curve curve) const;
    void OnSample(const CReplyAssembler::Body& body);
    void MoveCursor(QPoint to);
    void ShowReadouts();
    // Samples arrive up to every millisecond: the legends and the repaint follow at most once a
    // frame, at once after a quiet frame (every sample is kept and drawn).
    void ScheduleRefresh();
    void Refresh();
    QTimer m_refresh;
    QElapsedTimer m_lastRefresh;
    void SaveWithDialog(bool picture);

    CReplyAssembler m_assembler;
    std::atomic<uint8_t> m_plotId{0};
    CCurveSeries m_series;
    // Taken by Clear and while the position curve is drawn. Both run on the UI thread, so it is
    // never contended there.
    mutable std::mutex m_seriesLock;
    int m_xStep = 1;
    std::chrono::steady_clock::time_point m_drawStart = std::chrono::steady_clock::now();  // of the samples' times
    QPoint m_cursor{0, 0};
    std::array<bool, 4> m_shown{};  // by Curve
    bool m_verticalGrid = false;
    QFont m_font;
    int m_ascent = 0;
    QMenu* m_menu = nullptr;
    // The legends and the cross-hair numbers for screen readers, by Curve, then the cross-hair.
    std::array<CReadout, 5> m_readouts;
};
