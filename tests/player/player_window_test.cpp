// SPDX-License-Identifier: Apache-2.0
#include "player/player_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "compare/run_compare.h"
#include "platform/display/ddraw.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/file_seam.h"
#include "platform/testing/message_box_seam.h"
#include "platform/testing/window_seam.h"
#include "platform/user/message_box.h"
#include "platform/user/window.h"
#include "player/player_state.h"
#include "render/loaded_frame.h"
#include "render/placement.h"
#include "render/present.h"
#include "render/sample_values.h"
#include "tests/player/start_player_fixture.h"

namespace {

using player_testing::PlayerFixture;

// Drives the player window with keys, mouse and timer messages, then reads the global player
// state, the visible page and the timers kept by the test platform. Playback moves on when a test
// sends a tick, so the tests fix the order of keys and frames exactly. Three frame numbers tell
// most of the story: the one on the screen, the one in the plane buffers and the one due next.
// Showing a frame in a step or a tick reads the following one ahead, while a redraw leaves the
// shown frame in the buffers. Timer 1 plays, timer 2 ends a message under the info line, and timer
// 3 hides the pointer.
constexpr int frames = 5;

// One sequence of five frames. A test starts stopped on frame 1 at 10 frames a second, with frame
// 2 already read ahead.
class PlayerWindowTest : public PlayerFixture {
  protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        StartRunning(frames);
    }

    void Press(WPARAM key, int times) {
        for (int i = 0; i < times; ++i) {
            Key(key);
        }
    }

    // The period the timer really runs with, 0 when it is not set. It can differ from
    // player.timerPeriod, which a rate key changes before the timer is set again.
    UINT PlayTimerPeriod() const { return platform::testing::TimerPeriod(window, 1); }

    // The player keeps one text for each of its two pages, and pageToggle picks the visible
    // page's. After a flip the same call reads the other text.
    std::string VisibleInfoText() const { return player.infoText[player.pageToggle]; }
};

// Everything a key or a tick may move.
auto Snapshot() {
    // make_tuple copies the values, so a snapshot does not follow the player afterwards. The frame
    // offset, the pair view and the PSNR switch are not in it; tests that depend on them check
    // them separately.
    return std::make_tuple(player.nextFrame, player.loadedFrame, player.shownFrame,
                           player.framesPerSecond, player.timerPeriod, player.periodChangePending,
                           player.timerRunning, player.pageToggle, player.viewMode,
                           player.intensityShift, player.displayScale, player.infoLineOn);
}

// With a single frame the first, the last and the one read ahead are the same, which is the edge
// case of wrapping round.
class OneFramePlayerTest : public PlayerFixture {
  protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        StartRunning(1);
    }
};

// Two sequences whose luma differs by 3 everywhere.
class PlayerPairTest : public PlayerFixture {
  protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // The second argument adds sequence 2 and the third is its luma difference from sequence
        // 1.
        StartRunning(frames, true, 3);
    }
};

// Space only sets the timer, for 1000 / 10 = 100 ms; the picture changes at the first tick. That
// tick shows frame 2 from the buffers and then reads frame 3 into them.
TEST_F(PlayerWindowTest, SpacePlaysFromFrameTwoAtTheRatesPeriodAndStopsAgain) {
    Key(VK_SPACE);
    EXPECT_TRUE(player.timerRunning);
    EXPECT_EQ(player.timerPeriod, 100u);
    EXPECT_EQ(PlayTimerPeriod(), 100u);
    EXPECT_EQ(VisibleFrame(), 1) << "Space itself shows nothing new";
    EXPECT_NE(VisibleInfoText().find("(playing)"), std::string::npos) << VisibleInfoText();

    Tick();
    EXPECT_EQ(VisibleFrame(), 2);
    EXPECT_EQ(player.loadedFrame, 3u);

    Key(VK_SPACE);
    EXPECT_FALSE(player.timerRunning);
    EXPECT_EQ(PlayTimerPeriod(), 0u);
    EXPECT_NE(VisibleInfoText().find("(stopped)"), std::string::npos) << VisibleInfoText();
}

// Frame 1 is on the screen from the start, so five frames take four ticks. The tick that shows the
// last frame ends the timer itself, and the read-ahead wraps to frame 1, from which the next Space
// plays again.
TEST_F(PlayerWindowTest, PlayingToTheEndStopsOnTheLastFrameWithFrameOneReadAhead) {
    Key(VK_SPACE);
    for (int tick = 2; tick <= frames; ++tick) {
        ASSERT_TRUE(player.timerRunning) << "stopped before frame " << tick;
        Tick();
        EXPECT_EQ(VisibleFrame(), tick);
    }
    EXPECT_FALSE(player.timerRunning);
    EXPECT_EQ(PlayTimerPeriod(), 0u);
    EXPECT_EQ(player.shownFrame, static_cast<uint32_t>(frames));
    EXPECT_EQ(player.loadedFrame, 1u);
    EXPECT_EQ(player.nextFrame, 1u);
    // The line on the screen shows the last frame and the stopped player, not the state it was
    // drawn in before the timer stopped.
    EXPECT_NE(VisibleInfoText().find("Frame #   5 of    5, 10 fps (stopped)"), std::string::npos)
        << VisibleInfoText();

    Key(VK_SPACE);
    Tick();
    EXPECT_EQ(VisibleFrame(), 1);
}

struct StepCase {
    const char* name;
    std::vector<WPARAM> before;  // keys that bring the player to its starting frame
    WPARAM key;
    int shown;      // the frame the key shows
    int readAhead;  // the frame in the plane buffers afterwards
    long reads;     // file reads the key makes: three a frame, none for the frame read ahead
};

void PrintTo(const StepCase& c, std::ostream* out) {
    *out << c.name;
}

class PlayerStepTest : public PlayerWindowTest, public ::testing::WithParamInterface<StepCase> {};

