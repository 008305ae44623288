// SPDX-License-Identifier: Apache-2.0
// The fixed-point coefficients of the standard matrices (dsp/convert_rows.h), worked out from
// each standard's luma weights of red and blue.
#include <cmath>
#include <cstdint>

#include "dsp/convert_rows.h"

namespace {

struct LumaWeights {
    double red;
    double blue;
};

bool WeightsOf(ColourMatrix matrix, LumaWeights& weights) {
    switch (matrix) {
        case ColourMatrix::Bt601:
            weights = {0.299, 0.114};
            return true;
        case ColourMatrix::Bt709:
            weights = {0.2126, 0.0722};
            return true;
        case ColourMatrix::Bt2020:
            weights = {0.2627, 0.0593};
            return true;
        case ColourMatrix::Classic:
            break;
    }
    return false;
}

int16_t Rounded(double value) {
    return static_cast<int16_t>(std::lround(value));
}

}  // namespace

MatrixCoefficients MatrixCoefficientsOf(ColourMatrix matrix, ColourRange range, uint32_t depth) {
    MatrixCoefficients coefficients;
    coefficients.depth = depth;
    LumaWeights weights{};
    if (depth < 8 || depth > 16 || !WeightsOf(matrix, weights) ||
        (range != ColourRange::Limited && range != ColourRange::Full)) {
        return coefficients;
    }
    // In units of 1/32 of a level, per unit of a 16-bit sample. Limited range spans 219 (luma)
    // and 224 (chroma) steps of 2^(depth - 8) of the depth's 2^depth, whatever the depth, so an
    // s16 step is the same at every depth; full range spans 2^depth - 1, that is
    // 65536 - 2^(16 - depth) in s16 units.
    constexpr double kUnits = 32.0 * 255.0 * 65536.0;
    const double fullSpan = 65536.0 - std::ldexp(1.0, 16 - static_cast<int>(depth));
    const bool limited = range == ColourRange::Limited;
    const double lumaScale = limited ? kUnits / (219.0 * 256.0) : kUnits / fullSpan;
    const double chromaScale = limited ? kUnits / (224.0 * 256.0) : kUnits / fullSpan;
    const double black = limited ? 32.0 * 255.0 * 16.0 / 219.0 : 0.0;
    const double green = 1.0 - weights.red - weights.blue;
    coefficients.luma = static_cast<uint16_t>(std::lround(lumaScale));
    coefficients.offset = Rounded(16.0 - black);
    coefficients.blueU = Rounded(chromaScale * 2.0 * (1.0 - weights.blue));
    coefficients.greenU = Rounded(-chromaScale * 2.0 * weights.blue * (1.0 - weights.blue) / green);
    coefficients.greenV = Rounded(-chromaScale * 2.0 * weights.red * (1.0 - weights.red) / green);
    coefficients.redV = Rounded(chromaScale * 2.0 * (1.0 - weights.red));
    return coefficients;
}
