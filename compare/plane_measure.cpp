// SPDX-License-Identifier: Apache-2.0
#include "compare/plane_measure.h"

#include <algorithm>
#include <vector>

#include "dsp/squared_error.h"
#include "dsp/ssim_sums.h"

namespace {

// The row number counts from the top of the whole plane and must not lie above rows.firstRow,
// since the unsigned difference would wrap. The data must be aligned for Sample.
template <typename Sample>
const Sample* RowOf(const PlaneRows& rows, uint32_t row) {
    return reinterpret_cast<const Sample*>(rows.data + (row - rows.firstRow) * rows.stride);
}

// The constants of the form, scaled as its sums are.
double FormC1(uint32_t peak) {
    // The product starts in double, so peak * peak is never formed in 32 bits. A peak of 255 gives
    // 0.0001 * 65025 * 64 = 416.16.
    return 0.01 * 0.01 * peak * peak * 64;
}
double FormC2(uint32_t peak) {
    return 0.03 * 0.03 * peak * peak * 64 * 63;
}

// The arrays of sums of one row of blocks, in one block of memory.
template <typename Sums, typename Value>
class SumArrays {
  public:
    // The four arrays lie end to end: array k starts at k * count.
    explicit SumArrays(size_t count) : storage_(4 * count) {
        // These pointers lead into this object's own vector, so a copy would still write to the
        // storage of the one it was copied from.
        sums_ = Sums{storage_.data(), storage_.data() + count, storage_.data() + 2 * count,
                     storage_.data() + 3 * count};
    }
    const Sums& sums() const { return sums_; }

  private:
    std::vector<Value> storage_;
    Sums sums_{};
};

// The steps for 8-bit samples: the sums of columns, then of blocks, and windows in single floats.
class Steps8 {
  public:
    using Sample = uint8_t;
    using Sums = SsimSums;
    using Value = int32_t;
    using Constant = float;

    // A block is four columns wide, so 5 blocks need room for 20 column sums. Widening first keeps
    // the product out of 32 bits.
    explicit Steps8(uint32_t blockColumns) : columns_(4 * size_t{blockColumns}) {}
    // Although const, this overwrites columns_ through its pointers, so one object must not serve
    // two threads at once.
    void SumBlocks(const uint8_t* const rowsA[4], const uint8_t* const rowsB[4], size_t blocks,
                   const SsimSums& out) const {
        SumColumns8(rowsA, rowsB, 4 * blocks, columns_.sums());
        SumBlocks8(columns_.sums(), blocks, out);
    }
    static double RowSum(const SsimSums& above, const SsimSums& below, size_t windows, float c1,
                         float c2) {
        return SsimRowSum8(above, below, windows, c1, c2);
    }

  private:
    SumArrays<SsimSums, int32_t> columns_;
};

// The steps for deep samples: the sums of blocks at once, and windows in double.
class Steps16 {
  public:
    using Sample = uint16_t;
    using Sums = SsimSums16;
    using Value = double;
    using Constant = double;

    // The block count goes unused because no column sums are kept; the parameter is there so that
    // SsimSumOf can build either kind of steps alike.
    explicit Steps16(uint32_t) {}
    static void SumBlocks(const uint16_t* const rowsA[4], const uint16_t* const rowsB[4],
                          size_t blocks, const SsimSums16& out) {
        SumBlocks16(rowsA, rowsB, blocks, out);
    }
    static double RowSum(const SsimSums16& above, const SsimSums16& below, size_t windows,
                         double c1, double c2) {
        return SsimRowSum16(above, below, windows, c1, c2);
    }
};

// Each row of blocks is summed once, and serves as the lower half of one row of windows and
// then as the upper half of the next.
template <typename Steps>
double SsimSumOf(const PlaneRows& a, const PlaneRows& b, const PlaneShape& shape,
                 uint32_t windowRowBegin, uint32_t windowRowEnd, uint32_t windowColumns) {
    using Sample = typename Steps::Sample;
    using Sums = typename Steps::Sums;
    // A window spans two neighbouring blocks, so a row of n windows needs n + 1 blocks. A width of
    // 22 has 5 whole blocks and 4 windows, and columns 20 and 21 are left out.
    const uint32_t blockColumns = windowColumns + 1;
    const Steps steps(blockColumns);
    SumArrays<Sums, typename Steps::Value> above(blockColumns);
    SumArrays<Sums, typename Steps::Value> below(blockColumns);
    const auto sumBlockRow = [&](uint32_t blockRow, const Sums& out) {
        const Sample* rowsA[4];
        const Sample* rowsB[4];
        for (uint32_t r = 0; r < 4; ++r) {
            rowsA[r] = RowOf<Sample>(a, blockRow * 4 + r);
            rowsB[r] = RowOf<Sample>(b, blockRow * 4 + r);
        }
        steps.SumBlocks(rowsA, rowsB, blockColumns, out);
    };
    const auto c1 = static_cast<typename Steps::Constant>(FormC1(shape.peak));
    const auto c2 = static_cast<typename Steps::Constant>(FormC2(shape.peak));
    const Sums* upper = &above.sums();
    const Sums* lower = &below.sums();
    // The loop expects the upper half to be ready, so the band's first block row is summed ahead
    // of it. Windows [2, 5) thus read block rows 2 to 5, sample rows 8 to 23.
    sumBlockRow(windowRowBegin, *upper);
    double total = 0;
    for (uint32_t windowRow = windowRowBegin; windowRow < windowRowEnd; ++windowRow) {
        sumBlockRow(windowRow + 1, *lower);
        total += Steps::RowSum(*upper, *lower, windowColumns, c1, c2);
        // Only the pointers change places: the lower sums become the next upper half, and the old
        // upper arrays are overwritten in the next round.
        std::swap(upper, lower);
    }
    return total;
}

}  // namespace

