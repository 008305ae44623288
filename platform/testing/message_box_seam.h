// SPDX-License-Identifier: Apache-2.0
// Test seam for MessageBoxA. Never called by the viewer.
//
// Every call of MessageBoxA is recorded. A queued answer is given to the next box once it is on
// the screen, through the real box: the seam presses that button, or Escape; so the answer
// takes the same path as a user's. A box with no queued answer waits for a real user.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

namespace platform::testing {

enum MessageBoxAnswer : int {
    // IDOK, IDCANCEL, IDYES and IDNO press that button of the box.
    MessageBoxAnswerEscape = -1,  // the Escape key, as a user closing the box
    MessageBoxAnswerNoBox = -2,   // the box cannot be shown: MessageBoxA returns 0, as with no
                                  // display
};

struct ShownMessageBox {
    HWND owner;
    std::string text;
    std::string caption;
    UINT flags;
    bool shown;  // false when it could not be shown
};

// Queued answers are used in order, one per box.
void QueueMessageBoxAnswer(int answer);
// Every box asked for since the last reset, in order.
const std::vector<ShownMessageBox>& ShownMessageBoxes();
// Forgets the recorded boxes and the answers not yet used.
void ResetMessageBoxSeam();

}  // namespace platform::testing
