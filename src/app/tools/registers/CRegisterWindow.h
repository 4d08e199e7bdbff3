// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTimer>
#include <QWidget>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "CApplyToServos.h"
#include "CBackupRestore.h"
#include "CRegisterWork.h"
#include "IRegisterView.h"

class CServoCmd;
class IPortOwner;
class IServoList;
class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

// The register table: one row per register of the control table with its address, name, size,
// memory, access, raw and decoded value and the values a write may set, for the servo selected in
// the main window's list. "Read all" reads every register; live refresh reads them ten times a
// second while the window is shown. A writable register's value is edited in place (a number, a
// signed speed, a line speed for baud_rate): a value out of range is refused with a message and
// nothing is sent; otherwise it is written (CRegisterWriter) and every register read back, and the
// status says whether the servo kept it. "Back up" and "Restore" (CBackupRestore) and "Apply to
// servos" (CApplyToServos) run on the same job runner; while writes run, what would cut them short
// waits (the port's owner holds the line), and the status always says how they ended.
//
// Keys: F5 read all, Ctrl+L live refresh, Ctrl+B back up, Ctrl+R restore, Ctrl+E apply to
// servos, F2 edits the value cell, Esc or Ctrl+W close.
//
// UI thread; the requests run on CRegisterWork's thread.
class CRegisterWindow : public QWidget, private IRegisterView {
    Q_OBJECT
public:
    enum Column { kAddress, kName, kSize, kMemory, kAccess, kRaw, kDecoded, kRange, kColumns };
    static constexpr int kRefreshMs = 100;

    CRegisterWindow(CServoCmd& cmd, IServoList& list, IPortOwner& port, QWidget* parent = nullptr);
    ~CRegisterWindow() override;

    // The servo to work on; none: no servo selected. Ends what runs for the servo before.
    void SetServo(std::optional<uint8_t> id);
    // A search or an upload holds the line: nothing is sent meanwhile.
    void SetLineFree(bool free);

    void ReadAll();
    void SetLive(bool live);
    // Saves the selected servo's settings to path (the button asks for the path).
    void BackUp(const QString& path);
    // Writes the backup in path back (the button asks for it); asks first as CBackupRestore says.
    void Restore(const QString& path);
    // Writes registers of the backup in path to each servo of ids (see CApplyToServos).
    void ApplyToServos(const QString& path, const std::vector<uint8_t>& ids, const std::set<std::string>& registers);

    QTableWidget* Table() const { return m_table; }
    // What differs after a restore, or one row per servo after an apply.
    QTableWidget* ReportTable() const { return m_report; }
    QString Status() const override;
    bool Busy() const { return m_work.Busy(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Build();
    void OnItemChanged(QTableWidgetItem* item);
    void UpdateEnabled();
    bool Ready() const;
    // Stops the job; the status says so when that cut writes short.
    void StopWork(const QString& why);

    // IRegisterView
    std::optional<uint8_t> Servo() const override { return m_id; }
    void ServoMoved(uint8_t id, uint32_t rate) override;
    void ShowTable(const std::vector<uint8_t>& bytes) override;
    void SetStatus(const QString& text) override;
    void ShowReport(const QStringList& headers, const QString& accessibleName) override;
    void AddReportRow(const QStringList& texts) override;
    void HideReport() override;
    QWidget* DialogParent() override { return this; }

    CRegisterWork m_work;
    IServoList& m_list;
    CBackupRestore m_backupRestore{m_work, *this};
    CApplyToServos m_applyToServos;
    std::optional<uint8_t> m_id;
    std::optional<std::vector<uint8_t>> m_bytes;  // the table as last read
    bool m_lineFree = true;
    bool m_filling = false;  // the table is being filled, not edited
    QTimer m_refresh;
    QLabel* m_servo = nullptr;
    QTableWidget* m_table = nullptr;
    QTableWidget* m_report = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_readAll = nullptr;
    QCheckBox* m_live = nullptr;
    QPushButton* m_backUp = nullptr;
    QPushButton* m_restore = nullptr;
    QPushButton* m_apply = nullptr;
};
