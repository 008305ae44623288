// SPDX-License-Identifier: Apache-2.0
// The part of the player's record that the conversion and the presentation read and write:
// the view settings, what the info line shows, the pages and the display objects. It holds the
// sequence part below it; the record itself is player/player_state.h.
#pragma once

#include "platform/types.h"
#include "render/placement.h"
#include "sequence/sequence_state.h"

struct IDirectDraw;
struct IDirectDrawSurface;
struct IDirectDrawSurface2;

// A fixed underlying type, so that any 32-bit value (not only the four views) can be held and
// the conversion can ignore the ones it does not know.
enum ViewMode : int32_t {
    ModeLumaDifference = 0,
    ModeNormal = 1,
    ModeLuma = 2,
    ModeChroma = 3,
};

// How two sequences are shown: side by side (as always), one alone in the place of the pair
// (keys A and B), or one picture with sequence 1 left of a line and sequence 2 right of it
// (key W). Each alone and the wipe fill the picture area as one sequence does.
enum PairView : int32_t {
    PairSideBySide = 0,
    PairFirstAlone = 1,
    PairSecondAlone = 2,
    PairWipe = 3,
};

struct RenderState : SequenceState {
    // View settings.
    ViewMode viewMode = ModeLumaDifference;
    uint16_t intensityShift = 0;
    DisplayScale displayScale = ScaleUnset;
    // The zoom and pan the wheel, the zoom keys and the pan keys and drags left
    // (render/placement.h); a scale key starts it again from its own size, centred.
    Placement placement;
    // The scale keys give the rectangles they always gave, F1 to F4 fitted like F5 when too
    // large: for a size that the .cif or .qcif extension or the CIF/QCIF question settled, shown
    // in the usual modes. Otherwise F1 to F4 are true zooms on a page of the screen's size.
    BOOL fittedScaleKeys = TRUE;
    BOOL infoLineOn = FALSE;
    // With two sequences; side by side with one. The wipe's line at page column wipeX (the
    // page's middle while it is negative); wipeColumn is the first column of the picture that
    // shows sequence 2, as the frame presented last placed it.
    PairView pairView = PairSideBySide;
    LONG wipeX = -1;
    LONG wipeColumn = 0;

    // Playback, as far as the info line and the line under it show it; the player keeps it.
    uint32_t framesPerSecond = 10;
    BOOL timerRunning = FALSE;
    // While playback falls behind its rate, the rate the frames are shown at; 0 otherwise.
    uint32_t shownFramesPerSecond = 0;

    // Pages.
    uint8_t pageToggle = 0;
    char infoText[2][128] = {};

    // The line under the info line (render/second_line.h): a message while one is set, else the
    // loaded pair's PSNR when psnrLineOn; per page, like infoText, the text drawn there last.
    char secondLineMessage[128] = {};
    BOOL psnrLineOn = FALSE;
    char secondLineText[2][128] = {};

    // The inspector line under them (render/inspector_line.h): shown while inspectorLineOn, for
    // the sample at inspectedPoint (page pixels; the page's centre when x is negative); per page,
    // the text drawn there last.
    BOOL inspectorLineOn = FALSE;
    POINT inspectedPoint{-1, -1};
    char inspectorText[2][128] = {};

    // Display.
    BOOL use32Bpp = FALSE;
    IDirectDraw* directDraw = nullptr;
    IDirectDrawSurface* primarySurface = nullptr;
    IDirectDrawSurface* backSurface = nullptr;
    IDirectDrawSurface* frameSurface = nullptr;
    IDirectDrawSurface2* frameSurface2 = nullptr;
    // When the frame converted last into frameSurface was only its samples that reach the page:
    // the part of the surface they fill and the page rectangle that part is blitted onto; empty
    // while the surface holds the whole picture.
    RECT frameSurfacePart{0, 0, 0, 0};
    RECT frameSurfaceDestination{0, 0, 0, 0};
};

namespace render {

// The one record, as the conversion and the presentation see it (`using render::player;`).
extern RenderState& player;

}  // namespace render
