// SPDX-License-Identifier: Apache-2.0
// Writing the figures of a comparison: text for a person (aligned columns, then the summary),
// csv (a header row, then one row a frame; with --summary one row of the summary instead), or
// json (one object: "frames", an array of one object a frame, and "summary"). An identical
// plane's PSNR is written inf in every form; in json as the string "inf", since json has no
// number for it. Gray has no U and V figures: "-" in text, an empty cell in csv, null in json
// (the columns and keys stay, so that one reader takes every layout).
#pragma once

#include <cstdio>
#include <vector>

#include "compare/compare_figures.h"
#include "compare/compare_request.h"

void WriteComparison(std::FILE* out, CompareFormat format, bool summaryOnly,
                     const std::vector<FrameRow>& rows, const CompareSummary& summary);
