// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "CPseudoTerminal.h"
#include "LineSettings.h"

// A rate box that holds no number gives speed 0, a negative number one above kMaxBaud: neither
// opens the line (a pseudo-terminal would take both, a serial driver hangs up at 0). Any other
// speed, custom ones included, is set as asked.
TEST(LineSettingsTest, RefusesNoSpeedAndSpeedsBeyondAnInt) {
    CPseudoTerminal pty;
    ASSERT_TRUE(pty.IsValid()) << pty.Error();
    const int fd = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct Case {
        uint32_t baud;
        bool taken;
    };
    for (Case c : {Case{0, false}, Case{LineSettings::kMaxBaud + 1, false}, Case{0xFFFFFFFF, false},
                   Case{256, true}, Case{1000000, true}}) {
        const uint32_t before = pty.LineSpeed();
        errno = 0;
        const bool taken = LineSettings::Apply(fd, c.baud, 8, LineSettings::kNoParity, LineSettings::kOneStopBit);
        const int error = errno;
        EXPECT_EQ(taken, c.taken) << c.baud;
        EXPECT_EQ(pty.LineSpeed(), c.taken ? c.baud : before) << c.baud;
        EXPECT_EQ(error, c.taken ? 0 : EINVAL) << c.baud;
    }
    ::close(fd);
}

// A driver that cannot do the rate sets the nearest it can: 2 % off is still heard, more is not.
TEST(LineSettingsTest, ASpeedWithinTwoPercentCountsAsSet) {
    struct Case {
        uint32_t asked, set;
        bool matches;
    };
    for (Case c :
         {Case{1000000, 921600, false}, Case{115200, 115384, true}, Case{57600, 58824, false},
          Case{LineSettings::kMaxBaud, LineSettings::kMaxBaud - 1000, true}, Case{9600, 0, false}})
        EXPECT_EQ(LineSettings::SpeedMatches(c.asked, c.set), c.matches) << c.asked << " " << c.set;
}
