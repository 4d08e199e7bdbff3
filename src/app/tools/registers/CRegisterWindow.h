// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTimer>
#include <QWidget>
#include <optional>
#include <vector>

#include "BackupFile.h"
#include "CRegisterWork.h"
#include "IToolHost.h"
#include "SettingsRestore.h"

class CServoCmd;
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
// nothing is sent; otherwise it is written and every register read back, and the status says
// whether the servo kept it. "Back up" saves the servo's settings to a file, "Restore" writes a
// file back (asking first when the ID or the rate changes, and, for a file of another model, which
// registers to write), reads everything back and lists what differs. "Apply to servos" writes
// chosen registers of a file to several listed servos, keeping their IDs and rates.
//
// Keys: F5 read all, Ctrl+L live refresh, Ctrl+B back up, Ctrl+R restore, Ctrl+E apply to
// servos, F2 edits the value cell, Esc or Ctrl+W close.
//
// UI thread; the requests run on CRegisterWork's thread.
class CRegisterWindow : public QWidget {
    Q_OBJECT
public:
    enum Column { kAddress, kName, kSize, kMemory, kAccess, kRaw, kDecoded, kRange, kColumns };
    static constexpr int kRefreshMs = 100;

    // host: the main window (re-rating the port after a restore changed the rate, a new ID into the
    // list, the servos listed).
    CRegisterWindow(CServoCmd& cmd, IToolHost& host, QWidget* parent = nullptr);
    ~CRegisterWindow() override;

    // The servo to work on; none: no servo selected. Ends what runs for the servo before.
    void SetServo(std::optional<uint8_t> id);
    // A search or an upload holds the line: nothing is sent meanwhile.
    void SetLineFree(bool free);

    void ReadAll();
    void SetLive(bool live);
    // Saves the selected servo's settings to path (the button asks for the path).
    void BackUp(const QString& path);
    // Writes the backup in path back (the button asks for it); asks first as the class says.
    void Restore(const QString& path);
    // Writes registers of the backup in path to each servo of ids (at the port's rate), reads
    // each back and reports one row per servo. The button asks for the file, then for the servos
    // (those listed at the port's rate) and the registers; the ID and the rate are never written.
    void ApplyToServos(const QString& path, const std::vector<uint8_t>& ids, const std::set<std::string>& registers);

    QTableWidget* Table() const { return m_table; }
    // What differs after a restore, or one row per servo after an apply.
    QTableWidget* ReportTable() const { return m_differences; }
    QString Status() const;
    bool Busy() const { return m_work.Busy(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Build();
    void ShowTable(const std::vector<uint8_t>& bytes);
    void OnItemChanged(QTableWidgetItem* item);
    void SetStatus(const QString& text);
    void UpdateEnabled();
    bool Ready() const;
    // Reads the whole table on the job's thread and shows it; false after a problem.
    static std::optional<std::vector<uint8_t>> ReadTable(CServoRequests& requests, uint8_t id,
                                                         const CServoRequests::Report& report);
    // The registers to write from a file of another model, chosen by the user; empty: cancelled.
    std::set<std::string> ChooseRegisters(const BackupFile::Backup& backup, uint8_t servoModel);
    // The file's backup, or none with the reason in the status line.
    std::optional<BackupFile::Backup> ReadFile(const QString& path);
    void OnApplyButton();
    void ShowReport(const QStringList& headers);
    void ShowRestore(const SettingsRestore::Outcome& outcome, const QString& path);
    // The servo works at another ID or rate after a write: the list follows.
    void ServoMoved(uint8_t id, uint32_t rate);
    // Runs a job that writes: the main window holds what would interrupt it until it ends.
    void StartWriting(CRegisterWork::Job job);
    void EndWriting();
    // Stops the job; true when writes were cut short (the status then says so, with why).
    bool StopWork(const QString& why);

    CRegisterWork m_work;
    IToolHost& m_host;
    std::optional<uint8_t> m_id;
    std::optional<std::vector<uint8_t>> m_bytes;  // the table as last read
    bool m_lineFree = true;
    bool m_writing = false;  // a job that writes runs: the main window holds the line for it
    bool m_filling = false;  // the table is being filled, not edited
    QTimer m_refresh;
    QLabel* m_servo = nullptr;
    QTableWidget* m_table = nullptr;
    QTableWidget* m_differences = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_readAll = nullptr;
    QCheckBox* m_live = nullptr;
    QPushButton* m_backUp = nullptr;
    QPushButton* m_restore = nullptr;
    QPushButton* m_apply = nullptr;
};
