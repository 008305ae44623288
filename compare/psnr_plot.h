// SPDX-License-Identifier: Apache-2.0
// The chart of a comparison, an SVG picture that any browser opens, readable without a script
// (tooltips only add the figures of a frame). A legend names the lines: the Y, U and V PSNR of
// every frame in one panel, and their SSIM in a second panel below when the comparison measured
// it (gray has Y alone: no line, legend entry or mark for U and V). Frames run along the bottom on
// whole-frame ticks; each axis labels its ticks with one number of decimals. A frame whose plane is
// identical has no PSNR: it is marked in a row of its own above the panel, labelled "identical",
// never at a height in decibels. The frame with the lowest Y PSNR is marked and labelled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compare/compare_figures.h"

// Each Y point is a circle of class "frame"; the row is the rect of class "identical-row".
std::string PsnrPlotSvg(const std::vector<FrameRow>& rows, const CompareSummary& summary);

// The frames that get a tick on the frame axis of `count` frames: frame 1, then every multiple
// of a step of 1, 2 or 5 times a power of ten, about ten ticks at most, none repeated.
std::vector<uint32_t> FrameTicks(uint32_t count);
