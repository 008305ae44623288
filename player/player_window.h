// SPDX-License-Identifier: Apache-2.0
// The player window's message handling: keys, the playback timer, cursor, activation, close.
#pragma once

#include "platform/types.h"

LRESULT PlayerWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// 1 when the play timer (id 1) runs afterwards, 0 when SetTimer failed (box shown).
int StartPlayTimer(HWND window, UINT periodMs);
void StopPlayTimer(HWND window);

// Shows the frame on the screen once more after a change of how it looks, both pages blackened
// once; reads nothing ahead, so a running playback shows it once more and goes on from there.
void RedrawShownFrame(HWND window);

// Shows `text` on the line under the info line, in place of the PSNR line while it lasts, for
// `durationMs` milliseconds (then the line goes back to what it showed before), or until the
// next call when 0; an empty text ends it at once. The shown frame is drawn again so that the
// line appears at once. The expiry is window timer 2; when it cannot be set the text stays until
// the next call.
void ShowSecondLine(HWND window, const char* text, UINT durationMs);
