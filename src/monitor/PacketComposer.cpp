// SPDX-License-Identifier: GPL-3.0-or-later
#include "PacketComposer.h"

#include <algorithm>
#include <cctype>

#include "MonitorTexts.h"
#include "PacketDecoder.h"
#include "ServoPacket.h"
#include "UserText.h"

namespace PacketComposer {

namespace {

using RegisterTable::Register;
using UserText::Format;
using Bytes = std::vector<uint8_t>;

// Turns the user's words into a finished servo packet in stages. Compose reads the ID and the
// instruction, parses each further word into an Item, and lets Parameters lay the items out as the
// instruction's parameter bytes. The packet is then built and decoded for display, and Confirm
// looks through its parameters for changes the user has to agree to. A stage that fails returns
// nullopt and writes its reason to *why without a null check, so why must point to a string; the
// first failure ends the work.
std::optional<Bytes> Hex(const std::string& text, std::string* why) {
    // The prefix is cut only when something follows it: a bare 0x keeps its x and fails the digit
    // test below.
    std::string digits = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') ? text.substr(2) : text;
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) {
        *why = Format(UserText::Pick(MonitorTexts::kNotHex), text.c_str());
        return std::nullopt;
    }
    if (digits.size() % 2) {
        // An odd count passes only for a single digit after a prefix: 0x5 becomes 05, while 5 and
        // 0x123 are refused.
        const bool prefixed = digits.size() != text.size();
        if (!prefixed || digits.size() > 1) {
            *why = Format(UserText::Pick(MonitorTexts::kOddHex), text.c_str());
            return std::nullopt;
        }
        digits.insert(digits.begin(), '0');  // 0x5: one byte
    }
    Bytes bytes;
    for (size_t at = 0; at < digits.size(); at += 2) bytes.push_back(static_cast<uint8_t>(std::stoi(digits.substr(at, 2), nullptr, 16)));
    return bytes;
}

// Low byte first: 1000 (0x03E8) in a two-byte register becomes E8 03.
void Append(Bytes& bytes, const Register& reg, int value) {
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    if (reg.size == 2) bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

std::optional<int> Value(const Register& reg, const std::string& text, std::string* why) {
    return RegisterTable::Parse(reg, text, why);
}

// READ: from the lowest named register to the end of the highest.
std::optional<Bytes> ReadRange(const std::vector<Item>& items, std::string* why) {
    // The start values lie outside what any item gives, so the first item sets both. Registers
    // between the named ones are read as well: a two-byte register at 30 and a one-byte one at 40
    // give address 30 and count 41 - 30 = 11. Parameters calls this only with at least one item,
    // each with a register.
    int from = 256, to = 0;
    for (const Item& item : items) {
        if (item.value) {
            *why = Format(UserText::Pick(MonitorTexts::kNoValueHere), std::string(item.reg->name).c_str());
            return std::nullopt;
        }
        from = std::min<int>(from, item.reg->address);
        to = std::max<int>(to, item.reg->address + item.reg->size);
    }
    return Bytes{static_cast<uint8_t>(from), static_cast<uint8_t>(to - from)};
}

// WRITE and REG WRITE: the first register's address, then each value.
std::optional<Bytes> Writes(uint8_t instruction, const std::vector<Item>& items, std::string* why) {
    Bytes bytes;
    const Register* previous = nullptr;
    for (const Item& item : items) {
        const std::string name(item.reg->name);
        // ParseItem sets either a register or a servo, but Compose also takes items built
        // elsewhere, which could hold both.
        if (!item.value || item.servo) {
            *why = Format(UserText::Pick(MonitorTexts::kNeedsValue), name.c_str(), PacketDecoder::InstructionName(instruction).c_str());
            return std::nullopt;
        }
        // The packet carries one start address, so a gap or another order would put later values
        // into the wrong registers. After a two-byte register at 30 the next has to be at 32.
        if (previous && previous->address + previous->size != item.reg->address) {
            *why = Format(UserText::Pick(MonitorTexts::kNotFollowing), name.c_str(), std::string(previous->name).c_str(),
                          PacketDecoder::InstructionName(instruction).c_str());
            return std::nullopt;
        }
        auto value = Value(*item.reg, *item.value, why);
        if (!value) return std::nullopt;
        if (!previous) bytes.push_back(item.reg->address);
        Append(bytes, *item.reg, *value);
        previous = item.reg;
    }
    return bytes;
}

// SYNC WRITE: the register, its size, then each servo's ID and value.
std::optional<Bytes> SyncWrites(const std::vector<Item>& items, std::string* why) {
    if (items.empty() || !items[0].reg || items[0].value) {
        *why = UserText::Pick(MonitorTexts::kSyncStart);
        return std::nullopt;
    }
    const Register& reg = *items[0].reg;
    // The register and its size stand once for all servos. For a two-byte register at 30, the
    // values 1:512 and 2:300 give 1E 02 01 00 02 02 2C 01.
    Bytes bytes{reg.address, reg.size};
    for (size_t i = 1; i < items.size(); ++i) {
        if (!items[i].servo) {
            *why = UserText::Pick(MonitorTexts::kSyncStart);
            return std::nullopt;
        }
        // An item with a servo must also have a value, as it is dereferenced unchecked; ParseItem
        // sets the two together.
        auto value = Value(reg, *items[i].value, why);
        if (!value) return std::nullopt;
        bytes.push_back(*items[i].servo);
        Append(bytes, reg, *value);
    }
    return bytes;
}

std::optional<Bytes> Parameters(uint8_t instruction, const std::vector<Item>& items, std::string* why) {
    const bool named = std::any_of(items.begin(), items.end(), [](const Item& item) { return item.reg || item.servo; });
    const bool raw = std::any_of(items.begin(), items.end(), [](const Item& item) { return !item.raw.empty(); });
    if (named && raw) {
        *why = UserText::Pick(MonitorTexts::kMixed);
        return std::nullopt;
    }
    // No items at all also end here and give an empty parameter list, as a PING needs.
    if (!named) {
        Bytes bytes;
        for (const Item& item : items) bytes.insert(bytes.end(), item.raw.begin(), item.raw.end());
        return bytes;
    }
    switch (instruction) {
        case ServoPacket::kRead:
            // ID:VALUE items have no register, and ReadRange dereferences item.reg, so they are
            // turned away first.
            if (std::any_of(items.begin(), items.end(), [](const Item& item) { return item.servo.has_value(); })) break;
            return ReadRange(items, why);
        case ServoPacket::kWrite:
        case ServoPacket::kRegWrite:
            if (std::any_of(items.begin(), items.end(), [](const Item& item) { return !item.reg; })) break;
            return Writes(instruction, items, why);
        case ServoPacket::kSyncWrite:
            return SyncWrites(items, why);
        default:
            break;
    }
    *why = Format(UserText::Pick(MonitorTexts::kNamesMeanNothing), PacketDecoder::InstructionName(instruction).c_str());
    return std::nullopt;
}

// What of the registers that change how the servo answers a packet writes.
std::string Confirm(uint8_t instruction, const Bytes& parameters) {
    // Works on the finished bytes rather than the items, so parameters typed in hexadecimal are
    // checked in the same way as named ones.
    if (instruction == ServoPacket::kReset) return UserText::Pick(MonitorTexts::kConfirmReset);
    int from = 0, count = 0;
    if ((instruction == ServoPacket::kWrite || instruction == ServoPacket::kRegWrite) && parameters.size() >= 2) {
        from = parameters[0];
        // The first parameter is the address, the rest are data: three parameters write two bytes.
        count = static_cast<int>(parameters.size()) - 1;
    } else if (instruction == ServoPacket::kSyncWrite && parameters.size() >= 2) {
        from = parameters[0];
        count = parameters[1];
    }
    std::string names;
    for (uint8_t address : {ControlTable::kId, ControlTable::kBaudRate, ControlTable::kStatusReturnLevel})
        if (address >= from && address < from + count)
            names += (names.empty() ? "" : ", ") + std::string(RegisterTable::ByAddress(address)->name);
    return names.empty() ? std::string() : Format(UserText::Pick(MonitorTexts::kConfirmWrite), names.c_str());
}

}  // namespace

std::optional<uint8_t> Instruction(const std::string& text, std::string* why) {
    std::string name;
    // Both separators become spaces, so reg_write and REG-WRITE are compared as REG WRITE.
    for (char c : text) name += c == '_' || c == '-' ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (int code = 0; code < 256; ++code) {
        const char* known = ServoPacket::InstructionName(static_cast<uint8_t>(code));
        if (known && name == known) return static_cast<uint8_t>(code);
    }
    // Names are tried first; a number may also be a code that has no name, so that unusual
    // requests can be composed.
    if (auto number = RegisterTable::Number(text); number && *number >= 0 && *number <= 255)
        return static_cast<uint8_t>(*number);
    *why = Format(UserText::Pick(MonitorTexts::kNoInstruction), text.c_str());
    return std::nullopt;
}

std::optional<uint8_t> Id(const std::string& text, std::string* why) {
    auto number = RegisterTable::Number(text);
    if (number && *number >= 0 && *number <= ServoPacket::kBroadcastId) return static_cast<uint8_t>(*number);
    *why = Format(UserText::Pick(MonitorTexts::kNotAnId), text.c_str());
    return std::nullopt;
}

std::optional<Item> ParseItem(const std::string& text, std::string* why) {
    Item item;
    const size_t eq = text.find('='), colon = text.find(':');
    // The colon counts only without an equals sign, so a colon in the value of NAME=VALUE stays
    // part of the value.
    if (colon != std::string::npos && eq == std::string::npos) {
        auto servo = Id(text.substr(0, colon), why);
        if (!servo) return std::nullopt;
        item.servo = servo;
        item.value = text.substr(colon + 1);
        return item;
    }
    // Without an equals sign eq is npos, and the name is the whole word.
    const std::string name = text.substr(0, eq);
    // Register names go before hexadecimal, so a word that could be either is the register.
    if (const Register* reg = RegisterTable::ByName(name)) {
        item.reg = reg;
        if (eq != std::string::npos) item.value = text.substr(eq + 1);
        return item;
    }
    if (eq != std::string::npos) {
        *why = Format(UserText::Pick(MonitorTexts::kNoRegister), name.c_str());
        return std::nullopt;
    }
    auto raw = Hex(text, why);
    if (!raw) return std::nullopt;
    item.raw = std::move(*raw);
    return item;
}

std::optional<Composed> Compose(uint8_t id, uint8_t instruction, const std::vector<Item>& items, std::string* why) {
    auto parameters = Parameters(instruction, items, why);
    if (!parameters) return std::nullopt;
    // Checked before the packet is built, and for raw bytes too, which otherwise pass unchecked.
    if (parameters->size() > static_cast<size_t>(ServoPacket::kMaxParameters)) {
        *why = Format(UserText::Pick(MonitorTexts::kTooLong), parameters->size(), ServoPacket::kMaxParameters);
        return std::nullopt;
    }
    Composed composed;
    composed.bytes = ServoPacket::Build(id, instruction, *parameters);
    // A row like the one the splitter emits for an intact written packet, so that the preview
    // comes from the same decoder.
    BusRow row;
    row.kind = BusRow::Kind::kPacket;
    row.direction = IBusTap::Direction::kWritten;
    row.bytes = composed.bytes;
    row.intact = true;
    composed.text = PacketDecoder::Text(row);
    composed.confirm = Confirm(instruction, *parameters);
    return composed;
}

std::optional<Composed> Compose(const std::vector<std::string>& words, std::string* why) {
    // Guards words[0] and words[1]; an ID without an instruction is reported as a missing
    // instruction, with an empty name.
    if (words.size() < 2) {
        *why = Format(UserText::Pick(MonitorTexts::kNoInstruction), "");
        return std::nullopt;
    }
    auto id = Id(words[0], why);
    if (!id) return std::nullopt;
    auto instruction = Instruction(words[1], why);
    if (!instruction) return std::nullopt;
    std::vector<Item> items;
    for (size_t i = 2; i < words.size(); ++i) {
        auto item = ParseItem(words[i], why);
        if (!item) return std::nullopt;
        items.push_back(std::move(*item));
    }
    return Compose(*id, *instruction, items, why);
}

}  // namespace PacketComposer
