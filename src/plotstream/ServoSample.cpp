// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServoSample.h"

#include "ControlTable.h"

// Picks a servo's present values out of a block of register bytes whose first byte belongs to
// firstAddress, leaving unset what the block does not wholly hold.
ServoSample ServoSample::FromRegisters(uint8_t id, int firstAddress,
                                       std::span<const uint8_t> bytes) {
    using namespace ControlTable;
    ServoSample sample;
    sample.id = id;
    // One past the last address: 8 bytes from 36 give 44, so a two-byte register at 43 does not
    // fit.
    const int end = firstAddress + static_cast<int>(bytes.size());
    // Checks no range itself, so has must come first.
    const auto byte = [&](int address) {
        return bytes[static_cast<size_t>(address - firstAddress)];
    };
    const auto has = [&](int address, int size) {
        return address >= firstAddress && address + size <= end;
    };
    const auto word = [&](int address) { return Word(byte(address), byte(address + 1)); };
    if (has(kPresentPosition, 2)) sample.position = word(kPresentPosition);
    if (has(kPresentSpeed, 2)) sample.speed = DecodeSigned(word(kPresentSpeed)).value;
    if (has(kPresentLoad, 2)) sample.load = DecodeSigned(word(kPresentLoad)).value;
    // The register counts tenths of a volt: 121 gives 12.1.
    if (has(kPresentVoltage, 1)) sample.voltage = byte(kPresentVoltage) / 10.0;
    if (has(kPresentTemperature, 1)) sample.temperature = byte(kPresentTemperature);
    return sample;
}
