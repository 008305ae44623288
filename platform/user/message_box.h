// SPDX-License-Identifier: Apache-2.0
// Modal message boxes. Each runs its own loop: messages queued for the program's windows wait
// until the box is closed.
#pragma once

#include "platform/types.h"

#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_ICONERROR 0x00000010u
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONWARNING 0x00000030u
#define MB_ICONINFORMATION 0x00000040u

#define IDOK 1
#define IDCANCEL 2
#define IDYES 6
#define IDNO 7

// Shows `text` in a modal box titled `caption`, with the icon and buttons the flags name,
// centred on `owner` when it is a window. Returns the button pressed (IDOK, IDCANCEL, IDYES,
// IDNO); closing the box counts as its cancel button where it has one. Returns 0 when the box
// cannot be shown (no display).
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
