// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "CReadout.h"
#include "CRegisterWork.h"
#include "CheckReport.h"

class IPortOwner;
class IServoList;
class QCheckBox;
class QPushButton;
class QTableWidget;

// "Check servos": the non-destructive check of vornakctl check (CServoCheck) on the servos of
// the list that answer at the port's rate, one row a servo with each step's result (its text in
// the cell's tool tip and accessible description) and the summary in the status line. With "Move
// each servo a little" (asked first) every servo moves inside its angle limits and back and is
// left as it was. Stop ends the check at once. Never a reset, an ID or a rate write.
class CCheckWindow : public QWidget {
    Q_OBJECT
public:
    enum Column { kId, kResult, kFirstStep };

    CCheckWindow(CServoCmd& cmd, IServoList& servos, IPortOwner& port, QWidget* parent);
    ~CCheckWindow() override;

    // Checks the list's servos at the port's rate; with move, asks first (false: nothing done).
    void Run(bool move);
    void Stop();
    // A search or an upload holds the line (false): no check starts until it is free again.
    void SetLineFree(bool free);
    bool Busy() const { return m_work.Busy(); }
    QTableWidget* Table() const { return m_table; }
    QString Status() const { return m_statusShown->Value(); }
    const std::vector<ServoCheckReport>& Reports() const { return m_reports; }

private:
    void Show(const ServoCheckReport& report);
    void Ended();

    IServoList& m_servos;
    CRegisterWork m_work;
    QTableWidget* m_table = nullptr;
    QCheckBox* m_move = nullptr;
    QPushButton* m_run = nullptr;
    QPushButton* m_stop = nullptr;
    std::optional<CReadout> m_statusShown;
    std::vector<ServoCheckReport> m_reports;
    bool m_lineFree = true;
};
