// SPDX-License-Identifier: Apache-2.0
#include "resources/dialog_templates.h"

#include "resources/resource_ids.h"

namespace {

// Both dialogs open in the middle of the screen, not in its corner at their template position.
constexpr DWORD dialogStyle =
    DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
// Shared by every control below: WS_CHILD ties it to the dialog, and without WS_VISIBLE it would
// stay hidden until shown by code.
constexpr DWORD child = WS_CHILD | WS_VISIBLE;
constexpr DWORD pushButton = child | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD defaultButton = child | WS_TABSTOP | BS_DEFPUSHBUTTON;
// BS_AUTOCHECKBOX flips the tick on a click without help from the dialog's code, and BS_LEFTTEXT
// puts the caption left of the box.
constexpr DWORD leftTextCheckBox = child | WS_TABSTOP | BS_AUTOCHECKBOX | BS_LEFTTEXT;
// CBS_DROPDOWN keeps an edit field, so a path can be typed as well as picked; CBS_AUTOHSCROLL lets
// it run past the field's width.
constexpr DWORD pathCombo = child | WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL;

// Positions and sizes are in dialog units, and the order of the entries is the tab order. Sequence
// 2's controls repeat those of sequence 1 27 units lower (8 and 18 become 35 and 45). Ids 1 and 2
// are IDOK and IDCANCEL, which Enter and Escape send. A combo's height of 88 takes in its dropped
// list, so it may reach past the dialog's 81.
const DialogItemTemplate sequenceDialogItems[] = {
    {DialogControlClassButton, 1, "OK", 2, 65, 50, 12, defaultButton, 0},
    {DialogControlClassButton, 2, "Cancel", 314, 65, 50, 12, pushButton, 0},
    {DialogControlClassButton, IDC_BROWSE1, "Browse", 302, 8, 50, 10, pushButton, 0},
    {DialogControlClassButton, IDC_BROWSE2, "Browse", 302, 35, 50, 10, pushButton, 0},
    {DialogControlClassButton, IDC_KEY_INFORMATION, "Key information", 137, 65, 70, 12, pushButton,
     0},
    {DialogControlClassButton, IDC_SEQUENCE_CHECK1, "1. Sequence", 2, 8, 57, 10, leftTextCheckBox,
     0},
    {DialogControlClassButton, IDC_SEQUENCE_CHECK2, "2. Sequence", 2, 35, 57, 10, leftTextCheckBox,
     0},
    {DialogControlClassComboBox, IDC_SEQUENCE_COMBO1, "", 2, 18, 362, 88, pathCombo, 0},
    {DialogControlClassComboBox, IDC_SEQUENCE_COMBO2, "", 2, 45, 362, 88, pathCombo, 0},
    {DialogControlClassButton, IDC_DELETE_THIS1, "Delete this", 102, 8, 50, 10, pushButton, 0},
    {DialogControlClassButton, IDC_DELETE_ALL1, "Delete all", 202, 8, 50, 10, pushButton, 0},
    {DialogControlClassButton, IDC_DELETE_THIS2, "Delete this", 102, 35, 50, 10, pushButton, 0},
    {DialogControlClassButton, IDC_DELETE_ALL2, "Delete all", 202, 35, 50, 10, pushButton, 0},
};

// The list ends at 7 + 221 = 228, 4 units short of the buttons. LBS_NOINTEGRALHEIGHT keeps its
// height at 116 instead of trimming it to whole lines, and LBS_NOSEL makes it read-only text.
const DialogItemTemplate keyInfoDialogItems[] = {
    {DialogControlClassButton, 1, "OK", 232, 7, 50, 14, defaultButton, 0},
    {DialogControlClassButton, 2, "Cancel", 232, 24, 50, 14, pushButton, 0},
    {DialogControlClassListBox, IDC_KEY_LIST, "", 7, 7, 221, 116,
     child | LBS_NOSEL | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL, WS_EX_STATICEDGE},
};

}  // namespace

// The dialog units scale with the font named here, so another face or size resizes the whole
// dialog.
const DialogTemplate sequenceDialogTemplate = {
    "Choose the sequence",
    0,
    0,
    368,
    81,
    dialogStyle,
    "MS Sans Serif",
    8,
    sequenceDialogItems,
    sizeof sequenceDialogItems / sizeof sequenceDialogItems[0]};

const DialogTemplate keyInfoDialogTemplate = {
    "Key information",
    0,
    0,
    289,
    130,
    dialogStyle,
    "MS Sans Serif",
    8,
    keyInfoDialogItems,
    sizeof keyInfoDialogItems / sizeof keyInfoDialogItems[0]};
