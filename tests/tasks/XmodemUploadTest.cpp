#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CXmodemUpload.h"
#include "Crc16Xmodem.h"

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

namespace {

class NoWaits : public IWorkerWaits {
public:
    void Cancel() override {}
    void Renew() override {}
};

// Records the window changes in order, as "setup 256", "step", "failed", "lockout 1".
class RecordingHost : public CXmodemUpload::Host {
public:
    void LockOut(bool enabled) override { Add("lockout " + std::to_string(enabled)); }
    void ProgressSetUp(int64_t blocks) override { Add("setup " + std::to_string(blocks)); }
    void ProgressStep() override { ++steps; }
    void AppendFailureText() override { Add("failed"); }
    std::vector<std::string> Events() {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    std::atomic<int> steps{0};

private:
    void Add(const std::string& event) {
        std::lock_guard lock(m_mutex);
        m_events.push_back(event);
    }
    std::mutex m_mutex;
    std::vector<std::string> m_events;
};

// A boot loader that answers at once, on the upload's own thread: 'C' to every request, ACK to
// every good block but the muted one; it keeps what it was sent.
struct InstantLoader {
    CXmodemUpload::Flags flags;
    int muteBlock = 0;  // 1-based; 0 = none
    bool silent = false;
    int requests = 0, eots = 0;
    std::vector<Bytes> blocks;
    std::atomic<int> blocksSent{0};  // for a look from another thread while the upload runs
    bool badBlock = false;

    CXmodemUpload::Queue Queue() {
        return [this](const uint8_t* bytes, int length) {
            Bytes packet(bytes, bytes + length);
            if (packet == Bytes{CXmodemUpload::kRequest}) {
                ++requests;
                if (!silent) flags.ready = 1;
            } else if (packet == Bytes{CXmodemUpload::kEot}) {
                ++eots;
            } else {
                blocks.push_back(packet);
                ++blocksSent;
                uint16_t crc = Crc16Xmodem(&packet[3], CXmodemUpload::kBlockSize);
                badBlock |= length != 133 || packet[0] != CXmodemUpload::kSoh || packet[1] + packet[2] != 255 ||
                            packet[131] != (crc >> 8) || packet[132] != (crc & 0xFF);
                if (static_cast<int>(blocks.size()) != muteBlock) flags.ack = 1;
            }
        };
    }
};

// A file of the given length with a pattern that differs from block to block.
std::string TempFile(int length) {
    char path[] = "/tmp/vornak-xmodem-XXXXXX";
    int fd = ::mkstemp(path);
    Bytes data(length);
    for (int i = 0; i < length; ++i) data[i] = static_cast<uint8_t>(i * 7 + i / 128);
    if (length > 0) {
        EXPECT_EQ(::write(fd, data.data(), data.size()), static_cast<ssize_t>(length));
    }
    ::close(fd);
    return path;
}

void WaitUntilEnded(CXmodemUpload& upload) {
    for (int i = 0; i < 10000 && upload.Running(); ++i) std::this_thread::sleep_for(1ms);
    ASSERT_FALSE(upload.Running());
}

constexpr CXmodemUpload::Pacing kFast{0, 0, 0, 3};

}  // namespace

// 257 blocks: numbers 1 … 255, 0, 1 with their complements and good CRCs, the data front to back,
// the short last block padded with the previous block's bytes, one EOT at the end.
TEST(XmodemUploadTest, NumberingWrapsAfterBlock255) {
    NoWaits waits;
    RecordingHost host;
    InstantLoader loader;
    CXmodemUpload upload(loader.flags, host, waits, kFast);
    const int length = 256 * 128 + 1;
    std::string path = TempFile(length);
    upload.Start(loader.Queue(), path, 5);
    WaitUntilEnded(upload);

    ASSERT_EQ(loader.blocks.size(), 257u);
    for (int k = 0; k < 257; ++k) EXPECT_EQ(loader.blocks[k][1], (k + 1) % 256) << "block " << k;
    EXPECT_FALSE(loader.badBlock);
    EXPECT_EQ(loader.blocks[256][3], static_cast<uint8_t>((length - 1) * 7 + (length - 1) / 128));  // the file's last byte
    EXPECT_TRUE(std::equal(loader.blocks[256].begin() + 4, loader.blocks[256].begin() + 131,
                           loader.blocks[255].begin() + 4));  // the rest: the previous block's bytes
    EXPECT_EQ(loader.eots, 1);
    EXPECT_EQ(loader.requests, 3);  // three answered requests open the exchange
    EXPECT_EQ(host.steps.load(), 257);
    EXPECT_EQ(host.Events(), (std::vector<std::string>{"setup 256", "lockout 1"}));
    ::unlink(path.c_str());
}

// Uploads that end early: what went out, and what the window was told, in order.
TEST(XmodemUploadTest, FailuresAreReportedAndEndWithEotWhenBlocksWentOut) {
    struct Case {
        const char* name;
        int length, muteBlock, attempts;
        bool silent, withFile;
        size_t blocks;
        int eots;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"block 5 unanswered", 6 * 128, 5, 5, false, true, 5, 1, {"setup 6", "setup 0", "failed", "lockout 1"}},
        {"silent boot loader", 128, 0, 4, true, true, 0, 0, {"failed", "lockout 1"}},
        {"no attempts", 128, 0, -2, false, true, 0, 0, {"failed", "lockout 1"}},
        {"no file", 0, 0, 5, false, false, 0, 0, {"failed", "lockout 1"}},
        {"empty file", 0, 0, 5, false, true, 0, 1, {"setup 0", "lockout 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoWaits waits;
        RecordingHost host;
        InstantLoader loader;
        loader.muteBlock = c.muteBlock;
        loader.silent = c.silent;
        CXmodemUpload upload(loader.flags, host, waits, kFast);
        std::string path = c.withFile ? TempFile(c.length) : std::string("/nonexistent/firmware.bin");
        upload.Start(loader.Queue(), path, c.attempts);
        WaitUntilEnded(upload);
        EXPECT_EQ(loader.blocks.size(), c.blocks);
        EXPECT_EQ(loader.eots, c.eots);
        EXPECT_EQ(loader.requests, std::max(0, c.silent ? c.attempts : std::min(c.attempts, 3)));
        EXPECT_EQ(host.Events(), c.events);
        if (c.withFile) ::unlink(path.c_str());
    }
}

// The program ends while the upload waits for an ACK that never comes: Cancel returns at once.
TEST(XmodemUploadTest, CancelEndsAWaitingUpload) {
    NoWaits waits;
    RecordingHost host;
    InstantLoader loader;
    loader.muteBlock = 1;
    CXmodemUpload upload(loader.flags, host, waits);  // the real pacing: 300 ms + 501 x 10 ms a block
    std::string path = TempFile(4 * 128);
    upload.Start(loader.Queue(), path, 5);
    for (int i = 0; i < 5000 && loader.blocksSent.load() == 0; ++i) std::this_thread::sleep_for(1ms);
    upload.Cancel();
    EXPECT_FALSE(upload.Running());
    EXPECT_EQ(loader.blocks.size(), 1u);
    ::unlink(path.c_str());
}
