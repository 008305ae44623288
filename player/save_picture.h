// SPDX-License-Identifier: Apache-2.0
// Key S: the picture on the screen, saved as a PNG file.
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"
#include "render/render_state.h"

// The file name of a saved picture: sequence 1's file name without its folder and its last
// extension, the frame and the view: "foreman_f0042_luma.png". Views are "colour", "luma",
// "chroma" and "difference" followed by the intensity ("difference3"); the frame has at least
// four digits. A name left empty becomes "tovelix".
std::string PictureFileName(const char* sequencePath, uint32_t frame, ViewMode view,
                            uint16_t intensityShift);

// Saves shownFrame as it is on the screen (the current view, both sequences side by side) at
// the picture's own size, without the info line, in the current folder, or in
// $XDG_PICTURES_DIR when it cannot be written there; never over a file that is there (the name
// gets "-1", "-2" ... instead, see WritePicturePng). The path goes to standard output and is
// named under the info line for three seconds; a failure is told in a box owned by `window`.
// Playback goes on as after any redraw: the shown frame once more, then the ones after it.
void SaveShownPicture(HWND window);
