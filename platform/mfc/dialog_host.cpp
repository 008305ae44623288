// SPDX-License-Identifier: Apache-2.0
#include "platform/mfc/dialog_host_internal.h"

#include <QCheckBox>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace platform::mfc {
namespace {

// Dialog units are a quarter of the font's average character width and an eighth of its
// height. The template's font is rarely installed here; the system's sans font at the same
// size stands in for it.
struct BaseUnits {
    int x;
    int y;
};

QFont DialogFont(const DialogTemplate& dialogTemplate) {
    QFont font(QString::fromLatin1(dialogTemplate.fontName));
    font.setPointSize(dialogTemplate.pointSize > 0 ? dialogTemplate.pointSize : 8);
    // QFontInfo tells which font was really matched, so a family other than the one asked for
    // means Qt has substituted another.
    if (QFontInfo(font).family().compare(font.family(), Qt::CaseInsensitive) != 0) {
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        // The system font brings its own size, so the template's size (8 when it gives none) has
        // to be set again.
        font.setPointSize(dialogTemplate.pointSize > 0 ? dialogTemplate.pointSize : 8);
    }
    return font;
}

BaseUnits MeasureBaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    // The average width the platform itself uses: the 52 letters, rounded.
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Dividing by 26 gives twice the average width, and the rest halves it with rounding: 390
    // pixels give 15, then 16 / 2 = 8. The minimum of 1 keeps sizes from collapsing to zero.
    return {std::max(1, (letters / 26 + 1) / 2), std::max(1, metrics.height())};
}

int ToPixelsX(int units, const BaseUnits& base) {
    // Adding half the divisor rounds to the nearest pixel: 50 units at a base of 7 give 352 / 4 =
    // 88.
    return (units * base.x + 2) / 4;
}
int ToPixelsY(int units, const BaseUnits& base) {
    return (units * base.y + 4) / 8;
}

QString FromSystemText(LPCSTR text) {
    return QString::fromLocal8Bit(text != nullptr ? text : "");
}

}  // namespace

PathComboBox::PathComboBox(QWidget* parent) : QComboBox(parent) {
    // Must come first: the combo box has a line edit for the calls below only once it is editable.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // The field takes what is typed as it stands: no completion from the list, and leaving
    // the field never turns a typed text into a pick of the matching item.
    setCompleter(nullptr);
    // The null slot drops every connection from this signal to the combo box, whichever slot Qt
    // had attached.
    QObject::disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
    QObject::disconnect(lineEdit(), &QLineEdit::returnPressed, this, nullptr);
}

void PathComboBox::showPopup() {
    // Emitted before the base call so that a CBN_DROPDOWN handler can still fill the list that is
    // about to open.
    emit aboutToDropDown();
    QComboBox::showPopup();
}

void PathComboBox::keyPressEvent(QKeyEvent* event) {
    // Enter and Esc belong to the dialog (OK and Cancel), as with the platform's combo box.
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            // An ignored key event travels on to the parent, where QDialog presses the default
            // button or calls reject.
            event->ignore();
            return;
        default:
            QComboBox::keyPressEvent(event);
    }
}

DialogWindow::DialogWindow(CDialog* dialogOwner, DialogHost* dialogHost, QWidget* parent)
    : QDialog(parent), owner(dialogOwner), host(dialogHost) {}

// Does not close the window itself; that is left to End, so a Cancel handler may keep the dialog
// open.
void DialogWindow::reject() {
    owner->DispatchCommand(IDCANCEL, BN_CLICKED);
}

QWidget* DialogWindow::Control(int id) const {
    WindowSite* site = host->ControlSite(id);
    return site != nullptr ? site->widget : nullptr;
}

DialogHost::DialogHost(CDialog* dialogOwner, const DialogTemplate& dialogTemplate)
    : owner(dialogOwner) {
    Build(dialogTemplate);
}

DialogHost::~DialogHost() {
    // Detaches the temporaries before they are deleted, and the bound members before the sites and
    // the window go with the host's own members.
    Unbind();
    temporaries.clear();
}

