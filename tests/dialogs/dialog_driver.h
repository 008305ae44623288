// SPDX-License-Identifier: Apache-2.0
// Helpers for driving a running dialog through real widget events.
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/testing/dialog_seam.h"

namespace dialog_driver {

template <typename Widget>
Widget* Control(QWidget* dialog, int id) {
    return qobject_cast<Widget*>(platform::testing::DialogControl(dialog, id));
}

inline std::vector<std::string> Items(QComboBox* combo) {
    std::vector<std::string> items;
    for (int i = 0; i < combo->count(); ++i) {
        items.push_back(combo->itemText(i).toStdString());
    }
    return items;
}

inline std::string Field(QComboBox* combo) {
    return combo->lineEdit()->text().toStdString();
}

inline void Click(QWidget* dialog, int id) {
    QTest::mouseClick(Control<QPushButton>(dialog, id), Qt::LeftButton);
}

// Space on a focused check box toggles it as a click on it does.
inline void Toggle(QWidget* dialog, int id) {
    QCheckBox* box = Control<QCheckBox>(dialog, id);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
}

// Replaces the field's text by typing, as the user does: select all, then type.
inline void TypeOver(QComboBox* combo, const char* text) {
    QTest::keyClick(combo->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(combo->lineEdit(), QString::fromUtf8(text));
}

// Opens the drop-down list with the keyboard (Alt+Down) and closes it again with Esc.
inline void DropDownAndClose(QComboBox* combo) {
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* view = combo->view();
    if (view->isVisible()) {
        QTest::keyClick(view, Qt::Key_Escape);
    }
}

// Opens the drop-down list and clicks item `index` in it.
inline void Pick(QComboBox* combo, int index) {
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* view = combo->view();
    const QRect rect = view->visualRect(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

}  // namespace dialog_driver
