// SPDX-License-Identifier: Apache-2.0
#include "compare/compare_figures.h"

#include <cmath>
#include <limits>

#include "dsp/squared_error.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

}  // namespace

// Rows follow the order of figures, numbered from 1. Planes the format doesn't measure keep their
// zeros, so gray rows hold 0 for U and V, not infinity.
std::vector<FrameRow> FrameRowsOf(const SequenceFormat& format,
                                  const std::vector<FrameFigures>& figures, bool ssim) {
    const uint32_t peak = PeakSampleValue(format.bitDepth);
    const uint32_t components = MeasuredComponentCount(format);
    double counts[4] = {};
    for (uint32_t i = 0; i < components; ++i) {
        counts[kComponents[i]] = static_cast<double>(PlaneSampleCount(format, kComponents[i]));
        // The whole frame's count is the sum of the planes': 1920x1080 in 4:2:0 gives 2073600 + 2
        // * 518400 = 3110400.
        counts[kWhole] += counts[kComponents[i]];
    }
    std::vector<FrameRow> rows(figures.size());
    for (size_t i = 0; i < figures.size(); ++i) {
        const FrameFigures& f = figures[i];
        FrameRow& row = rows[i];
        row.frame = static_cast<uint32_t>(i + 1);
        // Summed as integers, so the test for identical frames below is exact.
        uint64_t total = 0;
        for (uint32_t k = 0; k < components; ++k) {
            const PlaneComponent plane = kComponents[k];
            total += f.squaredError[plane];
            row.mse[plane] = static_cast<double>(f.squaredError[plane]) / counts[plane];
            row.psnr[plane] = PsnrOf(row.mse[plane], peak);
            if (ssim) {
                row.ssim[plane] = PlaneSsim(format, f, plane);
                // Weighted by samples: in 4:2:0, SSIMs of 0.9, 1 and 1 give 0.9 * 4/6 + 2/6 =
                // 0.933.
                row.ssim[kWhole] += row.ssim[plane] * counts[plane] / counts[kWhole];
            }
        }
        row.identical = total == 0;
        row.mse[kWhole] = static_cast<double>(total) / counts[kWhole];
        row.psnr[kWhole] = PsnrOf(row.mse[kWhole], peak);
    }
    return rows;
}

// Leaves sizeFrom, sizeFromPath, oneFile and frameOffset at their defaults.
CompareSummary SummaryOf(const std::vector<FrameRow>& rows, const SequenceFormat& format,
                         const std::string& formatSource, bool ssim, const SequenceLength& a,
                         const SequenceLength& b) {
    CompareSummary s;
    s.format = format;
    s.formatSource = formatSource;
    s.ssim = ssim;
    s.a = a;
    s.b = b;
    s.compared = static_cast<uint32_t>(rows.size());
    s.lowestPsnrY = kInfinity;
    double psnrSums[4] = {};
    double mseSums[4] = {};
    double ssimSums[4] = {};
    for (const FrameRow& row : rows) {
        if (row.identical) {
            ++s.identical;
        } else if (s.firstDiffering == 0) {
            s.firstDiffering = row.frame;
        }
        // Strictly less, so the earliest frame wins a tie, and frame 0 stays when every Y is
        // infinite.
        if (row.psnr[ComponentY] < s.lowestPsnrY) {
            s.lowestPsnrY = row.psnr[ComponentY];
            s.lowestPsnrYFrame = row.frame;
        }
        for (int k = 0; k < 4; ++k) {
            mseSums[k] += row.mse[k];
            ssimSums[k] += row.ssim[k];
            // One infinite PSNR would make the whole sum infinite, so those frames are left out of
            // both sum and divisor.
            if (!std::isinf(row.psnr[k])) {
                psnrSums[k] += row.psnr[k];
                ++s.differingFrames[k];
            }
        }
    }
    const uint32_t peak = PeakSampleValue(format.bitDepth);
    for (int k = 0; k < 4; ++k) {
        s.averagePsnr[k] =
            s.differingFrames[k] > 0 ? psnrSums[k] / s.differingFrames[k] : kInfinity;
        // Identical frames do count here, with an MSE of 0. At 8 bits, MSEs of 1 and 3 give
        // PSNR(2) = 45.12, while averagePsnr gives 45.75.
        s.psnrOfAverageMse[k] = s.compared > 0 ? PsnrOf(mseSums[k] / s.compared, peak) : kInfinity;
        s.averageSsim[k] = s.compared > 0 ? ssimSums[k] / s.compared : 1.0;
    }
    // Compares lengths alone; the content of the partial bytes is not looked at.
    s.lengthsAgree = a.frames == b.frames && a.partialBytes == b.partialBytes;
    return s;
}

// With no frames compared, 0 == 0 holds and the lengths alone decide.
bool AllIdentical(const CompareSummary& summary) {
    return summary.lengthsAgree && summary.identical == summary.compared;
}
