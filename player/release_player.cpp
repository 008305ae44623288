// SPDX-License-Identifier: Apache-2.0
#include "player/release_player.h"

#include "platform/display/ddraw.h"
#include "player/player_state.h"
#include "sequence/sequence_files.h"

void ReleasePlayer() {
    // A surface never exists without the display object that made it.
    if (player.directDraw != nullptr) {
        if (player.frameSurface2 != nullptr) {
            player.frameSurface2->Release();
            player.frameSurface2 = nullptr;
        }
        if (player.frameSurface != nullptr) {
            player.frameSurface->Release();
            player.frameSurface = nullptr;
        }
        if (player.primarySurface != nullptr) {
            player.primarySurface->Release();
            player.primarySurface = nullptr;
        }
        // The hidden page went with the primary surface; its field must not outlive it.
        player.backSurface = nullptr;
        // Ends exclusive mode: the desktop's own mode comes back.
        player.directDraw->Release();
        player.directDraw = nullptr;
    }
    ReleaseSequences();
}
