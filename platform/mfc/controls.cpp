// SPDX-License-Identifier: Apache-2.0
#include "platform/mfc/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QWidget>
#include <cstring>
#include <vector>

#include "platform/mfc/dialog_host_internal.h"

namespace {

QString FromSystemText(LPARAM text) {
    const auto* bytes = reinterpret_cast<const char*>(text);
    return QString::fromLocal8Bit(bytes != nullptr ? bytes : "");
}

// The list of a combo box changes without touching its field, as the platform's does: Qt
// would otherwise put the text of whichever item becomes current into the field.
class FieldKeeper {
  public:
    // The combo must be editable, since lineEdit() is null otherwise. Members are initialised in
    // declaration order, so signals are already blocked when the text is saved.
    explicit FieldKeeper(QComboBox* combo)
        : combo(combo), blocker(combo), text(combo->lineEdit()->text()) {}
    // The body runs before the members are destroyed, so the combo's signals are still blocked
    // while the field is put back.
    ~FieldKeeper() {
        if (combo->lineEdit()->text() != text) {
            combo->lineEdit()->setText(text);
        }
    }

  private:
    QComboBox* combo;
    QSignalBlocker blocker;
    QString text;
};

LRESULT ComboMessage(QComboBox* combo, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case CB_GETCOUNT:
            return combo->count();
        case CB_GETCURSEL:
            return combo->currentIndex() >= 0 ? combo->currentIndex() : CB_ERR;
        case CB_GETLBTEXTLEN:
        case CB_GETLBTEXT: {
            // The index travels as an unsigned WPARAM; casting through the signed type brings -1
            // back as -1, which the range check then rejects.
            const int index = static_cast<int>(static_cast<intptr_t>(wParam));
            if (index < 0 || index >= combo->count()) {
                return CB_ERR;
            }
            // The length is counted in bytes after conversion, not in characters: a single
            // accented letter counts as 2 in a UTF-8 locale.
            const QByteArray text = combo->itemText(index).toLocal8Bit();
            // The caller's buffer holds at least the CB_GETLBTEXTLEN answer plus the NUL.
            if (message == CB_GETLBTEXT && lParam != 0) {
                // QByteArray keeps a NUL after its data, so copying size + 1 bytes also terminates
                // the caller's buffer.
                std::memcpy(reinterpret_cast<char*>(lParam), text.constData(),
                            static_cast<size_t>(text.size()) + 1);
            }
            return text.size();
        }
        case CB_SETCURSEL: {
            const int index = static_cast<int>(static_cast<intptr_t>(wParam));
            QSignalBlocker blocker(combo);
            // An index outside the list clears the selection and the field.
            if (index < 0 || index >= combo->count()) {
                combo->setCurrentIndex(-1);
                combo->lineEdit()->clear();
                return CB_ERR;
            }
            combo->setCurrentIndex(index);
            // Writes the field as well, so text typed over the item is replaced even when that
            // item was already the current one.
            combo->lineEdit()->setText(combo->itemText(index));
            return index;
        }
        case CB_ADDSTRING: {
            FieldKeeper keeper(combo);
            const int previous = combo->currentIndex();
            combo->addItem(FromSystemText(lParam));
            // Adding to an empty list must not select the new item.
            if (previous < 0) {
                combo->setCurrentIndex(-1);
            }
            // New items go to the end, so the last index is the new item's: 0 for the first one
            // added.
            return combo->count() - 1;
        }
        case CB_DELETESTRING: {
            const int index = static_cast<int>(static_cast<intptr_t>(wParam));
            if (index < 0 || index >= combo->count()) {
                return CB_ERR;
            }
            FieldKeeper keeper(combo);
            // Must be read before the removal, because Qt then adjusts the current index. Deleting
            // item 1 while item 3 is selected leaves the same item selected as number 2.
            const int selected = combo->currentIndex();
            combo->removeItem(index);
            // Qt would move the selection to a neighbour of the deleted item; here the list is
            // left with no selection, while the keeper preserves the field's text.
            if (selected == index) {
                combo->setCurrentIndex(-1);
            }
            return combo->count();
        }
        default:
            return 0;
    }
}

LRESULT CheckBoxMessage(QCheckBox* checkBox, UINT message, WPARAM wParam) {
    switch (message) {
        case BM_GETCHECK:
            return checkBox->isChecked() ? BST_CHECKED : BST_UNCHECKED;
        case BM_SETCHECK: {
            // A two-state box shows any state other than unchecked as checked.
            QSignalBlocker blocker(checkBox);
            checkBox->setChecked(wParam != BST_UNCHECKED);
            return 0;
        }
        default:
            return 0;
    }
}

}  // namespace

CWnd* CWnd::GetDlgItem(int id) const {
    if (site == nullptr || site->dialog == nullptr) {
        return nullptr;
    }
    return site->dialog->ItemFor(id);
}

BOOL CWnd::EnableWindow(BOOL enable) {
    if (site == nullptr) {
        return FALSE;
    }
    // Has to be read before the change. Qt also reports a widget as disabled when its parent is,
    // so the answer covers that case too.
    const bool wasDisabled = !site->widget->isEnabled();
    site->widget->setEnabled(enable != FALSE);
    return wasDisabled ? TRUE : FALSE;
}

BOOL CWnd::IsWindowEnabled() const {
    return site != nullptr && site->widget->isEnabled() ? TRUE : FALSE;
}

// The caller's text is replaced in every case; it becomes empty for an unattached window or a kind
// of widget not handled here, such as a list.
void CWnd::GetWindowText(CString& text) const {
    QString value;
    if (site != nullptr) {
        QWidget* widget = site->widget;
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            value = combo->currentText();
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            value = button->text();
        } else if (widget->isWindow()) {
            value = widget->windowTitle();
        }
    }
    text = CString(value.toLocal8Bit().constData());
}

// The widget's real class decides, not the C++ type of this object: a check message sent to a
// plain push button gives 0, which equals BST_UNCHECKED.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    if (site == nullptr) {
        return 0;
    }
    QWidget* widget = site->widget;
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        return ComboMessage(combo, message, wParam, lParam);
    }
    if (auto* checkBox = qobject_cast<QCheckBox*>(widget)) {
        return CheckBoxMessage(checkBox, message, wParam);
    }
    if (auto* list = qobject_cast<QListWidget*>(widget)) {
        if (message == LB_ADDSTRING) {
            list->addItem(FromSystemText(lParam));
            return list->count() - 1;
        }
    }
    return 0;
}

int CWnd::GetDlgCtrlID() const {
    return site != nullptr ? site->id : 0;
}

void CComboBox::GetLBText(int index, CString& text) const {
    // The first message gives the size, the second fills the buffer. A bad index such as -1 makes
    // the first return CB_ERR, and the text is emptied without a second call.
    const LRESULT length = SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index));
    if (length == CB_ERR) {
        text.Empty();
        return;
    }
    // One byte more than the length for the NUL: a text of 5 bytes needs 6.
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
    text = CString(buffer.data());
}
