// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

#include "CReadout.h"

class CBusTaps;
class QLineEdit;
class QPushButton;

// "Live data to PlotJuggler": while it is on, every servo state read on the line (the Curve
// page's samples, the Control page's polls, a recording's positions) goes to PlotJuggler's UDP
// server as JSON (CPlotStreamObserver on a packet monitor of its own, on the port's taps). Off
// by default; off, nothing is tapped and nothing sent. The status line counts what was sent and
// dropped. Closing the window ends the stream.
//
// UI thread; the samples go out on the monitor's thread and never wait.
class CPlotStreamWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kDefaultTarget = "127.0.0.1:9870";  // PlotJuggler's UDP server

    CPlotStreamWindow(CBusTaps& taps, QWidget* parent);
    ~CPlotStreamWindow() override;

    // Starts streaming to the address in the box; false with the reason shown.
    bool Start();
    void Stop();
    bool IsOn() const { return m_streaming != nullptr; }
    QLineEdit* Target() const { return m_target; }
    QString Status() const { return m_statusShown->Value(); }
    uint64_t Sent() const;

private:
    struct Streaming;
    void ShowCounts();

    CBusTaps& m_taps;
    std::unique_ptr<Streaming> m_streaming;
    QLineEdit* m_target = nullptr;
    QPushButton* m_toggle = nullptr;
    std::optional<CReadout> m_statusShown;
    QTimer m_counts;
};
