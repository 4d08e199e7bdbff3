// SPDX-License-Identifier: GPL-3.0-or-later
#include "BackupFile.h"

#include <nlohmann/json.hpp>

#include "RegisterTable.h"
#include "RequestTexts.h"
#include "ServoVersion.h"

namespace BackupFile {

namespace {

using nlohmann::json;
using RegisterTable::Register;
using UserText::Pick;


// Converts a servo's settings between register bytes, a Backup and JSON text. This test decides
// which registers belong in a backup, and both FromTable and Parse use it, so what one saves is
// what the other demands. FromTable and ToJson make the file; Parse checks everything before it
// hands out a Backup, and ModelRefusal then compares its model with the servo's. Failures come
// back as one line of text.
bool Kept(const Register& reg) {
    return reg.memory == RegisterTable::Memory::Eeprom && reg.access == RegisterTable::Access::ReadWrite;
}

std::string ModelText(uint8_t code) {
    const std::string name = ServoVersion::ModelName(code);
    return UserText::Format(RequestTexts::kModel, (name.empty() ? std::string(Pick(RequestTexts::kUnknownModel)) : name).c_str(), code);
}

// A whole number 0..255 under key, or why not.
std::optional<uint8_t> Byte(const json& object, const char* key, std::string* why) {
    if (!object.contains(key)) {
        *why = UserText::Format(RequestTexts::kMissingKey, key);
        return std::nullopt;
    }
    // The key must be known to exist by now: indexing a const object with a missing key is
    // undefined in this library.
    const json& value = object[key];
    // The type is tested before the value is read, and the range on 64 bits before narrowing, so
    // 256 is refused instead of becoming 0. A fraction such as 1.0 is not an integer here.
    if (!value.is_number_integer() || value.get<int64_t>() < 0 || value.get<int64_t>() > 255) {
        *why = UserText::Format(RequestTexts::kNotAByte, key);
        return std::nullopt;
    }
    return static_cast<uint8_t>(value.get<int>());
}

}  // namespace

Backup FromTable(const uint8_t* table, size_t size) {
    Backup backup;
    // A table too short to hold the model or firmware byte gives 0 for it.
    backup.model = size > ControlTable::kModelCode ? table[ControlTable::kModelCode] : 0;
    backup.firmware = size > ControlTable::kFirmwareVersion ? table[ControlTable::kFirmwareVersion] : 0;
    for (const Register& reg : RegisterTable::kRegisters) {
        // A register must fit whole: one of two bytes at address 14 needs a size of at least 16. A
        // register left out here makes Parse refuse the resulting file, since it requires each
        // kept one.
        if (!Kept(reg) || reg.address + reg.size > size) continue;
        backup.registers[std::string(reg.name)] =
            RegisterTable::ValueOf(reg, std::span<const uint8_t>(table + reg.address, reg.size));
    }
    return backup;
}

std::string ToJson(const Backup& backup) {
    // In the table's order, for a reader of the file.
    nlohmann::ordered_json registers = nlohmann::ordered_json::object();
    // Walking the table also means that a name in the backup which the table does not know is not
    // written.
    for (const Register& reg : RegisterTable::kRegisters)
        if (auto it = backup.registers.find(std::string(reg.name)); it != backup.registers.end())
            registers[it->first] = it->second;
    // model_name and firmware_text are for people; Parse reads only the numeric codes.
    nlohmann::ordered_json file{{"format", kFormat},
              {"version", kVersion},
              {"model", backup.model},
              {"model_name", ServoVersion::ModelName(backup.model)},
              {"firmware", backup.firmware},
              {"firmware_text", ServoVersion::Number(backup.firmware)},
              {"registers", registers}};
    return file.dump(2) + "\n";
}

std::optional<Backup> Parse(const std::string& text, std::string* why) {
    // The false turns exceptions off, so malformed text yields a discarded value to test for.
    json file = json::parse(text, nullptr, false);
    if (file.is_discarded()) {
        *why = Pick(RequestTexts::kNotJson);
        return std::nullopt;
    }
    // Format and version come first, so a foreign file is named as such instead of being blamed
    // for a missing key. The tests short-circuit: the object is indexed only once the key is known
    // to be there.
    if (!file.is_object() || !file.contains("format") || file["format"] != kFormat) {
        *why = UserText::Format(RequestTexts::kNotABackup, kFormat);
        return std::nullopt;
    }
    if (!file.contains("version") || file["version"] != kVersion) {
        *why = UserText::Format(RequestTexts::kBackupVersion, kVersion);
        return std::nullopt;
    }
    Backup backup;
    auto model = Byte(file, "model", why);
    if (!model) return std::nullopt;
    auto firmware = Byte(file, "firmware", why);
    if (!firmware) return std::nullopt;
    backup.model = *model;
    backup.firmware = *firmware;
    if (!file.contains("registers") || !file["registers"].is_object()) {
        *why = UserText::Format(RequestTexts::kMissingKey, "registers");
        return std::nullopt;
    }
    const json& registers = file["registers"];
    // This pass goes by the table and finds missing or bad values; the one after it goes by the
    // file and finds names that do not belong.
    for (const Register& reg : RegisterTable::kRegisters) {
        if (!Kept(reg)) continue;
        const std::string name(reg.name);
        if (!registers.contains(name)) {
            *why = UserText::Format(RequestTexts::kMissingKey, ("registers." + name).c_str());
            return std::nullopt;
        }
        const json& value = registers[name];
        if (!value.is_number_integer()) {
            *why = UserText::Format(RequestTexts::kNotWhole, ("registers." + name).c_str());
            return std::nullopt;
        }
        const int64_t number = value.get<int64_t>();
        // The wide bounds make the cast to int harmless: 4294967297 would otherwise turn into 1
        // and could pass as a valid value. The register's own limits are left to Refusal.
        const std::string refusal = number < -1000000 || number > 1000000
                                        ? UserText::Format(RequestTexts::kOutOfRange, name.c_str(), value.dump().c_str())
                                        : RegisterTable::Refusal(reg, static_cast<int>(number));
        if (!refusal.empty()) {
            *why = refusal;
            return std::nullopt;
        }
        backup.registers[name] = static_cast<int>(number);
    }
    for (const auto& [key, value] : registers.items()) {
        const Register* reg = RegisterTable::ByName(key);
        // Refuses unknown names and also known registers that a backup does not hold, such as
        // read-only ones, so that no entry is silently ignored.
        if (!reg || !Kept(*reg)) {
            *why = UserText::Format(RequestTexts::kNotKept, ("registers." + key).c_str());
            return std::nullopt;
        }
    }
    return backup;
}

// Only the model code decides; a different firmware version is not compared.
std::string ModelRefusal(const Backup& backup, uint8_t servoModel) {
    if (backup.model == servoModel) return {};
    return UserText::Format(RequestTexts::kOtherModel, ModelText(backup.model).c_str(), ModelText(servoModel).c_str());
}

}  // namespace BackupFile
