// SPDX-License-Identifier: Apache-2.0
#include "player/play_pacing.h"

#include <algorithm>

namespace {

// The millisecond clock and the timer both round; a tick this little before its frame's time
// is on time.
constexpr uint64_t kEarlyToleranceMs = 2;

// A ring: only the last kRateWindow frames can be asked for, older times are overwritten.
uint64_t ShownAt(const PlayPacing& pacing, uint64_t frame) {
    return pacing.shownAtMs[frame % PlayPacing::kRateWindow];
}

}  // namespace

PlayPacing StartPacing(uint32_t rate, uint64_t nowMs) {
    PlayPacing pacing;
    pacing.rate = std::max<uint32_t>(rate, 1);
    pacing.anchorMs = nowMs;
    return pacing;
}

// Multiplying before dividing, and counting from the anchor, keeps rounding from adding up: at
// rate 30, frames 1, 2 and 3 fall 33, 66 and 100 ms after it.
uint64_t FrameDueMs(const PlayPacing& pacing, uint64_t frame) {
    return pacing.anchorMs + frame * 1000 / pacing.rate;
}

// Returns the wait until the next frame. At rate 30 with the anchor at 1000, a first tick at 1034
// returns 1066 - 1034 = 32; one at 1070 is late and returns 33, counted from a new anchor.
uint64_t PaceTick(PlayPacing* pacing, uint64_t nowMs) {
    const uint64_t frame = pacing->shownFrames + 1 - pacing->anchorFrame;
    const uint64_t due = FrameDueMs(*pacing, frame);
    const uint64_t following = FrameDueMs(*pacing, frame + 1);
    pacing->shownAtMs[pacing->shownFrames % PlayPacing::kRateWindow] = nowMs;
    ++pacing->shownFrames;
    const bool late = nowMs >= following;
    if (late) {
        pacing->slipped = true;
        pacing->slippedAtMs = nowMs;
    }
    // A tick that comes too early also restarts the schedule, but is not a slip.
    if (late || nowMs + kEarlyToleranceMs < due) {
        pacing->anchorMs = nowMs;
        pacing->anchorFrame = pacing->shownFrames;
        return FrameDueMs(*pacing, 1) - nowMs;
    }
    return following > nowMs ? following - nowMs : 0;
}

bool PeriodIsWhole(const PlayPacing& pacing) {
    return 1000 % pacing.rate == 0;
}

uint32_t ShownRate(const PlayPacing& pacing) {
    const uint64_t frames = std::min<uint64_t>(pacing.shownFrames, PlayPacing::kRateWindow);
    if (frames < 2) {
        return pacing.rate;
    }
    const uint64_t first = ShownAt(pacing, pacing.shownFrames - frames);
    const uint64_t last = ShownAt(pacing, pacing.shownFrames - 1);
    if (last <= first) {
        return pacing.rate;
    }
    const uint64_t elapsed = last - first;
    // Three times span two intervals, and half of elapsed is added to round to nearest: over 70
    // ms, 2035 / 70 = 29.
    return static_cast<uint32_t>(
        std::min<uint64_t>(((frames - 1) * 1000 + elapsed / 2) / elapsed, pacing.rate));
}

// A recent slip alone is not enough; the measured rate must be low as well.
bool FallsBehind(const PlayPacing& pacing, uint64_t nowMs) {
    return pacing.slipped && nowMs - pacing.slippedAtMs < PlayPacing::kBehindMs &&
           ShownRate(pacing) < pacing.rate;
}
