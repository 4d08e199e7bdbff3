// SPDX-License-Identifier: GPL-3.0-or-later
#include "PacketDecoder.h"

#include <cctype>
#include <cstdio>

#include "ControlBytes.h"
#include "ControlTable.h"
#include "RegisterTable.h"
#include "ServoPacket.h"
#include "UserText.h"
#include "XmodemBytes.h"

namespace PacketDecoder {

namespace {

using Bytes = std::span<const uint8_t>;
using UserText::Format;
using UserText::Pick;

// The decoded rows' words, in the GUI's language.
using Word = UserText::Pair;
constexpr Word kColon{": ", "："};
constexpr Word kSeparator{"; ", "；"};
constexpr Word kByte{" byte", " 字节"};
constexpr Word kBytes{" bytes", " 字节"};
// Both languages get the same three arguments in the same order: count, unit, source. The Chinese
// text reorders them by position (%3$s first), so a change to the order in ReadRange has to suit
// both strings.
constexpr Word kFrom{"%s%s from %s", "从 %3$s 起 %1$s%2$s"};
constexpr Word kAddress{"address %d", "地址 %d"};
constexpr Word kNotFitting{" (blocks do not fit: %s)", "（数据块不完整：%s）"};
constexpr Word kNoParameters{", no parameters", "，无参数"};
constexpr Word kParameters{", parameters %s", "，参数 %s"};
constexpr Word kReply{"reply %s", "应答 %s"};
constexpr Word kReplyTo{"reply %s to %s", "应答 %s（%s）"};
constexpr Word kEcho{"echo of %s", "回显：%s"};
constexpr Word kChecksumBad{"; checksum BAD (expected %s)", "；校验和错误（应为 %s）"};
constexpr Word kChecksumOk{"; checksum OK", "；校验和正确"};
constexpr Word kLatency{"; %.3f ms", "；%.3f 毫秒"};
constexpr Word kCutShort{"packet cut short, %s", "数据包不完整，%s"};
constexpr Word kBlockCutShort{"XMODEM block %d cut short, %s", "XMODEM 块 %d 不完整，%s"};
constexpr Word kText{"text \"%s\"", "文本“%s”"};
constexpr Word kNoise{"noise, %s", "噪声，%s"};
constexpr Word kInstruction{"instruction 0x%02X", "指令 0x%02X"};
constexpr Word kBroadcast{" (broadcast)", "（广播）"};
constexpr Word kNoError{"no error", "无错误"};
constexpr Word kLowByte{" (low byte)", "（低字节）"};
constexpr Word kHighByte{" (high byte)", "（高字节）"};
constexpr Word kBlock{"XMODEM block %d, CRC %s", "XMODEM 块 %d，CRC %s"};
constexpr Word kCrcOk{"OK", "正确"};
constexpr Word kCrcBad{"BAD", "错误"};


std::string Lower(std::string text) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold for bytes above 0x7F.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Number(int value) { return std::to_string(value); }

// What a READ asks for: "8 bytes from present_position".
std::string ReadRange(Bytes parameters) {
    // Reads two parameters unchecked, the start address and the byte count; RequestBody calls this
    // for exactly two.
    const RegisterTable::Register* reg = RegisterTable::ByAddress(parameters[0]);
    const std::string from = reg ? std::string(reg->name) : Format(Pick(kAddress), parameters[0]);
    return Format(Pick(kFrom), Number(parameters[1]).c_str(), Pick(parameters[1] == 1 ? kByte : kBytes), from.c_str());
}

// Parameters are the start address, the data length per servo, then one block per servo of its ID
// and that many data bytes. With 1E 02 01 00 02 02 FF 03 the length is 2, the blocks start at 2
// and 5, and the loop ends at 8, the full size. Needs at least two parameters.
std::string SyncWrite(Bytes parameters) {
    const int address = parameters[0];
    const size_t each = parameters[1];
    std::string text;
    size_t at = 2;
    // Takes complete blocks and leaves a partial tail alone. With length 4 and 10 parameters, the
    // block at 2 fits (7 <= 10), the one at 7 does not (12 > 10), so at stays 7 and the mismatch
    // is noted below.
    for (; at + 1 + each <= parameters.size(); at += 1 + each) {
        if (!text.empty()) text += Pick(kSeparator);
        text += IdText(parameters[at]) + " " + Registers(address, parameters.subspan(at + 1, each));
    }
    // Length 0 needs its own test: the loop then steps one byte at a time, takes each as an ID
    // without data and still ends exactly at the size. The note shows all block bytes in hex,
    // including those already decoded.
    if (each == 0 || at != parameters.size())
        text += Format(Pick(kNotFitting), ServoPacket::Hex(parameters.subspan(2)).c_str());
    return text;
}

// What a request asks, after its name and ID.
std::string RequestBody(uint8_t instruction, Bytes parameters) {
    // A known instruction with an unexpected parameter count breaks out of the switch to the plain
    // hex listing, so malformed requests still show their bytes. The size checks here are what let
    // ReadRange, SyncWrite and Registers index without checking.
    switch (instruction) {
        case ServoPacket::kRead:
            if (parameters.size() == 2) return Pick(kColon) + ReadRange(parameters);
            break;
        case ServoPacket::kWrite:
        case ServoPacket::kRegWrite:
            if (parameters.size() >= 2) return Pick(kColon) + Registers(parameters[0], parameters.subspan(1));
            break;
        case ServoPacket::kSyncWrite:
            if (parameters.size() >= 2) return Pick(kColon) + SyncWrite(parameters);
            break;
        // Other instructions may rightly have no parameters, so they add nothing, whereas an empty
        // READ or WRITE reaches the return below and says so.
        default:
            if (parameters.empty()) return "";
    }
    return parameters.empty() ? Pick(kNoParameters) : Format(Pick(kParameters), ServoPacket::Hex(parameters).c_str());
}

// Byte 2 is the ID, byte 4 the instruction, and the parameters start at byte 5. The packet must
// have at least kFrameBytes bytes, since the subtraction below is unsigned and would wrap.
std::string RequestText(Bytes packet) {
    const uint8_t instruction = packet[4];
    return InstructionName(instruction) + " " + IdText(packet[2]) +
           RequestBody(instruction, packet.subspan(5, packet.size() - ServoPacket::kFrameBytes));
}

// A reply has the layout of a request, except that byte 4 is the error byte. It does not say which
// registers it carries, so their start address has to come from the paired request.
std::string ReplyText(Bytes packet, const ReplyContext& context) {
    const Bytes parameters = packet.subspan(5, packet.size() - ServoPacket::kFrameBytes);
    const CReplyPairing::Request* request = context.request;
    std::string text = request ? Format(Pick(kReplyTo), IdText(packet[2]).c_str(), InstructionName(request->instruction).c_str())
                               : Format(Pick(kReply), IdText(packet[2]).c_str());
    // A well-formed READ is 8 bytes: two header bytes, ID, length, instruction, address, count and
    // checksum. The size test guarantees that bytes[5] is the start address; otherwise the reply's
    // parameters are shown as hex.
    const bool readAnswer = request && request->instruction == ServoPacket::kRead && request->bytes.size() == 8;
    if (readAnswer && !parameters.empty())
        text += Pick(kColon) + Registers(request->bytes[5], parameters);
    else if (!parameters.empty())
        text += Format(Pick(kParameters), ServoPacket::Hex(parameters).c_str());
    text += Pick(kSeparator) + ErrorWords(packet[4]);
    return text;
}

// Picks the reading by origin: written packets and echoes are requests, any other read packet is a
// reply. An echo has to be told apart by the context, as its direction is that of a reply and its
// instruction would be shown as error bits.
std::string PacketText(const BusRow& row, const ReplyContext& context) {
    const Bytes packet(row.bytes);
    std::string text;
    if (row.direction == IBusTap::Direction::kWritten)
        text = RequestText(packet);
    else if (context.echo)
        text = Format(Pick(kEcho), RequestText(packet).c_str());
    else
        text = ReplyText(packet, context);
    if (!row.intact) {
        char expected[8];
        // Sums from the ID on and leaves out the two header bytes and the checksum itself: for 8
        // bytes that is 5, indexes 2 to 6.
        std::snprintf(expected, sizeof expected, "%02X",
                      ServoPacket::Checksum(packet.data() + 2, static_cast<int>(packet.size()) - 3));
        // Returns here, so a packet with a bad checksum shows no latency.
        return text + Format(Pick(kChecksumBad), expected);
    }
    text += Pick(kChecksumOk);
    if (context.latency) {
        // Dividing by 1000.0 keeps the fraction: 1234 µs becomes 1.234 ms.
        text += Format(Pick(kLatency), context.latency->count() / 1000.0);
    }
    return text;
}

// Gives the bytes as text for use between quotes, or an empty string as soon as one byte is not
// printable ASCII, CR, LF or tab. NoiseText takes empty as "not text". Quotes and backslashes are
// escaped so that they cannot be mistaken for the closing quote or for an escape.
std::string Printable(Bytes bytes) {
    std::string text;
    for (uint8_t byte : bytes) {
        if (byte == '\r') text += "\\r";
        else if (byte == '\n') text += "\\n";
        else if (byte == '\t') text += "\\t";
        else if (byte == '"' || byte == '\\') text += {'\\', static_cast<char>(byte)};
        else if (byte >= 0x20 && byte < 0x7F) text += static_cast<char>(byte);
        else return {};
    }
    return text;
}

// Tries the most specific reading first: a packet's header, then the start of an XMODEM block,
// then text, and last a bare byte count.
std::string NoiseText(Bytes bytes) {
    const std::string count = Number(static_cast<int>(bytes.size())) + Pick(bytes.size() == 1 ? kByte : kBytes);
    if (bytes.size() >= 2 && bytes[0] == ServoPacket::kHeader && bytes[1] == ServoPacket::kHeader)
        return Format(Pick(kCutShort), count.c_str());
    // An XMODEM block number is followed by its complement, so the two add up to 0xFF, as 05 and
    // FA do. This keeps a stray start byte from being called a block.
    if (bytes.size() >= 3 && bytes[0] == XmodemBytes::kSoh &&
        static_cast<uint8_t>(bytes[1] + bytes[2]) == 0xFF)
        return Format(Pick(kBlockCutShort), bytes[1], count.c_str());
    const std::string text = Printable(bytes);
    if (!text.empty()) return Format(Pick(kText), text.c_str());
    return Format(Pick(kNoise), count.c_str());
}

}  // namespace

std::string InstructionName(uint8_t instruction) {
    // The qualified call looks the code up in ServoPacket's table; without the qualifier this
    // function would call itself. A null result means the code has no name.
    if (const char* name = ServoPacket::InstructionName(instruction)) return name;
    return Format(Pick(kInstruction), instruction);
}

std::string IdText(uint8_t id) {
    return "ID " + Number(id) + (id == ServoPacket::kBroadcastId ? Pick(kBroadcast) : "");
}

std::string ErrorWords(uint8_t errors) {
    if (errors == 0) return Pick(kNoError);
    // The language in use is found by comparing the picked word with its English form. Lower works
    // byte by byte on ASCII, so it is applied to the English names alone.
    if (Pick(kNoError) == kNoError.english) return Lower(ControlTable::ErrorNames(errors));
    return ControlTable::ErrorNamesShown(errors);
}

std::string Registers(int address, std::span<const uint8_t> data) {
    std::string text;
    // No step in the loop header: a whole register advances by its size, a lone byte by one.
    for (size_t at = 0; at < data.size();) {
        if (!text.empty()) text += ", ";
        const int here = address + static_cast<int>(at);
        const RegisterTable::Register* reg = RegisterTable::ByAddress(here);
        // A register is decoded as a whole when the data starts at its first byte and holds all of
        // it; a data run that ends inside it falls through to the single-byte form.
        if (reg && at + reg->size <= data.size()) {
            text += std::string(reg->name) + "=" +
                    RegisterTable::Text(*reg, RegisterTable::ValueOf(*reg, data.subspan(at, reg->size)));
            at += reg->size;
            continue;
        }
        const RegisterTable::Register* covering = RegisterTable::Covering(here);
        // If reg is set, the register starts here but its end lies beyond the data, so this is its
        // low byte; otherwise a covering register began earlier and this is its high byte. With
        // two-byte registers at 30 and 32, three bytes from 30 give one whole value and the low
        // byte of the second.
        text += covering ? std::string(covering->name) + Pick(reg ? kLowByte : kHighByte) : Format(Pick(kAddress), here);
        text += "=" + Number(data[at]);
        ++at;
    }
    return text;
}

// Dispatches on the row's kind and relies on it for the length: an XMODEM row needs at least two
// bytes, the second being the block number, and a control row at least one.
std::string Text(const BusRow& row, const ReplyContext& context) {
    switch (row.kind) {
        case BusRow::Kind::kPacket:
            return PacketText(row, context);
        case BusRow::Kind::kXmodem:
            return Format(Pick(kBlock), row.bytes[1], Pick(row.intact ? kCrcOk : kCrcBad));
        case BusRow::Kind::kControl:
            return ControlBytes::Find(row.bytes[0]);
        case BusRow::Kind::kNoise:
            return NoiseText(row.bytes);
    }
    return {};
}

}  // namespace PacketDecoder
