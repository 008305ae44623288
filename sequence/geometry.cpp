#include <cstdint>

#include "sequence/sequence_files.h"

using sequence::player;

void SetGeometry() {
    // A size settled before (the options, the name) wins over the movie type.
    const bool sizeSettled =
        player.slots[0].format.width != 0 && player.slots[0].format.height != 0;
    if (!sizeSettled && player.movieType == MovieCif) {
        player.slots[0].format.width = kCifSize.width;
        player.slots[0].format.height = kCifSize.height;
    } else if (!sizeSettled && player.movieType == MovieQcif) {
        player.slots[0].format.width = kQcifSize.width;
        player.slots[0].format.height = kQcifSize.height;
    }
    const FrameGeometry geometry = GeometryOf(player.slots[0].format);
    // The largest picture (16384 x 16384 at 16 bits) is 805306368 bytes a frame: every size
    // fits the 32-bit fields, and the picture sides their 16 bits.
    player.frameWidth = static_cast<uint16_t>(player.slots[0].format.width);
    player.frameHeight = static_cast<uint16_t>(player.slots[0].format.height);
    player.lumaSize = static_cast<uint32_t>(geometry.lumaSamples);
    player.chromaSize = static_cast<uint32_t>(geometry.chromaSamples);
    player.frameSize = static_cast<uint32_t>(geometry.frameBytes);
    if (player.frameSize == 0) {
        player.frameCount = 0;
        return;
    }
    // In 64 bits: the rounding up must not wrap for a file just under 2^64 bytes either.
    const uint64_t frames =
        player.playSize / player.frameSize + (player.playSize % player.frameSize != 0 ? 1 : 0);
    player.frameCount = frames > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(frames);
}
