// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

// A servo's settings as a JSON file: its model and firmware and every EEPROM register that can
// be written, by name. Written and read by `vornakctl backup/restore`; the GUI's backup is to share it.
//
//   {"format": "vornak-backup", "version": 1, "model": 1, "model_name": "Talvin",
//    "firmware": 23, "firmware_text": "2.3", "registers": {"id": 1, "baud_rate": 1, ...}}
namespace BackupFile {

inline constexpr const char* kFormat = "vornak-backup";
inline constexpr int kVersion = 1;

struct Backup {
    uint8_t model = 0;     // model code
    uint8_t firmware = 0;  // firmware version
    std::map<std::string, int> registers;  // every writable EEPROM register by name
};

// The backup of a servo from its EEPROM bytes (addresses 0.. at least up to alarm_shutdown).
Backup FromTable(const uint8_t* table, size_t size);
std::string ToJson(const Backup& backup);
// The backup in text; none with one line in *why: not JSON, another format, a missing or
// unknown key, a value out of the register's range.
std::optional<Backup> Parse(const std::string& text, std::string* why);
// Whether the backup may go to a servo of this model: empty, or why not.
std::string ModelRefusal(const Backup& backup, uint8_t servoModel);

}  // namespace BackupFile
