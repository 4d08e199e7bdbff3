// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

class CRegisterWork;
class IRegisterView;
class IServoList;

// "Apply to servos": chosen registers of a settings file written to several servos of the list,
// each keeping its ID and rate, each read back, one report row per servo.
//
// UI thread; the callers check that the line is free and the job runner too.
class CApplyToServos {
public:
    CApplyToServos(CRegisterWork& work, IRegisterView& view, IServoList& list);

    // Asks for the file, then for the servos (those listed at the port's rate) and the registers.
    void Choose();
    // Writes registers of the file in path to each servo of ids at the port's rate; the ID and the
    // rate are never written.
    void Apply(const QString& path, const std::vector<uint8_t>& ids, const std::set<std::string>& registers);

private:
    CRegisterWork& m_work;
    IRegisterView& m_view;
    IServoList& m_list;
};
