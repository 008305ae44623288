// SPDX-License-Identifier: Apache-2.0
// When the frames of a playback fall due, and the rate they are shown at: plain arithmetic on
// a millisecond clock that the caller reads and passes in.
//
// Frame k after the anchor falls due at anchorMs + k * 1000 / rate ms, worked out from k each
// time, so that 60 frames a second play at 60.0 and 30 at 30.0 with no drift: a period cut to
// whole milliseconds (16 ms for 60) would play at 62.5. The play timer is set afresh at every
// tick with the time left until the next frame falls due, unless its period is whole.
//
// A player that cannot keep the rate still shows every frame, one per tick: ticks then come
// back to back. A frame that comes a whole frame's time late or more takes the schedule up
// again from itself, so that a moment of slowness is never made up by rushing the frames after
// it.
#pragma once

#include <cstdint>

struct PlayPacing {
    static constexpr int kRateWindow = 32;
    // How long after a frame that came a frame's time late the player counts as behind.
    static constexpr uint64_t kBehindMs = 1000;

    uint32_t rate = 1;         // frames a second, 1..100
    uint64_t anchorMs = 0;     // when the frame `anchorFrame` fell due
    uint64_t anchorFrame = 0;  // frames shown since the start, at the anchor
    uint64_t shownFrames = 0;  // frames shown since the start
    bool slipped = false;      // a frame came a whole frame's time late or more...
    uint64_t slippedAtMs = 0;  // ...at this time, the last one that did
    // When the last frames were shown, for the rate they were shown at.
    uint64_t shownAtMs[kRateWindow] = {};
};

// A playback at `rate` frames a second (0 counts as 1) from `nowMs`: the first frame falls due
// one frame's time later.
PlayPacing StartPacing(uint32_t rate, uint64_t nowMs);

// When the frame `frame` frames after the anchor falls due.
uint64_t FrameDueMs(const PlayPacing& pacing, uint64_t frame);

// A tick at `nowMs` shows the next frame: counts it and returns the milliseconds from `nowMs`
// until the frame after it falls due (0 when that time has come already). A frame shown a whole
// frame's time late or more, or more than a moment before its time (the timer was set again
// meanwhile), takes the schedule up again from itself.
uint64_t PaceTick(PlayPacing* pacing, uint64_t nowMs);

// Whether a frame's time is a whole number of milliseconds (10 ms at 100, 40 at 25): the timer's
// own period then keeps the times, and setting it afresh would only lose the fraction of a
// millisecond each tick comes late by, since no timer runs shorter than 10 ms.
bool PeriodIsWhole(const PlayPacing& pacing);

// The rate the last frames (up to kRateWindow) were shown at, rounded to whole frames a second
// and at most the asked rate; the asked rate until two frames were shown.
uint32_t ShownRate(const PlayPacing& pacing);

// A frame came a whole frame's time late or more within the last kBehindMs before `nowMs`, and
// the last frames were shown at a lower whole rate than asked.
bool FallsBehind(const PlayPacing& pacing, uint64_t nowMs);
