// SPDX-License-Identifier: GPL-3.0-or-later
#include "CRegisterWork.h"

#include "CServoCmd.h"
#include "IPortOwner.h"
#include "ServoReplies.h"

namespace {

// The answer sizes the pages and the search take.
std::set<int> PageLens() {
    std::set<int> lens;
    for (const auto& table : ServoReplies::kReceivers)
        for (const ServoReplies::Route& route : table) lens.insert(route.len);
    return lens;
}

}  // namespace

// The answer sizes of the pages go to the requests before the collector starts to listen, so reads
// are already split around those sizes when the first job runs.
CRegisterWork::CRegisterWork(CServoCmd& cmd, IPortOwner& port, QObject* context)
    : m_cmd(cmd), m_port(port), m_ui(context), m_sender(&cmd), m_requests(cmd, m_sender, m_heard) {
    m_requests.SetSharedLine(PageLens());
    m_cmd.AddListener(&m_heard);
}

CRegisterWork::~CRegisterWork() {
    // The job is stopped while the collector is still registered, and only then is the listener
    // taken off the port.
    Stop();
    m_cmd.RemoveListener(&m_heard);
}

void CRegisterWork::Start(Job job, bool interruptible) {
    Stop();
    m_interruptible = interruptible;
    // Stop has just interrupted the collector, so it is resumed before the new job can wait on it.
    m_heard.Resume();
    m_worker.Start([this, job = std::move(job)] {
        const CServoRequests::Report report = [this](CServoRequests::Fault, const std::string& text) {
            m_ui.Post([this, text = QString::fromStdString(text)] {
                if (problem) problem(text);
            });
        };
        job(m_requests, report);
    });
}

void CRegisterWork::StartWriting(Job job) {
    Start([this, job = std::move(job)](CServoRequests& requests, const CServoRequests::Report& report) {
        job(requests, report);
        // Posted, not called: m_writing and the port's hold belong to the UI thread.
        Post([this] { EndWriting(); });
    });
    // Set after Start, whose Stop would clear the flag again. The job's own EndWriting is posted
    // to this thread, so it cannot run before the hold is taken.
    m_writing = true;
    m_port.Hold(true);
}

void CRegisterWork::EndWriting() {
    if (!m_writing) return;
    m_writing = false;
    m_port.Hold(false);
}

bool CRegisterWork::Stop() {
    // Taken first, since the steps below end the job and clear m_writing.
    const bool cut = m_writing && Busy();
    m_heard.Interrupt();
    m_worker.Cancel();
    m_sender.Drop();
    EndWriting();
    return cut;
}

SettingsRestore::Reopen CRegisterWork::Reopen() {
    return [this](uint32_t rate, std::string* why) {
        if (m_port.OpenAt(static_cast<int>(rate))) return true;
        *why = m_cmd.LastError();  // the system's reason, with the device
        return false;
    };
}
