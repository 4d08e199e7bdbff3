// SPDX-License-Identifier: GPL-3.0-or-later
#include "CMonitorModel.h"

#include <QBrush>
#include <QColor>
#include <algorithm>

#include "RowFormat.h"
#include "ServoPacket.h"
#include "TextPairs.h"

namespace {
// Keeps the captured rows in a bounded queue and shows the table those that pass the filter. Each
// row has a running number that stays the same while older rows leave the front; m_shown stores
// these numbers, and subtracting m_first gives the place in m_rows. Append, SetFilter and Clear
// keep both queues in step and tell the views about changes to the shown rows only.
constexpr CTextPair kOut{"out", "发出"};
constexpr CTextPair kIn{"in", "收到"};
}  // namespace

CMonitorModel::CMonitorModel(std::chrono::steady_clock::time_point start, QObject* parent)
    : QAbstractTableModel(parent), m_start(start) {}

// Adds the new rows first and trims the oldest afterwards, so the queue is above kMaxRows for a
// moment within the call. Views are told of the insertion and the removal separately.
void CMonitorModel::Append(std::vector<MonitorRow>& rows) {
    if (rows.empty()) return;
    std::vector<uint64_t> shown;
    for (MonitorRow& row : rows) {
        // The number is taken before the row goes in: with m_first at 100 and 50 rows held, the
        // next row is 150.
        if (m_filter.Matches(row)) shown.push_back(m_first + m_rows.size());
        m_rows.push_back(std::move(row));
    }
    rows.clear();
    // Rows the filter hides do not change the table, so it gets no signal for them. The last index
    // is inclusive: 3 rows after 10 shown are 10 to 12.
    if (!shown.empty()) {
        const int at = static_cast<int>(m_shown.size());
        beginInsertRows({}, at, at + static_cast<int>(shown.size()) - 1);
        m_shown.insert(m_shown.end(), shown.begin(), shown.end());
        endInsertRows();
    }
    if (m_rows.size() <= kMaxRows) return;
    // With 200,300 rows held, the oldest 300 go and m_first rises by 300, so the remaining rows
    // keep their numbers.
    const size_t excess = m_rows.size() - kMaxRows;
    m_rows.erase(m_rows.begin(), m_rows.begin() + static_cast<std::ptrdiff_t>(excess));
    m_first += excess;
    m_dropped += excess;
    // m_shown is ascending, so the entries below the new m_first are all at its front and a binary
    // search counts them. With m_first at 300, the numbers {120, 290, 310} lose two.
    const auto gone = std::lower_bound(m_shown.begin(), m_shown.end(), m_first) - m_shown.begin();
    if (gone == 0) return;
    beginRemoveRows({}, 0, static_cast<int>(gone) - 1);
    m_shown.erase(m_shown.begin(), m_shown.begin() + gone);
    endRemoveRows();
}

// Tests every held row again, so rows hidden by the former filter can come back. The model reset
// also makes the views drop their selection.
void CMonitorModel::SetFilter(const RowFilter& filter) {
    beginResetModel();
    m_filter = filter;
    m_shown.clear();
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_filter.Matches(m_rows[i])) m_shown.push_back(m_first + i);
    endResetModel();
}

void CMonitorModel::Clear() {
    beginResetModel();
    // Numbers go on after a clear instead of starting at 0: 150 rows from number 100 leave the
    // next one at 250.
    m_first += m_rows.size();
    m_rows.clear();
    m_shown.clear();
    m_dropped = 0;
    endResetModel();
}

// The row must be within 0 and rowCount() - 1, as it is not checked here. The reference holds only
// while that row stays in the queue.
const MonitorRow& CMonitorModel::Shown(int row) const { return Held(m_shown[static_cast<size_t>(row)]); }

// Both exports go through here; line is called with a row and the start time and returns one line
// of text without its line break.
template <typename Line>
std::vector<std::string> CMonitorModel::Lines(bool shownOnly, Line line) const {
    std::vector<std::string> lines;
    if (shownOnly)
        for (uint64_t number : m_shown) lines.push_back(line(Held(number), m_start));
    else
        for (const MonitorRow& row : m_rows) lines.push_back(line(row, m_start));
    return lines;
}

std::vector<std::string> CMonitorModel::CsvLines(bool shownOnly) const {
    std::vector<std::string> lines{RowFormat::kCsvHeader};
    for (std::string& line : Lines(shownOnly, RowFormat::CsvLine)) lines.push_back(std::move(line));
    return lines;
}

std::vector<std::string> CMonitorModel::TextLines(bool shownOnly) const { return Lines(shownOnly, RowFormat::TextLine); }

int CMonitorModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells in a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

int CMonitorModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant CMonitorModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const MonitorRow& row = Shown(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        switch (index.column()) {
        case kTime: return QString::fromStdString(RowFormat::Milliseconds(row, m_start));
        case kDirection:
            return TextPairs::Text(row.row.direction == IBusTap::Direction::kWritten ? kOut : kIn);
        case kBaud: return row.row.baud;
        case kBytes: return QString::fromStdString(ServoPacket::Hex(row.row.bytes));
        case kDecoded: return QString::fromStdString(row.decoded);
        default: return {};
        }
    case Qt::ToolTipRole:
        if (index.column() == kTime) return QString::fromStdString(RowFormat::WallClock(row.row.wall));
        if (index.column() == kDecoded) return QString::fromStdString(row.decoded);
        return {};
    case Qt::ForegroundRole:
        // Noise is tested first and stays grey whatever its intact flag says. Control rows are
        // exempt from the red, which marks damaged packets and blocks.
        if (row.row.kind == BusRow::Kind::kNoise) return QBrush(QColor(0x60, 0x60, 0x60));
        if (!row.row.intact && row.row.kind != BusRow::Kind::kControl) return QBrush(QColor(0xC0, 0, 0));
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == kTime || index.column() == kBaud)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default: return {};
    }
}

QVariant CMonitorModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static constexpr CTextPair kTitles[kColumns] = {
        {"Time (ms)", "时间（毫秒）"}, {"Dir", "方向"}, {"Baud", "波特率"}, {"Bytes", "字节"}, {"Decoded", "解析"}};
    return section >= 0 && section < kColumns ? TextPairs::Text(kTitles[section]) : QVariant();
}
