// SPDX-License-Identifier: Apache-2.0
// The chooser step of start-up: when the command line names no sequence, the user picks
// the sequences in the sequence chooser.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/types.h"
#include "platform/user/message_box.h"  // IDOK, IDCANCEL

// The paths a confirmed chooser hands back: zero to two, sequence 1's first when chosen.
struct ChosenPaths {
    int count = 0;
    CString paths[2];
};

// Shows the chooser with the stored histories and check states (or the first-run defaults:
// empty histories, "1. Sequence" checked, "2. Sequence" not) and runs it modally. Returns
// the dialog's result. On IDOK the histories and check states are stored, and `chosen`
// holds the top path of each checked history that has one, in sequence order; otherwise
// nothing is stored and `chosen` is empty. A result other than IDOK is also returned when
// the dialog cannot be created or shown. Needs the framework up (AfxWinInit).
int RunChooser(ChosenPaths* chosen);

// The whole chooser step. Brings the dialog framework up (AfxWinInit with the program's
// module, no previous instance, the process command line, show command 0), then runs
// RunChooser.
//   - Framework failure (no display): *exitCode becomes 1, *dialogResult keeps the caller's
//     value (start-up's IDOK), `chosen` is empty; nothing is shown, but the layer writes one
//     line to standard error.
//   - Otherwise: *exitCode keeps the caller's value, *dialogResult is RunChooser's result,
//     and `chosen` is what RunChooser gave.
// The caller appends chosen->paths[0 .. count - 1], in order, as copies to the end of the
// ArgumentVector when *dialogResult is IDOK; that is not done here.
void RunChooserStep(int32_t* exitCode, int32_t* dialogResult, ChosenPaths* chosen);
