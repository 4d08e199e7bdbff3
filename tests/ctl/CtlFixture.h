// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "CSimBus.h"
#include "CtlRun.h"
#include "SimServoConfig.h"

inline SimServoConfig Servo(uint8_t id, uint32_t baud = 1000000, uint16_t position = 512) {
    SimServoConfig servo;
    servo.id = id;
    servo.baud = baud;
    servo.position = position;
    servo.drift = 0;
    return servo;
}

struct CtlOutcome {
    int exit;
    std::string out, err;
    // The lines of out as JSON objects.
    std::vector<nlohmann::json> Objects() const {
        std::vector<nlohmann::json> objects;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) objects.push_back(nlohmann::json::parse(line));
        return objects;
    }
};

// vornakctl against a simulated bus that lives in the test, so that the servos keep their state
// from one command to the next; the commands run in-process through the program's own entry.
class CtlFixture : public ::testing::Test {
protected:
    using Outcome = CtlOutcome;

    void StartBus(std::vector<SimServoConfig> servos) {
        bus = std::make_unique<CSimBus>(std::move(servos), 3);
        ASSERT_TRUE(bus->Start()) << bus->Error();
    }
    void TearDown() override {
        if (bus) bus->Stop();
        std::filesystem::remove_all(m_folder);
    }
    Outcome Ctl(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--port", bus->SlavePath()});
        std::ostringstream out, err;
        const int exit = RunCtl(arguments, out, err);
        return {exit, out.str(), err.str()};
    }
    // The servo's EEPROM settings (IDs change with writes).
    std::vector<uint8_t> Eeprom(uint8_t id) {
        auto table = bus->Registers(id);
        if (!table) return {};
        return {table->begin() + ControlTable::kId, table->begin() + ControlTable::kAlarmShutdown + 1};
    }
    std::string File(const std::string& name) {
        std::filesystem::create_directories(m_folder);
        return (m_folder / name).string();
    }

    std::unique_ptr<CSimBus> bus;

private:
    std::filesystem::path m_folder =
        std::filesystem::temp_directory_path() / ("vornakctl-test-" + std::to_string(::getpid()));
};
