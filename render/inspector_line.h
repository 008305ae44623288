// SPDX-License-Identifier: Apache-2.0
// The inspector line, key I: under the info line and the second line, the sample at a point of
// the page: its place, which sequence it is in, Y, U and V of both sequences there and B - A,
// in the samples' own units. Drawn with every frame, as the other lines are.
#pragma once

#include <cstddef>

#include "platform/types.h"

// The text for page point `page` (the page's centre when x is negative) with the loaded frames:
// "x 1660 y 840 in A  A: Y 123 U 128 V 128  B: Y 125 U 128 V 128  B-A: Y 2 U 0 V 0" for a pair,
// "x 1660 y 840  Y 123 U 128 V 128" for one sequence, "no sample here" off the picture.
void FormatInspectorLine(char* text, size_t size, POINT page);

// With player.inspectorLineOn, writes the line for player.inspectedPoint on the hidden page
// (backPage TRUE, the frame just presented) or straight on the visible one; blanks cover what a
// longer line drawn on that page before left behind.
void DrawInspectorLine(BOOL backPage);
