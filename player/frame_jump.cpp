// SPDX-License-Identifier: Apache-2.0
#include "player/frame_jump.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/user/window.h"

// Works out which frame to go to, by a relative jump or from typed digits. StartFrameEntry opens
// an entry, TypeFrameEntryKey edits it key by key, and after FrameEntryGo the caller asks
// FrameEntryTarget for the frame. The state lives in the caller's FrameEntry, whose digits stay a
// terminated string between calls.
uint32_t JumpedFrame(uint32_t shown, int64_t by, uint32_t frameCount) {
    if (frameCount == 0) {
        return 1;
    }
    // The sum is signed and 64 bits wide, so frame 5 with by = -10 gives -5 and clamps to 1.
    return static_cast<uint32_t>(std::clamp<int64_t>(int64_t{shown} + by, 1, frameCount));
}

void StartFrameEntry(FrameEntry* entry) {
    entry->active = true;
    entry->digits[0] = '\0';
}

namespace {

int DigitOf(WPARAM key) {
    if (key >= '0' && key <= '9') {
        return static_cast<int>(key - '0');
    }
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9) {
        return static_cast<int>(key - VK_NUMPAD0);
    }
    return -1;
}

}  // namespace

FrameEntryAction TypeFrameEntryKey(FrameEntry* entry, WPARAM key) {
    const size_t length = std::strlen(entry->digits);
    const int digit = DigitOf(key);
    if (digit >= 0) {
        // "007" is frame 7: zeros in front would only use up the room for digits.
        if (length == 1 && entry->digits[0] == '0') {
            entry->digits[0] = static_cast<char>('0' + digit);
            return FrameEntryTyped;
        }
        if (length == sizeof(entry->digits) - 1) {
            return FrameEntryIgnored;
        }
        entry->digits[length] = static_cast<char>('0' + digit);
        entry->digits[length + 1] = '\0';
        return FrameEntryTyped;
    }
    switch (key) {
        case VK_BACK:
            if (length == 0) {
                return FrameEntryIgnored;
            }
            entry->digits[length - 1] = '\0';
            return FrameEntryTyped;
        case VK_RETURN:
            // The digits outlast the entry, as FrameEntryTarget still has to read them.
            entry->active = false;
            return FrameEntryGo;
        case VK_ESCAPE:
            entry->active = false;
            return FrameEntryCancelled;
        case VK_F12:
            entry->active = false;
            return FrameEntryClose;
        default:
            return FrameEntryIgnored;
    }
}

uint32_t FrameEntryTarget(const FrameEntry& entry, uint32_t shown, uint32_t frameCount) {
    uint64_t number = 0;
    for (const char* digit = entry.digits; *digit != '\0'; ++digit) {
        number = number * 10 + static_cast<uint64_t>(*digit - '0');
    }
    // An empty entry would otherwise count as 0 and clamp to frame 1.
    if (entry.digits[0] == '\0') {
        return shown;
    }
    // Clamping comes before narrowing because ten digits can exceed 32 bits: 9999999999 with 120
    // frames gives 120. The upper bound is at least 1, since std::clamp needs low <= high.
    return static_cast<uint32_t>(
        std::clamp<uint64_t>(number, 1, std::max<uint32_t>(frameCount, 1)));
}

void FormatFrameEntry(const FrameEntry& entry, char* text, size_t size) {
    std::snprintf(text, size, "Go to frame: %s_", entry.digits);
}