// Right finds its frame in the buffers and reads only the one after it: three reads. Left, Home
// and End find another frame there, so they read their own and the next: six. On frame 5 the next
// one is frame 1, so Right wraps with three reads as well.
TEST_P(PlayerStepTest, ShowsItsFrameReadsTheNextAheadAndStopsPlayback) {
    for (WPARAM key : GetParam().before) {
        Key(key);
    }
    // Space comes after the keys that choose the starting frame, because a step key stops playback
    // and the test needs it running.
    Key(VK_SPACE);
    ASSERT_TRUE(player.timerRunning);

    // The counter already holds the reads of the start and of the earlier keys, so only the
    // difference belongs to this key.
    const long readsBefore = platform::testing::FileReadCalls();
    Key(GetParam().key);
    EXPECT_EQ(platform::testing::FileReadCalls() - readsBefore, GetParam().reads);
    EXPECT_EQ(VisibleFrame(), GetParam().shown);
    EXPECT_EQ(player.shownFrame, static_cast<uint32_t>(GetParam().shown));
    EXPECT_EQ(player.loadedFrame, static_cast<uint32_t>(GetParam().readAhead));
    EXPECT_FALSE(player.timerRunning);
    EXPECT_EQ(PlayTimerPeriod(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PlayerStepTest,
    ::testing::Values(StepCase{"RightFromTheFirst", {}, VK_RIGHT, 2, 3, 3},
                      StepCase{"RightOnTheLastWraps", {VK_END}, VK_RIGHT, 1, 2, 3},
                      StepCase{"LeftOnTheFirstWraps", {}, VK_LEFT, frames, 1, 6},
                      StepCase{"LeftFromTheThird", {VK_RIGHT, VK_RIGHT}, VK_LEFT, 2, 3, 6},
                      StepCase{"Home", {VK_RIGHT, VK_RIGHT}, VK_HOME, 1, 2, 6},
                      StepCase{"End", {}, VK_END, frames, 1, 6}),
    [](const auto& info) { return std::string(info.param.name); });

// The frame after the only one is itself, so loadedFrame stays 1 whatever is pressed. The first
// tick already shows the last frame and therefore ends playback.
TEST_F(OneFramePlayerTest, HomeAndPlayingShowTheOnlyFrameAndReadItAgain) {
    EXPECT_EQ(player.loadedFrame, 1u);
    Key(VK_HOME);
    EXPECT_EQ(VisibleFrame(), 1);
    EXPECT_EQ(player.loadedFrame, 1u);
    Key(VK_SPACE);
    Tick();
    EXPECT_EQ(VisibleFrame(), 1);
    EXPECT_FALSE(player.timerRunning) << "one tick ends a one-frame playback";
}

// The period is 1000 / rate cut to whole milliseconds: rate 3 gives 333 and rate 7 gives 142. The
// presses count from the starting rate of 10, so 90 presses of Up reach 100 and further ones
// change nothing.
struct RateCase {
    const char* name;
    WPARAM key;
    int presses;
    uint32_t rate;
    uint32_t period;
};

void PrintTo(const RateCase& c, std::ostream* out) {
    *out << c.name;
}

class PlayerRateTest : public PlayerWindowTest, public ::testing::WithParamInterface<RateCase> {};

// A rate key changes the player's rate and period at once but only marks the timer's change as
// pending. The next tick sets the timer with the new period and clears the mark.
TEST_P(PlayerRateTest, RateKeysSetTheRateAndThePeriodFromTheNextTick) {
    Key(VK_SPACE);
    Press(GetParam().key, GetParam().presses);
    EXPECT_EQ(player.framesPerSecond, GetParam().rate);
    EXPECT_EQ(player.timerPeriod, GetParam().period);
    EXPECT_TRUE(player.periodChangePending);
    EXPECT_EQ(PlayTimerPeriod(), 100u) << "the running period lasts until the next tick";
    // The leading space pins the whole number: " 3 fps" is not found in "13 fps".
    const std::string rate = " " + std::to_string(GetParam().rate) + " fps (playing)";
    EXPECT_NE(VisibleInfoText().find(rate), std::string::npos) << VisibleInfoText();

    Tick();
    EXPECT_FALSE(player.periodChangePending);
    EXPECT_TRUE(player.timerRunning);
    EXPECT_EQ(PlayTimerPeriod(), GetParam().period);
}

INSTANTIATE_TEST_SUITE_P(Keys, PlayerRateTest,
                         ::testing::Values(RateCase{"DownToThree", VK_DOWN, 7, 3, 333},
                                           RateCase{"DownToSeven", VK_DOWN, 3, 7, 142},
                                           RateCase{"UpToHundred", VK_UP, 90, 100, 10},
                                           RateCase{"UpStaysAtHundred", VK_UP, 95, 100, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

// Nine presses go down to rate 1 and a period of 1000 ms. The tenth reaches 0, for which 1000 /
// rate has no value, so the period is left alone and the timer ends.
TEST_F(PlayerWindowTest, DownToZeroWhilePlayingStopsAndSpaceThenStartsNothing) {
    Key(VK_SPACE);
    Press(VK_DOWN, 10);
    EXPECT_EQ(player.framesPerSecond, 0u);
    EXPECT_FALSE(player.timerRunning);
    EXPECT_EQ(PlayTimerPeriod(), 0u);
    EXPECT_EQ(player.timerPeriod, 1000u) << "rate 0 keeps the last period";
    EXPECT_NE(VisibleInfoText().find(" 0 fps (stopped)"), std::string::npos) << VisibleInfoText();

    // The rate is unsigned: one more step down must stay at 0 and not wrap to a huge rate. Space
    // has no period to start a timer with at this rate.
    Key(VK_DOWN);
    EXPECT_EQ(player.framesPerSecond, 0u);
    Key(VK_SPACE);
    EXPECT_FALSE(player.timerRunning);
    EXPECT_EQ(PlayTimerPeriod(), 0u);
}

// Up from rate 0 starts playback without Space. From any other rate a stopped player stays
// stopped, as the next test shows for 10.
TEST_F(PlayerWindowTest, UpFromZeroStartsPlaybackAtOneFramePerSecond) {
    Press(VK_DOWN, 10);
    ASSERT_FALSE(player.timerRunning);
    Key(VK_UP);
    EXPECT_EQ(player.framesPerSecond, 1u);
    EXPECT_TRUE(player.timerRunning);
    EXPECT_EQ(PlayTimerPeriod(), 1000u);
    EXPECT_NE(VisibleInfoText().find(" 1 fps (playing)"), std::string::npos) << VisibleInfoText();
}

// Rate 11 gives 1000 / 11 = 90 ms. Space already sets the timer with the new period but leaves the
// pending mark, which the first tick then clears without changing the period.
TEST_F(PlayerWindowTest, ARateChangeWhileStoppedWaitsForTheFirstTickAfterPlaybackRestarts) {
    Key(VK_UP);
    EXPECT_TRUE(player.periodChangePending);
    EXPECT_FALSE(player.timerRunning);
    Key(VK_SPACE);
    EXPECT_EQ(PlayTimerPeriod(), 90u);
    EXPECT_TRUE(player.periodChangePending);
    Tick();
    EXPECT_FALSE(player.periodChangePending);
    EXPECT_EQ(PlayTimerPeriod(), 90u);
}

TEST_F(PlayerWindowTest, AFailedTimerRestartStopsPlaybackAfterItsMessage) {
    Key(VK_SPACE);
    // Leaves a period change pending, which is what makes the coming tick set the timer again.
    Key(VK_UP);
    // Armed after Space has set its own timer, so that the failure meets the restart inside the
    // tick. The answer below must also be queued first, because the message box opens during the
    // tick.
    platform::testing::FailSetTimer(1);
    platform::testing::QueueMessageBoxAnswer(IDOK);
    Tick();
    const auto& boxes = platform::testing::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "SetTimer() failed!");
    EXPECT_EQ(boxes[0].caption, "Windows Tovelix");
    EXPECT_EQ(boxes[0].flags, MB_ICONERROR | MB_OK);
    EXPECT_EQ(boxes[0].owner, window);
    EXPECT_FALSE(player.timerRunning);
    EXPECT_EQ(PlayTimerPeriod(), 0u);
    EXPECT_EQ(VisibleFrame(), 2) << "the tick still shows its frame";
}

TEST_F(PlayerWindowTest, TicksOfAnInactiveApplicationChangeNothing) {
    Key(VK_SPACE);
    // Leaves a period change pending, so the snapshot also proves that an inactive tick does not
    // apply the new period.
    Key(VK_UP);
    Send(WM_ACTIVATEAPP, FALSE);
    const auto before = Snapshot();
    Tick();
    Tick();
    EXPECT_EQ(VisibleFrame(), 1);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(player.periodChangePending);
    EXPECT_TRUE(player.timerRunning) << "the timer goes on running";

    Send(WM_ACTIVATEAPP, TRUE);
    Tick();
    EXPECT_EQ(VisibleFrame(), 2) << "playback resumes where it was";
}

// The keys that change how the frame looks redraw it: both pages are cleared, the shown frame
// goes on the screen again, and no frame is read ahead.
void ExpectRedrawn(uint32_t shownBefore, uint8_t toggleBefore) {
    // Both arguments must be taken before the key. The three equal frame numbers mean that the
    // buffers hold the shown frame and no longer the one after it, which is why the next tick of a
    // playback shows it once more.
    EXPECT_NE(player.pageToggle, toggleBefore) << "no flip";
    EXPECT_EQ(player.shownFrame, shownBefore);
    EXPECT_EQ(player.loadedFrame, shownBefore);
    EXPECT_EQ(player.nextFrame, shownBefore);
}

TEST_F(PlayerWindowTest, KeypadPlusStopsAtSevenAndMinusAtZeroButBothStillRedraw) {
    player.intensityShift = 7;
    // Read after the shift is written straight into the state, since that write flips no page; the
    // flip to be checked is the key's own.
    uint8_t toggle = player.pageToggle;
    Key(VK_ADD);
    EXPECT_EQ(player.intensityShift, 7);
    ExpectRedrawn(1, toggle);

    Press(VK_SUBTRACT, 7);
    EXPECT_EQ(player.intensityShift, 0);
    toggle = player.pageToggle;
    Key(VK_SUBTRACT);
    EXPECT_EQ(player.intensityShift, 0);
    ExpectRedrawn(1, toggle);

    // A larger stored value is not raised, and falls by one.
    player.intensityShift = 9;
    Key(VK_ADD);
    EXPECT_EQ(player.intensityShift, 9);
    Key(VK_SUBTRACT);
    EXPECT_EQ(player.intensityShift, 8);
}

TEST_F(PlayerWindowTest, F6CyclesTheFourViewsAndF1ToF5SetTheScaleEachRedrawing) {
    struct Step {
        WPARAM key;
        ViewMode view;
        DisplayScale scale;
    };
    // The rows run in order on one player, so a row's view and scale are the sum of the keys
    // before it. Four presses of F6 come back to the normal view, and F1 at the end returns to 1x.
    const std::vector<Step> steps{
        {VK_F6, ModeLuma, Scale1x},           {VK_F6, ModeChroma, Scale1x},
        {VK_F6, ModeLumaDifference, Scale1x}, {VK_F6, ModeNormal, Scale1x},
        {VK_F2, ModeNormal, Scale2x},         {VK_F3, ModeNormal, Scale3x},
        {VK_F4, ModeNormal, Scale4x},         {VK_F5, ModeNormal, ScaleFit},
        {VK_F1, ModeNormal, Scale1x}};
    for (const Step& step : steps) {
        const uint8_t toggle = player.pageToggle;
        Key(step.key);
        EXPECT_EQ(player.viewMode, step.view) << step.key;
        EXPECT_EQ(player.displayScale, step.scale) << step.key;
        ExpectRedrawn(1, toggle);
    }
    EXPECT_EQ(VisibleFrame(), 1);
}

// Frame 3 was read ahead when F6 came, and the redraw put frame 2 back in its place. One tick is
// therefore spent on frame 2 again before frame 3 follows; the timer itself is not touched.
TEST_F(PlayerWindowTest, ARedrawWhilePlayingShowsTheSameFrameOnceMoreAtTheNextTick) {
    Key(VK_SPACE);
    Tick();
    ASSERT_EQ(VisibleFrame(), 2);
    Key(VK_F6);
    EXPECT_TRUE(player.timerRunning);
    Tick();
    EXPECT_EQ(VisibleFrame(), 2);
    Tick();
    EXPECT_EQ(VisibleFrame(), 3);
}

TEST_F(PlayerWindowTest, TTakesTheInfoLineOffBothPagesAndBringsItBack) {
    // Both pages carry an info line once a second frame has been shown.
    Key(VK_RIGHT);
    ASSERT_TRUE(InfoLineVisible());
    // The checks right after T see only the page now visible. The Right that follows flips to the
    // other page, where an old line would still stand if T had cleared just one.
    Key('T');
    EXPECT_FALSE(player.infoLineOn);
    EXPECT_FALSE(InfoLineVisible());
    EXPECT_EQ(VisibleFrame(), 2);
    Key(VK_RIGHT);
    EXPECT_FALSE(InfoLineVisible()) << "the other page kept its old line";
    EXPECT_EQ(VisibleFrame(), 3);
    Key('T');
    EXPECT_TRUE(InfoLineVisible());
}

// The intensity shifts the difference left: 3 at first, 3 << 1 = 6 after one press, 3 << 7 = 384
// held to 255 after seven, and 3 << 6 = 192 after one step back.
TEST_F(PlayerPairTest, TheDifferenceViewFollowsTheIntensity) {
    for (int press = 0; press < 3; ++press) {
        Key(VK_F6);
    }
    ASSERT_EQ(player.viewMode, ModeLumaDifference);
    // Fetches the visible page anew at each call, because the keys flip it. The pair is 704 wide
    // and starts at column 48 of the 800 wide page, so its right half covers columns 400 to 751
    // and 576 is the middle of it.
    const auto rightGrey = [] {
        const platform::testing::Pixels page = platform::testing::VisiblePage();
        return player_testing::Grey(page, 576, page.height / 2);
    };
    EXPECT_EQ(rightGrey(), 3);
    Key(VK_ADD);
    EXPECT_EQ(rightGrey(), 6);
    for (int press = 0; press < 6; ++press) {
        Key(VK_ADD);
    }
    EXPECT_EQ(rightGrey(), 255) << "3 shifted by 7 is clamped";
    Key(VK_SUBTRACT);
    EXPECT_EQ(rightGrey(), 192);
}

// The line under the info line on the visible page: its text as kept for that page, and whether
// white text stands in its row.
std::string VisibleSecondLine() {
    return player.secondLineText[player.pageToggle];
}

// Measures one blank in the surface's own device context, giving the tests the height of a text
// row and the width of a character. The context is released before the pixels are read, since
// DirectDraw keeps the surface locked until then. If GetDC fails the size stays 0 and
// SecondLineEnd scans no rows.
SIZE TextCell() {
    SIZE cell{0, 0};
    HDC dc = nullptr;
    if (player.primarySurface->GetDC(&dc) == DD_OK) {
        GetTextExtentPoint32A(dc, " ", 1, &cell);
        player.primarySurface->ReleaseDC(dc);
    }
    return cell;
}

// The column after the rightmost white pixel in the second line's row; 0 for none.
int SecondLineEnd() {
    const SIZE cell = TextCell();
    const platform::testing::Pixels page = platform::testing::VisiblePage();
    int end = 0;
    // The info line takes the first text row, so this one runs from one cell height to two: with
    // cells 16 high, rows 16 to 31. A white picture sample in these rows would count as text, so
    // the tests need a picture that is dark or absent there.
    for (int y = cell.cy; y < 2 * cell.cy && y < page.height; ++y) {
        for (int x = 0; x < page.width; ++x) {
            if (player_testing::Grey(page, x, y) == 255) {
                end = std::max(end, x + 1);
            }
        }
    }
    return end;
}

bool SecondLineDrawn() {
    return SecondLineEnd() > 0;
}

// Equal chroma has an error of 0 and so no finite PSNR, which the line writes as inf. The step
// after the second P flips the pages, because the line has to be gone from both.
TEST_F(PlayerPairTest, PShowsThePsnrOfTheShownPairUnderTheInfoLineAndHidesItAgain) {
    const std::string infoBefore = player.infoText[player.pageToggle];
    EXPECT_FALSE(SecondLineDrawn());
    Key('P');
    // Luma 3 apart everywhere: 10 log10(255^2 / 9); the chroma is the same in both.
    EXPECT_EQ(VisibleSecondLine(), "PSNR Y 38.59 U inf V inf dB");
    EXPECT_TRUE(SecondLineDrawn());
    EXPECT_EQ(player.infoText[player.pageToggle], infoBefore) << "the info line keeps its text";
    Key(VK_RIGHT);
    EXPECT_EQ(VisibleFrame(), 2);
    EXPECT_EQ(VisibleSecondLine(), "PSNR Y 38.59 U inf V inf dB") << "drawn with the new frame";
    EXPECT_TRUE(SecondLineDrawn());
    Key('P');
    EXPECT_EQ(VisibleSecondLine(), "");
    EXPECT_FALSE(SecondLineDrawn());
    Key(VK_RIGHT);
    EXPECT_FALSE(SecondLineDrawn()) << "nothing left on the other page either";
}

// The PSNR of Y of pair `frame` as `tovelix --compare --offset N` gives it, to two places.
std::string ComparedPsnrY(const std::string& a, const std::string& b, int32_t offset, int frame) {
    // Runs the comparison in this process on the same two files and reads its CSV, so that the
    // window's figure is held against the one the command prints.
    CompareRequest request;
    request.format.sizeGiven = true;
    request.format.format.width = 352;
    request.format.format.height = 288;
    request.output = CompareFormatCsv;
    request.frameOffset = offset;
    request.pathA = a;
    request.pathB = b;
    char* text = nullptr;
    size_t length = 0;
    std::FILE* out = open_memstream(&text, &length);
    std::FILE* err = std::tmpfile();
    RunCompare(request, out, err);
    // The stream's buffer and length are valid only after a flush or a close, so the text is read
    // after this. The buffer then belongs to the caller, who copies and frees it.
    std::fclose(out);
    std::fclose(err);
    const std::string csv(text, length);
    std::free(text);
    // frame,mse_y,mse_u,mse_v,mse,psnr_y,...
    const size_t row = csv.find("\n" + std::to_string(frame) + ",");
    if (row == std::string::npos) {
        // Returned as text, so that the caller's comparison fails and prints the whole output.
        return "no row in " + csv;
    }
    size_t field = row + 1;
    // Five columns stand before psnr_y, so the field begins after the fifth comma. stod reads the
    // number and stops at the comma behind it.
    for (int comma = 0; comma < 5; ++comma) {
        field = csv.find(',', field) + 1;
    }
    char figure[32];
    std::snprintf(figure, sizeof(figure), "%.2f", std::stod(csv.substr(field)));
    return figure;
}

// Luma rises by 10 from one frame to the next, so an offset of one makes the difference 3 + 10 =
// 13, and 10 log10(255^2 / 13^2) is 25.85. An offset of two leaves pairs 1 to 3, since frames 4
// and 5 of sequence 1 have no partner.
TEST_F(PlayerPairTest, BracketsShiftSequenceTwoAndThePsnrLineIsTheComparisonsAtThatOffset) {
    Key('P');
    Key(VK_OEM_6);
    EXPECT_EQ(VisibleSecondLine(), "B +1 frame, PSNR Y 25.85 U inf V inf dB");
    Key(VK_OEM_6);
    EXPECT_EQ(player.frameOffset, 2);
    EXPECT_EQ(player.frameCount, static_cast<uint32_t>(frames - 2)) << "pairs where both exist";
    Key(VK_RIGHT);
    EXPECT_EQ(VisibleFrame(), 2) << "sequence 1 keeps its frames";
    const std::string compared = ComparedPsnrY(player.slots[0].path, player.slots[1].path, 2, 2);
    EXPECT_EQ(VisibleSecondLine(), "B +2 frames, PSNR Y " + compared + " U inf V inf dB");
    // Luma 3 + 20 apart: 10 log10(255^2 / 23^2).
    EXPECT_EQ(compared, "20.90");
    Key(VK_END);
    EXPECT_EQ(VisibleFrame(), frames - 2);
    // From +2, three presses pass through +1 and 0 to -1, where four of the five frames still have
    // a partner.
    Key(VK_OEM_4);
    Key(VK_OEM_4);
    Key(VK_OEM_4);
    EXPECT_EQ(player.frameOffset, -1);
    EXPECT_EQ(player.frameCount, static_cast<uint32_t>(frames - 1));
    // Pair k is frame k + 1 of sequence 1 now: its frame 3 is pair 2.
    EXPECT_EQ(player.shownFrame, static_cast<uint32_t>(frames - 3));
    EXPECT_EQ(VisibleSecondLine(),
              "B -1 frame, PSNR Y " +
                  ComparedPsnrY(player.slots[0].path, player.slots[1].path, -1, frames - 3) +
                  " U inf V inf dB");
    Key(VK_OEM_6);
    EXPECT_EQ(VisibleSecondLine(), "PSNR Y 38.59 U inf V inf dB") << "no offset, nothing said";
}

// Four presses reach +4, where frame 1 of sequence 1 meets frame 5 of sequence 2; the other four
// must change nothing. Going back, eight of the thirteen presses reach -4 and the rest again do
// nothing.
TEST_F(PlayerPairTest, BracketsStopWhereNoPairWouldBeLeft) {
    for (int press = 0; press < frames + 3; ++press) {
        Key(VK_OEM_6);
    }
    EXPECT_EQ(player.frameOffset, frames - 1);
    EXPECT_EQ(player.frameCount, 1u);
    for (int press = 0; press < 2 * frames + 3; ++press) {
        Key(VK_OEM_4);
    }
    EXPECT_EQ(player.frameOffset, -(frames - 1));
    EXPECT_EQ(player.frameCount, 1u);
    EXPECT_EQ(VisibleFrame(), frames) << "the one pair: the last frame of sequence 1";
}

TEST_F(PlayerWindowTest, BracketsDoNothingWithOneSequence) {
    const auto before = Snapshot();
    Key(VK_OEM_6);
    Key(VK_OEM_4);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(player.frameOffset, 0);
}

// The views replace each other directly, and the key of the current view returns to both side by
// side. The offset is independent of the view and stands behind its name in the line.
TEST_F(PlayerPairTest, AAndBShowOneSequenceAloneAndTheirKeyAgainTheBoth) {
    Key('A');
    EXPECT_EQ(player.pairView, PairFirstAlone);
    EXPECT_EQ(VisibleSecondLine(), "A alone");
    EXPECT_EQ(CurrentPlacementSizes().pictureWidth, 352) << "placed as one sequence is";
    Key('B');
    EXPECT_EQ(VisibleSecondLine(), "B alone");
    // Sequences are counted from 0 here, so 1 is sequence 2.
    EXPECT_EQ(PictureColumnOf(10).sequence, 1);
    Key(VK_OEM_6);
    EXPECT_EQ(VisibleSecondLine(), "B alone, B +1 frame");
    Key('B');
    EXPECT_EQ(player.pairView, PairSideBySide);
    EXPECT_EQ(VisibleSecondLine(), "B +1 frame");
    EXPECT_EQ(CurrentPlacementSizes().pictureWidth, 2 * 352);
    Key('W');
    EXPECT_EQ(VisibleSecondLine(), "wipe: A | B, B +1 frame");
    EXPECT_EQ(CurrentPlacementSizes().pictureWidth, 352);
    // The line starts in the middle of the page, over the middle of the picture.
    EXPECT_EQ(player.wipeColumn, 176);
    EXPECT_EQ(PictureColumnOf(175).sequence, 0);
    EXPECT_EQ(PictureColumnOf(176).sequence, 1);
    const PlacementSizes sizes = CurrentPlacementSizes();
    Key(VK_OEM_PERIOD);
    // wipeX is a page column and wipeColumn the picture column under it: at first 400 and 400 -
    // 224 = 176. A key moves the line by a sixteenth of the page, 800 / 16 = 50, so here to 450.
    EXPECT_EQ(player.wipeX, sizes.pageWidth / 2 + sizes.pageWidth / 16);
    // Nine presses bring the line from 450 to 0 and the others must leave it there. Page column 0
    // lies left of the picture, so the picture column is held at 0 too.
    for (int press = 0; press < 20; ++press) {
        Key(VK_OEM_COMMA);
    }
    EXPECT_EQ(player.wipeX, 0) << "never off the page";
    EXPECT_EQ(player.wipeColumn, 0) << "all of the picture is sequence 2's";
    Key('W');
    EXPECT_EQ(player.pairView, PairSideBySide);
}

// The usual page on the 800 x 800 screen from row 100: page columns are screen columns. The
// CIF picture at 1x cannot move, so a drag moves nothing but the line; a button let go outside
// the window leaves no drag behind.
TEST_F(PlayerPairTest, TheWipeLineFollowsAPointerDraggingOverAPictureThatCannotMove) {
    // Packs a position as Windows mouse messages do, x in the low word and y in the high one. This
    // simple form serves for positions that are not negative.
    const auto at = [](int x, int y) {
        return static_cast<LPARAM>(x) | (static_cast<LPARAM>(y) << 16);
    };
    Key('W');
    ASSERT_EQ(player.wipeColumn, 176);
    const RECT picture = PlacementOnPage().picture;  // 352 wide from page column 224
    Send(WM_LBUTTONDOWN, MK_LBUTTON, at(400, 400));
    // The picture starts at column 224, so the pointer at 300 stands over picture column 300 - 224
    // = 76, and at 500 over 276.
    Send(WM_MOUSEMOVE, MK_LBUTTON, at(300, 400));
    EXPECT_EQ(player.wipeColumn, 76) << "shown where the pointer is";
    Send(WM_MOUSEMOVE, MK_LBUTTON, at(500, 420));
    EXPECT_EQ(player.wipeColumn, 276);
    EXPECT_EQ(PlacementOnPage().picture.left, picture.left);
    // A wParam of 0 says that no button is held, which is how the player learns of a release it
    // was never sent. The line still moves to 250 - 224 = 26 with this message, and the drag ends.
    Send(WM_MOUSEMOVE, 0, at(250, 420));
    EXPECT_EQ(player.wipeColumn, 26);
    EXPECT_FALSE(player.dragging);
    EXPECT_EQ(VisibleFrame(), 1);
}

TEST_F(PlayerWindowTest, PairKeysDoNothingWithOneSequence) {
    const auto before = Snapshot();
    // The braces give the elements one type; the character and the key constants alone would not
    // agree on one for the list.
    for (const WPARAM key : {WPARAM{'A'}, WPARAM{'B'}, WPARAM{'W'}, WPARAM{VK_OEM_PERIOD}}) {
        Key(key);
    }
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(player.pairView, PairSideBySide);
}

// Two sequences with equal samples, where the line has one word in place of three infinite
// figures.
class PlayerIdenticalPairTest : public PlayerFixture {
  protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        StartRunning(frames, true, 0);
    }
};

TEST_F(PlayerIdenticalPairTest, PSaysIdenticalForTheSameFrames) {
    Key('P');
    EXPECT_EQ(VisibleSecondLine(), "identical");
}

TEST_F(PlayerWindowTest, PDoesNothingWithOneSequence) {
    const auto before = Snapshot();
    Key('P');
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(player.psnrLineOn);
    EXPECT_FALSE(SecondLineDrawn());
}

TEST_F(PlayerPairTest, AMessageTakesTheLineForItsTimeAndGivesItBack) {
    Key('P');
    // With a duration the message takes the line at once and sets timer 2 for it. The PSNR line
    // stays switched on underneath and returns when the timer fires.
    ShowSecondLine(window, "Saved shot.png", 3000);
    EXPECT_EQ(VisibleSecondLine(), "Saved shot.png");
    EXPECT_EQ(platform::testing::TimerPeriod(window, 2), 3000u);
    const std::string infoBefore = player.infoText[player.pageToggle];
    const uint32_t shown = player.shownFrame;
    // A Windows timer repeats until it is ended, so the handler has to end timer 2 itself. Play
    // ticks arrive as the same message with id 1, hence the checks below that no frame moved.
    Send(WM_TIMER, 2);
    EXPECT_EQ(VisibleSecondLine(), "PSNR Y 38.59 U inf V inf dB");
    EXPECT_EQ(platform::testing::TimerPeriod(window, 2), 0u) << "the expiry fires once";
    EXPECT_EQ(player.shownFrame, shown) << "the expiry is no play tick";
    EXPECT_FALSE(player.timerRunning);
    EXPECT_EQ(player.infoText[player.pageToggle], infoBefore);

    Key('P');
    // A duration of 0 sets no timer: the text stays until another one replaces it.
    ShowSecondLine(window, "until replaced", 0);
    EXPECT_EQ(VisibleSecondLine(), "until replaced");
    EXPECT_EQ(platform::testing::TimerPeriod(window, 2), 0u);
    // Frames drawn over pages that hold the longer text: no redraw clears them first.
    Key(VK_SPACE);
    // Written straight into the state, past ShowSecondLine and its redraw, so that only play ticks
    // draw the shorter text. Two ticks are sent so that both pages, which still hold the longer
    // one, are drawn over.
    std::snprintf(player.secondLineMessage, sizeof(player.secondLineMessage), "x");
    Tick();
    Tick();
    EXPECT_EQ(VisibleSecondLine(), "x");
    // The replaced text had 14 characters, so an end within three cells shows that its remains are
    // gone.
    EXPECT_LE(SecondLineEnd(), 3 * TextCell().cx) << "blanks covered the longer text";
    Key(VK_SPACE);
    ShowSecondLine(window, "", 0);
    EXPECT_EQ(VisibleSecondLine(), "");
    EXPECT_FALSE(SecondLineDrawn());
}

// The player's clock held still, so that only the pacing set below decides whether playback is
// behind, however long the machine takes between the test's ticks.
constexpr uint64_t kHeldClockMs = 100000;

// A playback at 60 whose last 31 frames came 32 ms apart, the next one late.
void FallBehindAtSixty() {
    const uint64_t now = kHeldClockMs;
    PlayPacing& pacing = player.pacing;
    pacing.shownFrames = PlayPacing::kRateWindow - 1;
    // Fills the history with 31 times, the last one 32 ms before the held clock. The coming tick
    // adds the 32nd, and gaps of 32 ms make 1000 / 32 = 31.25 frames a second, shown as 31.
    for (uint64_t k = 0; k < pacing.shownFrames; ++k) {
        pacing.shownAtMs[k] = now - 32 * (pacing.shownFrames - k);
    }
    pacing.anchorFrame = pacing.shownFrames;
    // Puts the schedule 64 ms back, almost four periods of 1000 / 60 ms, so that the coming tick
    // is clearly late.
    pacing.anchorMs = now - 64;
}

// The answer CIF is shown as it always was; M steps the matrix, R the range, each named under
// the info line for three seconds, and every conversion takes them. The info line stays.
TEST_F(PlayerWindowTest, MAndRChangeTheColourEquationsAndNameThemForThreeSeconds) {
    EXPECT_EQ(player.colourMatrix, ColourMatrix::Classic);
    EXPECT_EQ(ConvertParametersOfPlayer().matrix, ColourMatrix::Classic);
    const std::string infoBefore = VisibleInfoText();
    // Grey samples (chroma 128) show as their luma in classic and in any full range; a limited
    // range stretches 16..235 to 0..255.
    auto centreGrey = [] {
        const platform::testing::Pixels page = platform::testing::VisiblePage();
        return player_testing::Grey(page, page.width / 2, page.height / 2);
    };
    const int luma = centreGrey();
    // Limited range spreads the 219 steps from 16 to 235 over 255. The first frame's luma of 30
    // becomes 14 * 255 / 219 = 16.3, so 16, which is far enough from 30 to tell the two apart.
    const int stretched = static_cast<int>(std::lround((luma - 16) * 255.0 / 219.0));
    // At 16 or below the stretched value would be 0 or negative, and the rounding above would no
    // longer match a clamped pixel.
    ASSERT_GT(luma, 16) << "a grey picture at the centre";
    struct Step {
        WPARAM key;
        ColourMatrix matrix;
        ColourRange range;
        const char* line;
    };
    // The rows build on each other. M goes through the four matrices and back to classic without
    // changing the range. The last row proves that R under classic left the range alone, since it
    // finds it still limited.
    const Step steps[] = {
        {'M', ColourMatrix::Bt601, ColourRange::Limited, "colour: BT.601 limited"},
        {'R', ColourMatrix::Bt601, ColourRange::Full, "colour: BT.601 full"},
        {'M', ColourMatrix::Bt709, ColourRange::Full, "colour: BT.709 full"},
        {'M', ColourMatrix::Bt2020, ColourRange::Full, "colour: BT.2020 full"},
        {'R', ColourMatrix::Bt2020, ColourRange::Limited, "colour: BT.2020 limited"},
        {'M', ColourMatrix::Classic, ColourRange::Limited, "colour: classic (takes no range)"},
        // Classic has no range to change: R leaves it and says so.
        {'R', ColourMatrix::Classic, ColourRange::Limited, "colour: classic (takes no range)"},
        {'M', ColourMatrix::Bt601, ColourRange::Limited, "colour: BT.601 limited"},
    };
    for (const Step& step : steps) {
        Key(step.key);
        EXPECT_EQ(player.colourMatrix, step.matrix) << step.line;
        EXPECT_EQ(player.colourRange, step.range) << step.line;
        const ConvertParameters parameters = ConvertParametersOfPlayer();
        EXPECT_EQ(parameters.matrix, step.matrix) << step.line;
        EXPECT_EQ(parameters.range, step.range) << step.line;
        EXPECT_EQ(VisibleSecondLine(), step.line);
        EXPECT_EQ(platform::testing::TimerPeriod(window, 2), 3000u) << step.line;
        EXPECT_EQ(VisibleInfoText(), infoBefore) << step.line;
        const bool limited =
            step.matrix != ColourMatrix::Classic && step.range == ColourRange::Limited;
        EXPECT_EQ(centreGrey(), limited ? stretched : luma) << step.line;
    }
    // The expiry is sent by hand, so the test need not wait the three seconds.
    Send(WM_TIMER, 2);
    EXPECT_EQ(VisibleSecondLine(), "");
    EXPECT_FALSE(player.timerRunning) << "the keys start no playback";
}

TEST_F(PlayerWindowTest, FallingBehindShowsEveryFrameAndTheRateReachedUnderTheInfoLine) {
    platform::testing::HoldTickCount(kHeldClockMs);
    // Written into the state in place of fifty presses of Up, which would leave a period change
    // pending. Space takes the rate from here when it starts playback.
    player.framesPerSecond = 60;
    Key(VK_SPACE);
    Tick();
    EXPECT_EQ(VisibleSecondLine(), "") << "on time";
    const std::string info = player.infoText[player.pageToggle];
    // Changes only the pacing of the running playback, so the next tick shows its frame as usual
    // and finds itself late.
    FallBehindAtSixty();
    Tick();
    EXPECT_EQ(VisibleFrame(), 3) << "the late frame is shown, none is skipped";
    EXPECT_EQ(VisibleSecondLine(), "playing at 31 of 60 fps");
    EXPECT_TRUE(SecondLineDrawn());
    EXPECT_NE(VisibleInfoText().find("Frame #   3 of    5, 60 fps (playing)"), std::string::npos)
        << "the info line keeps the asked rate: " << VisibleInfoText();
    EXPECT_EQ(player.pacing.rate, 60u);
    Key(VK_SPACE);
    EXPECT_EQ(VisibleSecondLine(), "") << "a stopped player is behind nothing";
    EXPECT_FALSE(SecondLineDrawn());
}

TEST_F(PlayerPairTest, FallingBehindWithThePsnrLineOnShowsBoth) {
    platform::testing::HoldTickCount(kHeldClockMs);
    Key('P');
    player.framesPerSecond = 60;
    Key(VK_SPACE);
    FallBehindAtSixty();
    Tick();
    // The notice about the rate stands before the PSNR text. Stopping takes away only the notice,
    // since P is still on.
    EXPECT_EQ(VisibleSecondLine(), "playing at 31 of 60 fps, PSNR Y 38.59 U inf V inf dB");
    Key(VK_SPACE);
    EXPECT_EQ(VisibleSecondLine(), "PSNR Y 38.59 U inf V inf dB");
}

class PlayerCloseTest : public PlayerWindowTest, public ::testing::WithParamInterface<WPARAM> {};

TEST_P(PlayerCloseTest, ReturnsZeroReleasesThePlayerAndPostsTheQuitMessage) {
    Key(VK_SPACE);
    EXPECT_EQ(Key(GetParam()), 0);
    ExpectAllReleased();
    EXPECT_EQ(PlayTimerPeriod(), 0u) << "the timer ended with the window";
    MSG message{};
    bool quit = false;
    // Other messages may stand in the queue before the quit message, so the loop empties the queue
    // and does not stop at the first one.
    while (platform::testing::PeekMessage(&message)) {
        if (message.message == WM_QUIT) {
            quit = true;
            // For WM_QUIT this is the exit code of the program.
            EXPECT_EQ(message.wParam, 0u);
        }
    }
    EXPECT_TRUE(quit);
    // The key has already destroyed the window, so the handle is cleared and nothing after this
    // uses it.
    window = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Keys, PlayerCloseTest, ::testing::Values(VK_ESCAPE, VK_F12),
                         [](const auto& info) {
                             return std::string(info.param == VK_ESCAPE ? "Escape" : "F12");
                         });

TEST_F(PlayerWindowTest, OtherKeysAndMessagesGoToTheDefaultHandler) {
    const auto before = Snapshot();
    // 'A' belongs here only because one sequence is open; with a pair it changes the view.
    const std::vector<WPARAM> keys{'A', 'Q', VK_RETURN};
    platform::testing::WatchDefaultHandler();
    for (WPARAM key : keys) {
        Key(key);
    }
    // Two arbitrary values that let the checks below see both parameters arrive unchanged.
    Send(WM_PAINT, 7, 9);
    // The player hides the pointer itself: the default handler would show the class's cursor.
    EXPECT_EQ(Send(WM_SETCURSOR), TRUE);

    const std::vector<MSG>& calls = platform::testing::DefaultHandlerCalls();
    // The keys and WM_PAINT, in the order sent. WM_SETCURSOR must not be among them, because the
    // player answers it itself.
    ASSERT_EQ(calls.size(), keys.size() + 1);
    for (size_t i = 0; i < keys.size(); ++i) {
        const MSG& call = calls[i];
        EXPECT_EQ(call.hwnd, window) << keys[i];
        EXPECT_EQ(call.message, static_cast<UINT>(WM_KEYDOWN)) << keys[i];
        EXPECT_EQ(call.wParam, keys[i]);
    }
    const MSG& paint = calls.back();
    EXPECT_EQ(paint.hwnd, window);
    EXPECT_EQ(paint.message, static_cast<UINT>(WM_PAINT));
    EXPECT_EQ(paint.wParam, 7u);
    EXPECT_EQ(paint.lParam, 9);
    EXPECT_EQ(Snapshot(), before);
}

// Pan and zoom on a CIF player in the usual 800 x 600 page, shown 1:1 on the 800 x 800 screen
// from row 100.
class PlayerViewTest : public PlayerWindowTest {
  protected:
    static LPARAM At(int x, int y) {
        return static_cast<LPARAM>(x) | (static_cast<LPARAM>(y) << 16);
    }
    // A page of 600 rows in the middle of 800 starts at (800 - 600) / 2 = 100. The mouse positions
    // are screen rows, so the tests add this to a page row or take it off.
    static constexpr int pageTop = 100;

    // Shift is state of the test platform and not of the window, so it is let go here in case a
    // test ended while it was held; otherwise the next test's arrow keys would pan.
    void TearDown() override {
        platform::testing::HoldShift(false);
        PlayerWindowTest::TearDown();
    }
    // The key message says nothing about Shift, so the platform's state is held down around this
    // one key only.
    void ShiftKey(WPARAM key) {
        platform::testing::HoldShift(true);
        Key(key);
        platform::testing::HoldShift(false);
    }
    RECT Picture() const { return PlacementOnPage().picture; }
    // The true zoom 3 (1056 x 864 on the page): from 1x the steps are 2x, fit, 3x.
    void ZoomToThree() {
        Press(VK_OEM_PLUS, 3);
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_EQ(PlacementOnPage().zoom, 3);
    }
};

// Zoom 0 stands for fit. A CIF picture 600 rows high is 600 * 352 / 288 = 733 wide, so its left
// edge is at (800 - 733) / 2 = 33. At 3x it is 3 * 352 = 1056 wide and hangs over the page by 128
// on both sides.
TEST_F(PlayerViewTest, MainKeyboardPlusAndMinusStepTheZoomAboutTheCentre) {
    Key(VK_OEM_PLUS);
    EXPECT_EQ(PlacementOnPage().zoom, 2);
    Key(VK_OEM_PLUS);
    EXPECT_EQ(PlacementOnPage().zoom, 0) << "fit, F5's rectangle";
    EXPECT_EQ(Picture().left, 33);
    Key(VK_OEM_PLUS);
    EXPECT_EQ(Picture().left, (800 - 1056) / 2);
    Key(VK_OEM_MINUS);
    Key(VK_OEM_MINUS);
    Key(VK_OEM_MINUS);
    EXPECT_EQ(PlacementOnPage().zoom, 1);
    EXPECT_EQ(player.displayScale, Scale1x) << "the scale key's setting is not the zoom";
}

// An eighth of the page is 800 / 8 = 100 columns or 600 / 8 = 75 rows. The left edge goes from
// -128 to -28, and the second pan stops at 0 where a full step would give 72, because no gap may
// open beside a picture wider than the page.
TEST_F(PlayerViewTest, ShiftArrowsPanByAnEighthAndPlainArrowsStillStep) {
    ZoomToThree();
    const RECT centred = Picture();
    ShiftKey(VK_RIGHT);
    EXPECT_EQ(Picture().left, centred.left + 100);
    EXPECT_EQ(player.shownFrame, 1u);
    ShiftKey(VK_RIGHT);
    EXPECT_EQ(Picture().left, 0) << "stopped at the edge";
    ShiftKey(VK_DOWN);
    EXPECT_EQ(Picture().top, centred.top + 75);
    ShiftKey(VK_UP);
    ShiftKey(VK_UP);
    EXPECT_EQ(Picture().top, centred.top - 75);
    EXPECT_EQ(player.framesPerSecond, 10u) << "Shift+Up is no rate key";

    const RECT panned = Picture();
    Key(VK_RIGHT);
    EXPECT_EQ(player.shownFrame, 2u);
    Key(VK_F6);
    Key(VK_ADD);
    Key(VK_SPACE);
    Tick();  // the frame redrawn, once more
    Tick();
    EXPECT_EQ(player.shownFrame, 3u);
    EXPECT_EQ(Picture().left, panned.left) << "kept across steps, views, intensity, playback";
    EXPECT_EQ(Picture().top, panned.top);
    Key(VK_F1);
    EXPECT_EQ(Picture().left, 224) << "a scale key starts afresh";
}

// The picture moves by the pointer's way since the button went down, 100 left and 50 up over the
// two moves. That puts its left edge at -228, still inside the limit of 800 - 1056 = -256.
TEST_F(PlayerViewTest, ADragMovesThePictureByTheDrag) {
    ZoomToThree();
    const RECT centred = Picture();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(400, 400));
    Send(WM_MOUSEMOVE, MK_LBUTTON, At(350, 380));
    Send(WM_MOUSEMOVE, MK_LBUTTON, At(300, 350));
    EXPECT_EQ(Picture().left, centred.left - 100);
    EXPECT_EQ(Picture().top, centred.top - 50);
    Send(WM_LBUTTONUP, 0, At(300, 350));
    Send(WM_MOUSEMOVE, 0, At(100, 100));
    EXPECT_EQ(Picture().left, centred.left - 100) << "no button, no drag";
    // Far past the edge, and back: the picture follows from the edge, nothing owed.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(100, 400));
    // From -228 a move of 600 to the right would give 372, so the picture is held at the page's
    // edge.
    Send(WM_MOUSEMOVE, MK_LBUTTON, At(700, 400));
    EXPECT_EQ(Picture().left, 0);
}

TEST_F(PlayerViewTest, AWheelStepKeepsTheSampleUnderThePointer) {
    ZoomToThree();
    const PlacementSizes sizes = CurrentPlacementSizes();
    const LONG x = 517;
    const LONG y = 333;  // screen; page row y - pageTop
    LONG column = 0;
    LONG row = 0;
    // SampleUnder takes page positions, so the screen row 333 goes in as 333 - 100 = 233.
    ASSERT_TRUE(SampleUnder(PlacementOnPage(), sizes, x, y - pageTop, &column, &row));
    Send(WM_MOUSEWHEEL, static_cast<WPARAM>(WHEEL_DELTA) << 16, At(x, y));
    EXPECT_EQ(PlacementOnPage().zoom, 4);
    LONG after = 0;
    LONG afterRow = 0;
    ASSERT_TRUE(SampleUnder(PlacementOnPage(), sizes, x, y - pageTop, &after, &afterRow));
    EXPECT_EQ(after, column);
    EXPECT_EQ(afterRow, row);
    // Half notches add up to one.
    const WPARAM half = static_cast<WPARAM>(static_cast<WORD>(-WHEEL_DELTA / 2)) << 16;
    Send(WM_MOUSEWHEEL, half, At(x, y));
    EXPECT_EQ(PlacementOnPage().zoom, 4);
    Send(WM_MOUSEWHEEL, half, At(x, y));
    EXPECT_EQ(PlacementOnPage().zoom, 3);
}

// The cursor the player set last.
HCURSOR CursorShown() {
    // SetCursor returns the cursor it replaces, so reading it takes one call, and the second call
    // puts it back.
    const HCURSOR shown = SetCursor(nullptr);
    SetCursor(shown);
    return shown;
}

TEST_F(PlayerViewTest, ThePointerShowsAsACrossWhileTheMouseMovesAndHidesTwoSecondsAfter) {
    EXPECT_EQ(Send(WM_SETCURSOR), TRUE);
    EXPECT_EQ(CursorShown(), nullptr) << "hidden until the mouse moves";
    Send(WM_MOUSEMOVE, 0, At(10, 10));
    EXPECT_EQ(CursorShown(), LoadCursor(nullptr, IDC_CROSS));
    EXPECT_EQ(Send(WM_SETCURSOR), TRUE);
    EXPECT_EQ(CursorShown(), LoadCursor(nullptr, IDC_CROSS));
    EXPECT_EQ(platform::testing::TimerPeriod(window, 3), 2000u);
    Send(WM_TIMER, 3);
    EXPECT_EQ(CursorShown(), nullptr);
    EXPECT_EQ(platform::testing::TimerPeriod(window, 3), 0u);
    EXPECT_EQ(player.shownFrame, 1u) << "the pointer's timer is no play tick";
    // A move repeated where the pointer stands is no move.
    Send(WM_MOUSEMOVE, 0, At(10, 10));
    // Windows also sends WM_MOUSEMOVE when the pointer has not moved. If such a message counted,
    // the cross would come back with nobody touching the mouse.
    EXPECT_EQ(CursorShown(), nullptr);
    Send(WM_SETCURSOR);
    EXPECT_EQ(CursorShown(), nullptr);
}

TEST_F(PlayerViewTest, KeyIShowsTheInspectorLineThatFollowsThePointerAndTheFrames) {
    Key('I');
    ASSERT_TRUE(player.inspectorLineOn);
    // The page's centre while the pointer is hidden: sample (176, 144) of the 1x CIF picture.
    EXPECT_STREQ(player.inspectorText[player.pageToggle], "x 176 y 144  Y 30 U 128 V 128");
    // The picture's corner is at page column (800 - 352) / 2 = 224 and row (600 - 288) / 2 = 156,
    // so this screen position lies over sample (5, 7).
    Send(WM_MOUSEMOVE, 0, At(224 + 5, pageTop + 156 + 7));
    EXPECT_STREQ(player.inspectorText[player.pageToggle], "x 5 y 7  Y 30 U 128 V 128");
    Key(VK_RIGHT);
    EXPECT_STREQ(player.inspectorText[player.pageToggle], "x 5 y 7  Y 40 U 128 V 128");
    // Hiding the pointer takes its position away from the inspector, which goes back to the sample
    // at the page's centre.
    Send(WM_TIMER, 3);
    EXPECT_STREQ(player.inspectorText[player.pageToggle], "x 176 y 144  Y 40 U 128 V 128");
    Key('I');
    EXPECT_FALSE(player.inspectorLineOn);
    EXPECT_STREQ(player.inspectorText[player.pageToggle], "");
    // The hidden page's text has to go as well, or the line would come back with the next flip.
    EXPECT_STREQ(player.inspectorText[1 - player.pageToggle], "");
}

// A redraw by key puts the shown frame back in the buffers and costs playback a tick. The moves of
// a drag must not do that, or a long drag would hold playback on one frame; the last check sees
// frame 3 come at the very next tick.
TEST_F(PlayerViewTest, ADragWhilePlayingMovesTheNextFramesWithoutHoldingPlaybackUp) {
    ZoomToThree();
    Key(VK_SPACE);
    Tick();  // frame 1 once more, as after any redraw
    Tick();
    ASSERT_EQ(player.shownFrame, 2u);
    const RECT centred = Picture();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(400, 400));
    // Five moves of 10 columns each, adding up to the 50 checked below.
    for (int step = 1; step <= 5; ++step) {
        Send(WM_MOUSEMOVE, MK_LBUTTON, At(400 - 10 * step, 400));
    }
    EXPECT_EQ(Picture().left, centred.left - 50);
    Tick();
    EXPECT_EQ(player.shownFrame, 3u) << "the drag did not show frame 2 again";
}

}  // namespace
