// SPDX-License-Identifier: Apache-2.0
// The line under the info line: a short message for a while (a saved screenshot, say), or the
// PSNR of the frame pair on the screen. It is drawn with every frame, as the info line is, and
// never changes the info line's own text. It keeps to the second text row whether the info line
// is shown or not. The player decides what it holds and for how long
// (player/player_window.h, ShowSecondLine); this is the drawing.
#pragma once

#include <cstddef>

#include "platform/types.h"

struct IDirectDrawSurface;

// The length of a text row's buffers (render_state.h), the terminating zero included.
constexpr size_t kTextRowLength = 128;

// Writes the line on the hidden page (backPage) for the frame just presented, or on the visible
// one: secondLineMessage when it is not empty; else, while playing at a lower rate than asked
// (shownFramesPerSecond not 0), "playing at 31 of 60 fps", followed by ", " and the PSNR line
// when that is on; else, with psnrLineOn and two sequences, the PSNR line of the loaded planes;
// else nothing; but for a message, led by FormatViewStatus and ", " when that says anything.
// Blanks cover what a longer line drawn on that page before left behind. The text
// (without its indent and blanks) is kept in the page's secondLineText entry.
void DrawSecondLine(BOOL backPage);

// What is shown of the pair, when it is not the plain pair side by side: "A alone", "B alone",
// "wipe: A | B" (player.pairView; "difference" for B in the difference view), then "B +1 frame"
// while sequence 2 is shifted (sequence/frame_offset.h). Empty otherwise, and with one sequence.
// It leads the second line whenever no message stands there.
void FormatViewStatus(char* text, size_t size);

// The PSNR line of the planes loaded now: "PSNR Y 38.21 U 41.05 V 40.87 dB", "inf" for a plane
// that is identical, "identical" when all three are. Gray has luma alone: "PSNR Y 38.21 dB", and
// "identical" when that is. Empty with one sequence.
void FormatPsnrLine(char* text, size_t size);

// Writes `text` as text row `row` (0 is the info line's) of `surface`, white on black, with the
// info line's indent and two trailing blanks; blanks cover what a longer text that this page's
// `drawn` entry holds left behind. `drawn` (kTextRowLength characters) then holds `text`. Nothing
// is drawn when both are empty.
void DrawTextRow(IDirectDrawSurface* surface, int row, char* drawn, const char* text);
