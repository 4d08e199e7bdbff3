// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "FirmwareFile.h"

namespace fs = std::filesystem;
using FirmwareFile::Refusal;

namespace {

// Gives each test a fresh directory, named after the process ID so that test processes running
// side by side don't share files, and removes it with its contents afterwards.
class FirmwareFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("vornak-firmware-file-" + std::to_string(getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    // Creates a file of exactly the given size, filled with 0x5A; zero bytes makes an empty file.
    // The temporary stream closes at the end of its statement, so the content is written out
    // before the path is returned.
    std::string Write(const std::string& name, size_t bytes) {
        const fs::path path = m_dir / name;
        std::ofstream(path, std::ios::binary) << std::string(bytes, '\x5A');
        return path;
    }
    fs::path m_dir;
};

}  // namespace

// Each file that cannot be a firmware image is refused with its own reason, without blocking.
TEST_F(FirmwareFileTest, WhatIsNotAnImageIsRefusedWithItsReason) {
    const std::string fifo = m_dir / "pipe.bin";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // nobody writes: a blocking open would hang here
    struct Case {
        const char* name;
        std::string path;
        Refusal refusal;
        const char* says;
    };
    const Case cases[] = {
        {"no path", "", Refusal::kNoPath, "No firmware file chosen"},
        {"missing", m_dir / "none.bin", Refusal::kCannotOpen, "Cannot open the firmware file: No such file"},
        {"folder", m_dir, Refusal::kNotRegular, "not a regular file"},
        {"FIFO", fifo, Refusal::kNotRegular, "not a regular file"},
        {"terminal device", "/dev/null", Refusal::kNotRegular, "not a regular file"},
        {"empty", Write("empty.bin", 0), Refusal::kEmpty, "is empty"},
        {"over 1 MiB", Write("big.bin", FirmwareFile::kMaxBytes + 1), Refusal::kTooBig, "larger than 1 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FirmwareFile::Image image = FirmwareFile::Read(c.path);
        EXPECT_EQ(image.refusal, c.refusal);
        EXPECT_TRUE(image.bytes.empty());
        // Looks for a part of the message only, so the wording around the reason may vary.
        EXPECT_NE(FirmwareFile::Describe(image).find(c.says), std::string::npos) << FirmwareFile::Describe(image);
    }
}

TEST_F(FirmwareFileTest, UnreadableFileIsRefused) {
    // Permission bits don't stop root, so the read would succeed and the test would fail for no
    // fault of the reader.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
    // The file has content, so the refusal can't come from the check for empty files.
    const std::string path = Write("locked.bin", 256);
    ::chmod(path.c_str(), 0);
    const FirmwareFile::Image image = FirmwareFile::Read(path);
    EXPECT_EQ(image.refusal, Refusal::kCannotOpen);
    // A missing file gives the same refusal value; only the system's reason in the text tells the
    // two apart.
    EXPECT_NE(FirmwareFile::Describe(image).find("Permission denied"), std::string::npos);
}

// The largest image allowed is read whole, byte for byte.
TEST_F(FirmwareFileTest, AnImageIsReadWhole) {
    // Exactly kMaxBytes must pass, while the refusal cases use kMaxBytes + 1, so together they pin
    // the limit as inclusive.
    const std::string path = Write("firmware.bin", FirmwareFile::kMaxBytes);
    const FirmwareFile::Image image = FirmwareFile::Read(path);
    // Stops the test on a refusal, because front() and back() below are undefined on an empty
    // vector.
    ASSERT_TRUE(image.Ok()) << FirmwareFile::Describe(image);
    EXPECT_EQ(image.bytes.size(), FirmwareFile::kMaxBytes);
    EXPECT_EQ(image.bytes.front(), 0x5A);
    EXPECT_EQ(image.bytes.back(), 0x5A);
}
