// SPDX-License-Identifier: GPL-3.0-or-later
// The collector a scan reads its windows from, fed by a reader thread while the asking thread
// moves from one window to the next.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "CAnswerCollector.h"
#include "ServoPacket.h"

// Answers keep completing on the delivering thread while the asking thread takes one window
// after another, as a scan's fast pass does: every answer is in exactly one window, and an
// answer cut by a window's end is no stray bytes in either (stray bytes make a scan suspect a
// second servo at an ID). Taken and listened afresh in two steps, an answer completed between
// them was lost, and a scan on a loaded machine missed a servo; a cut header counted as stray.
TEST(AnswerCollectorTest, NoAnswerFallsBetweenTwoWindows) {
    CAnswerCollector heard;
    constexpr int kAnswers = 20000;
    std::atomic<bool> fed{false};
    std::jthread reader([&] {
        for (int i = 0; i < kAnswers; ++i) {
            const uint8_t id = static_cast<uint8_t>(1 + i % 200);
            for (uint8_t byte : ServoPacket::Build(id, 0, {})) heard.OnServoByte(byte);
        }
        fed = true;
    });
    size_t answers = 0, stray = 0;
    while (!fed.load()) {
        const CAnswerCollector::Heard window = heard.TakeAndListen();
        answers += window.answers.size();
        stray += window.strayBytes;
    }
    reader.join();
    answers += heard.Take().answers.size();
    EXPECT_EQ(answers, static_cast<size_t>(kAnswers));
    EXPECT_EQ(stray, 0u);
}
