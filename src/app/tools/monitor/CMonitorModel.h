// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTableModel>
#include <chrono>
#include <cstdint>
#include <deque>
#include <vector>

#include "MonitorRow.h"
#include "RowFilter.h"

// The packet monitor's rows for its table: every row it was handed, at most kMaxRows (the oldest
// go first and are counted), and of those the ones the filter lets through, which the table shows.
// Columns: time in ms since the monitor started (the wall clock as its tool tip), direction, line
// rate, the bytes in hex and the decoded text. Packets with a bad checksum and blocks with a bad
// CRC are drawn in red, bytes that form no packet in grey.
//
// UI thread only.
class CMonitorModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kTime, kDirection, kBaud, kBytes, kDecoded, kColumns };
    static constexpr size_t kMaxRows = 200000;

    explicit CMonitorModel(std::chrono::steady_clock::time_point start, QObject* parent = nullptr);

    // Takes the rows (rows is left empty).
    void Append(std::vector<MonitorRow>& rows);
    void SetFilter(const RowFilter& filter);
    void Clear();

    // Rows held, and those dropped to stay within kMaxRows since the last Clear.
    size_t Held() const { return m_rows.size(); }
    uint64_t Dropped() const { return m_dropped; }
    // The row shown at a table row.
    const MonitorRow& Shown(int row) const;
    // Every row held, or only those shown, as lines of a CSV file or of plain text.
    std::vector<std::string> CsvLines(bool shownOnly) const;
    std::vector<std::string> TextLines(bool shownOnly) const;
    std::chrono::steady_clock::time_point Start() const { return m_start; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const MonitorRow& Held(uint64_t number) const { return m_rows[number - m_first]; }
    template <typename Line>
    std::vector<std::string> Lines(bool shownOnly, Line line) const;

    const std::chrono::steady_clock::time_point m_start;
    std::deque<MonitorRow> m_rows;
    uint64_t m_first = 0;        // the number of m_rows.front(), counted from the first row ever
    std::deque<uint64_t> m_shown;  // the numbers of the rows the filter lets through, ascending
    uint64_t m_dropped = 0;
    RowFilter m_filter;
};
