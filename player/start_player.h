#pragma once

#include "platform/types.h"

// Creates the full-screen player window, opens the sequences named by entries[1] (and
// entries[2] when count > 2), takes the display and shows frame 1 paused. 1 when the player
// runs; 0 when it does not (the user has been told why, everything is released).
int StartPlayer(HINSTANCE instance, int showCommand, int32_t count, char** entries);
