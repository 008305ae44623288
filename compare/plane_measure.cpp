#include "compare/plane_measure.h"

#include <algorithm>
#include <vector>

#include "compare/ssim_sums.h"
#include "dsp/squared_error.h"

namespace {

template <typename Sample>
const Sample* RowOf(const PlaneRows& rows, uint32_t row) {
    return reinterpret_cast<const Sample*>(rows.data + (row - rows.firstRow) * rows.stride);
}

// The constants of the form, scaled as its sums are.
double FormC1(uint32_t peak) {
    return 0.01 * 0.01 * peak * peak * 64;
}
double FormC2(uint32_t peak) {
    return 0.03 * 0.03 * peak * peak * 64 * 63;
}

// Four arrays of sums in one block of memory.
class SumArrays {
  public:
    explicit SumArrays(size_t count) : storage_(4 * count) {
        sums_ = SsimSums{storage_.data(), storage_.data() + count, storage_.data() + 2 * count,
                         storage_.data() + 3 * count};
    }
    const SsimSums& sums() const { return sums_; }

  private:
    std::vector<int32_t> storage_;
    SsimSums sums_{};
};

double SsimSum8(const PlaneRows& a, const PlaneRows& b, const PlaneShape& shape,
                uint32_t windowRowBegin, uint32_t windowRowEnd, uint32_t windowColumns) {
    const uint32_t blockColumns = windowColumns + 1;
    SumArrays columns(4 * size_t{blockColumns});
    SumArrays above(blockColumns);
    SumArrays below(blockColumns);
    const auto sumBlockRow = [&](uint32_t blockRow, const SsimSums& out) {
        const uint8_t* rowsA[4];
        const uint8_t* rowsB[4];
        for (uint32_t r = 0; r < 4; ++r) {
            rowsA[r] = RowOf<uint8_t>(a, blockRow * 4 + r);
            rowsB[r] = RowOf<uint8_t>(b, blockRow * 4 + r);
        }
        SumColumns8(rowsA, rowsB, 4 * size_t{blockColumns}, columns.sums());
        SumBlocks8(columns.sums(), blockColumns, out);
    };
    const float c1 = static_cast<float>(FormC1(shape.peak));
    const float c2 = static_cast<float>(FormC2(shape.peak));
    const SsimSums* upper = &above.sums();
    const SsimSums* lower = &below.sums();
    sumBlockRow(windowRowBegin, *upper);
    double total = 0;
    for (uint32_t windowRow = windowRowBegin; windowRow < windowRowEnd; ++windowRow) {
        sumBlockRow(windowRow + 1, *lower);
        total += SsimRowSum8(*upper, *lower, windowColumns, c1, c2);
        std::swap(upper, lower);
    }
    return total;
}

// Sums of one 4 x 4 block pair of deep samples: 64 bits, since 16 of them squared reach 2^36.
struct DeepBlock {
    int64_t sumA = 0;
    int64_t sumB = 0;
    int64_t squares = 0;
    int64_t products = 0;
};

// 128 bits for the products of whole-plane sums: a plane less than 8 samples high or wide still
// holds up to 16384 * 7 deep samples, whose sum reaches 2^33 and whose squared sum, times the
// count, 2^67.
__extension__ typedef __int128 Int128;

// The SSIM of one window from the sums over its `count` sample pairs: the means and variances
// multiplied through by count^2, so that everything is integral up to the last division. The
// variances are small differences of large products, so those products are taken exactly in
// `Wide` (64 bits hold them for a window of 64 deep samples) and only the differences rounded.
template <typename Wide>
double WindowSsim(int64_t sumA, int64_t sumB, int64_t squares, int64_t products, int64_t count,
                  double c1, double c2) {
    const Wide a = sumA;
    const Wide b = sumB;
    const Wide n = count;
    const double meanProduct = static_cast<double>(a * b);
    const double meanSquares = static_cast<double>(a * a + b * b);
    const double variances = static_cast<double>(Wide{squares} * n - a * a - b * b);
    const double covariance = static_cast<double>(Wide{products} * n - a * b);
    return (2 * meanProduct + c1) * (2 * covariance + c2) / ((meanSquares + c1) * (variances + c2));
}

void SumDeepBlockRow(const PlaneRows& a, const PlaneRows& b, uint32_t blockColumns,
                     uint32_t blockRow, std::vector<DeepBlock>* blocks) {
    blocks->assign(blockColumns, DeepBlock{});
    for (uint32_t r = 0; r < 4; ++r) {
        const uint16_t* rowA = RowOf<uint16_t>(a, blockRow * 4 + r);
        const uint16_t* rowB = RowOf<uint16_t>(b, blockRow * 4 + r);
        for (uint32_t x = 0; x < blockColumns * 4; ++x) {
            const int64_t va = rowA[x];
            const int64_t vb = rowB[x];
            DeepBlock& block = (*blocks)[x / 4];
            block.sumA += va;
            block.sumB += vb;
            block.squares += va * va + vb * vb;
            block.products += va * vb;
        }
    }
}

double SsimSumDeep(const PlaneRows& a, const PlaneRows& b, const PlaneShape& shape,
                   uint32_t windowRowBegin, uint32_t windowRowEnd, uint32_t windowColumns) {
    const uint32_t blockColumns = windowColumns + 1;
    const double c1 = FormC1(shape.peak);
    const double c2 = FormC2(shape.peak);
    std::vector<DeepBlock> above;
    std::vector<DeepBlock> below;
    SumDeepBlockRow(a, b, blockColumns, windowRowBegin, &above);
    double total = 0;
    for (uint32_t windowRow = windowRowBegin; windowRow < windowRowEnd; ++windowRow) {
        SumDeepBlockRow(a, b, blockColumns, windowRow + 1, &below);
        for (uint32_t x = 0; x < windowColumns; ++x) {
            const DeepBlock& p = above[x];
            const DeepBlock& q = above[x + 1];
            const DeepBlock& r = below[x];
            const DeepBlock& t = below[x + 1];
            total += WindowSsim<int64_t>(
                p.sumA + q.sumA + r.sumA + t.sumA, p.sumB + q.sumB + r.sumB + t.sumB,
                p.squares + q.squares + r.squares + t.squares,
                p.products + q.products + r.products + t.products, 64, c1, c2);
        }
        above.swap(below);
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
    return shape.width / 4 > 1 ? shape.width / 4 - 1 : 0;
}

uint32_t SsimWindowRows(const PlaneShape& shape) {
    return shape.height / 4 > 1 ? shape.height / 4 - 1 : 0;
}

double BandSsimSum(const PlaneRows& a, const PlaneRows& b, const PlaneShape& shape,
                   uint32_t windowRowBegin, uint32_t windowRowEnd) {
    const uint32_t windowColumns = SsimWindowColumns(shape);
    if (windowColumns == 0 || windowRowBegin >= windowRowEnd) {
        return 0;
    }
    if (shape.deep) {
        return SsimSumDeep(a, b, shape, windowRowBegin, windowRowEnd, windowColumns);
    }
    return SsimSum8(a, b, shape, windowRowBegin, windowRowEnd, windowColumns);
}

double SmallPlaneSsim(const PlaneRows& a, const PlaneRows& b, const PlaneShape& shape) {
    int64_t sumA = 0;
    int64_t sumB = 0;
    int64_t sumSquares = 0;
    int64_t sumProducts = 0;
    for (uint32_t row = 0; row < shape.height; ++row) {
        for (uint32_t x = 0; x < shape.width; ++x) {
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
    const double n = static_cast<double>(count);
    // The constants scaled to the count as the windows' are to 64.
    return WindowSsim<Int128>(sumA, sumB, sumSquares, sumProducts, count,
                              FormC1(shape.peak) / 64 * n,
                              FormC2(shape.peak) / (64 * 63) * n * (n > 1 ? n - 1 : 1));
}
