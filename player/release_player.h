// SPDX-License-Identifier: Apache-2.0
#pragma once

// Gives back the display objects, then the plane buffers and files. Safe to call any number of
// times, in any state of the player.
void ReleasePlayer();
