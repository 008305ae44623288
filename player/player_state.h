// The one record of the player, shared by every operation of the viewer. Operations take no
// state argument: they read and write the fields of `player`. The record is made of the parts
// each layer works on (sequence/sequence_state.h, render/render_state.h) and the player's own
// playback state; the layers below see it through their part.
#pragma once

#include "platform/types.h"
#include "render/render_state.h"

struct PlayerState : RenderState {
    // Playback.
    uint32_t timerPeriod = 0;
    BOOL periodChangePending = FALSE;
    BOOL appActive = FALSE;
};

extern PlayerState player;
