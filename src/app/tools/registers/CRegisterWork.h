// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

#include "CAnswerCollector.h"
#include "CBusSender.h"
#include "CServoRequests.h"
#include "CUiInvoker.h"
#include "CWorkerThread.h"
#include "QuickScan.h"
#include "SettingsRestore.h"

class CServoCmd;

// The register table window's requests, one job at a time on a thread of their own: reads, writes,
// backups and restores of the selected servo. It asks beside the page that receives: its collector
// listens to every byte, its reads are split so that no answer has a size a page takes, and its
// packets go out through a handle of its own, dropped when it stops.
//
// UI thread, except the jobs; a job hands its results to the UI thread with Post.
class CRegisterWork {
public:
    using Job = std::function<void(CServoRequests& requests, const CServoRequests::Report& report)>;

    CRegisterWork(CServoCmd& cmd, QObject* context);
    // Stops the job (its waits end at once, what it queued is dropped) and stops listening.
    ~CRegisterWork();
    CRegisterWork(const CRegisterWork&) = delete;
    CRegisterWork& operator=(const CRegisterWork&) = delete;

    // Runs job; one that still runs is stopped first. A job that may be stopped so (a read for
    // the live refresh) is interruptible. Each problem it reports goes to problem on the UI
    // thread.
    void Start(Job job, bool interruptible = false);
    bool Busy() const { return m_worker.Running(); }
    // Nothing runs, or only what may be stopped for a new job.
    bool Free() const { return !Busy() || m_interruptible; }
    // Ends the job at once: nothing it queued reaches the line after the block being written.
    void Stop();
    // On the job's thread: runs call on the UI thread after what the job posted before.
    void Post(std::function<void()> call) { m_ui.Post(std::move(call)); }
    // On the job's thread: runs call on the UI thread and waits for it; false when stopped first.
    bool Call(std::function<void()> call) { return m_ui.Call(std::move(call)); }
    bool Stopped() const { return m_worker.Cancelled(); }
    // For a restore on the job's thread: reopens the port by running open(rate) on the UI thread;
    // false, and why, when the port did not open or the job was stopped first.
    SettingsRestore::Reopen Reopen(std::function<bool(int rate)> open);
    // The port's rate.
    uint32_t Rate() const { return m_requests.Rate(); }
    // On the job's thread: the line for a quick scan (QuickScan) with the job's own handle.
    QuickScan::Line Line() { return {m_cmd, m_sender, m_heard}; }

    std::function<void(const QString&)> problem;

private:
    CServoCmd& m_cmd;
    CUiInvoker m_ui;
    CAnswerCollector m_heard;
    CBusSender m_sender;
    CServoRequests m_requests;
    CWorkerThread m_worker{m_ui};
    bool m_interruptible = false;
};
