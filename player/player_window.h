// The player window's message handling: keys, the playback timer, cursor, activation, close.
#pragma once

#include "platform/types.h"

LRESULT PlayerWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// 1 when the play timer (id 1) runs afterwards, 0 when SetTimer failed (box shown).
int StartPlayTimer(HWND window, UINT periodMs);
void StopPlayTimer(HWND window);
