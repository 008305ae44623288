// SPDX-License-Identifier: Apache-2.0
// The figures that `tovelix --compare` reports: per frame, and the summary over the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compare/measure_frames.h"
#include "sequence/sequence_format.h"

// Figures are indexed by PlaneComponent (Y, U, V), and kWhole for the whole frame: its MSE is
// the planes' squared errors over all their samples, so weighted by sample counts (4 : 1 : 1
// for 4:2:0 of even sizes, 2 : 1 : 1 for 4:2:2, 1 : 1 : 1 for 4:4:4), and its SSIM the planes'
// weighted alike. Gray frames have luma alone: the whole frame is Y, and the U and V figures
// are not measured (MeasuresChroma false), so every output leaves them out. PSNR is +infinity
// for identical samples.
constexpr int kWhole = 3;

inline bool MeasuresChroma(const SequenceFormat& format) {
    return MeasuredComponentCount(format) == 3;
}

struct FrameRow {
    uint32_t frame = 0;  // from 1
    double mse[4] = {};
    double psnr[4] = {};
    double ssim[4] = {};  // with --ssim only; the whole frame's weighted by sample counts
    bool identical = false;
};

struct SequenceLength {
    std::string path;
    uint64_t frames = 0;        // whole frames
    uint64_t partialBytes = 0;  // bytes after the last whole frame
};

struct CompareSummary {
    SequenceFormat format;
    std::string formatSource;  // a phrase: "the name of a.yuv"
    std::string sizeFrom;      // a word: options, extension, name, header
    std::string sizeFromPath;  // the path the size was read from; empty for the options
    bool ssim = false;
    SequenceLength a;
    SequenceLength b;
    uint32_t compared = 0;
    uint32_t identical = 0;
    uint32_t firstDiffering = 0;    // 0: none
    double lowestPsnrY = 0;         // +infinity when no frame differs in Y
    uint32_t lowestPsnrYFrame = 0;  // 0: none
    // The mean of the per-frame PSNRs over the frames where that plane (or the frame) differs,
    // +infinity when there is none; and the PSNR of the mean MSE over all compared frames.
    double averagePsnr[4] = {};
    uint32_t differingFrames[4] = {};
    double psnrOfAverageMse[4] = {};
    double averageSsim[4] = {};
    // The files hold the same frames (same whole-frame count, nothing after it that differs).
    bool lengthsAgree = true;
    // A and B are one file (one path, or two names of it): its lengths are told once.
    bool oneFile = false;
    // B shifted against A: frame k of A went with frame k + frameOffset of B.
    int32_t frameOffset = 0;
};

std::vector<FrameRow> FrameRowsOf(const SequenceFormat& format,
                                  const std::vector<FrameFigures>& figures, bool ssim);

CompareSummary SummaryOf(const std::vector<FrameRow>& rows, const SequenceFormat& format,
                         const std::string& formatSource, bool ssim, const SequenceLength& a,
                         const SequenceLength& b);

// Everything compared is identical and the files are equally long.
bool AllIdentical(const CompareSummary& summary);
