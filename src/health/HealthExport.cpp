// SPDX-License-Identifier: GPL-3.0-or-later
#include "HealthExport.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "HealthTexts.h"
#include "PacketDecoder.h"
#include "RowFormat.h"

namespace HealthExport {

namespace {

using nlohmann::json;

// Turns servo health records into text ready to save, as one JSON document or as CSV under a
// header line. Json and Csv walk the servos in the order given and draw on the small helpers for
// states, bit names, times and units. A missing reading or limit becomes null in JSON and an empty
// field in CSV. Nothing is kept between calls, and the caller gets the finished string.
const char* State(const ServoHealth& servo) { return HealthTexts::kSeverity[static_cast<int>(servo.severity)]; }

std::string Time(const std::optional<ServoHealth::WallClock>& when) {
    return when ? RowFormat::WallClock(*when) : std::string();
}

std::string Bits(uint8_t bits) { return bits ? PacketDecoder::ErrorWords(bits) : std::string(); }

json Span(const ServoHealth::Span& span, double unit) {
    // Take sets low and high together, so testing low covers both.
    if (!span.low) return nullptr;
    // Multiplying by a double makes both ends floating point: a voltage low of 74 becomes 7.4, and
    // a temperature of 35 is written as 35.0, where the CSV has 35.
    return json{{"min", *span.low * unit}, {"max", *span.high * unit}};
}

json Optional(const std::optional<int>& value, double unit) {
    return value ? json(*value * unit) : json(nullptr);
}

std::string Volts(const std::optional<int>& tenths) {
    if (!tenths) return {};
    char text[16];
    // Dividing by 10.0 keeps the tenth: 74 gives "7.4". Even the lowest 32-bit int needs only 12
    // characters and the terminator, so 16 bytes are enough.
    std::snprintf(text, sizeof text, "%.1f", *tenths / 10.0);
    return text;
}

std::string Number(const std::optional<int>& value) { return value ? std::to_string(*value) : std::string(); }

}  // namespace

std::string Json(const std::vector<ServoHealth>& servos, const HealthLimits& limits) {
    json list = json::array();
    for (const ServoHealth& servo : servos) {
        json bits = json::array();
        for (size_t bit = 0; bit < servo.bits.size(); ++bit) {
            const ServoHealth::BitSeen& seen = servo.bits[bit];
            // A bit that was never counted still has default times, which would be written as the
            // epoch.
            if (!seen.count) continue;
            bits.push_back({{"bit", bit},
                            {"name", PacketDecoder::ErrorWords(static_cast<uint8_t>(1u << bit))},
                            {"count", seen.count},
                            {"first", RowFormat::WallClock(seen.first)},
                            {"last", RowFormat::WallClock(seen.last)}});
        }
        list.push_back({{"id", servo.id},
                        {"state", State(servo)},
                        {"alarm_now", Bits(servo.standing)},
                        {"errors", bits},
                        {"error_replies", servo.errorReplies},
                        {"temperature", Span(servo.temperature, 1)},
                        {"voltage", Span(servo.voltage, 0.1)},
                        {"load", Span(servo.load, 1)},
                        {"replies", servo.replies},
                        {"timeouts", servo.timeouts},
                        {"checksum_errors", servo.checksumErrors},
                        {"last_reply", servo.replies ? RowFormat::WallClock(servo.lastReply) : std::string()}});
    }
    const json limitsObject{{"temperature_max", Optional(limits.highestTemperature, 1)},
                            {"voltage_min", Optional(limits.lowestVoltage, 0.1)},
                            {"voltage_max", Optional(limits.highestVoltage, 0.1)}};
    // A default nlohmann object sorts its keys, so limits comes before servos in the output
    // whatever the order here.
    return json{{"servos", list}, {"limits", limitsObject}}.dump(2) + "\n";
}

std::string Csv(const std::vector<ServoHealth>& servos) {
    std::string text = std::string(kCsvHeader) + "\n";
    for (const ServoHealth& servo : servos) {
        // The order must match kCsvHeader column for column, 17 in all; a field added here needs
        // its name at the same place there.
        const std::string fields[] = {
            std::to_string(servo.id),
            State(servo),
            Bits(servo.standing),
            Bits(servo.BitsSeen()),
            std::to_string(servo.errorReplies),
            Time(servo.FirstError()),
            Time(servo.LastError()),
            Number(servo.temperature.low),
            Number(servo.temperature.high),
            Volts(servo.voltage.low),
            Volts(servo.voltage.high),
            Number(servo.load.low),
            Number(servo.load.high),
            std::to_string(servo.replies),
            std::to_string(servo.timeouts),
            std::to_string(servo.checksumErrors),
            servo.replies ? RowFormat::WallClock(servo.lastReply) : std::string(),
        };
        std::string line;
        // An empty line marks the first field, which gets no comma. This works because the first
        // field is the id, which has text; an empty first field would shift the columns.
        for (const std::string& field : fields) line += (line.empty() ? "" : ",") + RowFormat::CsvField(field);
        text += line + "\n";
    }
    return text;
}

}  // namespace HealthExport
