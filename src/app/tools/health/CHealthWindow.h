// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "CReadout.h"
#include "ServoHealth.h"

class CHealthService;
class QLabel;
class QSpinBox;
class QTableWidget;

// The servos' health as a table, the worst first (the servos that answered): state, answers, the alarm bits seen, the
// lowest and highest temperature, voltage and load read, time-outs and checksum errors, the last
// error. Limits for the alerts (temperature, voltage; "off" at the lowest), Save (JSON, or CSV by
// the name) and Clear. It shows what the service counts and sends nothing.
class CHealthWindow : public QWidget {
    Q_OBJECT
public:
    enum Column { kId, kState, kAnswers, kErrorAnswers, kBits, kTemperature, kVoltage, kLoad, kTimeouts,
                  kChecksumErrors, kLastError, kColumns };

    CHealthWindow(CHealthService& service, QWidget* parent);

    QTableWidget* Table() const { return m_table; }
    QString Status() const { return m_statusShown->Value(); }
    // Writes the table to path: CSV when the name ends in .csv, JSON otherwise.
    bool Save(const QString& path);

private:
    std::vector<ServoHealth> Servos() const;
    void Refresh();
    void LimitsChanged();
    void AskAndSave();

    CHealthService& m_service;
    QTableWidget* m_table = nullptr;
    QSpinBox* m_hottest = nullptr;
    QSpinBox* m_lowestVoltage = nullptr;  // units of 0.1 V
    QSpinBox* m_highestVoltage = nullptr;
    QLabel* m_status = nullptr;
    std::optional<CReadout> m_statusShown;
};
