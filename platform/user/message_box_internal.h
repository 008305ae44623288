// SPDX-License-Identifier: Apache-2.0
// What the message boxes share with the rest of the layer and with their test seam. Internal to
// platform/.
#pragma once

#include <deque>
#include <vector>

#include "platform/testing/message_box_seam.h"
#include "platform/types.h"

class QWidget;

namespace platform {

// How a message box finds the Qt widget of its owner window. The window layer installs the
// resolver once it exists; until then, and for a null owner or a window the resolver does not
// know, a box has no parent and is centred on the screen.
typedef QWidget* (*OwnerWidgetResolver)(HWND window);

// Replaces the resolver (nullptr: none). Called on the GUI thread, before any box is shown.
void SetMessageBoxOwnerResolver(OwnerWidgetResolver resolver);

// Every box asked for, in order, and the answers the seam queued for the next ones.
std::vector<testing::ShownMessageBox>& ShownBoxes();
std::deque<int>& QueuedAnswers();

}  // namespace platform
