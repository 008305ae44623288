// SPDX-License-Identifier: Apache-2.0
// Qt keys to virtual-key codes, and which key presses a window takes.
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>
#include <functional>
#include <set>

#include "platform/user/window_internal.h"

namespace platform {
namespace {

// A window takes the repeats of a key only when it saw the key go down. A key can be held down
// on the X server by another program: a client that pressed it through XTEST for a window that
// closed at once (`xdotool key --window` does that for the focused window) leaves it down, since
// its release goes to the window that is gone. The server then repeats it for whichever window
// has the focus next, so that a viewer started later would read Esc and quit at once.
class KeyPressFilter final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        const QEvent::Type type = event->type();
        // Keys reach a window first, then its widgets: the window's turn is enough.
        auto* window = qobject_cast<QWindow*>(receiver);
        if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || window == nullptr) {
            return false;
        }
        const auto* key = static_cast<const QKeyEvent*>(event);
        const Press press{window, key->nativeScanCode() != 0 ? key->nativeScanCode()
                                                             : static_cast<quint32>(key->key())};
        if (type == QEvent::KeyRelease) {
            if (!key->isAutoRepeat() && down_.erase(press) == 0) {
                lastStrayRelease_ = {press, key->timestamp()};
            }
            return false;
        }
        if (key->isAutoRepeat()) {
            return down_.count(press) == 0;
        }
        // The server repeats a key as a release and a press of one moment; where Qt did not pair
        // them, the press is a repeat all the same.
        if (lastStrayRelease_.press == press && lastStrayRelease_.time == key->timestamp()) {
            return true;
        }
        if (down_.insert(press).second && windows_.insert(window).second) {
            connect(window, &QObject::destroyed, this, [this, window] { Forget(window); });
        }
        return false;
    }

  private:
    struct Press {
        QWindow* window;
        quint32 key;
        bool operator<(const Press& other) const {
            return window != other.window ? std::less<QWindow*>()(window, other.window)
                                          : key < other.key;
        }
        bool operator==(const Press& other) const {
            return window == other.window && key == other.key;
        }
    };
    struct Release {
        Press press{nullptr, 0};
        quint64 time = 0;
    };

    // A new window may come to live at a gone one's address.
    void Forget(QWindow* window) {
        windows_.erase(window);
        for (auto it = down_.begin(); it != down_.end();) {
            it = it->window == window ? down_.erase(it) : std::next(it);
        }
        if (lastStrayRelease_.press.window == window) {
            lastStrayRelease_ = {};
        }
    }

    std::set<Press> down_;
    std::set<QWindow*> windows_;
    Release lastStrayRelease_;
};

}  // namespace

void FollowKeyPresses(QApplication* application) {
    static QPointer<KeyPressFilter> filter;
    if (filter.isNull()) {
        filter = new KeyPressFilter(application);
        application->installEventFilter(filter);
    }
}

WPARAM VirtualKeyOf(const QKeyEvent& event) {
    const int key = event.key();
    const bool keypad = (event.modifiers() & Qt::KeypadModifier) != 0;
    // Qt names a letter by its upper-case code whether Shift is down or not.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return static_cast<WPARAM>('A' + (key - Qt::Key_A));
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return static_cast<WPARAM>((keypad ? VK_NUMPAD0 : '0') + (key - Qt::Key_0));
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        return static_cast<WPARAM>(VK_F1 + (key - Qt::Key_F1));
    }
    switch (key) {
        case Qt::Key_Escape:
            return VK_ESCAPE;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return VK_RETURN;
        case Qt::Key_Space:
            return VK_SPACE;
        case Qt::Key_Backspace:
            return VK_BACK;
        case Qt::Key_PageUp:
            return VK_PRIOR;
        case Qt::Key_PageDown:
            return VK_NEXT;
        case Qt::Key_BracketLeft:
            return VK_OEM_4;
        case Qt::Key_BracketRight:
            return VK_OEM_6;
        // < and > share their keys with the comma and the full stop on most keyboards.
        case Qt::Key_Less:
        case Qt::Key_Comma:
            return VK_OEM_COMMA;
        case Qt::Key_Greater:
        case Qt::Key_Period:
            return VK_OEM_PERIOD;
        case Qt::Key_Home:
            return VK_HOME;
        case Qt::Key_End:
            return VK_END;
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_Down:
            return VK_DOWN;
        // The keypad's plus and minus are keys of their own; the main keyboard's plus shares its
        // key with the equals sign, its minus with the underscore.
        case Qt::Key_Plus:
            return keypad ? VK_ADD : VK_OEM_PLUS;
        case Qt::Key_Minus:
            return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
        case Qt::Key_Equal:
            return VK_OEM_PLUS;
        case Qt::Key_Underscore:
            return VK_OEM_MINUS;
        default:
            return 0;
    }
}

}  // namespace platform
