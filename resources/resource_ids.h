// SPDX-License-Identifier: Apache-2.0
// Identifiers of the program's resources and of the controls in its dialog templates.
#pragma once

#define IDD_SEQUENCE_DIALOG 101
#define IDR_KEY_LIST 102
#define IDD_KEY_INFO_DIALOG 104

#define IDC_BROWSE1 1004
#define IDC_BROWSE2 1005
#define IDC_KEY_INFORMATION 1006
#define IDC_KEY_LIST 1007
#define IDC_SEQUENCE_CHECK1 1008
#define IDC_SEQUENCE_CHECK2 1009
#define IDC_SEQUENCE_COMBO1 1010
#define IDC_SEQUENCE_COMBO2 1011
#define IDC_DELETE_THIS1 1012
#define IDC_DELETE_ALL1 1013
#define IDC_DELETE_THIS2 1014
#define IDC_DELETE_ALL2 1015
