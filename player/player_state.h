// SPDX-License-Identifier: Apache-2.0
// The one record of the player, shared by every operation of the viewer. Operations take no
// state argument: they read and write the fields of `player`. The record is made of the parts
// each layer works on (sequence/sequence_state.h, render/render_state.h) and the player's own
// playback state; the layers below see it through their part.
#pragma once

#include "platform/types.h"
#include "player/frame_jump.h"
#include "player/play_pacing.h"
#include "render/render_state.h"

struct PlayerState : RenderState {
    // Playback.
    uint32_t timerPeriod = 0;
    BOOL periodChangePending = FALSE;
    BOOL appActive = FALSE;

    // The mouse (player/view_input.h): a drag under way, from where (screen pixels) and the
    // placement it started from; where the pointer was last seen.
    BOOL dragging = FALSE;
    POINT dragStart{0, 0};
    Placement dragStartPlacement;
    POINT pointer{-1, -1};
    BOOL pointerShown = FALSE;
    // Wheel turn short of a whole notch, kept for the next turn.
    int wheelRemainder = 0;
    // When the frames of the running playback fall due (player/play_pacing.h).
    PlayPacing pacing;
    // A frame number being typed after G (player/frame_jump.h).
    FrameEntry frameEntry;
};

extern PlayerState player;
