// Putting the loaded frame on the screen: clear the hidden page, convert and blit, write the
// info line, flip. The window is only the owner of the error boxes. Every failure is told in
// a box and the operation carries on; none of them changes the player's state.
#pragma once

#include "platform/types.h"
#include "render/render_state.h"

// The width of the picture of the open sequences: frameWidth per sequence, side by side.
LONG PictureWidth();
// Converts the plane buffers, in the current view, into `destination`: the picture's own size
// (PictureWidth() x frameHeight), 4 bytes a pixel when
// `fourBytes`, else 3; byte 0 is blue. What PresentFrame blits, and what a saved picture holds.
void ConvertLoadedFrame(BYTE* destination, LONG pitch, BOOL fourBytes);
// Blackens the whole hidden page.
void ClearBackBuffer(HWND window);
// Converts the plane buffers into the frame surface and blits it, scaled by
// player.displayScale and centred, onto the hidden page.
void PresentFrame(HWND window);
// backPage TRUE: the hidden page with loadedFrame; FALSE: the visible page with shownFrame.
void DrawInfoLine(BOOL backPage);
// Makes the hidden page visible: on success shownFrame = loadedFrame and pageToggle flips.
void FlipPages();

// Where PresentFrame puts a picture of sourceWidth x sourceHeight on a back page of
// backWidth x backHeight: the picture at its scale, centred; a picture that does not fit
// strictly inside a dimension is fitted to the width, then to the height, its aspect kept.
// Integer arithmetic truncating toward zero; right and bottom are exclusive. A scale other
// than the five counts as 1x. An empty source gives an empty rectangle.
RECT DestinationRect(DisplayScale scale, LONG sourceWidth, LONG sourceHeight, LONG backWidth,
                     LONG backHeight);
