// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlotJugglerJson.h"

#include <nlohmann/json.hpp>

namespace PlotJugglerJson {

// Builds one JSON object from a moment and its servos, each servo an object under its ID. A value
// that was not read is left out; a servo with none still gets an empty object, and of two samples
// with the same ID the later wins.
std::string Message(std::chrono::system_clock::time_point when,
                    std::span<const ServoSample> servos) {
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(when.time_since_epoch());
    // 1500000 microseconds become 1.5 seconds.
    nlohmann::json message{{kTimestampField, static_cast<double>(micros.count()) / 1e6}};
    for (const ServoSample& servo : servos) {
        nlohmann::json values = nlohmann::json::object();
        if (servo.position) values["position"] = *servo.position;
        if (servo.speed) values["speed"] = *servo.speed;
        if (servo.load) values["load"] = *servo.load;
        if (servo.voltage) values["voltage"] = *servo.voltage;
        if (servo.temperature) values["temperature"] = *servo.temperature;
        message["servo_" + std::to_string(servo.id)] = std::move(values);
    }
    return message.dump();
}

}  // namespace PlotJugglerJson
