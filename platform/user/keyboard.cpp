// Qt keys to virtual-key codes.
#include <QKeyEvent>

#include "platform/user/window_internal.h"

namespace platform {

WPARAM VirtualKeyOf(const QKeyEvent& event) {
    const int key = event.key();
    const bool keypad = (event.modifiers() & Qt::KeypadModifier) != 0;
    // Qt names a letter by its upper-case code whether Shift is down or not.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return static_cast<WPARAM>('A' + (key - Qt::Key_A));
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9 && !keypad) {
        return static_cast<WPARAM>('0' + (key - Qt::Key_0));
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
