// SPDX-License-Identifier: GPL-3.0-or-later
#include "CHealthTracker.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "ControlTable.h"
#include "HealthTexts.h"
#include "PacketDecoder.h"
#include "ServoPacket.h"
#include "UserText.h"

namespace {

using Severity = ServoHealth::Severity;

// The servo's own condition: what an alarm is. The other bits say a request was refused.
constexpr uint8_t kAlarmBits = ControlTable::kErrVoltage | ControlTable::kErrAngle |
                               ControlTable::kErrOverheating | ControlTable::kErrOverload;
// The first parameter follows the error byte, which Take reads at index 4.
constexpr size_t kFirstParameter = 5;
// Replies and statistics for IDs above this are passed over, so an ID such as 254 gets no entry
// among the servos.
constexpr uint8_t kHighestId = 253;

// The length check comes before any indexing: Take reads bytes[4] without a test of its own, and
// TakeValues subtracts kFrameBytes from the size, which would wrap round on a shorter packet.
bool IsAnswer(const MonitorRow& row) {
    const BusRow& bus = row.row;
    return bus.kind == BusRow::Kind::kPacket && bus.direction == IBusTap::Direction::kRead && bus.intact &&
           !row.echo && row.id && *row.id <= kHighestId && bus.bytes.size() >= ServoPacket::kFrameBytes;
}

}  // namespace

// TakeStatistics stands left of the || so that it runs even when a row has already changed
// something; the other way round its counts would be put off.
bool CHealthTracker::Take(const std::vector<MonitorRow>& rows, const CLinkStatistics& statistics) {
    bool changed = false;
    for (const MonitorRow& row : rows) changed |= Take(row);
    return TakeStatistics(statistics) || changed;
}

// Creates the entry on first use, so a servo that has only timed out is listed as well.
ServoHealth& CHealthTracker::Servo(uint8_t id) {
    ServoHealth& servo = m_servos[id];
    servo.id = id;
    return servo;
}

bool CHealthTracker::Take(const MonitorRow& row) {
    if (!IsAnswer(row)) return false;
    const std::vector<uint8_t>& bytes = row.row.bytes;
    const uint8_t errors = bytes[4];
    m_now = row.row.wall;
    ServoHealth& servo = Servo(*row.id);
    ++servo.replies;
    servo.lastReply = m_now;
    // Replaced by each reply, so it falls back to zero once the servo reports no error, while the
    // per-bit counts below keep the history.
    servo.standing = errors;
    if (errors) ++servo.errorReplies;
    for (size_t bit = 0; bit < servo.bits.size(); ++bit) {
        const uint8_t mask = static_cast<uint8_t>(1u << bit);
        if (!(errors & mask)) continue;
        ServoHealth::BitSeen& seen = servo.bits[bit];
        if (seen.count++ == 0) seen.first = m_now;
        seen.last = m_now;
        if (mask & kAlarmBits) {
            HealthAlert alert;
            alert.bit = mask;
            alert.text = UserText::Format(UserText::Pick(HealthTexts::kAlertAlarm), servo.id, PacketDecoder::ErrorWords(mask).c_str());
            // The bit's number doubles as the condition, which gives each alarm bit its own
            // once-only flag in Raise.
            Raise(servo, static_cast<Condition>(bit), std::move(alert));
        }
    }
    TakeValues(servo, row);
    return true;
}

// The registers a paired READ covered, from its answer's parameters.
void CHealthTracker::TakeValues(ServoHealth& servo, const MonitorRow& row) {
    if (!row.readFrom) return;
    const std::vector<uint8_t>& bytes = row.row.bytes;
    const int from = *row.readFrom;
    const int count = static_cast<int>(bytes.size() - ServoPacket::kFrameBytes);
    // Maps a register address to its byte in the answer, or to nothing when the READ did not cover
    // it. With from 40 and two parameters, address 41 gives bytes[6] and address 42 gives nothing.
    auto at = [&](int address) -> std::optional<uint8_t> {
        if (address < from || address >= from + count) return std::nullopt;
        return bytes[kFirstParameter + static_cast<size_t>(address - from)];
    };
    if (auto celsius = at(ControlTable::kPresentTemperature)) servo.temperature.Take(*celsius);
    if (auto volts = at(ControlTable::kPresentVoltage)) servo.voltage.Take(*volts);
    // The load spans two registers; a READ that covered just one of them leaves the load as it
    // was.
    auto low = at(ControlTable::kPresentLoad), high = at(ControlTable::kPresentLoad + 1);
    if (low && high) servo.load.Take(ControlTable::DecodeSigned(ControlTable::Word(*low, *high)).value);
    CheckLimits(servo);
}

// Compares the latest known values, which may come from earlier replies than the one just taken. A
// value or limit that is not known is skipped.
void CHealthTracker::CheckLimits(ServoHealth& servo) {
    const auto celsius = servo.temperature.latest, volts = servo.voltage.latest;
    const HealthAlert::Kind kinds[] = {HealthAlert::Kind::kTemperatureHigh, HealthAlert::Kind::kVoltageLow,
                                       HealthAlert::Kind::kVoltageHigh};
    const Condition conditions[] = {kHot, kLow, kHigh};
    const std::optional<int> limits[] = {m_limits.highestTemperature, m_limits.lowestVoltage, m_limits.highestVoltage};
    const std::optional<int> values[] = {celsius, volts, volts};
    for (size_t i = 0; i < 3; ++i) {
        if (!limits[i] || !values[i]) continue;
        const int value = *values[i], limit = *limits[i];
        // The limit itself is still allowed: with a highest temperature of 70, a reading of 70
        // passes and 71 raises the alert.
        const bool beyond = conditions[i] == kLow ? value < limit : value > limit;
        if (!beyond) continue;
        servo.limitPassed = true;
        HealthAlert alert;
        alert.kind = kinds[i];
        alert.value = value;
        alert.limit = limit;
        // Voltages are held in tenths of a volt, so 74 is shown as 7.4; temperatures go into the
        // text unscaled.
        if (conditions[i] == kHot)
            alert.text = UserText::Format(UserText::Pick(HealthTexts::kAlertTemperature), servo.id, value, limit);
        else
            alert.text = UserText::Format(conditions[i] == kLow ? UserText::Pick(HealthTexts::kAlertVoltageLow)
                                                                : UserText::Pick(HealthTexts::kAlertVoltageHigh),
                                          servo.id, value / 10.0, limit / 10.0);
        Raise(servo, conditions[i], std::move(alert));
    }
}

