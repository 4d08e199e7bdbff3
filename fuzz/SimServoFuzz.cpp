// SPDX-License-Identifier: GPL-3.0-or-later
// A simulated servo (ID 1 at 1000000 baud, factory settings) hearing arbitrary bytes, as the
// program's packets reach it; 100 µs pass with each byte, so it moves, warms and trips its alarms
// as on the bus. A packet reader of the harness's own hears the same bytes (those the servo hears
// outside its boot loader): each command it finds must be the bytes right after a header, with
// its LEN and the true verdict on its checksum. Each answer of the servo must be one boot-loader
// byte or a well-formed status packet from the ID the servo had when the command arrived — one
// that the program's reply assembler takes whole when its LEN fits.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "CReplyAssembler.h"
#include "CSimBootLoader.h"
#include "CSimPacketReader.h"
#include "CSimServo.h"
#include "FuzzCheck.h"
#include "ServoPacket.h"

namespace {

using Command = CSimPacketReader::Command;

// heard ends with the command's last byte: FF FF (more FF), ID, LEN, instruction, parameters, checksum.
void CheckCommand(const std::vector<uint8_t>& heard, const Command& command) {
    const size_t n = command.parameters.size();
    FUZZ_CHECK(heard.size() >= n + 6);
    const uint8_t* packet = &heard[heard.size() - (n + 4)];  // from the ID
    FUZZ_CHECK(packet[-1] == ServoPacket::kHeader && packet[-2] == ServoPacket::kHeader);
    FUZZ_CHECK(packet[0] == command.id && command.id != ServoPacket::kHeader);
    FUZZ_CHECK(packet[1] == n + 2 && packet[2] == command.instruction);
    for (size_t i = 0; i < n; ++i) FUZZ_CHECK(packet[3 + i] == command.parameters[i]);
    FUZZ_CHECK(command.checksumOk == (ServoPacket::Checksum(packet, static_cast<int>(n) + 3) == packet[n + 3]));
}

// A status packet from id, taken whole by a reply assembler when its LEN is at most 20.
void CheckAnswer(const std::vector<uint8_t>& answer, uint8_t id) {
    FUZZ_CHECK(answer.size() >= 6 && answer.size() <= 255 + 4);
    FUZZ_CHECK(answer[0] == ServoPacket::kHeader && answer[1] == ServoPacket::kHeader);
    FUZZ_CHECK(answer[2] == id && answer[3] == answer.size() - 4);
    const int len = answer[3];
    FUZZ_CHECK(ServoPacket::Checksum(&answer[2], len + 1) == answer.back());

    CReplyAssembler assembler;
    int taken = 0;
    for (int l = 0; l <= CReplyAssembler::kMaxLen; ++l)
        assembler.SetHandler(static_cast<uint8_t>(l), [&](const CReplyAssembler::Body& body) {
            ++taken;
            FUZZ_CHECK(body[0] == id && body[1] == len && body[2] == answer[4]);
        });
    for (uint8_t byte : answer) assembler.OnByte(byte);
    FUZZ_CHECK(taken == (len <= CReplyAssembler::kMaxLen ? 1 : 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CSimServo servo(SimServoConfig{}, 1);
    CSimPacketReader reader;
    std::vector<uint8_t> heard;  // what the reader heard
    for (size_t i = 0; i < size; ++i) {
        const uint8_t id = servo.Id();
        const bool inBootLoader = servo.InBootLoader();
        std::optional<Command> command;
        if (!inBootLoader) {
            heard.push_back(data[i]);
            command = reader.OnByte(data[i]);
            if (command) CheckCommand(heard, *command);
        }
        const auto answer = servo.OnByte(data[i]);
        if (answer && inBootLoader) {
            FUZZ_CHECK(answer->bytes.size() == 1);
            const uint8_t b = answer->bytes[0];
            FUZZ_CHECK(b == CSimBootLoader::kReady || b == CSimBootLoader::kAck || b == CSimBootLoader::kNak);
        } else if (answer) {
            FUZZ_CHECK(command);
            FUZZ_CHECK(command->id == id || command->id == ServoPacket::kBroadcastId);
            FUZZ_CHECK(command->id == id || command->instruction == ServoPacket::kPing);
            CheckAnswer(answer->bytes, id);
        }
        FUZZ_CHECK(servo.Id() <= 253);
        servo.Advance(std::chrono::microseconds(100));
    }
    return 0;
}
