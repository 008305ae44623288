// Putting the loaded frame on the screen: clear the hidden page, convert and blit, write the
// info line, flip. The window is only the owner of the error boxes.
#pragma once

#include "platform/types.h"

void ClearBackBuffer(HWND window);
void PresentFrame(HWND window);
// backPage TRUE: the hidden page with loadedFrame; FALSE: the visible page with shownFrame.
void DrawInfoLine(BOOL backPage);
void FlipPages();
