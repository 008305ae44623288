// SPDX-License-Identifier: Apache-2.0
#include "player/play_pacing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <vector>

namespace {

// The play timer as the message loop runs it: set at the start of a tick for `delay` ms (never
// less than 10), with at most one tick pending, so a tick whose frame takes longer than that
// is followed at once by the next. `lateMs` is how late the system delivers each tick.
struct TimerModel {
    uint64_t workMs = 1;
    uint64_t lateMs = 0;

    // The times at which `frames` frames are shown, from a start at `startMs`.
    std::vector<uint64_t> Run(PlayPacing* pacing, uint64_t startMs, uint32_t rate,
                              uint64_t frames) const {
        std::vector<uint64_t> shown;
        // Playback starts with the timer set for one period, as Space sets it.
        uint64_t tick = startMs + std::max<uint64_t>(1000 / rate, 10) + lateMs;
        for (uint64_t k = 0; k < frames; ++k) {
            const uint64_t delay = PaceTick(pacing, tick);
            shown.push_back(tick);
            const uint64_t fired = tick + std::max<uint64_t>(delay, 10) + lateMs;
            tick = std::max(fired, tick + workMs);
        }
        return shown;
    }
};

struct RateCase {
    uint32_t rate;
    uint64_t lateMs;
};

void PrintTo(const RateCase& c, std::ostream* out) {
    *out << c.rate << "fps" << (c.lateMs != 0 ? "LateTicks" : "");
}

class PacingRateTest : public ::testing::TestWithParam<RateCase> {};

// An hour at the rate: frame k is shown at the start plus k * 1000 / rate ms, to the
// millisecond the timer is late by, from the first frame to the last.
TEST_P(PacingRateTest, FrameKIsShownAtKThousandthsOverTheRateWithNoDrift) {
    const uint32_t rate = GetParam().rate;
    const uint64_t start = 5000;
    PlayPacing pacing = StartPacing(rate, start);
    const uint64_t frames = uint64_t{3600} * rate;
    const std::vector<uint64_t> shown =
        TimerModel{1, GetParam().lateMs}.Run(&pacing, start, rate, frames);
    uint64_t worst = 0;
    for (uint64_t k = 1; k <= frames; ++k) {
        const uint64_t due = start + k * 1000 / rate;
        ASSERT_GE(shown[k - 1], due) << "frame " << k << " came early";
        worst = std::max(worst, shown[k - 1] - due);
    }
    EXPECT_LE(worst, GetParam().lateMs) << "frames drifted from their times";
    // Whole seconds hold exactly `rate` frames: 60 plays at 60.0, not 62.5.
    EXPECT_EQ(shown[rate] - shown[0], 1000u);
    EXPECT_EQ(shown[frames - 1] - start - GetParam().lateMs, 3600u * 1000) << "an hour, exactly";
    EXPECT_FALSE(FallsBehind(pacing, shown.back()));
    EXPECT_EQ(ShownRate(pacing), rate);
}

INSTANTIATE_TEST_SUITE_P(Rates, PacingRateTest,
                         ::testing::Values(RateCase{60, 0}, RateCase{30, 0}, RateCase{24, 0},
                                           RateCase{100, 0}, RateCase{7, 0}, RateCase{60, 1},
                                           RateCase{24, 1}),
                         [](const auto& info) {
                             return std::to_string(info.param.rate) + "fps" +
                                    (info.param.lateMs != 0 ? "LateTicks" : "");
                         });

TEST(Pacing, APlayerTooSlowForTheRateShowsEveryFrameAndSaysTheRateItReaches) {
    PlayPacing pacing = StartPacing(60, 0);
    // 32 ms a frame: 31.25 frames a second.
    const std::vector<uint64_t> shown = TimerModel{32, 0}.Run(&pacing, 0, 60, 200);
    ASSERT_EQ(shown.size(), 200u);
    for (size_t k = 1; k < shown.size(); ++k) {
        EXPECT_EQ(shown[k] - shown[k - 1], 32u) << "frame " << k;
    }
    EXPECT_TRUE(FallsBehind(pacing, shown.back()));
    EXPECT_EQ(ShownRate(pacing), 31u);
}

TEST(Pacing, AMomentOfSlownessIsNotMadeUpByRushingTheFramesAfterIt) {
    PlayPacing pacing = StartPacing(30, 0);
    std::vector<uint64_t> shown;
    std::vector<bool> behind;
    uint64_t tick = 33;
    for (int k = 0; k < 120; ++k) {
        const uint64_t delay = PaceTick(&pacing, tick);
        shown.push_back(tick);
        behind.push_back(FallsBehind(pacing, tick));
        // Frame 10 takes 200 ms; the others 1 ms.
        tick = std::max(tick + std::max<uint64_t>(delay, 10), tick + (k == 10 ? 200 : 1));
    }
    for (size_t k = 12; k < shown.size(); ++k) {
        EXPECT_GE(shown[k] - shown[k - 1], 33u) << "frame " << k << " rushed";
        EXPECT_LE(shown[k] - shown[k - 1], 34u) << "frame " << k;
    }
    EXPECT_FALSE(behind[10]);
    EXPECT_TRUE(behind[11]) << "the late frame says so";
    EXPECT_FALSE(behind.back()) << "it keeps the rate again";
}

// A tick that comes well before its frame's time (in the player: the timer was set again, or a
// test sends ticks at once) shows its frame and takes the schedule up from it.
TEST(Pacing, AnEarlyTickStartsTheScheduleFromItself) {
    PlayPacing pacing = StartPacing(60, 1000);
    EXPECT_EQ(PaceTick(&pacing, 1000), 16u);
    EXPECT_EQ(PaceTick(&pacing, 1016), 17u);
    EXPECT_EQ(PaceTick(&pacing, 1033), 17u);
    EXPECT_EQ(PaceTick(&pacing, 1050), 16u);
    EXPECT_FALSE(FallsBehind(pacing, 1050));
}

TEST(Pacing, WholePeriodsAreLeftToTheTimer) {
    EXPECT_TRUE(PeriodIsWhole(StartPacing(100, 0)));
    EXPECT_TRUE(PeriodIsWhole(StartPacing(25, 0)));
    EXPECT_FALSE(PeriodIsWhole(StartPacing(60, 0)));
    EXPECT_FALSE(PeriodIsWhole(StartPacing(24, 0)));
}

TEST(Pacing, RateZeroCountsAsOne) {
    const PlayPacing pacing = StartPacing(0, 0);
    EXPECT_EQ(FrameDueMs(pacing, 3), 3000u);
}

}  // namespace