// Queues one alert per servo and condition. The flag stays set when the condition ends, so an
// alarm that comes and goes is not announced again until Clear, or for a limit SetLimits, resets
// it.
void CHealthTracker::Raise(ServoHealth& servo, Condition condition, HealthAlert alert) {
    uint16_t& raised = m_raised[servo.id];
    const uint16_t flag = static_cast<uint16_t>(1u << condition);
    if (raised & flag) return;
    raised |= flag;
    alert.id = servo.id;
    alert.when = m_now;
    m_alerts.push_back(std::move(alert));
}

bool CHealthTracker::TakeStatistics(const CLinkStatistics& statistics) {
    bool added = false;
    const auto& ids = statistics.Ids();
    // Statistics started afresh: what they count now is all new.
    for (auto& [id, counted] : m_counted)
        if (!ids.count(id)) counted = {};
    for (const auto& [id, perId] : ids) {
        if (id > kHighestId) continue;
        Counted& counted = m_counted[id];
        // The statistics are running totals, so just the growth is added: from 5 to 8 adds 3. A
        // total that fell, say from 5 to 2, means counting began again, and the whole 2 is new.
        const uint64_t timeouts = perId.timeouts >= counted.timeouts ? perId.timeouts - counted.timeouts : perId.timeouts;
        const uint64_t checksums = perId.checksumErrors >= counted.checksumErrors
                                       ? perId.checksumErrors - counted.checksumErrors
                                       : perId.checksumErrors;
        counted = {perId.timeouts, perId.checksumErrors};
        if (timeouts == 0 && checksums == 0) continue;
        ServoHealth& servo = Servo(id);
        servo.timeouts += timeouts;
        servo.checksumErrors += checksums;
        added = true;
    }
    return added;
}

// Forgets which limits were passed and judges the latest values at once, so a value beyond the new
// limits alerts again without waiting for a reply. Such an alert carries the time of the last
// answer taken. Flags of alarm bits stay set.
void CHealthTracker::SetLimits(const HealthLimits& limits) {
    m_limits = limits;
    const uint16_t limitFlags = (1u << kHot) | (1u << kLow) | (1u << kHigh);
    for (uint16_t& raised : m_raised) raised &= static_cast<uint16_t>(~limitFlags);
    for (auto& [id, servo] : m_servos) {
        servo.limitPassed = false;
        CheckLimits(servo);
    }
}

// m_counted is kept on purpose of the differences: link errors counted before the clearing do not
// come back with the next statistics. The limits stay too.
void CHealthTracker::Clear() {
    m_servos.clear();
    m_raised.fill(0);
    m_alerts.clear();
}

// The present state is tested before the history, so a servo whose alarm has ended drops to
// kSeenBefore rather than to healthy.
ServoHealth::Severity CHealthTracker::SeverityOf(const ServoHealth& servo) const {
    if (servo.standing & kAlarmBits) return Severity::kAlarmNow;
    const auto beyond = [](const std::optional<int>& value, const std::optional<int>& limit, bool below) {
        return value && limit && (below ? *value < *limit : *value > *limit);
    };
    if (beyond(servo.temperature.latest, m_limits.highestTemperature, false) ||
        beyond(servo.voltage.latest, m_limits.lowestVoltage, true) ||
        beyond(servo.voltage.latest, m_limits.highestVoltage, false))
        return Severity::kOverLimit;
    if ((servo.BitsSeen() & kAlarmBits) || servo.limitPassed) return Severity::kSeenBefore;
    // Alarm bits have been dealt with above, so the bits that count here are those of refused
    // requests.
    if (servo.timeouts || servo.checksumErrors || servo.BitsSeen()) return Severity::kLinkErrors;
    return Severity::kHealthy;
}

// Severity is worked out on the copies at each call, so it follows the current limits.
std::vector<ServoHealth> CHealthTracker::Servos() const {
    std::vector<ServoHealth> servos;
    servos.reserve(m_servos.size());
    for (const auto& [id, servo] : m_servos) {
        servos.push_back(servo);
        servos.back().severity = SeverityOf(servo);
    }
    // Sorted in descending order: greater severity, then more errors. The negated ID puts the
    // lower one first on a tie, as -3 is greater than -7.
    const auto key = [](const ServoHealth& s) {
        return std::make_tuple(static_cast<int>(s.severity), s.errorReplies + s.timeouts + s.checksumErrors,
                               -static_cast<int>(s.id));
    };
    std::sort(servos.begin(), servos.end(), [&](const ServoHealth& a, const ServoHealth& b) { return key(a) > key(b); });
    return servos;
}

// Leaves the queue empty, so each alert is handed out once; the flags in m_raised are untouched.
std::vector<HealthAlert> CHealthTracker::TakeAlerts() { return std::exchange(m_alerts, {}); }
