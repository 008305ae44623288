// SPDX-License-Identifier: Apache-2.0
// A dialog template: the dialog's caption, frame, font and controls, in dialog units, as the
// resources hold it. The dialog layer reads it to build the window; nothing else does.
#pragma once

#include <cstddef>

#include "platform/types.h"
#include "platform/user/window.h"

#define DS_SETFONT 0x40u
#define DS_MODALFRAME 0x80u
#define DS_CENTER 0x800u

#define BS_PUSHBUTTON 0x0u
#define BS_DEFPUSHBUTTON 0x1u
#define BS_AUTOCHECKBOX 0x3u
#define BS_LEFTTEXT 0x20u
#define BS_TYPEMASK 0xFu

#define CBS_DROPDOWN 0x2u
#define CBS_AUTOHSCROLL 0x40u

#define LBS_NOINTEGRALHEIGHT 0x100u
#define LBS_NOSEL 0x4000u

// The window class of a control, as the platform's predefined classes name them.
enum DialogControlClass {
    DialogControlClassButton,
    DialogControlClassComboBox,
    DialogControlClassListBox,
};

struct DialogItemTemplate {
    DialogControlClass windowClass;
    int id;
    LPCSTR caption;  // "" for none
    short x;
    short y;
    short cx;
    short cy;
    DWORD style;
    DWORD exStyle;
};

struct DialogTemplate {
    LPCSTR caption;
    short x;
    short y;
    short cx;
    short cy;
    DWORD style;
    LPCSTR fontName;
    WORD pointSize;
    const DialogItemTemplate* items;  // template order, which is also the tab order
    size_t itemCount;
};
