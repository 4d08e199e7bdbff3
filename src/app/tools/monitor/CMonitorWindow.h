// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "CMonitorThread.h"
#include "CPacketMonitor.h"
#include "CReadout.h"

class CBusTaps;
class CComposerTab;
class CServoCmd;
class CMonitorModel;
class QAction;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QSpinBox;
class QTabWidget;
class QTableView;
class QTableWidget;

// The packet monitor: every packet on the line both ways, decoded, in a table that follows the
// newest row while it is scrolled to the end; the link statistics on a second tab; a packet
// composer on a third (CComposerTab). It taps the
// port from the moment it opens until it closes, across searches, rate changes and page switches.
//
// Keys: Ctrl+P pause or resume (what arrives meanwhile is kept and shown on resume), Ctrl+L clear,
// Ctrl+C copy the selected rows, Ctrl+S save every row, Ctrl+Shift+S save the rows shown, Ctrl+R
// reset the statistics, Alt+I / Alt+N / Alt+D the filters, Alt+P / Alt+T / Alt+M the tabs, Esc or Ctrl+W
// close.
//
// UI thread. The port's reader and writer only put bytes into the monitor's ring; the monitor's
// own thread (CMonitorThread) drains it and decodes the rows, and a 10 Hz timer here takes the
// finished rows into the table, so the UI thread, which also hands the received bytes on, does
// little more than show them, and repaints the table at most ten times a second.
class CMonitorWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPollMs = 100;

    // Its monitor is one of the port's taps while it lives; its composer sends on cmd.
    CMonitorWindow(CBusTaps& taps, CServoCmd& cmd, QWidget* parent = nullptr);
    ~CMonitorWindow() override;

    CMonitorModel& Model() { return *m_model; }
    CComposerTab& Composer() { return *m_composer; }
    QTableView& Table() { return *m_table; }
    bool Paused() const { return m_paused; }
    // Bytes the tap's ring dropped because the window did not drain it in time.
    uint64_t LostBytes() const { return m_monitor.DroppedBytes(); }
    // Writes the rows (all, or the ones shown) as CSV, or as plain text when the name ends in
    // ".txt"; false with the reason in *error.
    bool Save(const QString& path, bool shownOnly, QString* error) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QHBoxLayout* BuildBar();
    QWidget* BuildPackets();
    QWidget* BuildStatistics();
    void Poll();
    void SetPaused(bool paused);
    void ApplyFilter();
    void Clear();
    void CopySelection();
    void SaveAs(bool shownOnly);
    void ResetStatistics();
    void RefreshStatistics();
    void UpdateStatus();
    QAction* AddAction(const QString& text, const QKeySequence& key, std::function<void()> run);

    CBusTaps& m_taps;
    CPacketMonitor m_monitor;
    CMonitorThread m_worker{m_monitor};
    CMonitorModel* m_model;
    CComposerTab* m_composer;
    QTimer m_timer;
    std::vector<MonitorRow> m_polled;
    std::vector<MonitorRow> m_pending;  // while paused
    uint64_t m_pendingDropped = 0;
    bool m_paused = false;
    int m_ticks = 0;

    QTabWidget* m_tabs = nullptr;
    QTableView* m_table = nullptr;
    QAction* m_pause = nullptr;
    QSpinBox* m_idFilter = nullptr;
    QComboBox* m_instructionFilter = nullptr;
    QComboBox* m_directionFilter = nullptr;
    QLabel* m_status = nullptr;
    std::optional<CReadout> m_statusShown;  // the status, to a screen reader too
    QTableWidget* m_idStatistics = nullptr;
    QTableWidget* m_rateStatistics = nullptr;
};
