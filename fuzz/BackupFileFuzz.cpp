// SPDX-License-Identifier: GPL-3.0-or-later
// The backup file (vornakctl restore, the register table's restore): any text. What Parse accepts
// is a backup a restore may write: every register one a backup holds, each value within its
// range; written out again it parses to the same backup. What it refuses has one line saying why.

#include <cstddef>
#include <cstdint>
#include <string>

#include "BackupFile.h"
#include "FuzzCheck.h"
#include "RegisterTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto backup = BackupFile::Parse(text, &why);
    if (!backup) {
        FUZZ_CHECK(!why.empty() && why.find('\n') == std::string::npos);
        return 0;
    }
    for (const auto& [name, value] : backup->registers) {
        const RegisterTable::Register* reg = RegisterTable::ByName(name);
        FUZZ_CHECK(reg != nullptr);
        FUZZ_CHECK(value >= reg->min && value <= reg->max);
    }
    std::string again;
    const auto reread = BackupFile::Parse(BackupFile::ToJson(*backup), &again);
    FUZZ_CHECK(reread.has_value());
    FUZZ_CHECK(reread->model == backup->model && reread->firmware == backup->firmware);
    FUZZ_CHECK(reread->registers == backup->registers);
    return 0;
}