uint64_t BandSquaredError(const PlaneRows& a, const PlaneRows& b, const PlaneShape& shape,
                          uint32_t rowBegin, uint32_t rowEnd) {
    const size_t bytesPerSample = shape.deep ? 2 : 1;
    const size_t rowBytes = shape.width * bytesPerSample;
    uint64_t total = 0;
    // Rows that follow each other in memory are summed in one call.
    const bool contiguous = a.stride == rowBytes && b.stride == rowBytes;
    // With no padding in either plane the whole band goes in one call: 270 rows of 1920 samples
    // make 518400. An empty band makes this 0, but then the loop never runs.
    const uint32_t rowsPerCall = contiguous ? rowEnd - rowBegin : 1;
    for (uint32_t row = rowBegin; row < rowEnd; row += rowsPerCall) {
        const size_t count = static_cast<size_t>(shape.width) * rowsPerCall;
        const uint8_t* rowA = a.data + (row - a.firstRow) * a.stride;
        const uint8_t* rowB = b.data + (row - b.firstRow) * b.stride;
        if (shape.deep) {
            total += SquaredErrorSum16(reinterpret_cast<const uint16_t*>(rowA),
                                       reinterpret_cast<const uint16_t*>(rowB), count);
        } else {
            total += SquaredErrorSum8(rowA, rowB, count);
        }
    }
    return total;
}

uint32_t SsimWindowColumns(const PlaneShape& shape) {
    // The test comes before the subtraction because 0 - 1 would wrap to a huge count. Widths below
    // 8 give 0, and 8 gives 1.
    return shape.width / 4 > 1 ? shape.width / 4 - 1 : 0;
}

uint32_t SsimWindowRows(const PlaneShape& shape) {
    return shape.height / 4 > 1 ? shape.height / 4 - 1 : 0;
}

double BandSsimSum(const PlaneRows& a, const PlaneRows& b, const PlaneShape& shape,
                   uint32_t windowRowBegin, uint32_t windowRowEnd) {
    const uint32_t windowColumns = SsimWindowColumns(shape);
    // Only the width and an empty range are caught here. The caller keeps windowRowEnd within
    // SsimWindowRows, or rows past the plane would be read.
    if (windowColumns == 0 || windowRowBegin >= windowRowEnd) {
        return 0;
    }
    if (shape.deep) {
        return SsimSumOf<Steps16>(a, b, shape, windowRowBegin, windowRowEnd, windowColumns);
    }
    return SsimSumOf<Steps8>(a, b, shape, windowRowBegin, windowRowEnd, windowColumns);
}

double SmallPlaneSsim(const PlaneRows& a, const PlaneRows& b, const PlaneShape& shape) {
    int64_t sumA = 0;
    int64_t sumB = 0;
    int64_t sumSquares = 0;
    int64_t sumProducts = 0;
    for (uint32_t row = 0; row < shape.height; ++row) {
        for (uint32_t x = 0; x < shape.width; ++x) {
            // Widened before multiplying: two 16-bit samples of 65535 have a product of about
            // 4.29e9, too large for a 32-bit int.
            int64_t va = 0;
            int64_t vb = 0;
            if (shape.deep) {
                va = RowOf<uint16_t>(a, row)[x];
                vb = RowOf<uint16_t>(b, row)[x];
            } else {
                va = RowOf<uint8_t>(a, row)[x];
                vb = RowOf<uint8_t>(b, row)[x];
            }
            sumA += va;
            sumB += vb;
            sumSquares += va * va + vb * vb;
            sumProducts += va * vb;
        }
    }
    const int64_t count = static_cast<int64_t>(shape.width) * shape.height;
    // For 64 samples the scaling gives back FormC1 and FormC2 themselves. For a 4 x 4 plane with
    // peak 255 they become 6.5025 * 16 = 104.04 and 58.5225 * 16 * 15 = 14045.4. A single sample
    // takes 1 in place of n - 1, since its variance terms are zero and a zero constant would leave
    // 0 / 0.
    const double n = static_cast<double>(count);
    // The constants scaled to the count as the windows' are to 64.
    return SsimOfSums(sumA, sumB, sumSquares, sumProducts, count, FormC1(shape.peak) / 64 * n,
                      FormC2(shape.peak) / (64 * 63) * n * (n > 1 ? n - 1 : 1));
}
