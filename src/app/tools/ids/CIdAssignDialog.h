// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <optional>
#include <set>

#include "CReadout.h"
#include "CRegisterWork.h"
#include "IPortOwner.h"
#include "IServoList.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

// Guided ID assignment for a new robot: the technician connects one new servo at a time and
// presses "Assign". Each press pings every ID at the port's rate; the one servo that answers and
// is neither in the main window's list nor given an ID here is the new one. It gets the ID in the
// box and then the rate chosen, and goes into the list; the box moves on to the next free ID. ID 1
// is never offered: every new servo comes with it. No new servo, several, or two servos answering
// at one ID are each said in a line, and nothing is written.
//
// UI thread; the scan and the writes run on CRegisterWork's thread.
class CIdAssignDialog : public QDialog {
    Q_OBJECT
public:
    // host: the main window, whose list says which servos are known and takes those given an ID.
    CIdAssignDialog(CServoCmd& cmd, IServoList& list, IPortOwner& port, QWidget* parent);

    // Finds the new servo and gives it the box's ID and the chosen rate.
    void Assign();
    void SetNextId(int id);
    // The rate chosen for the servos, from the list of line speeds.
    void SetTargetRate(int rate);
    QString Status() const;
    bool Busy() const { return m_work.Busy(); }

private:
    // The lowest ID from 2 up that the list and this dialog have not used.
    int NextFree() const;
    void Finish(const QString& line, bool ok);

    CServoCmd& m_cmd;
    CRegisterWork m_work;
    IServoList& m_list;
    std::set<int> m_given;  // IDs given here
    QSpinBox* m_next = nullptr;
    QComboBox* m_rate = nullptr;
    QPushButton* m_assign = nullptr;
    QLabel* m_status = nullptr;
    std::optional<CReadout> m_statusShown;  // the status, to a screen reader too
    QListWidget* m_log = nullptr;
};
