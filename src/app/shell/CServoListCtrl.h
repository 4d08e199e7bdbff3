// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "IServoList.h"

class CPortOwner;
class QLabel;
class QTableWidget;

// The servo list (1008): one entry per answer, columns "ID" (80 px) and "Baud" (100 px), grid
// lines, full-row single selection, red text. The entries' texts are the only record of the
// servos found: every operation reads the numbers back from them. The count text beside it
// ("Found:2 devices") follows each addition and the clearing. It is the list the pages and the
// tool windows see (IServoList); a new rate of the selected servo has the port follow it.
class CServoListCtrl : public QObject, public IServoList {
    Q_OBJECT
public:
    CServoListCtrl(QTableWidget* table, QLabel* countText, CPortOwner& port);

    // IServoList
    std::optional<uint8_t> Selected() const override;
    std::vector<std::pair<uint8_t, int>> Entries() const override;
    bool RenameSelected(uint8_t id) override;
    void RerateSelected(int rate) override;
    void SelectedMoved(uint8_t id, int rate) override;
    void Add(int id, int baud) override;

    void Clear();
    int Count() const;
    // ID of the first selected entry as a byte, 0 when none is selected.
    uint8_t SelectedId() const;
    bool HasSelection() const;
    // "Baud" of the first selected entry, 0 when none is selected.
    int SelectedBaud() const;
    bool Contains(int id) const;
    void SetSelectedId(int id);
    void SetSelectedBaud(int baud);
    // IDs of every entry in list order, each as a byte.
    std::vector<uint8_t> Ids() const;
    // "Baud" of the last entry, 0 for an empty list.
    int LastBaud() const;
    void SelectFirst();

signals:
    // Any click on the list.
    void Clicked();
    // The selected servo answers to another ID now (SelectedMoved): the pages follow.
    void SelectedServoMoved();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int SelectedRow() const;

    QTableWidget* m_table;
    QLabel* m_countText;
    CPortOwner& m_port;
    // Kept from the start: the viewport's last events arrive while the table is being destroyed,
    // when asking the table for it is no longer allowed.
    QObject* m_viewport;
};
