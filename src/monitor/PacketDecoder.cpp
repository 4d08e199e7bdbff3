// SPDX-License-Identifier: GPL-3.0-or-later
#include "PacketDecoder.h"

#include <cctype>
#include <cstdio>

#include "ControlBytes.h"
#include "ControlTable.h"
#include "RegisterTable.h"
#include "ServoPacket.h"
#include "XmodemBytes.h"

namespace PacketDecoder {

namespace {

using Bytes = std::span<const uint8_t>;


std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Number(int value) { return std::to_string(value); }

// What a READ asks for: "8 bytes from present_position".
std::string ReadRange(Bytes parameters) {
    const RegisterTable::Register* reg = RegisterTable::ByAddress(parameters[0]);
    const std::string from = reg ? std::string(reg->name) : "address " + Number(parameters[0]);
    return Number(parameters[1]) + (parameters[1] == 1 ? " byte" : " bytes") + " from " + from;
}

std::string SyncWrite(Bytes parameters) {
    const int address = parameters[0];
    const size_t each = parameters[1];
    std::string text;
    size_t at = 2;
    for (; at + 1 + each <= parameters.size(); at += 1 + each) {
        if (!text.empty()) text += "; ";
        text += IdText(parameters[at]) + " " + Registers(address, parameters.subspan(at + 1, each));
    }
    if (each == 0 || at != parameters.size()) text += " (blocks do not fit: " + ServoPacket::Hex(parameters.subspan(2)) + ")";
    return text;
}

// What a request asks, after its name and ID.
std::string RequestBody(uint8_t instruction, Bytes parameters) {
    switch (instruction) {
        case ServoPacket::kRead:
            if (parameters.size() == 2) return ": " + ReadRange(parameters);
            break;
        case ServoPacket::kWrite:
        case ServoPacket::kRegWrite:
            if (parameters.size() >= 2) return ": " + Registers(parameters[0], parameters.subspan(1));
            break;
        case ServoPacket::kSyncWrite:
            if (parameters.size() >= 2) return ": " + SyncWrite(parameters);
            break;
        default:
            if (parameters.empty()) return "";
    }
    return parameters.empty() ? ", no parameters" : ", parameters " + ServoPacket::Hex(parameters);
}

std::string RequestText(Bytes packet) {
    const uint8_t instruction = packet[4];
    return InstructionName(instruction) + " " + IdText(packet[2]) +
           RequestBody(instruction, packet.subspan(5, packet.size() - ServoPacket::kFrameBytes));
}

std::string ReplyText(Bytes packet, const ReplyContext& context) {
    const Bytes parameters = packet.subspan(5, packet.size() - ServoPacket::kFrameBytes);
    const CReplyPairing::Request* request = context.request;
    std::string text = "reply " + IdText(packet[2]);
    if (request) text += " to " + InstructionName(request->instruction);
    const bool readAnswer = request && request->instruction == ServoPacket::kRead && request->bytes.size() == 8;
    if (readAnswer && !parameters.empty())
        text += ": " + Registers(request->bytes[5], parameters);
    else if (!parameters.empty())
        text += ", parameters " + ServoPacket::Hex(parameters);
    text += "; " + ErrorWords(packet[4]);
    return text;
}

std::string PacketText(const BusRow& row, const ReplyContext& context) {
    const Bytes packet(row.bytes);
    std::string text;
    if (row.direction == IBusTap::Direction::kWritten)
        text = RequestText(packet);
    else if (context.echo)
        text = "echo of " + RequestText(packet);
    else
        text = ReplyText(packet, context);
    if (!row.intact) {
        char expected[8];
        std::snprintf(expected, sizeof expected, "%02X",
                      ServoPacket::Checksum(packet.data() + 2, static_cast<int>(packet.size()) - 3));
        return text + "; checksum BAD (expected " + expected + ")";
    }
    text += "; checksum OK";
    if (context.latency) {
        char ms[32];
        std::snprintf(ms, sizeof ms, "; %.3f ms", context.latency->count() / 1000.0);
        text += ms;
    }
    return text;
}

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

std::string NoiseText(Bytes bytes) {
    const std::string count = Number(static_cast<int>(bytes.size())) + (bytes.size() == 1 ? " byte" : " bytes");
    if (bytes.size() >= 2 && bytes[0] == ServoPacket::kHeader && bytes[1] == ServoPacket::kHeader)
        return "packet cut short, " + count;
    if (bytes.size() >= 3 && bytes[0] == XmodemBytes::kSoh &&
        static_cast<uint8_t>(bytes[1] + bytes[2]) == 0xFF)
        return "XMODEM block " + Number(bytes[1]) + " cut short, " + count;
    const std::string text = Printable(bytes);
    if (!text.empty()) return "text \"" + text + "\"";
    return "noise, " + count;
}

}  // namespace

std::string InstructionName(uint8_t instruction) {
    if (const char* name = ServoPacket::InstructionName(instruction)) return name;
    char text[24];
    std::snprintf(text, sizeof text, "instruction 0x%02X", instruction);
    return text;
}

std::string IdText(uint8_t id) {
    return "ID " + Number(id) + (id == ServoPacket::kBroadcastId ? " (broadcast)" : "");
}

std::string ErrorWords(uint8_t errors) {
    return errors == 0 ? "no error" : Lower(ControlTable::ErrorNames(errors));
}

std::string Registers(int address, std::span<const uint8_t> data) {
    std::string text;
    for (size_t at = 0; at < data.size();) {
        if (!text.empty()) text += ", ";
        const int here = address + static_cast<int>(at);
        const RegisterTable::Register* reg = RegisterTable::ByAddress(here);
        if (reg && at + reg->size <= data.size()) {
            text += std::string(reg->name) + "=" +
                    RegisterTable::Text(*reg, RegisterTable::ValueOf(*reg, data.subspan(at, reg->size)));
            at += reg->size;
            continue;
        }
        const RegisterTable::Register* covering = RegisterTable::Covering(here);
        text += covering ? std::string(covering->name) + (reg ? " (low byte)" : " (high byte)")
                         : "address " + Number(here);
        text += "=" + Number(data[at]);
        ++at;
    }
    return text;
}

std::string Text(const BusRow& row, const ReplyContext& context) {
    switch (row.kind) {
        case BusRow::Kind::kPacket:
            return PacketText(row, context);
        case BusRow::Kind::kXmodem:
            return "XMODEM block " + Number(row.bytes[1]) + (row.intact ? ", CRC OK" : ", CRC BAD");
        case BusRow::Kind::kControl:
            return ControlBytes::Find(row.bytes[0]);
        case BusRow::Kind::kNoise:
            return NoiseText(row.bytes);
    }
    return {};
}

}  // namespace PacketDecoder
