// SPDX-License-Identifier: Apache-2.0
// The program's dialog templates, as the resource table hands them out under RT_DIALOG.
#pragma once

#include "platform/mfc/dialog_template.h"

extern const DialogTemplate sequenceDialogTemplate;  // 101 "Choose the sequence"
extern const DialogTemplate keyInfoDialogTemplate;   // 104 "Key information"
