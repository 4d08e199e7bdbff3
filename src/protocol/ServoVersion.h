// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

// The version text of a servo from its Firmware Version byte (address 2) and its model code (the
// byte at address 1): the model's format filled in with major = (v mod 100) div 10 and
// minor = (v mod 100) mod 10, so 23 and 123 read 2.3. A model code without a format gives an empty
// text.
namespace ServoVersion {

std::string Text(uint8_t firmwareVersion, uint8_t modelCode);

// The version alone, "major.minor" with the digits above (23 and 123 read "2.3").
std::string Number(uint8_t firmwareVersion);
// The model's name: its format without the version ("Talvin" for code 1); empty for a code
// without a format.
std::string ModelName(uint8_t modelCode);

}  // namespace ServoVersion
