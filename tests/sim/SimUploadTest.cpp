// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "CSimBootLoader.h"
#include "ControlTable.h"
#include "Crc16Xmodem.h"
#include "SimBusFixture.h"
#include "SimFirmwareImage.h"

using namespace ControlTable;
using namespace ServoPacket;

namespace {

using Loader = CSimBootLoader;

// Servo 1 at 1000000, restarted into its boot loader, and the program's port at 9600.
class SimUploadTest : public SimBusFixture {
protected:
    // The boot command has to go out at 1000000, where the servo still listens, so the port moves
    // to the loader's rate only after the status and InBootLoader confirm the restart. A failed
    // ASSERT here keeps the test body from running.
    void SetUp() override {
        StartBus({Servo(1)});
        Open(1000000);
        ASSERT_EQ(Ask(1, kBoot, {}), Status(1, 0));
        ASSERT_EQ(bus->InBootLoader(1), true);
        Open(Loader::kBaud);
    }
    // Queues the bytes raw, without packet framing, since the loader is spoken to in single
    // control bytes and whole blocks. Its replies in these tests are one byte, hence the default.
    Bytes Send(const Bytes& bytes, size_t answerLength = 1) {
        cmd.QueueBlock(static_cast<int>(bytes.size()), bytes.data());
        return Take(answerLength);
    }
    // Lays out number, complement, 128 data bytes and a CRC over the data alone, high byte first.
    // Block 2 carries 2 and 253, data at 3 to 130 and the CRC at 131 and 132. The caller's pointer
    // must have 128 readable bytes behind it.
    static Bytes Block(uint8_t number, const uint8_t* data) {
        Bytes block(Loader::kBlockSize);
        block[0] = Loader::kSoh;
        block[1] = number;
        block[2] = static_cast<uint8_t>(255 - number);
        std::copy(data, data + 128, block.begin() + 3);
        uint16_t crc = Crc16Xmodem(data, 128);
        block[131] = static_cast<uint8_t>(crc >> 8);
        block[132] = static_cast<uint8_t>(crc & 0xFF);
        return block;
    }
    // Back at the application's rate, the servo reports model and firmware version.
    Bytes Version() {
        Open(1000000);
        return Ask(1, kRead, {kModelCode, 2}, 8);
    }
};

// A file that cannot be opened gives an empty vector, not an error, so the caller has to check for
// that.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

}  // namespace

TEST_F(SimUploadTest, KeepsTheImageOfAnXmodemUploadAndRunsIt) {
    const Bytes image = SimFirmwareImage::Build({2, 31, "test"}, Bytes(300, 0x5A));
    // The 300 data bytes become 384 in the built image, so the blocks taken at 0, 128 and 256 each
    // have a full 128 bytes to read.
    ASSERT_EQ(image.size(), 3u * 128);

    EXPECT_EQ(Send({Loader::kDownloadRequest}), Bytes{Loader::kReady});
    EXPECT_EQ(Send({Loader::kDownloadRequest}), Bytes{Loader::kReady}) << "every request is answered";
    EXPECT_EQ(Send(Block(1, &image[0])), Bytes{Loader::kAck});

    // Bad blocks are refused and change nothing; a repeat of the last block is acknowledged.
    struct Bad {
        const char* what;
        size_t at;
        uint8_t value;
    };
    for (const Bad& bad : {Bad{"complement", 2, 0x00}, Bad{"data under the CRC", 40, 0x00},
                           Bad{"CRC", 132, 0x00}}) {
        Bytes block = Block(2, &image[128]);
        // Inverting one byte breaks one check at a time: at 2 the complement 253 becomes 2, at 40
        // the data no longer fits its CRC, at 132 the CRC's low byte is wrong.
        block[bad.at] ^= 0xFF;
        EXPECT_EQ(Send(block), Bytes{Loader::kNak}) << bad.what;
    }
    // This block is well formed; it is refused only because block 2 has not been accepted yet.
    EXPECT_EQ(Send(Block(3, &image[256])), Bytes{Loader::kNak}) << "out of sequence";
    EXPECT_EQ(Send(Block(1, &image[0])), Bytes{Loader::kAck}) << "a repeat";
    EXPECT_EQ(Send(Block(2, &image[128])), Bytes{Loader::kAck});
    EXPECT_EQ(Send(Block(3, &image[256])), Bytes{Loader::kAck});
    EXPECT_EQ(Send({Loader::kEot}), Bytes{Loader::kAck});

    // Equality also proves that the refused blocks and the repeated block 1 left nothing extra in
    // the image.
    EXPECT_EQ(bus->KeptImage(1), image);
    EXPECT_EQ(bus->InBootLoader(1), false);
    EXPECT_EQ(Version(), Status(1, 0, {2, 31}));
}

