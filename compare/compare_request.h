// SPDX-License-Identifier: Apache-2.0
// What `tovelix --compare` is asked to do: the two sequences, how their format is decided, and
// what to print.
#pragma once

#include <string>

#include "sequence/format_rules.h"

enum CompareFormat {
    CompareFormatText,
    CompareFormatCsv,
    CompareFormatJson,
};

struct CompareRequest {
    FormatRequest format;  // the -s and --pix-fmt options, for both sequences
    bool ssim = false;
    bool summaryOnly = false;
    CompareFormat output = CompareFormatText;
    std::string plotPath;  // empty: no chart
    unsigned threads = 0;  // --threads N; 0: one per processor the process may use
    // --offset N: frame k of A is measured against frame k + N of B (sequence/frame_offset.h).
    int32_t frameOffset = 0;
    std::string pathA;
    std::string pathB;
};
