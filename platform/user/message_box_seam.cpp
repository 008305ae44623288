// SPDX-License-Identifier: Apache-2.0
// The message box seam and the state it steers.
#include "platform/testing/message_box_seam.h"

#include "platform/user/message_box_internal.h"

namespace platform {

// Keeps the shown boxes and queued answers in function-local statics, built on first use, so even
// a caller during static initialisation finds them ready.
std::vector<testing::ShownMessageBox>& ShownBoxes() {
    static std::vector<testing::ShownMessageBox> boxes;
    return boxes;
}

std::deque<int>& QueuedAnswers() {
    static std::deque<int> answers;
    return answers;
}

}  // namespace platform

namespace platform::testing {

void QueueMessageBoxAnswer(int answer) {
    platform::QueuedAnswers().push_back(answer);
}

const std::vector<ShownMessageBox>& ShownMessageBoxes() {
    return platform::ShownBoxes();
}

void ResetMessageBoxSeam() {
    // Clearing in place keeps a reference from ShownMessageBoxes valid, though it then reads
    // empty.
    platform::ShownBoxes().clear();
    platform::QueuedAnswers().clear();
}

}  // namespace platform::testing
