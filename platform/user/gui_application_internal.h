// SPDX-License-Identifier: Apache-2.0
// The process's one Qt application, shared by every window, box and dialog of the layer.
// Internal to platform/: the viewer never sees Qt.
#pragma once

class QApplication;

namespace platform {

// The application, created on first use from the process arguments. Returns nullptr when no
// display can be opened; the first such call writes one line to standard error saying so,
// since no box can. Later calls give the same answer without trying again.
QApplication* GuiApplication();

// Makes every window of the application take only the repeats of keys that went down in it
// (keyboard.cpp); the repeats of a key held down since before are dropped. Called once the
// application exists.
void FollowKeyPresses(QApplication* application);

}  // namespace platform
