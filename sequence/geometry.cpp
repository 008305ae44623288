#include <cstdint>

#include "sequence/sequence_files.h"

using sequence::player;

void SetGeometry() {
    if (player.movieType == MovieCif) {
        player.frameWidth = 352;
        player.frameHeight = 288;
    } else if (player.movieType == MovieQcif) {
        player.frameWidth = 176;
        player.frameHeight = 144;
    }
    player.lumaSize = static_cast<uint32_t>(player.frameWidth) * player.frameHeight;
    player.chromaSize = static_cast<uint32_t>(player.frameWidth / 2) * (player.frameHeight / 2);
    player.frameSize = player.lumaSize + 2 * player.chromaSize;
    if (player.frameSize == 0) {
        player.frameCount = 0;
        return;
    }
    // In 64 bits: the rounding up must not wrap for a file just under 2^64 bytes either.
    const uint64_t frames =
        player.playSize / player.frameSize + (player.playSize % player.frameSize != 0 ? 1 : 0);
    player.frameCount = frames > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(frames);
}
