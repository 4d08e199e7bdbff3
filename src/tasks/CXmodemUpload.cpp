#include "CXmodemUpload.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "Crc16Xmodem.h"

namespace {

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

CXmodemUpload::CXmodemUpload(Flags& flags, Host& host, IWorkerWaits& waits)
    : CXmodemUpload(flags, host, waits, Pacing{}) {}

CXmodemUpload::CXmodemUpload(Flags& flags, Host& host, IWorkerWaits& waits, Pacing pacing)
    : m_flags(flags), m_host(host), m_pacing(pacing), m_worker(waits) {}

void CXmodemUpload::Start(Queue queue, std::string path, int attempts) {
    m_worker.Start([this, queue = std::move(queue), path = std::move(path), attempts] { Run(queue, path, attempts); });
}

void CXmodemUpload::Seal(Block& block, uint8_t number) {
    block[0] = kSoh;
    block[1] = number;
    block[2] = static_cast<uint8_t>(255 - number);
    uint16_t crc = Crc16Xmodem(&block[3], kBlockSize);
    block[3 + kBlockSize] = static_cast<uint8_t>(crc >> 8);
    block[4 + kBlockSize] = static_cast<uint8_t>(crc & 0xFF);
}

bool CXmodemUpload::Handshake(const Queue& queue, int attempts) {
    int hits = 0;
    for (int i = 0; i < attempts && !Cancelled(); ++i) {
        m_flags.ready.store(0);
        queue(&kRequest, 1);
        m_worker.Pause(m_pacing.attemptMs);
        if (m_flags.ready.load() && ++hits >= kHitsNeeded) break;
    }
    // Only the last attempt counts: a boot loader that went silent is not ready.
    return m_flags.ready.load() != 0;
}

bool CXmodemUpload::WaitForAck() {
    m_worker.Pause(m_pacing.blockPauseMs);
    for (int poll = 0; !m_flags.ack.load(); ++poll) {
        if (poll == m_pacing.ackPolls || Cancelled()) return false;
        m_worker.Pause(m_pacing.ackPollMs);
    }
    return true;
}

void CXmodemUpload::Run(const Queue& queue, const std::string& path, int attempts) {
    std::unique_ptr<FILE, FileCloser> file;
    if (!path.empty() && Handshake(queue, attempts < 0 ? 0 : attempts)) {
        file.reset(std::fopen(path.c_str(), "rb"));
        if (file && !IsRegularFile(file.get())) file.reset();
    }
    if (!file) {
        // Nothing was sent: say so, or the user cannot tell.
        m_host.AppendFailureText();
        m_host.LockOut(true);
        return;
    }
    std::fseek(file.get(), 0, SEEK_END);
    const int64_t length = std::max<int64_t>(0, std::ftell(file.get()));
    std::rewind(file.get());
    m_host.ProgressSetUp(length / kBlockSize);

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
        queue(block->data(), static_cast<int>(block->size()));
        ++number;
        sent += kBlockSize;
        if (!WaitForAck()) {
            timedOut = true;
            break;
        }
        m_host.ProgressStep();
    }
    if (timedOut) {
        m_host.ProgressSetUp(0);
        m_host.AppendFailureText();
    }
    queue(&kEot, 1);
    file.reset();
    m_host.LockOut(true);
}
