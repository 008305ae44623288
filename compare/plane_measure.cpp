#include "compare/plane_measure.h"

#include <algorithm>
#include <vector>

#include "compare/column_sums.h"

#include "render/plane_error.h"

namespace {

// Sums of one 4 x 4 block pair. 64 bits throughout: 16 deep samples squared reach 2^36.
struct BlockSums {
    int64_t sumA = 0;
    int64_t sumB = 0;
    int64_t sumSquares = 0;  // of a and of b together
    int64_t sumProducts = 0;
};

template <typename Sample>
const Sample* RowOf(const PlaneRows& rows, uint32_t row) {
    return reinterpret_cast<const Sample*>(rows.data + (row - rows.firstRow) * rows.stride);
}

// The block sums of block row `blockRow`, one per block column: the four rows are first summed
// per column, then the columns per block.
template <typename Sample, typename Wide>
void SumBlockRow(const PlaneRows& a, const PlaneRows& b, uint32_t blockColumns, uint32_t blockRow,
                 std::vector<Wide> columns[4], BlockSums* blocks) {
    const uint32_t width = blockColumns * 4;
    for (int i = 0; i < 4; ++i) {
        columns[i].resize(width);
    }
    Wide* sumA = columns[0].data();
    Wide* sumB = columns[1].data();
    Wide* squares = columns[2].data();
    Wide* products = columns[3].data();
    if constexpr (sizeof(Sample) == 1) {
        const uint8_t* rowsA[4];
        const uint8_t* rowsB[4];
        for (uint32_t r = 0; r < 4; ++r) {
            rowsA[r] = RowOf<uint8_t>(a, blockRow * 4 + r);
            rowsB[r] = RowOf<uint8_t>(b, blockRow * 4 + r);
        }
        SumColumns8(rowsA, rowsB, width, ColumnSums{sumA, sumB, squares, products});
    } else {
        std::fill(sumA, sumA + width, 0);
        std::fill(sumB, sumB + width, 0);
        std::fill(squares, squares + width, 0);
        std::fill(products, products + width, 0);
        for (uint32_t r = 0; r < 4; ++r) {
            const Sample* rowA = RowOf<Sample>(a, blockRow * 4 + r);
            const Sample* rowB = RowOf<Sample>(b, blockRow * 4 + r);
            for (uint32_t x = 0; x < width; ++x) {
                const Wide va = rowA[x];
                const Wide vb = rowB[x];
                sumA[x] += va;
                sumB[x] += vb;
                squares[x] += va * va + vb * vb;
                products[x] += va * vb;
            }
        }
    }
    for (uint32_t block = 0; block < blockColumns; ++block) {
        const uint32_t x = block * 4;
        BlockSums& sums = blocks[block];
        sums.sumA = static_cast<int64_t>(sumA[x]) + sumA[x + 1] + sumA[x + 2] + sumA[x + 3];
        sums.sumB = static_cast<int64_t>(sumB[x]) + sumB[x + 1] + sumB[x + 2] + sumB[x + 3];
        sums.sumSquares =
            static_cast<int64_t>(squares[x]) + squares[x + 1] + squares[x + 2] + squares[x + 3];
        sums.sumProducts =
            static_cast<int64_t>(products[x]) + products[x + 1] + products[x + 2] + products[x + 3];
    }
}

// The SSIM of one window from the sums over its `count` sample pairs: the means and variances
// multiplied through by count^2, so that everything is integral up to the last division.
double WindowSsim(int64_t sumA, int64_t sumB, int64_t sumSquares, int64_t sumProducts,
                  int64_t count, double c1, double c2) {
    const double meanProduct = static_cast<double>(sumA * sumB);
    const double meanSquares = static_cast<double>(sumA * sumA + sumB * sumB);
    const double variances = static_cast<double>(sumSquares * count - sumA * sumA - sumB * sumB);
    const double covariance = static_cast<double>(sumProducts * count - sumA * sumB);
    return (2 * meanProduct + c1) * (2 * covariance + c2) / ((meanSquares + c1) * (variances + c2));
}

template <typename Sample, typename Wide>
double SsimSum(const PlaneRows& a, const PlaneRows& b, const PlaneShape& shape,
               uint32_t windowRowBegin, uint32_t windowRowEnd) {
    const uint32_t windowColumns = SsimWindowColumns(shape);
    if (windowColumns == 0 || windowRowBegin >= windowRowEnd) {
        return 0;
    }
    const uint32_t blockColumns = windowColumns + 1;
    const double peak = shape.peak;
    const double c1 = 0.01 * 0.01 * peak * peak * 64;
    const double c2 = 0.03 * 0.03 * peak * peak * 64 * 63;
    std::vector<Wide> columns[4];
    std::vector<BlockSums> above(blockColumns), below(blockColumns);
    SumBlockRow<Sample, Wide>(a, b, blockColumns, windowRowBegin, columns, above.data());
    double total = 0;
    for (uint32_t windowRow = windowRowBegin; windowRow < windowRowEnd; ++windowRow) {
        SumBlockRow<Sample, Wide>(a, b, blockColumns, windowRow + 1, columns, below.data());
        for (uint32_t x = 0; x < windowColumns; ++x) {
            const BlockSums& p = above[x];
            const BlockSums& q = above[x + 1];
            const BlockSums& r = below[x];
            const BlockSums& s = below[x + 1];
            total += WindowSsim(
                p.sumA + q.sumA + r.sumA + s.sumA, p.sumB + q.sumB + r.sumB + s.sumB,
                p.sumSquares + q.sumSquares + r.sumSquares + s.sumSquares,
                p.sumProducts + q.sumProducts + r.sumProducts + s.sumProducts, 64, c1, c2);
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
    // 8-bit column sums fit 32 bits (4 rows of 2 * 255^2); deep ones need 64.
    if (shape.deep) {
        return SsimSum<uint16_t, int64_t>(a, b, shape, windowRowBegin, windowRowEnd);
    }
    return SsimSum<uint8_t, uint32_t>(a, b, shape, windowRowBegin, windowRowEnd);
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
    const double peak = shape.peak;
    const double n = static_cast<double>(count);
    // The constants scaled to the count as the windows' are to 64.
    return WindowSsim(sumA, sumB, sumSquares, sumProducts, count, 0.0001 * peak * peak * n,
                      0.0009 * peak * peak * n * (n > 1 ? n - 1 : 1));
}
