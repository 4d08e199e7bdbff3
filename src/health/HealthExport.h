// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "HealthAlert.h"
#include "ServoHealth.h"

// The health table saved: JSON (every field, each error bit with its count and first and last
// time) or CSV (one line a servo, the bits by name). Times are UTC with milliseconds
// ("2026-12-17T06:02:03.456Z"), voltages in volts, temperatures in °C, loads signed.
namespace HealthExport {

constexpr const char* kCsvHeader =
    "id,state,alarm_now,errors_seen,error_replies,first_error,last_error,temperature_min,temperature_max,"
    "voltage_min,voltage_max,load_min,load_max,replies,timeouts,checksum_errors,last_reply";

std::string Json(const std::vector<ServoHealth>& servos, const HealthLimits& limits);
std::string Csv(const std::vector<ServoHealth>& servos);

}  // namespace HealthExport
