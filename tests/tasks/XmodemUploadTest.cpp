// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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

// Records the window changes in order, as "setup 256", "failed", "done 257/257", "lockout 1".
class RecordingHost : public CXmodemUpload::Host {
public:
    void LockOut(bool enabled) override { Add("lockout " + std::to_string(enabled)); }
    void ProgressSetUp(int64_t blocks) override { Add("setup " + std::to_string(blocks)); }
    void ProgressStep() override { ++steps; }
    void AppendFailureText() override { Add("failed"); }
    void Finished(const CXmodemUpload::Outcome& outcome) override {
        static const char* const kStages[] = {"no boot loader", "block unanswered", "end unanswered", "done",
                                              "cancelled"};
        Add(std::string(kStages[outcome.stage]) + " " + std::to_string(outcome.acknowledged) + "/" +
            std::to_string(outcome.blocks));
    }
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

// A boot loader on the upload's own thread: 'C' to every request; a block or EOT waits for the
// writer once (the first look at Waiting sees it), then is answered with ACK unless it is muted.
// It keeps what it was sent, and counts the cancels (CAN CAN), which it does not answer.
struct InstantLoader : CXmodemUpload::Line {
    CXmodemUpload::Flags flags;
    int muteBlock = 0;        // 1-based; 0 = none
    bool muteAll = false;     // NAK forever: no ACK ever
    bool muteEot = false;
    bool strayAck = false;    // an ACK on the line as each block is queued, before it is written
    bool silent = false;
    int requests = 0, eots = 0, cancels = 0;
    std::vector<Bytes> blocks;
    std::atomic<int> blocksSent{0};  // for a look from another thread while the upload runs
    bool badBlock = false;
    mutable bool queued = false;  // sent, not yet taken by the writer
    mutable bool answer = false;  // the ACK due once it is taken

    void Send(const uint8_t* bytes, int length) override {
        Bytes packet(bytes, bytes + length);
        if (packet == Bytes{CXmodemUpload::kRequest}) {
            ++requests;
            if (!silent) flags.ready = 1;
            return;
        }
        if (packet == Bytes(CXmodemUpload::kCancel.begin(), CXmodemUpload::kCancel.end())) {
            ++cancels;
            return;
        }
        queued = true;
        if (packet == Bytes{CXmodemUpload::kEot}) {
            ++eots;
            answer = !muteEot && !muteAll;
            return;
        }
        if (strayAck) flags.NoteAck();
        blocks.push_back(packet);
        ++blocksSent;
        uint16_t crc = Crc16Xmodem(&packet[3], CXmodemUpload::kBlockSize);
        badBlock |= length != 133 || packet[0] != CXmodemUpload::kSoh || packet[1] + packet[2] != 255 ||
                    packet[131] != (crc >> 8) || packet[132] != (crc & 0xFF);
        answer = !muteAll && !strayAck && static_cast<int>(blocks.size()) != muteBlock;
    }
    size_t Waiting() const override {
        if (std::exchange(queued, false)) return 1;
        if (std::exchange(answer, false)) const_cast<CXmodemUpload::Flags&>(flags).NoteAck();
        return 0;
    }
};

// An image of the given length with a pattern that differs from block to block.
Bytes Image(int length) {
    Bytes data(length);
    for (int i = 0; i < length; ++i) data[i] = static_cast<uint8_t>(i * 7 + i / 128);
    return data;
}

void WaitUntilEnded(CXmodemUpload& upload) {
    for (int i = 0; i < 10000 && upload.Running(); ++i) std::this_thread::sleep_for(1ms);
    ASSERT_FALSE(upload.Running());
}

constexpr CXmodemUpload::Pacing kFast{0, 0, 0, 3};

}  // namespace

