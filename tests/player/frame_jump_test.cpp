// SPDX-License-Identifier: Apache-2.0
#include "player/frame_jump.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/user/window.h"

namespace {

// Checks frame navigation with two tables: the arithmetic that moves a signed number of frames
// from the shown one, and the entry that collects a typed frame number key by key. A table row
// becomes one named test, and the same name is what a failure prints. The jump rows call one
// function with plain numbers. The entry rows start an entry, feed it their keys in order, and
// then compare the last action, the running flag, the formatted line and the target frame.
struct JumpCase {
    const char* name;
    uint32_t shown;
    // Signed, so one field holds jumps both ways. Near the top of uint32_t a 32-bit sum would
    // wrap: 0xFFFFFFF0 + 100 would become 84, where the row expects the last frame.
    int64_t by;
    uint32_t frameCount;
    uint32_t expected;
};

void PrintTo(const JumpCase& c, std::ostream* out) {
    *out << c.name;
}

class JumpedFrameTest : public ::testing::TestWithParam<JumpCase> {};

TEST_P(JumpedFrameTest, StopsAtTheFirstAndTheLastFrame) {
    const JumpCase& c = GetParam();
    // 295 + 10 = 305 is held to 300, and 4 - 10 = -6 is held to 1. With a frame count of 0 the
    // answer is still 1, so the lower limit wins over the upper.
    EXPECT_EQ(JumpedFrame(c.shown, c.by, c.frameCount), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Jumps, JumpedFrameTest,
    ::testing::Values(JumpCase{"TenOn", 5, 10, 300, 15}, JumpCase{"TenBack", 15, -10, 300, 5},
                      JumpCase{"TenOnPastTheEnd", 295, 10, 300, 300},
                      JumpCase{"TenOnAtTheEnd", 300, 10, 300, 300},
                      JumpCase{"TenBackPastTheStart", 4, -10, 300, 1},
                      JumpCase{"HundredOn", 1, 100, 300, 101},
                      JumpCase{"HundredBackPastTheStart", 99, -100, 300, 1},
                      JumpCase{"OneFrame", 1, 100, 1, 1},
                      JumpCase{"LastCountableFrame", 0xFFFFFFF0u, 100, 0xFFFFFFFFu, 0xFFFFFFFFu},
                      JumpCase{"NoFrames", 0, 10, 0, 1}),
    [](const ::testing::TestParamInfo<JumpCase>& info) { return std::string(info.param.name); });

struct EntryCase {
    const char* name;
    // Virtual-key codes. Those of the main keyboard's digits and letters equal their ASCII codes,
    // so '1' can stand for the key.
    std::vector<WPARAM> keys;
    // After the keys: the last key's action, whether the entry still runs, the digits shown.
    FrameEntryAction lastAction;
    bool active;
    const char* line;
    // Where Enter would go (or went) from frame 7 of 300.
    uint32_t target;
};

void PrintTo(const EntryCase& c, std::ostream* out) {
    *out << c.name;
}

class FrameEntryTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(FrameEntryTest, KeysBuildTheNumberAndEndTheEntry) {
    const EntryCase& c = GetParam();
    FrameEntry entry;
    StartFrameEntry(&entry);
    FrameEntryAction last = FrameEntryIgnored;
    // With no keys the loop does not run, so that row expects the initial FrameEntryIgnored.
    for (const WPARAM key : c.keys) {
        // A row may not go on after a key that ends the entry.
        ASSERT_TRUE(entry.active) << "a key after the entry ended";
        last = TypeFrameEntryKey(&entry, key);
    }
    EXPECT_EQ(last, c.lastAction);
    EXPECT_EQ(entry.active, c.active);
    char line[64];
    FormatFrameEntry(entry, line, sizeof(line));
    EXPECT_STREQ(line, c.line);
    // The digits outlive the entry, so the rows ended by Esc and F12 still expect 5. With no
    // digits the target is the shown frame, 7; 9999 is held to 300 and 0 to 1.
    EXPECT_EQ(FrameEntryTarget(entry, 7, 300), c.target);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FrameEntryTest,
    ::testing::Values(
        EntryCase{"NothingTyped", {}, FrameEntryIgnored, true, "Go to frame: _", 7},
        EntryCase{"DigitsShowAsTyped", {'1', '2'}, FrameEntryTyped, true, "Go to frame: 12_", 12},
        EntryCase{
            "EnterGoes", {'1', '2', '0', VK_RETURN}, FrameEntryGo, false, "Go to frame: 120_", 120},
        EntryCase{"KeypadDigits",
                  {VK_NUMPAD0 + 4, VK_NUMPAD0 + 2},
                  FrameEntryTyped,
                  true,
                  "Go to frame: 42_",
                  42},
        EntryCase{"BackspaceTakesADigitBack",
                  {'1', '2', VK_BACK},
                  FrameEntryTyped,
                  true,
                  "Go to frame: 1_",
                  1},
        EntryCase{
            "BackspaceOnNothingIsIgnored", {VK_BACK}, FrameEntryIgnored, true, "Go to frame: _", 7},
        EntryCase{"EscCancels", {'5', VK_ESCAPE}, FrameEntryCancelled, false, "Go to frame: 5_", 5},
        EntryCase{"F12Closes", {'5', VK_F12}, FrameEntryClose, false, "Go to frame: 5_", 5},
        EntryCase{"OtherKeysAreIgnored",
                  {'1', VK_RIGHT, VK_SPACE, 'T', VK_F6, VK_NEXT, VK_ADD, 'G', '2'},
                  FrameEntryTyped,
                  true,
                  "Go to frame: 12_",
                  12},
        EntryCase{"APastTheEndNumberGoesToTheLastFrame",
                  {'9', '9', '9', '9'},
                  FrameEntryTyped,
                  true,
                  "Go to frame: 9999_",
                  300},
        EntryCase{"ZeroGoesToTheFirstFrame", {'0'}, FrameEntryTyped, true, "Go to frame: 0_", 1},
        EntryCase{"ADigitReplacesALoneZero",
                  {'0', '0', '8'},
                  FrameEntryTyped,
                  true,
                  "Go to frame: 8_",
                  8},
        EntryCase{"AnEleventhDigitIsIgnored",
                  {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '1'},
                  FrameEntryIgnored,
                  true,
                  "Go to frame: 1234567890_",
                  300},
        EntryCase{"EnterOnNothingStays", {VK_RETURN}, FrameEntryGo, false, "Go to frame: _", 7}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

}  // namespace