TEST_F(SimUploadTest, AnImageWithoutHeaderIsKeptButChangesNoVersion) {
    const Bytes data(128, 0x11);
    EXPECT_EQ(Send({Loader::kDownloadRequest}), Bytes{Loader::kReady});
    EXPECT_EQ(Send(Block(1, data.data())), Bytes{Loader::kAck});
    EXPECT_EQ(Send({Loader::kEot}), Bytes{Loader::kAck});
    EXPECT_EQ(bus->KeptImage(1), data);
    EXPECT_EQ(Version(), Status(1, 0, {1, 23}));
}

// A sender that gives up cancels the transfer with two CANs in a row: the boot loader drops what
// it has, keeps the image it had and waits for a download request again. Inside a transfer a
// request is not answered (only the next block is awaited), and one CAN alone is noise.
TEST_F(SimUploadTest, TwoCansEndATransferAndKeepNothingOfIt) {
    auto unanswered = [this](const Bytes& bytes) {
        Send(bytes, 0);
        return TakeAll().empty();
    };
    const Bytes cut(128, 0x22), next(128, 0x33);
    EXPECT_EQ(Send({Loader::kDownloadRequest}), Bytes{Loader::kReady});
    EXPECT_EQ(Send(Block(1, cut.data())), Bytes{Loader::kAck});
    EXPECT_TRUE(unanswered({Loader::kDownloadRequest})) << "inside a transfer";
    EXPECT_TRUE(unanswered({Loader::kCan}));
    EXPECT_EQ(Send(Block(2, cut.data())), Bytes{Loader::kAck}) << "one CAN is noise";
    EXPECT_TRUE(unanswered({Loader::kCan, Loader::kCan}));
    EXPECT_EQ(bus->InBootLoader(1), true);

    EXPECT_EQ(Send({Loader::kDownloadRequest}), Bytes{Loader::kReady}) << "waiting for a request again";
    EXPECT_EQ(Send(Block(1, next.data())), Bytes{Loader::kAck});
    EXPECT_EQ(Send({Loader::kEot}), Bytes{Loader::kAck});
    EXPECT_EQ(bus->KeptImage(1), next);
}

// python3-xmodem as an independent sender, with a sample image from firmware/samples. Debian's
// own Python, where the package installs the module.
TEST_F(SimUploadTest, AcceptsAnUploadFromPythonXmodem) {
    if (std::system("/usr/bin/python3 -c 'import xmodem' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3-xmodem is not installed (tools/setup.sh installs it)";
    const std::string sample = VORNAK_SOURCE_DIR "/firmware/samples/talvin_2.4.bin";
    const Bytes image = ReadFile(sample);
    ASSERT_FALSE(image.empty()) << sample;

    cmd.Close();  // the port belongs to the sender now
    const std::string command = "/usr/bin/python3 " VORNAK_SOURCE_DIR "/tests/sim/xmodem_send.py " +
                                bus->SlavePath() + " " + sample;
    // The call returns only when the sender has exited, so the upload is over before the kept
    // image is compared.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;

    EXPECT_EQ(bus->KeptImage(1), image);
    auto header = SimFirmwareImage::Parse(image);
    ASSERT_TRUE(header);
    // The expected pair is read from the sample's own header, so no version number is fixed here.
    EXPECT_EQ(Version(), Status(1, 0, {header->model, header->firmware}));
}
