// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

class QWidget;

// What the register table window shows for the jobs it runs beside its table (backup and restore,
// apply to servos). UI thread.
class IRegisterView {
public:
    virtual ~IRegisterView() = default;
    // The servo the window works on, if one is selected.
    virtual std::optional<uint8_t> Servo() const = 0;
    // The servo works at another ID or rate after a write: the window and the list follow.
    virtual void ServoMoved(uint8_t id, uint32_t rate) = 0;
    virtual void ShowTable(const std::vector<uint8_t>& bytes) = 0;
    virtual QString Status() const = 0;
    virtual void SetStatus(const QString& text) = 0;
    // The report below the table, emptied, with these columns; then its rows, one by one.
    virtual void ShowReport(const QStringList& headers, const QString& accessibleName) = 0;
    virtual void AddReportRow(const QStringList& texts) = 0;
    virtual void HideReport() = 0;
    // The parent of the questions and file dialogs.
    virtual QWidget* DialogParent() = 0;
};
