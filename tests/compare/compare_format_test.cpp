// SPDX-License-Identifier: Apache-2.0
// The comparison's format is the viewer's: sequence A's options, extension and name decide, and
// B is read in A's format; a pair the viewer would not show side by side is refused.
#include "compare/compare_format.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct ChoiceCase {
    const char* name;
    const char* a;
    const char* b;
    const char* size;  // -s, or nullptr
    // The format chosen, or width 0 when the pair is refused with `refusal` in the message.
    SequenceFormat format;
    const char* refusal;
};

void PrintTo(const ChoiceCase& c, std::ostream* out) {
    *out << c.name;
}

class CompareFormatTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(CompareFormatTest, DecidesAsTheViewerDoes) {
    const ChoiceCase& c = GetParam();
    FormatRequest request;
    if (c.size != nullptr) {
        request.sizeGiven = ParseSizeText(c.size, &request.format.width, &request.format.height);
    }
    CompareFormatChoice choice;
    std::string error;
    const bool chosen = ChooseCompareFormat(request, c.a, c.b, &choice, &error);
    if (c.format.width == 0) {
        EXPECT_FALSE(chosen) << PixelFormatNameOf(choice.format.layout, choice.format.bitDepth);
        EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        return;
    }
    ASSERT_TRUE(chosen) << error;
    EXPECT_EQ(choice.format, c.format)
        << choice.format.width << "x" << choice.format.height << " "
        << PixelFormatNameOf(choice.format.layout, choice.format.bitDepth);
}

constexpr SequenceFormat kCif8{352, 288, LayoutPlanar, 8};
constexpr SequenceFormat kRefused{0, 0, LayoutPlanar, 8};

INSTANTIATE_TEST_SUITE_P(
    Pairs, CompareFormatTest,
    ::testing::Values(
        // B's name says nothing that A's format does not already settle.
        ChoiceCase{"ExtensionOverSecondDepth", "/v/a.cif", "/v/b_10bit.yuv", nullptr, kCif8, ""},
        ChoiceCase{"ExtensionOverSecondLayout", "/v/a.cif", "/v/b_nv12.yuv", nullptr, kCif8, ""},
        ChoiceCase{"FirstNameOverSecondDepth", "/v/a_64x48.yuv", "/v/b_64x48_16bit.yuv", nullptr,
                   SequenceFormat{64, 48, LayoutPlanar, 8}, ""},
        ChoiceCase{"FirstNameDeepens", "/v/a_64x48_10bit.yuv", "/v/b.yuv", nullptr,
                   SequenceFormat{64, 48, LayoutPlanar, 10}, ""},
        ChoiceCase{"OptionsOverBothNames", "/v/a.cif", "/v/b_1920x1080.yuv", "64x48",
                   SequenceFormat{64, 48, LayoutPlanar, 8}, ""},
        // Where the viewer asks, or shows A alone, the comparison refuses.
        ChoiceCase{"OnlySecondGivesTheSize", "/v/a.yuv", "/v/b_1920x1080.yuv", nullptr, kRefused,
                   "frame size of /v/a.yuv is not known"},
        ChoiceCase{"NoSizeAnywhere", "/v/a.yuv", "/v/b.yuv", nullptr, kRefused, "frame size"},
        ChoiceCase{"SecondNamedAnotherSize", "/v/a.cif", "/v/b_1920x1080.yuv", nullptr, kRefused,
                   "/v/b_1920x1080.yuv is 1920x1080"},
        ChoiceCase{"SecondExtensionAnotherSize", "/v/a_64x48.yuv", "/v/b.qcif", nullptr, kRefused,
                   "/v/b.qcif is 176x144"},
        ChoiceCase{"SecondNameRefused", "/v/a.cif", "/v/b_yuv440p.yuv", nullptr, kRefused,
                   "yuv440p"},
        ChoiceCase{"NamedSampleFormatsDiffer", "/v/a_64x48_nv12.yuv", "/v/b_64x48_yuv420p.yuv",
                   nullptr, kRefused, "--pix-fmt"}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

}  // namespace
