// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "CPortMap.h"
#include "CSimBus.h"

namespace fs = std::filesystem;

namespace {

class SimLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vornak-simlink-XXXXXX";
        m_dir = ::mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string m_dir;
};

}  // namespace

// Two simulators take the same COM number, the second one last: the first one stopping leaves the
// second one's link alone, the second one stopping removes it.
TEST_F(SimLinkTest, AStoppingBusRemovesOnlyLinksThatStillLeadToIt) {
    CPortMap map(m_dir + "/ports", m_dir + "/dev", m_dir + "/sys");
    CSimBus first({}), second({});
    ASSERT_TRUE(first.Start() && second.Start());
    ASSERT_TRUE(first.RegisterCom(4, map));
    ASSERT_TRUE(second.RegisterCom(4, map));

    first.Stop();
    EXPECT_EQ(fs::read_symlink(map.Resolve(4)), second.SlavePath());
    second.Stop();
    EXPECT_FALSE(fs::is_symlink(map.Resolve(4)));
}

// A link path is never taken from anyone: a second simulator on a running one's link is refused
// and the link stays the first one's (also after the second one stops); once the first one has
// stopped the path is free again. Only a link that leads nowhere, a killed simulator's, goes.
TEST_F(SimLinkTest, ALinkPathIsTakenOnlyWhenFree) {
    const std::string link = m_dir + "/servos";
    CSimBus first({}), second({});
    ASSERT_TRUE(first.Start() && second.Start());
    ASSERT_TRUE(first.AddLink(link));
    errno = 0;
    EXPECT_FALSE(second.AddLink(link));
    EXPECT_EQ(errno, EEXIST);
    second.Stop();
    EXPECT_EQ(fs::read_symlink(link), first.SlavePath());
    first.Stop();
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(link)));

    ASSERT_TRUE(second.Start());
    const std::string others = m_dir + "/others";  // someone's link to a file that exists
    fs::create_symlink("/dev/null", others);
    EXPECT_FALSE(second.AddLink(others));
    EXPECT_EQ(fs::read_symlink(others), "/dev/null");
    const std::string stale = m_dir + "/stale";
    fs::create_symlink(m_dir + "/gone", stale);
    EXPECT_TRUE(second.AddLink(stale));
    EXPECT_EQ(fs::read_symlink(stale), second.SlavePath());
    second.Stop();
}

// The reader of the output goes away (`vornak-sim --trace | head`): after two lines, or before
// the first. The simulator ends by itself, cleanly, and takes its COM link with it. Killed by
// SIGPIPE at a line it prints, it would leave the link behind; waiting for a stop signal only, it
// would run on (until the time limit here: 124).
TEST_F(SimLinkTest, TheSimulatorEndsCleanlyWhenItsOutputIsClosed) {
    for (const size_t linesRead : {size_t{2}, size_t{0}}) {
        SCOPED_TRACE(linesRead);
        int out[2];
        ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
        if (linesRead == 0) ::close(out[0]);  // before the simulator exists: its first line fails
        const std::string ports = m_dir + "/ports";
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::setenv("VORNAK_PORT_DIR", ports.c_str(), 1);
            ::execlp("timeout", "timeout", "60", VORNAK_SIM_PROGRAM, "--com", "4", "--trace",
                     nullptr);
            ::_exit(127);
        }
        ::close(out[1]);
        std::string printed;
        if (linesRead > 0) {
            char c;
            while (std::count(printed.begin(), printed.end(), '\n') <
                       static_cast<long>(linesRead) &&
                   ::read(out[0], &c, 1) == 1)
                printed += c;
            ::close(out[0]);
            EXPECT_NE(printed.find("COM4: " + ports + "/COM4\n"), std::string::npos) << printed;
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_FALSE(fs::is_symlink(ports + "/COM4"));
    }
}
