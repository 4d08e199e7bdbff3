// SPDX-License-Identifier: GPL-3.0-or-later
#include "CUploadTask.h"

#include "CUiInvoker.h"

// Brings the upload engine's window calls to the UI thread: the engine calls the forwarder, which
// passes a lambda to the invoker, and that lambda calls the host. Start takes over the port handle
// and gives the engine a line built on it.
CUploadTask::CUploadTask(Flags& flags, Host& host, CUiInvoker& ui) : CUploadTask(flags, host, ui, Pacing{}) {}

CUploadTask::CUploadTask(Flags& flags, Host& host, CUiInvoker& ui, Pacing pacing)
    : CXmodemUpload(flags, m_forwarder, ui, pacing), m_forwarder(host, ui) {}

void CUploadTask::Start(CBusSender bus, std::vector<uint8_t> image, int attempts) {
    // The old upload must end first, as emplace destroys the line it sends through.
    Shutdown();
    m_line.emplace(std::move(bus));
    CXmodemUpload::Start(*m_line, std::move(image), attempts);
}

void CUploadTask::Forwarder::LockOut(bool enabled) {
    m_ui.Call([this, enabled] { m_host.LockOut(enabled); });
}

void CUploadTask::Forwarder::ProgressSetUp(int64_t blocks) {
    m_ui.Call([this, blocks] { m_host.ProgressSetUp(blocks); });
}

void CUploadTask::Forwarder::ProgressStep() {
    m_ui.Call([this] { m_host.ProgressStep(); });
}

void CUploadTask::Forwarder::AppendFailureText() {
    m_ui.Call([this] { m_host.AppendFailureText(); });
}

void CUploadTask::Forwarder::Finished(const Outcome& outcome) {
    m_ui.Call([this, outcome] { m_host.Finished(outcome); });
}
