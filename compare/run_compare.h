// SPDX-License-Identifier: Apache-2.0
// `tovelix --compare`: measures two sequence files frame by frame without a window or a
// display, and prints the figures.
#pragma once

#include <cstdint>
#include <cstdio>

#include "compare/compare_request.h"

// The most frames one run compares. The figures of every frame are held to the end, for the
// summary and the chart (some 160 bytes a frame, and the chart's text about 140 more), so that
// the most a run holds stays near a gibibyte; more is refused (2) before any frame is read.
constexpr uint64_t kMostComparedFrames = 2000000;

// The exit status, as cmp's: 0 when every compared frame is identical and the files are equally
// long, 1 when they differ, 2 on an error (a file that cannot be read or that shrinks while it
// is read, a format that cannot be decided, more than kMostComparedFrames to compare, a chart
// that cannot be written or that would replace one of the sequences, output that cannot be
// written), told in one line on `err` ("tovelix: ..."), with nothing on `out`. A chart is opened
// before the frames are read, so that a path it cannot have fails at once; one whose writing
// fails at the end leaves no file, and the figures are still printed before the line and the 2.
int RunCompare(const CompareRequest& request, std::FILE* out, std::FILE* err);
