// SPDX-License-Identifier: Apache-2.0
// Putting the loaded frame on the screen: clear the hidden page, convert and blit, write the
// info line, flip. The window is only the owner of the error boxes. Every failure is told in
// a box and the operation carries on; none of them changes the player's state.
#pragma once

#include "platform/types.h"
#include "render/render_state.h"

// The width of the picture of the open sequences: frameWidth per sequence, side by side.
LONG PictureWidth();
// The width of the picture placed on the page: PictureWidth(), or one sequence's width while
// one is shown alone or wiped (player.pairView).
LONG ShownPictureWidth();
// The first column of the frame surface that the placed picture's column 0 is: frameWidth for
// sequence 2 alone and for the wipe (whose sequence 1 part is copied over sequence 2's), else 0.
LONG ShownSurfaceColumn();
// Converts the plane buffers, in the current view, into `destination`: the picture's own size
// (PictureWidth() x frameHeight), 4 bytes a pixel when
// `fourBytes`, else 3; byte 0 is blue. What PresentFrame blits, and what a saved picture holds.
void ConvertLoadedFrame(BYTE* destination, LONG pitch, BOOL fourBytes);
// The sizes the picture is placed with: the picture's and the hidden page's (0 x 0 when the
// page will not tell its size).
PlacementSizes CurrentPlacementSizes();
// Where the picture lies on the hidden page now.
PictureOnPage PlacementOnPage();
// Blackens the whole hidden page.
void ClearBackBuffer(HWND window);
// Converts the plane buffers into the frame surface and blits the part of it that reaches the
// hidden page there, placed by player.displayScale and player.placement (PlacementOnPage). Of
// a picture shown smaller than its size or only partly, only the samples that reach the page
// are converted (render/shown_samples.h).
void PresentFrame(HWND window);
// The same page as PresentFrame, from the conversion of the whole frame, all scaling left to the
// blit: the plain road that PresentFrame's must match byte for byte.
void PresentFrameWhole(HWND window);
// backPage TRUE: the hidden page with loadedFrame; FALSE: the visible page with shownFrame.
void DrawInfoLine(BOOL backPage);
// Makes the hidden page visible: on success shownFrame = loadedFrame and pageToggle flips.
void FlipPages();
