// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QTableWidget;

// The servo list (1008): one entry per answer, columns "ID" (80 px) and "Baud" (100 px), grid
// lines, full-row single selection, red text. The entries' texts are the only record of the
// servos found: every operation reads the numbers back from them. The count text beside it
// ("Found:2 devices") follows each addition and the clearing.
class CServoListCtrl : public QObject {
    Q_OBJECT
public:
    CServoListCtrl(QTableWidget* table, QLabel* countText);

    void Add(int id, int baud);
    void Clear();
    int Count() const;
    // ID of the first selected entry as a byte, 0 when none is selected.
    uint8_t SelectedId() const;
    bool HasSelection() const;
    // ID of the first selected entry, if one is selected.
    std::optional<uint8_t> Selected() const;
    // "Baud" of the first selected entry, 0 when none is selected.
    int SelectedBaud() const;
    bool Contains(int id) const;
    void SetSelectedId(int id);
    void SetSelectedBaud(int baud);
    // IDs of every entry in list order, each as a byte.
    std::vector<uint8_t> Ids() const;
    // Every entry's ID and "Baud", in list order.
    std::vector<std::pair<uint8_t, int>> Entries() const;
    // "Baud" of the last entry, 0 for an empty list.
    int LastBaud() const;
    void SelectFirst();

signals:
    // Any click on the list.
    void Clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int SelectedRow() const;

    QTableWidget* m_table;
    QLabel* m_countText;
    // Kept from the start: the viewport's last events arrive while the table is being destroyed,
    // when asking the table for it is no longer allowed.
    QObject* m_viewport;
};