// 257 blocks: numbers 1 … 255, 0, 1 with their complements and good CRCs, the data front to back,
// the short last block padded with the previous block's bytes, one EOT at the end, answered.
TEST(XmodemUploadTest, NumberingWrapsAfterBlock255) {
    NoWaits waits;
    RecordingHost host;
    InstantLoader loader;
    CXmodemUpload upload(loader.flags, host, waits, kFast);
    const int length = 256 * 128 + 1;
    upload.Start(loader, Image(length), 5);
    WaitUntilEnded(upload);

    ASSERT_EQ(loader.blocks.size(), 257u);
    for (int k = 0; k < 257; ++k) EXPECT_EQ(loader.blocks[k][1], (k + 1) % 256) << "block " << k;
    EXPECT_FALSE(loader.badBlock);
    EXPECT_EQ(loader.blocks[256][3], static_cast<uint8_t>((length - 1) * 7 + (length - 1) / 128));  // the image's last byte
    EXPECT_TRUE(std::equal(loader.blocks[256].begin() + 4, loader.blocks[256].begin() + 131,
                           loader.blocks[255].begin() + 4));  // the rest: the previous block's bytes
    EXPECT_EQ(loader.eots, 1);
    EXPECT_EQ(loader.cancels, 0);   // a boot loader that answers is never sent a cancel
    EXPECT_EQ(loader.requests, 3);  // three answered requests open the exchange
    EXPECT_EQ(host.steps.load(), 257);
    EXPECT_EQ(host.Events(), (std::vector<std::string>{"setup 256", "done 257/257", "lockout 1"}));
}

// Uploads that do not end well: what went out, and what the window was told, in order. Success is
// never claimed unless every block and the end were acknowledged after they went out.
TEST(XmodemUploadTest, FailuresAreReportedAndEndWithEotWhenBlocksWentOut) {
    struct Case {
        const char* name;
        int length;
        int attempts;
        void (*set)(InstantLoader&);
        size_t blocks;
        int eots;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"block 5 unanswered", 6 * 128, 5, [](InstantLoader& l) { l.muteBlock = 5; }, 5, 1,
         {"setup 6", "setup 0", "failed", "block unanswered 4/6", "lockout 1"}},
        {"NAK forever", 2 * 128, 5, [](InstantLoader& l) { l.muteAll = true; }, 1, 1,
         {"setup 2", "setup 0", "failed", "block unanswered 0/2", "lockout 1"}},
        {"stray ACK before the block was written", 3 * 128, 5, [](InstantLoader& l) { l.strayAck = true; }, 1, 1,
         {"setup 3", "setup 0", "failed", "block unanswered 0/3", "lockout 1"}},
        {"end unanswered", 2 * 128 + 5, 5, [](InstantLoader& l) { l.muteEot = true; }, 3, 1,
         {"setup 2", "failed", "end unanswered 3/3", "lockout 1"}},
        {"silent boot loader", 128, 4, [](InstantLoader& l) { l.silent = true; }, 0, 0,
         {"failed", "no boot loader 0/1", "lockout 1"}},
        {"no attempts", 128, -2, [](InstantLoader&) {}, 0, 0, {"failed", "no boot loader 0/1", "lockout 1"}},
        {"empty image", 0, 5, [](InstantLoader&) {}, 0, 0, {"failed", "lockout 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoWaits waits;
        RecordingHost host;
        InstantLoader loader;
        c.set(loader);
        CXmodemUpload upload(loader.flags, host, waits, kFast);
        upload.Start(loader, Image(c.length), c.attempts);
        WaitUntilEnded(upload);
        EXPECT_EQ(loader.blocks.size(), c.blocks);
        EXPECT_EQ(loader.eots, c.eots);
        // A failure ends with EOT; only a boot loader silent to every request gets a cancel (it may
        // be inside a transfer left open) before it is asked again.
        EXPECT_EQ(loader.cancels, loader.silent ? 1 : 0);
        if (loader.silent) EXPECT_EQ(loader.requests, 2 * c.attempts);
        EXPECT_EQ(host.Events(), c.events);
        EXPECT_FALSE(loader.badBlock);
    }
}

// The program ends while the upload waits for an ACK that never comes: Cancel returns at once,
// and the transfer is cancelled on the line (EOT would have the boot loader keep the blocks it
// has as the image).
TEST(XmodemUploadTest, CancelEndsAWaitingUpload) {
    NoWaits waits;
    RecordingHost host;
    InstantLoader loader;
    loader.muteBlock = 1;
    CXmodemUpload upload(loader.flags, host, waits);  // the real pacing: 300 ms + 501 x 10 ms a block
    upload.Start(loader, Image(4 * 128), 5);
    for (int i = 0; i < 5000 && loader.blocksSent.load() == 0; ++i) std::this_thread::sleep_for(1ms);
    upload.Cancel();
    EXPECT_FALSE(upload.Running());
    EXPECT_EQ(loader.blocks.size(), 1u);
    EXPECT_EQ(loader.eots, 0);
    EXPECT_EQ(loader.cancels, 1);  // the transfer cancelled, the last word
    EXPECT_EQ(host.Events(), (std::vector<std::string>{"setup 4", "cancelled 0/4", "lockout 1"}));
}
