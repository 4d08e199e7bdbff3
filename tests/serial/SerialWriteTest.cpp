// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "CPseudoTerminal.h"
#include "CSerialCom.h"
#include "PtyPeer.h"

namespace {

// Bytes without a period, so that a part lost or written twice shows.
std::vector<uint8_t> Noise(size_t count) {
    std::mt19937 random(count);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    return bytes;
}

}  // namespace

// A block far larger than the line's buffer is taken in parts: every part follows, in order, and
// nothing counts as a failure.
TEST(SerialWriteTest, ABlockTheDriverTakesInPartsArrivesWhole) {
    PtyPeer peer;
    ASSERT_TRUE(peer.Pty().IsValid()) << peer.Pty().Error();
    CSerialCom com;
    com.SetBaudRate(1000000);
    ASSERT_EQ(com.OpenPath(peer.Pty().SlavePath()), 1) << com.LastError();
    const auto block = Noise(256 * 1024);
    com.QueueBlock(static_cast<int>(block.size()), block.data());
    EXPECT_EQ(peer.Read(block.size(), 20000), block);
    EXPECT_EQ(com.WriteErrors(), 0u) << com.LastWriteError();
    EXPECT_EQ(com.LastWriteError(), "");
}

// The device hangs up in the middle of a block: the block is counted as not written, with how
// far it got and why, and the next session starts counting afresh.
TEST(SerialWriteTest, ABlockCutShortByAHangUpIsCounted) {
    auto pty = std::make_unique<CPseudoTerminal>();
    ASSERT_TRUE(pty->IsValid()) << pty->Error();
    const std::string path = pty->SlavePath();
    CSerialCom com;
    com.SetBaudRate(1000000);
    ASSERT_EQ(com.OpenPath(path), 1) << com.LastError();
    const auto block = Noise(1024 * 1024);  // more than the line holds: the writer waits for room
    com.QueueBlock(static_cast<int>(block.size()), block.data());
    ASSERT_TRUE(com.WaitUntilTaken(std::chrono::seconds(10)));
    pty.reset();
    for (int i = 0; i < 1000 && com.WriteErrors() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(com.WriteErrors(), 1u);
    const std::string error = com.LastWriteError();
    EXPECT_EQ(error.rfind(path + ": wrote ", 0), 0u) << error;
    EXPECT_NE(error.find(" of 1048576 bytes: "), std::string::npos) << error;
    com.Close();

    CPseudoTerminal back;
    ASSERT_EQ(com.OpenPath(back.SlavePath()), 1) << com.LastError();
    EXPECT_EQ(com.WriteErrors(), 0u);
}
