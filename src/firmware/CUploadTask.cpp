#include "CUploadTask.h"

#include "CUiInvoker.h"

CUploadTask::CUploadTask(Flags& flags, Host& host, CUiInvoker& ui) : CUploadTask(flags, host, ui, Pacing{}) {}

CUploadTask::CUploadTask(Flags& flags, Host& host, CUiInvoker& ui, Pacing pacing)
    : CXmodemUpload(flags, m_forwarder, ui, pacing), m_forwarder(host, ui) {}

void CUploadTask::Start(CBusSender bus, std::string path, int attempts) {
    Shutdown();
    m_bus.emplace(std::move(bus));
    CXmodemUpload::Start([this](const uint8_t* bytes, int length) { m_bus->SendBlock(bytes, length); },
                         std::move(path), attempts);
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
