// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>
#include <QVariant>
#include <vector>

class QHBoxLayout;
class QListWidget;

// Asks which items to use: a text, one or more lists side by side with a check box on each item,
// OK and Cancel. UI thread.
class CChecklistDialog : public QDialog {
    Q_OBJECT
public:
    struct Item {
        QString text;
        QVariant value;
        bool ticked = true;
    };

    CChecklistDialog(QWidget* parent, const QString& title, const QString& text);

    // Adds a list; name is what a screen reader says for it. Returns the list's number.
    int AddList(const QString& name, const std::vector<Item>& items);
    // The values of the items ticked in list number list, in list order.
    std::vector<QVariant> Ticked(int list) const;

private:
    QHBoxLayout* m_row;
    std::vector<QListWidget*> m_lists;
};
