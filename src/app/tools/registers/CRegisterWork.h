// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

#include "CAnswerCollector.h"
#include "CBusSender.h"
#include "CServoRequests.h"
#include "CUiInvoker.h"
#include "CWorkerThread.h"
#include "MotionLine.h"
#include "QuickScan.h"
#include "SettingsRestore.h"

class CServoCmd;
class IPortOwner;

// The job runner of the register table, the ID assignment and the Download page's settings work:
// one job at a time on a thread of its own, asking servos beside the page that receives. Its
// collector listens to every byte on the port's reader thread (its answers never wait for the UI
// thread), its reads are split so that no answer has a size a page takes, and its packets go out
// through a handle of its own, dropped when it stops. A job that writes has the port's owner hold
// what would cut it short (a search, the port button, another servo picked) until it ends.
//
// UI thread, except the jobs; a job hands its results to the UI thread with Post.
class CRegisterWork {
public:
    using Job = std::function<void(CServoRequests& requests, const CServoRequests::Report& report)>;

    CRegisterWork(CServoCmd& cmd, IPortOwner& port, QObject* context);
    // Stops the job (its waits end at once, what it queued is dropped) and stops listening.
    ~CRegisterWork();
    CRegisterWork(const CRegisterWork&) = delete;
    CRegisterWork& operator=(const CRegisterWork&) = delete;

    // Runs job; one that still runs is stopped first. A job that may be stopped so (a read for
    // the live refresh) is interruptible. Each problem it reports goes to problem on the UI
    // thread.
    void Start(Job job, bool interruptible = false);
    // Runs a job that writes: the port's owner holds the line for it until it has ended.
    void StartWriting(Job job);
    bool Busy() const { return m_worker.Running(); }
    bool Writing() const { return m_writing; }
    // Nothing runs, or only what may be stopped for a new job.
    bool Free() const { return !Busy() || m_interruptible; }
    // Ends the job at once: nothing it queued reaches the line after the block being written.
    // True when that cut writes short.
    bool Stop();
    // On the job's thread: runs call on the UI thread after what the job posted before.
    void Post(std::function<void()> call) { m_ui.Post(std::move(call)); }
    bool Stopped() const { return m_worker.Cancelled(); }
    // For writes on the job's thread: the port's owner reopens the port at another rate.
    SettingsRestore::Reopen Reopen();
    // The port's rate.
    uint32_t Rate() const { return m_requests.Rate(); }
    // On the job's thread: the line for a quick scan (QuickScan) with the job's own handle.
    QuickScan::Line Line() { return {m_cmd, m_sender, m_heard}; }
    // On the job's thread: the line for the motion engine, shared with the pages' answer sizes.
    MotionLine Motions() { return {m_cmd, m_sender, m_heard, m_requests.SharedLens(), std::nullopt}; }

    std::function<void(const QString&)> problem;

private:
    void EndWriting();

    CServoCmd& m_cmd;
    IPortOwner& m_port;
    CUiInvoker m_ui;
    CAnswerCollector m_heard;
    CBusSender m_sender;
    CServoRequests m_requests;
    CWorkerThread m_worker{m_ui};
    bool m_interruptible = false;
    bool m_writing = false;  // UI thread
};
