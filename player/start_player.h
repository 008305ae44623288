// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <string>

#include "platform/types.h"

// Creates the full-screen player window, opens the sequences named by entries[1] (and
// entries[2] when count > 2), takes the display and shows frame 1 paused. 1 when the player
// runs; 0 when it does not (the user has been told why, everything is released).
int StartPlayer(HINSTANCE instance, int showCommand, int32_t count, char** entries);

// Why the last StartPlayer that answered 0 did not start the player, for the exit status and
// standard error.
struct StartFailure {
    // The user answered Cancel to the size question: nothing went wrong.
    bool cancelled = false;
    // The text the user was shown, or why no window could be made; empty when there is nothing
    // to add (no display: the platform layer has said so on standard error already).
    std::string reason;
};
extern StartFailure startFailure;
