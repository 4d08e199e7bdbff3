// SPDX-License-Identifier: GPL-3.0-or-later
#include "CFirmwareSettings.h"

#include <string>
#include <utility>

#include "CRegisterWork.h"
#include "ControlTable.h"
#include "IPortOwner.h"
#include "TextPairs.h"

namespace {
constexpr CTextPair kNotOpened{"The port did not open at %1 baud", "串口未能以 %1 波特率打开"};
}  // namespace

CFirmwareSettings::CFirmwareSettings(CServoCmd& cmd, IPortOwner& port, QObject* context)
    : m_cmd(cmd), m_port(port), m_context(context) {}

CFirmwareSettings::~CFirmwareSettings() = default;

CRegisterWork& CFirmwareSettings::Work() {
    if (!m_work) {
        m_work = std::make_unique<CRegisterWork>(m_cmd, m_port, m_context);
        m_work->problem = [this](const QString& text) { m_problem = text; };
    }
    m_problem.clear();
    return *m_work;
}

void CFirmwareSettings::Read(uint8_t id, int rate, IFirmwareHost::SettingsRead done) {
    if (!m_port.OpenAt(rate)) {
        done(std::nullopt, TextPairs::Text(kNotOpened).arg(rate));
        return;
    }
    CRegisterWork& work = Work();
    work.Start(
        [this, &work, id, done](CServoRequests& requests, const CServoRequests::Report& report) {
            auto backup = SettingsRestore::Read(requests, id, report);
            work.Post([this, backup = std::move(backup), done] { done(backup, m_problem); });
        });
}

void CFirmwareSettings::Restore(const BackupFile::Backup& backup,
                                IFirmwareHost::SettingsRestored done) {
    const auto id = static_cast<uint8_t>(backup.registers.at("id"));
    // After an upload the port is at the boot loader's rate: back to the servo's.
    const auto rate =
        ControlTable::CodeToBaud(static_cast<uint8_t>(backup.registers.at("baud_rate")));
    if (rate && !m_port.OpenAt(static_cast<int>(*rate))) {
        SettingsRestore::Outcome failed;
        failed.text = "the port did not open at " + std::to_string(*rate) + " baud";
        done(failed, QString());
        return;
    }
    CRegisterWork& work = Work();
    work.Start([this, &work, id, backup, done](CServoRequests& requests,
                                               const CServoRequests::Report& report) {
        auto outcome = SettingsRestore::Restore(requests, id, backup, {}, work.Reopen(), report);
        work.Post([this, outcome = std::move(outcome), done] { done(outcome, m_problem); });
    });
}
