#include "CUploadTask.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "CSerialCom.h"
#include "CUiInvoker.h"
#include "Crc16Xmodem.h"

namespace {

constexpr int kAttemptMs = 100;
constexpr int kBlockPauseMs = 300;
constexpr int kAckPollMs = 10;
constexpr int kAckPolls = 501;
constexpr int kHitsNeeded = 3;

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// A directory opens for reading too, and reports a length of 2^63 - 1: no firmware file.
bool IsRegularFile(FILE* file) {
    struct stat info {};
    return ::fstat(::fileno(file), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

CUploadTask::CUploadTask(Flags& flags, Host& host, CUiInvoker& ui)
    : m_flags(flags), m_host(host), m_ui(ui), m_worker(ui) {}

void CUploadTask::Start(CSerialCom& port, std::string path, int attempts) {
    m_port = &port;  // the previous upload has ended: it re-enabled the buttons as its last step
    m_worker.Start([this, path = std::move(path), attempts] { Run(path, attempts); });
}

void CUploadTask::Ui(const std::function<void(Host&)>& call) {
    m_ui.Call([this, call] { call(m_host); });
}

void CUploadTask::Queue(const uint8_t* bytes, int length) { m_port->QueueBlock(length, bytes); }

void CUploadTask::Seal(Block& block, uint8_t number) {
    block[0] = kSoh;
    block[1] = number;
    block[2] = static_cast<uint8_t>(255 - number);
    uint16_t crc = Crc16Xmodem(&block[3], kBlockSize);
    block[3 + kBlockSize] = static_cast<uint8_t>(crc >> 8);
    block[4 + kBlockSize] = static_cast<uint8_t>(crc & 0xFF);
}

bool CUploadTask::Handshake(int attempts) {
    int hits = 0;
    for (int i = 0; i < attempts && !Quitting(); ++i) {
        m_flags.ready.store(0);
        Queue(&kRequest, 1);
        Pause(kAttemptMs);
        if (m_flags.ready.load() && ++hits >= kHitsNeeded) break;
    }
    // Only the last attempt counts: a boot loader that went silent is not ready.
    return m_flags.ready.load() != 0;
}

bool CUploadTask::WaitForAck() {
    Pause(kBlockPauseMs);
    for (int poll = 0; !m_flags.ack.load(); ++poll) {
        if (poll == kAckPolls || Quitting()) return false;
        Pause(kAckPollMs);
    }
    return true;
}

void CUploadTask::Run(const std::string& path, int attempts) {
    std::unique_ptr<FILE, FileCloser> file;
    if (!path.empty() && Handshake(attempts < 0 ? 0 : attempts)) {
        file.reset(std::fopen(path.c_str(), "rb"));
        if (file && !IsRegularFile(file.get())) file.reset();
    }
    if (!file) {
        // Nothing was sent: say so, or the user cannot tell.
        Ui([](Host& host) { host.AppendFailureText(); });
        Ui([](Host& host) { host.LockOut(true); });
        return;
    }
    std::fseek(file.get(), 0, SEEK_END);
    const int64_t length = std::max<int64_t>(0, std::ftell(file.get()));
    std::rewind(file.get());
    Ui([length](Host& host) { host.ProgressSetUp(length / kBlockSize); });

    // One buffer for the whole upload: a short last block keeps the previous block's bytes
    // after the end of the file (a new buffer holds XMODEM's filler, 0x1A).
    auto block = std::make_unique<Block>();
    block->fill(0x1A);
    uint8_t number = 1;
    int64_t sent = 0;
    bool timedOut = false;
    while (sent < length) {
        m_flags.ack.store(0);
        (void)std::fread(block->data() + 3, 1, kBlockSize, file.get());
        Seal(*block, number);
        Queue(block->data(), static_cast<int>(block->size()));
        ++number;
        sent += kBlockSize;
        if (!WaitForAck()) {
            timedOut = true;
            break;
        }
        Ui([](Host& host) { host.ProgressStep(); });
    }
    if (timedOut) {
        Ui([](Host& host) {
            host.ProgressSetUp(0);
            host.AppendFailureText();
        });
    }
    Queue(&kEot, 1);
    file.reset();
    Ui([](Host& host) { host.LockOut(true); });
}
