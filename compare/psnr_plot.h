// The chart of a comparison: Y PSNR per frame as an SVG picture that a browser opens. Frames
// run along the bottom, decibels up the left; each frame is one point (a circle of class
// "frame"), joined by a line; frames whose luma is identical sit on the top edge; the frame
// with the lowest Y PSNR is marked and labelled.
#pragma once

#include <string>
#include <vector>

#include "compare/compare_figures.h"

std::string PsnrPlotSvg(const std::vector<FrameRow>& rows, const CompareSummary& summary);
