// SPDX-License-Identifier: Apache-2.0
#include "player/player_state.h"

PlayerState player;

// Bound to a static object: constant initialisation, ready before any constructor runs.
SequenceState& sequence::player = ::player;
RenderState& render::player = ::player;
