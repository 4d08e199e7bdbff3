// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

class QAbstractButton;
class QLineEdit;
class QPlainTextEdit;

// The boxes of a form, each bound to the field that stores its value, in the form's one fixed
// order. Read copies the boxes into the fields and stops at the first box that holds no valid
// number: when loud, after the framework's message ("请输入一个整数。", or for a byte box
// "请输入一个在 0 和 255 之间的整数。") with the focus put into that box. That field and the ones
// after it keep their values. Refresh is the reverse copy, fields into boxes, of all of them.
class CBoxTable {
public:
    CBoxTable& Int(QLineEdit* box, int& field);       // any integer
    CBoxTable& Byte(QLineEdit* box, uint8_t& field);  // an unsigned integer 0..255
    CBoxTable& Text(QLineEdit* box, QString& field);
    CBoxTable& Text(QPlainTextEdit* box, QString& field);
    CBoxTable& Check(QAbstractButton* box, int& field);  // 1 ticked, 0 clear
    // The index of the selected button of the group, -1 when none is; refreshing an index outside
    // the group leaves the buttons as they are.
    CBoxTable& Radio(std::initializer_list<QAbstractButton*> group, int& field);

    // False when a box held no valid number.
    bool Read(bool loud) const;
    void Refresh() const;

private:
    struct Box {
        std::function<bool(bool loud)> read;
        std::function<void()> refresh;
    };
    CBoxTable& Add(std::function<bool(bool loud)> read, std::function<void()> refresh);

    std::vector<Box> m_boxes;
};
