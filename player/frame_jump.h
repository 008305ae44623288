// SPDX-License-Identifier: Apache-2.0
// Reaching a frame far away: jumps by 10 and 100 frames, and a frame number typed after G.
// Pure rules on numbers and keys; the player (player_window.cpp) shows the result.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

// The frame `by` frames on (or back, when negative) from `shown`, held within 1..frameCount:
// a jump stops at the first and the last frame rather than wrapping. 1 when frameCount is 0.
uint32_t JumpedFrame(uint32_t shown, int64_t by, uint32_t frameCount);

// A frame number being typed: the digits so far. Ten digits hold every 32-bit frame number.
struct FrameEntry {
    bool active = false;
    char digits[11] = {};
};

enum FrameEntryAction {
    // The digits changed: the entry is to be shown again.
    FrameEntryTyped,
    // Nothing changed: a key that does nothing while typing, a digit beyond the tenth.
    FrameEntryIgnored,
    // Enter: go to FrameEntryTarget; the entry has ended.
    FrameEntryGo,
    // Esc: the entry has ended, nothing else happens.
    FrameEntryCancelled,
    // F12: the entry has ended and the viewer is to close, as F12 always closes it.
    FrameEntryClose,
};

// Starts an entry with no digits.
void StartFrameEntry(FrameEntry* entry);

// One key of the running entry. Digits of the main keyboard and the keypad add a digit (an
// eleventh is ignored; a digit after a lone 0 replaces it); Backspace takes the last back; Enter
// goes; Esc cancels; F12 closes; every other key is ignored.
FrameEntryAction TypeFrameEntryKey(FrameEntry* entry, WPARAM key);

// The frame Enter goes to: the number typed, a number past the end the last frame, 0 the first;
// with no digits the shown frame (Enter on an empty entry changes nothing).
uint32_t FrameEntryTarget(const FrameEntry& entry, uint32_t shown, uint32_t frameCount);

// The second line while typing: "Go to frame: 12_".
void FormatFrameEntry(const FrameEntry& entry, char* text, size_t size);
