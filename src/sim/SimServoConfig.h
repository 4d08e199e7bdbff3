// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "SimHandPath.h"

// What a simulated servo is when the bus starts. Written on the command line as
// ID@BAUD[:key=value,...] (see Parse).
struct SimServoConfig {
    uint8_t id = 1;
    uint32_t baud = 1000000;   // must have a baud code (1000000 … 19200)
    uint8_t model = 1;         // model code, control-table address 1
    uint8_t firmware = 23;     // firmware version, address 2
    uint16_t position = 512;   // output position at start, 0..1023
    double volts = 12.0;       // supply voltage; the reading carries ±0.1 V of noise
    double ambient = 30.0;     // degrees Celsius; the motor warms with load
    double drift = 20.0;       // position units per second at most while torque is off; 0 = still
    int muteBlock = 0;         // a fault for tests: the boot loader ignores the n-th block of each upload; 0 = none
    std::optional<SimHandPath> hand;  // with torque off, a hand moves the output along it (no drift)

    // Where servos of the family differ from one another:
    bool newIdAnswers = false;  // a write that changes the ID is answered from the new ID
    int eepromBusyMs = 0;       // deaf this long after a write to the EEPROM area (addresses 0..23)
    uint8_t alarm = 0;          // standing alarm bits, as if the servo had a fault of its own
    uint8_t returnLevel = 2;    // Status Return Level at start (RESET still restores 2)
    // Faults a check or a recovery has to find:
    bool brokenApplication = false;  // its application does not start: only the boot loader answers
    bool stuck = false;              // the output is jammed: it does not move, whatever the drive
    // Control-table bytes set at start, also values no write may set (a corrupted EEPROM).
    std::vector<std::pair<uint8_t, uint8_t>> presets;

    // "7@115200:model=1,fw=23,pos=300,volts=7.4,temp=25,drift=0,mute=5,idanswer=new,eeprom=30,
    // alarm=0x20,level=1,broken=1,stuck=1,set=17:0x80,hand=sine:150:2000" (a hand path's file
    // name cannot hold a comma). Keys may come in any order and are all optional; set may come
    // more than once. Returns none with a reason in *error for anything else.
    static std::optional<SimServoConfig> Parse(const std::string& text, std::string* error);
};
