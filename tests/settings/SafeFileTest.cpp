// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "SafeFile.h"

namespace {

namespace fs = std::filesystem;

// Tests SafeFile's two writers on real files in a scratch folder of their own. Write replaces a
// named file and must leave either the old content or the new; WriteNew picks a free name in a
// folder and returns the path it used. The tests judge both by what is on disk afterwards, read
// back with Read and listed with Names, and by the reason left in the why string. TearDown removes
// the folder after each test, so the next one starts without it.
class SafeFileTest : public ::testing::Test {
protected:
    void TearDown() override { fs::remove_all(m_folder); }
    // Makes the scratch folder on first use, but not the named file; a test that needs the folder
    // missing uses m_folder directly.
    std::string Path(const std::string& name) {
        fs::create_directories(m_folder);
        return (m_folder / name).string();
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Files in the folder, the temporary ones included.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder)) names.insert(entry.path().filename().string());
        return names;
    }

    // The process id keeps test programs running at the same time out of each other's folder.
    fs::path m_folder = fs::temp_directory_path() / ("vornak-safefile-" + std::to_string(::getpid()));
};

// A file that cannot be written whole (a size limit of 0, as `ulimit -f 0` sets, in a child
// process) leaves the old file as it was, and no temporary file behind.
TEST_F(SafeFileTest, AFailedWriteKeepsTheOldFile) {
    const std::string path = Path("keep.json");
    std::ofstream(path) << "old settings";
    // The size limit holds for a whole process and cannot be raised again without privilege, so
    // only a child takes it on.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);  // a write over the limit fails with EFBIG instead
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_FSIZE, &none);
        std::string why;
        // The child reports through its exit status alone, and _exit keeps it from running the
        // parent's test teardown or exit handlers.
        const bool written = SafeFile::Write(path, "new settings", &why);
        ::_exit(!written && why.find("File too large") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not fail with its reason";
    EXPECT_EQ(Read(path), "old settings");
    EXPECT_EQ(Names(), std::set<std::string>{"keep.json"});

    // The same write without the limit succeeds, so the failure above came from the limit.
    std::string why;
    ASSERT_TRUE(SafeFile::Write(path, "new settings", &why)) << why;
    EXPECT_EQ(Read(path), "new settings");
    EXPECT_EQ(Names(), std::set<std::string>{"keep.json"});
}

// New files never replace one another, even when written at the same moment with one name.
TEST_F(SafeFileTest, NewFilesNeverTakeATakenName) {
    const std::string folder = (m_folder / "backups").string();  // made when missing
    // Sized before the threads start and never resized, so each thread fills its own element
    // without a lock.
    std::vector<std::string> written(8);
    std::vector<std::thread> writers;
    for (size_t i = 0; i < written.size(); ++i)
        writers.emplace_back([&, i] {
            std::string why;
            // A failure becomes text instead of a path, which the checks on names and contents
            // below then show.
            written[i] = SafeFile::WriteNew(folder, "servo1-20261218-101010", "json", std::to_string(i), &why)
                             .value_or("failed: " + why);
        });
    for (std::thread& writer : writers) writer.join();
    std::set<std::string> paths(written.begin(), written.end());
    EXPECT_EQ(paths.size(), written.size());
    EXPECT_TRUE(paths.count(folder + "/servo1-20261218-101010.json"));
    // The plain name counts as the first, so eight files numbered from 2 without a gap end at -8.
    EXPECT_TRUE(paths.count(folder + "/servo1-20261218-101010-8.json"));
    for (size_t i = 0; i < written.size(); ++i) EXPECT_EQ(Read(written[i]), std::to_string(i)) << written[i];
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 8);
}

TEST_F(SafeFileTest, ProblemsAreSaid) {
    std::string why;
    // Path makes only the scratch folder, so "x" and what lies below it do not exist.
    EXPECT_FALSE(SafeFile::Write(Path("x") + "/missing/folder/file.json", "text", &why));
    EXPECT_NE(why.find("No such file or directory"), std::string::npos) << why;
    std::ofstream(Path("plain")) << "a file, not a folder";
    // A plain file stands where a parent folder is needed, so "sub" cannot be made below it.
    EXPECT_FALSE(SafeFile::WriteNew(Path("plain") + "/sub", "servo", "json", "text", &why));
    EXPECT_NE(why.find("cannot make the folder"), std::string::npos) << why;
}

}  // namespace