void DialogHost::Build(const DialogTemplate& dialogTemplate) {
    window = std::make_unique<DialogWindow>(owner, this, nullptr);
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window->setWindowTitle(FromSystemText(dialogTemplate.caption));
    const QFont font = DialogFont(dialogTemplate);
    window->setFont(font);
    const BaseUnits base = MeasureBaseUnits(font);
    window->setFixedSize(ToPixelsX(dialogTemplate.cx, base), ToPixelsY(dialogTemplate.cy, base));
    dialogSite.widget = window.get();
    dialogSite.bound = owner;
    dialogSite.dialog = owner;

    for (size_t i = 0; i < dialogTemplate.itemCount; ++i) {
        const DialogItemTemplate& item = dialogTemplate.items[i];
        QWidget* widget = nullptr;
        const QString caption = FromSystemText(item.caption);
        int height = ToPixelsY(item.cy, base);
        if (item.windowClass == DialogControlClassButton) {
            if ((item.style & BS_TYPEMASK) == BS_AUTOCHECKBOX) {
                auto* checkBox = new QCheckBox(caption, window.get());
                if ((item.style & BS_LEFTTEXT) != 0) {
                    checkBox->setLayoutDirection(Qt::RightToLeft);
                }
                QObject::connect(checkBox, &QCheckBox::clicked, window.get(),
                                 [this, id = item.id] { owner->DispatchCommand(id, BN_CLICKED); });
                widget = checkBox;
            } else {
                auto* button = new QPushButton(caption, window.get());
                button->setDefault((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
                QObject::connect(button, &QPushButton::clicked, window.get(),
                                 [this, id = item.id] { owner->DispatchCommand(id, BN_CLICKED); });
                widget = button;
            }
        } else if (item.windowClass == DialogControlClassComboBox) {
            auto* combo = new PathComboBox(window.get());
            // The template's height includes the dropped list; the field keeps its own.
            const int listHeight = height;
            height = combo->sizeHint().height();
            const int itemHeight = std::max(1, QFontMetrics(font).height());
            combo->setMaxVisibleItems(std::max(1, (listHeight - height) / itemHeight));
            const int id = item.id;
            QObject::connect(combo, &QComboBox::activated, window.get(),
                             [this, id] { owner->DispatchCommand(id, CBN_SELCHANGE); });
            QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, window.get(),
                             [this, id] { owner->DispatchCommand(id, CBN_EDITCHANGE); });
            QObject::connect(combo, &PathComboBox::aboutToDropDown, window.get(),
                             [this, id] { owner->DispatchCommand(id, CBN_DROPDOWN); });
            widget = combo;
        } else {
            auto* list = new QListWidget(window.get());
            if ((item.style & LBS_NOSEL) != 0) {
                list->setSelectionMode(QAbstractItemView::NoSelection);
            }
            list->setHorizontalScrollBarPolicy(
                (item.style & WS_HSCROLL) != 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            list->setVerticalScrollBarPolicy(
                (item.style & WS_VSCROLL) != 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            if ((item.exStyle & WS_EX_STATICEDGE) != 0) {
                list->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
                list->setLineWidth(1);
            }
            widget = list;
        }
        // Children were created in template order, which Qt's tab chain follows.
        const bool tabStop = (item.style & WS_TABSTOP) != 0;
        widget->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
        widget->setGeometry(ToPixelsX(item.x, base), ToPixelsY(item.y, base),
                            ToPixelsX(item.cx, base), height);
        widget->setVisible((item.style & WS_VISIBLE) != 0);
        auto site = std::make_unique<WindowSite>();
        site->widget = widget;
        site->id = item.id;
        site->tabStop = tabStop;
        controls.push_back(std::move(site));
    }

    // A template without a parent is placed in screen coordinates, from the usable area's
    // corner; DS_CENTER puts it in the middle of that area instead. The place is given
    // explicitly either way, so that it holds without a window manager too, where nothing else
    // would place the window.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        if ((dialogTemplate.style & DS_CENTER) != 0) {
            // The client area, not the frame (whose size is not known before it is shown):
            // without a window manager they are one.
            window->setGeometry(available.x() + (available.width() - window->width()) / 2,
                                available.y() + (available.height() - window->height()) / 2,
                                window->width(), window->height());
        } else {
            window->move(available.topLeft() + QPoint(ToPixelsX(dialogTemplate.x, base),
                                                      ToPixelsY(dialogTemplate.y, base)));
        }
    }
}

// With duplicate ids the first control in template order wins; an unknown id gives null.
WindowSite* DialogHost::ControlSite(int id) {
    for (auto& site : controls) {
        if (site->id == id) {
            return site.get();
        }
    }
    return nullptr;
}

CWnd* DialogHost::Item(int id) {
    WindowSite* site = ControlSite(id);
    if (site == nullptr) {
        return nullptr;
    }
    if (site->bound != nullptr) {
        return site->bound;
    }
    // One temporary is kept for each id and reused, so repeated calls return the same pointer
    // until the host is destroyed or a member is bound to the control.
    std::unique_ptr<CWnd>& temporary = temporaries[id];
    if (!temporary) {
        temporary = std::make_unique<CWnd>();
        temporary->Attach(site);
    }
    return temporary.get();
}

void DialogHost::FocusFirstTabStop() {
    for (auto& site : controls) {
        // Uses isHidden because isVisible is false for every control until the window itself is
        // shown.
        if (site->tabStop && site->widget->isEnabled() && !site->widget->isHidden()) {
            site->widget->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

int DialogHost::Run() {
    // The dialog may have ended during initialisation; exec would show it all the same.
    if (ended) {
        return result;
    }
    // A modal dialog is the active window, whether or not a window manager says so; the
    // focus set during initialisation lands only then.
    QTimer::singleShot(0, window.get(), [this] {
        // The zero timer fires from the loop that exec starts, when the window is already shown.
        window->activateWindow();
        DialogShown(window.get());
    });
    window->exec();
    // The value stored by End counts, not the one from exec; a loop that stops without End leaves
    // the initial IDCANCEL.
    return result;
}

void DialogHost::End(int endResult) {
    // Both fields are set before done, which may run connected code before it returns.
    result = endResult;
    ended = true;
    window->QDialog::done(endResult);
}

void DialogHost::Unbind() {
    for (auto& site : controls) {
        if (site->bound != nullptr) {
            site->bound->Attach(nullptr);
            // Clearing the pointer lets Unbind run twice without touching a member that may be
            // gone by then.
            site->bound = nullptr;
        }
    }
    for (auto& temporary : temporaries) {
        temporary.second->Attach(nullptr);
    }
    if (dialogSite.bound != nullptr) {
        dialogSite.bound->Attach(nullptr);
        dialogSite.bound = nullptr;
    }
}

}  // namespace platform::mfc
