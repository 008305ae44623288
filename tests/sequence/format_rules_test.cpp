// SPDX-License-Identifier: Apache-2.0
#include "sequence/format_rules.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// What a path resolves to with no options: settled, needing the question, or refused.
struct NameCase {
    // Printed as the label of a failing row, and the text that a refusal's message has to contain.
    const char* path;
    FormatStatus status;
    // Ask rows expect 0 by 0 here, and that is really compared: a pending resolution must not
    // carry a size. In refused rows the numbers are only fillers.
    uint32_t width;
    uint32_t height;
    SampleLayout layout;
    // 8 where the name says nothing of depth. Ask rows are compared too, so "/v/a_10bit.yuv" must
    // keep its 10 while the size is still open.
    uint32_t bitDepth;
    // Whole frames a second, rounded and held between 1 and 100; 0 means the name gives no rate.
    // So "29.97fps" expects 30, "240fps" expects 100 and "0fps" expects 1, not 0.
    uint32_t framesPerSecond;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of NameCase.
// The suite is instantiated without a name generator and its tests are merely numbered; the
// printed path is what identifies a row.
void PrintTo(const NameCase& c, std::ostream* out) {
    *out << '"' << c.path << '"';
}

class NameRulesTest : public ::testing::TestWithParam<NameCase> {};

// Resolves the path with a default request, so the name and extension alone decide. The status is
// asserted first, because which of the other fields mean anything depends on it.
TEST_P(NameRulesTest, DecideSizeLayoutAndRate) {
    const NameCase& c = GetParam();
    const FormatResolution r = ResolveSequenceFormat(FormatRequest{}, c.path);
    ASSERT_EQ(r.status, c.status) << r.message;
    // A refused row is done once its message is found to name the path. The size, layout, depth
    // and rate in such a row are never compared.
    if (c.status == FormatRefused) {
        EXPECT_NE(r.message.find(c.path), std::string::npos) << r.message;
        return;
    }
    // Holds for Ask rows as well as settled ones: needing a question is not an error and brings no
    // message.
    EXPECT_TRUE(r.message.empty());
    EXPECT_EQ(r.format.width, c.width);
    EXPECT_EQ(r.format.height, c.height);
    EXPECT_EQ(r.format.layout, c.layout);
    EXPECT_EQ(r.format.bitDepth, c.bitDepth);
    EXPECT_EQ(r.framesPerSecond, c.framesPerSecond);
}

constexpr FormatStatus Ok = FormatSettled;
constexpr FormatStatus Ask = FormatNeedsQuestion;
constexpr FormatStatus No = FormatRefused;
// Also the layout expected when a name says nothing about it.
constexpr SampleLayout P = LayoutPlanar;

// Many rows come in near pairs that pin a boundary, so change them together. A side of 16384
// settles and 16385 is refused. "_5994" is read as 59.94 and rounds to 60, but "_2399" is not one
// of the hundredfold rates, stays 2399 and is clamped to 100; a leading zero, as in "_05994", also
// keeps the number as written. "_10b" gives 10 bits, while "_10bx" is no depth token and leaves 8.
INSTANTIATE_TEST_SUITE_P(
    Names, NameRulesTest,
    ::testing::Values(
        // The extension, as ever: nothing else in the name counts.
        NameCase{"/v/foreman.cif", Ok, 352, 288, P, 8, 0},
        NameCase{"/v/FOREMAN.QCIF", Ok, 176, 144, P, 8, 0},
        NameCase{"/v/x_1920x1080_60fps_10bit.cif", Ok, 352, 288, P, 8, 0},
        NameCase{"/v/clip.yuv", Ask, 0, 0, P, 8, 0}, NameCase{"abc", Ask, 0, 0, P, 8, 0},
        // Size tokens, with the rate after them.
        NameCase{"/v/BasketballDrive_1920x1080_50.yuv", Ok, 1920, 1080, P, 8, 50},
        NameCase{"/v/Bricks_3840x2160_120_10b_420.yuv", Ok, 3840, 2160, P, 10, 100},
        NameCase{"/v/a-1280X720.yuv", Ok, 1280, 720, P, 8, 0},
        NameCase{"/v/a_640*360-25.yuv", Ok, 640, 360, P, 8, 25},
        NameCase{"/v/a_1920x1080_420.yuv", Ok, 1920, 1080, P, 8, 0},
        NameCase{"/v/a_1920x1080_8bit.yuv", Ok, 1920, 1080, P, 8, 0},
        NameCase{"/v/a_352x288_176x144.yuv", Ok, 352, 288, P, 8, 0},
        // Not size tokens: a directory, a different separator.
        NameCase{"/v/1920x1080/clip.yuv", Ask, 0, 0, P, 8, 0},
        NameCase{"/v/a_1920_1080.yuv", Ask, 0, 0, P, 8, 0},
        NameCase{"/v/a_1280-720.yuv", Ask, 0, 0, P, 8, 0},
        // A token inside a longer run of digits is the whole run: out of range, refused.
        NameCase{"/v/a_991920x1080.yuv", No, 0, 0, P, 8, 0},
        NameCase{"/v/a_1x1.yuv", No, 0, 0, P, 8, 0},
        NameCase{"/v/a_16385x2.yuv", No, 0, 0, P, 8, 0},
        NameCase{"/v/a_16384x2.yuv", Ok, 16384, 2, P, 8, 0},
        NameCase{"/v/odd_1919x1081.yuv", Ok, 1919, 1081, P, 8, 0},
        NameCase{"/v/a_99999999999x99.yuv", No, 0, 0, P, 8, 0},
        // Named sizes: inside a word, the longest at a place, whole words for the short ones.
        NameCase{"/v/foreman_cif.yuv", Ok, 352, 288, P, 8, 0},
        NameCase{"/v/foreman_QCIF.yuv", Ok, 176, 144, P, 8, 0},
        NameCase{"/v/city_4cif.yuv", Ok, 704, 576, P, 8, 0},
        NameCase{"/v/Kimono1080p24.yuv", Ok, 1920, 1080, P, 8, 24},
        NameCase{"/v/park_720p50.yuv", Ok, 1280, 720, P, 8, 50},
        NameCase{"/v/ducks_2160p.yuv", Ok, 3840, 2160, P, 8, 0},
        NameCase{"/v/news_sd.yuv", Ok, 720, 576, P, 8, 0},
        NameCase{"/v/news-HD-30fps.yuv", Ok, 1920, 1080, P, 8, 30},
        NameCase{"/v/trees.uhd.yuv", Ok, 3840, 2160, P, 8, 0},
        NameCase{"/v/trees_4K.yuv", Ok, 3840, 2160, P, 8, 0},
        NameCase{"/v/shdw.yuv", Ask, 0, 0, P, 8, 0}, NameCase{"/v/k4k.yuv", Ask, 0, 0, P, 8, 0},
        NameCase{"/v/a_1080p10bit.yuv", Ok, 1920, 1080, P, 10, 0},
        NameCase{"/v/a_11080p.yuv", Ask, 0, 0, P, 8, 0},
        NameCase{"/v/a_1280x720_cif.yuv", Ok, 1280, 720, P, 8, 0},
        // Depths and pixel formats.
        NameCase{"/v/a_720p_10-Bit.yuv", Ok, 1280, 720, P, 10, 0},
        NameCase{"/v/a_720p_12bit.yuv", Ok, 1280, 720, P, 12, 0},
        NameCase{"/v/a_720p_16b.yuv", Ok, 1280, 720, P, 16, 0},
        NameCase{"/v/a_720p_10bx.yuv", Ok, 1280, 720, P, 8, 0},
        NameCase{"/v/a_720p_yuv420p10le.yuv", Ok, 1280, 720, P, 10, 0},
        NameCase{"/v/a_720p_YUV420P12LE.yuv", Ok, 1280, 720, P, 12, 0},
        NameCase{"/v/a_720p_yuv420p16le.yuv", Ok, 1280, 720, P, 16, 0},
        NameCase{"/v/a_720p_yuv420p_10bit.yuv", Ok, 1280, 720, P, 10, 0},
        NameCase{"/v/a_720p.nv12", Ok, 1280, 720, LayoutSemiPlanar, 8, 0},
        NameCase{"/v/a_720p_NV21.yuv", Ok, 1280, 720, LayoutSemiPlanarSwapped, 8, 0},
        NameCase{"/v/a_720p_yv12.yuv", Ok, 1280, 720, LayoutPlanarSwapped, 8, 0},
        NameCase{"/v/a_nv12_8bit.yuv", Ask, 0, 0, LayoutSemiPlanar, 8, 0},
        NameCase{"/v/a_10bit.yuv", Ask, 0, 0, P, 10, 0},
        NameCase{"/v/a_720p_nv12_10bit.yuv", No, 0, 0, P, 8, 0},
        NameCase{"/v/a_720p_yuv420p10le_12bit.yuv", No, 0, 0, P, 8, 0},
        NameCase{"/v/a_720p_yuv444p.yuv", Ok, 1280, 720, LayoutPlanar444, 8, 0},
        NameCase{"/v/a_720p_yuv422p10le.yuv", Ok, 1280, 720, LayoutPlanar422, 10, 0},
        NameCase{"/v/a_720p_yuv444p16le.yuv", Ok, 1280, 720, LayoutPlanar444, 16, 0},
        NameCase{"/v/a_720p_yuv422p_12bit.yuv", Ok, 1280, 720, LayoutPlanar422, 12, 0},
        NameCase{"/v/a_720p_gray_10bit.yuv", Ok, 1280, 720, LayoutGray, 10, 0},
        NameCase{"/v/a_720p_yv12_10bit.yuv", No, 0, 0, P, 8, 0},
        // Chroma tokens beside the depth tokens.
        NameCase{"/v/Screen_1920x1080_60_10bit_444.yuv", Ok, 1920, 1080, LayoutPlanar444, 10, 60},
        NameCase{"/v/Crowd_1920x1080_422_8bit.yuv", Ok, 1920, 1080, LayoutPlanar422, 8, 0},
        NameCase{"/v/Mono-1280x720-400-12b.yuv", Ok, 1280, 720, LayoutGray, 12, 0},
        NameCase{"/v/a_720p_444.yuv", Ok, 1280, 720, LayoutPlanar444, 8, 0},
        NameCase{"/v/a_720p_yuv422p_422.yuv", Ok, 1280, 720, LayoutPlanar422, 8, 0},
        NameCase{"/v/a_720p_nv12_444.yuv", No, 0, 0, P, 8, 0},
        NameCase{"/v/a_720p_4444.yuv", Ok, 1280, 720, P, 8, 0},
        NameCase{"/v/a_720p_x422y.yuv", Ok, 1280, 720, P, 8, 0},
        NameCase{"/v/a_720p_yuv444p10be.yuv", Ok, 1280, 720, LayoutPlanar444Be, 10, 0},
        NameCase{"/v/a_720p_yuv444p9be.yuv", No, 0, 0, P, 8, 0},
        NameCase{"/v/a_720p_yuv420p10be.yuv", Ok, 1280, 720, LayoutPlanarBe, 10, 0},
        NameCase{"/v/a_720p_nv16.yuv", No, 0, 0, P, 8, 0},
        NameCase{"/v/a_p010_720p.yuv", No, 0, 0, P, 8, 0},
        NameCase{"/v/canv12.yuv", Ask, 0, 0, P, 8, 0},
        // Rates: marked ones first, rounded, clamped.
        NameCase{"/v/a_1920x1080_50_60fps.yuv", Ok, 1920, 1080, P, 8, 60},
        NameCase{"/v/a_720p_29.97fps.yuv", Ok, 1280, 720, P, 8, 30},
        NameCase{"/v/a_720p_23.976Hz.yuv", Ok, 1280, 720, P, 8, 24},
        NameCase{"/v/a_720p_0fps.yuv", Ok, 1280, 720, P, 8, 1},
        NameCase{"/v/a_720p_240fps.yuv", Ok, 1280, 720, P, 8, 100},
        NameCase{"/v/a_25fps.yuv", Ask, 0, 0, P, 8, 25},
        NameCase{"/v/a_720p_59.94fps.yuv", Ok, 1280, 720, P, 8, 60},
        // Rates written a hundredfold, as test sets do; other long numbers as written.
        NameCase{"/v/Aerial_1920x1080_5994_10bit_420.yuv", Ok, 1920, 1080, P, 10, 60},
        NameCase{"/v/Dinner_1920x1080_2398.yuv", Ok, 1920, 1080, P, 8, 24},
        NameCase{"/v/a_1920x1080_2400.yuv", Ok, 1920, 1080, P, 8, 24},
        NameCase{"/v/a_1920x1080_2500.yuv", Ok, 1920, 1080, P, 8, 25},
        NameCase{"/v/a_1920x1080_2997.yuv", Ok, 1920, 1080, P, 8, 30},
        NameCase{"/v/a_1920x1080_3000.yuv", Ok, 1920, 1080, P, 8, 30},
        NameCase{"/v/a_1920x1080_5000.yuv", Ok, 1920, 1080, P, 8, 50},
        NameCase{"/v/a_1920x1080-6000.yuv", Ok, 1920, 1080, P, 8, 60},
        NameCase{"/v/a_1920x1080_11988.yuv", Ok, 1920, 1080, P, 8, 100},
        NameCase{"/v/a_1920x1080_12000.yuv", Ok, 1920, 1080, P, 8, 100},
        NameCase{"/v/Crowd1080p5994.yuv", Ok, 1920, 1080, P, 8, 60},
        NameCase{"/v/Crowd_720p2398_10bit.yuv", Ok, 1280, 720, P, 10, 24},
        NameCase{"/v/a_1920x1080_2399.yuv", Ok, 1920, 1080, P, 8, 100},
        NameCase{"/v/a_1920x1080_5994.5.yuv", Ok, 1920, 1080, P, 8, 100},
        NameCase{"/v/a_1920x1080_059.yuv", Ok, 1920, 1080, P, 8, 59},
        NameCase{"/v/a_1920x1080_05994.yuv", Ok, 1920, 1080, P, 8, 100},
        NameCase{"/v/a_1920x1080_599400.yuv", Ok, 1920, 1080, P, 8, 100}));

// One request is changed step by step through this test, so each block depends on the flags and
// values left by those before it.
TEST(FormatRulesTest, OptionsWinOverTheNameAndTheExtension) {
    FormatRequest request;
    // The flag is what makes the width and height count. Layout and depth have a flag of their
    // own, still unset here.
    request.sizeGiven = true;
    request.format.width = 640;
    request.format.height = 480;
    FormatResolution r = ResolveSequenceFormat(request, "/v/a_1920x1080_nv12_50.cif");
    ASSERT_EQ(r.status, FormatSettled);
    EXPECT_EQ(r.sizeSource, SizeFromOptions);
    // The given size beats both the 1920x1080 in the name and the 352x288 of the extension. The
    // layout stays planar although the name says nv12, because with a .cif extension the rest of
    // the name is not read.
    EXPECT_EQ(r.format, (SequenceFormat{640, 480, LayoutPlanar, 8}));

    // The size only: layout, depth and rate still come from the name.
    r = ResolveSequenceFormat(request, "/v/a_1920x1080_50_nv12.yuv");
    ASSERT_EQ(r.status, FormatSettled);
    EXPECT_EQ(r.format, (SequenceFormat{640, 480, LayoutSemiPlanar, 8}));
    EXPECT_EQ(r.framesPerSecond, 50u);

    // A pixel format given silences what the name says of it, even an unknown one.
    request.pixelFormatGiven = true;
    // One flag covers layout and depth together, so both are set. A depth of 12 differs from the
    // usual 8 and shows in the result that the request was used.
    request.format.layout = LayoutPlanar;
    request.format.bitDepth = 12;
    r = ResolveSequenceFormat(request, "/v/a_1920x1080_yuv444p.yuv");
    ASSERT_EQ(r.status, FormatSettled) << r.message;
    // Without the option, yuv444p in a name gives LayoutPlanar444, as in the table above; here the
    // request's planar layout and 12 bits stand.
    EXPECT_EQ(r.format, (SequenceFormat{640, 480, LayoutPlanar, 12}));

    // Only the flag is cleared, and the request still holds 640 by 480. Getting 1280x720 from the
    // name below shows that the flag decides, not whether the numbers are nonzero.
    request.sizeGiven = false;
    r = ResolveSequenceFormat(request, "/v/a_720p_nv12.yuv");
    ASSERT_EQ(r.status, FormatSettled);
    EXPECT_EQ(r.sizeSource, SizeFromName);
    EXPECT_EQ(r.format, (SequenceFormat{1280, 720, LayoutPlanar, 12}));

    r = ResolveSequenceFormat(request, "/v/a.qcif");
    // The extension supplies the size only; the depth given by option replaces the 8 bits a plain
    // .qcif gets.
    EXPECT_EQ(r.format, (SequenceFormat{176, 144, LayoutPlanar, 12}));
    r = ResolveSequenceFormat(request, "/v/a.yuv");
    EXPECT_EQ(r.status, FormatNeedsQuestion);
    // The given depth has to survive in the pending resolution, since the answer to the question
    // adds just a size.
    EXPECT_EQ(r.format.bitDepth, 12u);
}

TEST(FormatRulesTest, RefusalsNameThePathAndTheSizeFound) {
    // One side out of range is enough: 20000 is over the limit of 16384, while 1080 would be fine.
    FormatResolution r = ResolveSequenceFormat(FormatRequest{}, "/v/odd_20000x1080.yuv");
    ASSERT_EQ(r.status, FormatRefused);
    EXPECT_NE(r.message.find("20000x1080"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("\"/v/odd_20000x1080.yuv\""), std::string::npos) << r.message;

    FormatRequest request;
    request.sizeGiven = true;
    // The name's 720p would settle by itself, so this refusal can come only from the given width
    // of 1. The message must then show the size as given and mention the option it came from.
    request.format.width = 1;
    request.format.height = 720;
    r = ResolveSequenceFormat(request, "/v/a_720p.yuv");
    ASSERT_EQ(r.status, FormatRefused);
    EXPECT_NE(r.message.find("1x720"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("--size"), std::string::npos) << r.message;

    // The size is good here; the pixel format alone causes the refusal, and the message has to
    // quote it.
    r = ResolveSequenceFormat(FormatRequest{}, "/v/a_720p_yuv440p.yuv");
    ASSERT_EQ(r.status, FormatRefused);
    EXPECT_NE(r.message.find("yuv440p"), std::string::npos) << r.message;
}

TEST(FormatRulesTest, QuestionAnswerCompletesTheFormat) {
    // This path has no extension and no size, yet its tokens are read: the 10 bits and the rate of
    // 25 must be waiting in the pending resolution.
    const FormatResolution pending = ResolveSequenceFormat(FormatRequest{}, "/v/a_10bit_25fps");
    ASSERT_EQ(pending.status, FormatNeedsQuestion);
    // The answer brings the size and its source; depth and rate are carried over from the pending
    // resolution, as the checks below confirm.
    const FormatResolution settled = FormatWithSize(pending, 176, 144);
    EXPECT_EQ(settled.status, FormatSettled);
    EXPECT_EQ(settled.sizeSource, SizeFromQuestion);
    EXPECT_EQ(settled.format, (SequenceFormat{176, 144, LayoutPlanar, 10}));
    EXPECT_EQ(settled.framesPerSecond, 25u);
}

// Names carrying an ffmpeg pixel format the viewer does not show: refused with the message that
// names the format, the path and the formats it knows, not read as 4:2:0.
class UnshownPixelFormatTest : public ::testing::TestWithParam<const char*> {};

TEST_P(UnshownPixelFormatTest, IsRefusedWithTheUnknownFormatMessage) {
    const std::string format = GetParam();
    // Tries the format in three places: as a word before a named size, as the extension, and as
    // the last word after a written size. Each path has a valid size, so only the format can cause
    // the refusal.
    for (const std::string& path : {"/v/clip_" + format + "_cif.yuv", "/v/clip_cif." + format,
                                    "/v/clip_1920x1080_" + format + ".yuv"}) {
        const FormatResolution r = ResolveSequenceFormat(FormatRequest{}, path.c_str());
        ASSERT_EQ(r.status, FormatRefused) << path;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The list after "Known: " is left open and may grow. As the expected text is built
        // from the parameter, "YVYU422" must be quoted in the case the name uses.
        EXPECT_EQ(r.message.rfind("Unknown pixel format \"" + format + "\" in the name of \"" +
                                      path + "\"!\r\nKnown: ",
                                  0),
                  0u)
            << r.message;
    }
    // The options say how to read the file: the name is not asked then.
    FormatRequest request;
    // Only the flag is set; the format itself keeps its default values and the size still comes
    // from "_cif".
    request.pixelFormatGiven = true;
    const std::string path = "/v/clip_" + format + "_cif.yuv";
    EXPECT_EQ(ResolveSequenceFormat(request, path.c_str()).status, FormatSettled);
}

INSTANTIATE_TEST_SUITE_P(Names, UnshownPixelFormatTest,
                         ::testing::Values("yvyu422", "y210le", "gray9le", "gray14le", "rgb24",
                                           "bgr24", "rgba", "yuv440p", "yuv444p9le", "yuv422p9be",
                                           "yuvj420p", "nv16", "nv24", "p010le", "p016le", "gbrp",
                                           "ya8", "YVYU422"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // The parameters serve as test names unchanged, so a new one may hold
                             // only letters, digits or underscores. "yvyu422" and "YVYU422" differ
                             // in case and so stay distinct.
                             return std::string(info.param);
                         });

TEST(FormatRulesTest, ShownAndUnshownPixelFormatNamesNeverOverlap) {
    for (const char* name :
         {"yuv420p", "yuv420p10le", "yuv420p12le", "yuv420p16le", "yv12", "nv12", "nv21", "i420"}) {
        // A format present in both sets would be refused by its name although the viewer can show
        // it.
        EXPECT_FALSE(IsUnshownPixelFormatName(name)) << name;
    }
    // Words that only contain a format's name, or share its letters, are no format.
    for (const char* path :
         {"/v/grayscale_cif.yuv", "/v/argbx_cif.yuv", "/v/rgb_cif.yuv", "/v/stingray_cif.yuv"}) {
        // Each path carries "_cif", so it settles unless a fragment is taken for a format. "argbx"
        // must not be read as argb, and a bare "rgb" is no format although "rgb24" is refused.
        EXPECT_EQ(ResolveSequenceFormat(FormatRequest{}, path).status, FormatSettled) << path;
    }
}

struct PairCase {
    const char* first;
    const char* second;
    // True when the second path says a size of its own that differs from the first's. A second
    // path without a size, like "/v/decoded.yuv", expects false.
    bool conflict;
};

void PrintTo(const PairCase& c, std::ostream* out) {
    *out << '"' << c.first << "\" + \"" << c.second << '"';
}

class SecondSequenceTest : public ::testing::TestWithParam<PairCase> {};

// The first path is resolved in full, while the second is handed over as a bare path for the
// function to judge.
TEST_P(SecondSequenceTest, ConflictsWhenTheSecondSaysAnotherSizeThanTheFirstHas) {
    const PairCase& c = GetParam();
    FormatResolution first = ResolveSequenceFormat(FormatRequest{}, c.first);
    // Stands in for the user answering CIF. That is why "/v/o.yuv" agrees with "/v/d.cif" in the
    // table but conflicts with "/v/d_1920x1080.yuv".
    if (first.status == FormatNeedsQuestion) {
        first = FormatWithSize(first, 352, 288);
    }
    ASSERT_EQ(first.status, FormatSettled);
    const std::string box = SecondSequenceSizeConflict(first, c.first, c.second);
    // The returned text doubles as the verdict: empty means no conflict.
    EXPECT_EQ(!box.empty(), c.conflict) << box;
    if (c.conflict) {
        EXPECT_NE(box.find(c.first), std::string::npos) << box;
        EXPECT_NE(box.find(c.second), std::string::npos) << box;
        // Only the first's size is looked for here, as the row does not hold the second's.
        // ConflictBoxNamesBothSizes checks both with fixed paths.
        EXPECT_NE(box.find(std::to_string(first.format.width) + "x" +
                           std::to_string(first.format.height)),
                  std::string::npos)
            << box;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, SecondSequenceTest,
    ::testing::Values(
        PairCase{"/v/o_1920x1080.yuv", "/v/d_1920x1080_10bit.yuv", false},
        PairCase{"/v/o_1920x1080.yuv", "/v/d_1080p.yuv", false},
        PairCase{"/v/o_1920x1080.yuv", "/v/decoded.yuv", false},
        PairCase{"/v/o_1920x1080.yuv", "/v/d_1280x720.yuv", true},
        PairCase{"/v/o_720p.yuv", "/v/d.cif", true}, PairCase{"/v/o_cif.yuv", "/v/d.cif", false},
        // The first's size from the extension or the answer (CIF) as well.
        PairCase{"/v/o.cif", "/v/d.qcif", true}, PairCase{"/v/o.cif", "/v/d_1920x1080.yuv", true},
        PairCase{"/v/o.yuv", "/v/d_1920x1080.yuv", true},
        PairCase{"/v/o.qcif", "/v/d_cif.yuv", true},
        PairCase{"/v/o.cif", "/v/d_352x288.yuv", false}, PairCase{"/v/o.yuv", "/v/d.cif", false},
        PairCase{"/v/o.yuv", "/v/d.yuv", false}));

TEST(FormatRulesTest, ConflictBoxNamesBothSizes) {
    const FormatResolution first = ResolveSequenceFormat(FormatRequest{}, "/v/o_1920x1080.yuv");
    // "hd" stands for 1920x1080, so a named size and a written one agree when their numbers do.
    const std::string box = SecondSequenceSizeConflict(first, "/v/o_1920x1080.yuv", "/v/d_hd.yuv");
    EXPECT_TRUE(box.empty()) << box;
    const std::string other =
        SecondSequenceSizeConflict(first, "/v/o_1920x1080.yuv", "/v/d_720p.yuv");
    EXPECT_NE(other.find("1920x1080"), std::string::npos) << other;
    EXPECT_NE(other.find("1280x720"), std::string::npos) << other;

    FormatRequest request;
    request.sizeGiven = true;
    request.format.width = 1920;
    request.format.height = 1080;
    const FormatResolution given = ResolveSequenceFormat(request, "/v/o_1920x1080.yuv");
    // The same 1920x1080 conflicted with this second path when it was read from the first's name.
    // Given by option it raises nothing, so the source of the size matters and not just its value.
    EXPECT_TRUE(SecondSequenceSizeConflict(given, "/v/o", "/v/d_720p.yuv").empty());
}

}  // namespace

namespace {

// The colour equations a sequence is shown with when nothing but its file decides: raw by path
// (the question answered CIF where one is asked), or y4m by its header's size and range.
struct ColourCase {
    const char* name;
    const char* path;
    bool y4m;  // the header's size: width and height below, range as given
    // Read for y4m rows only; raw rows leave width and height at 0 and take their size from the
    // path or the answer.
    uint32_t width;
    uint32_t height;
    Y4mRange y4mRange;
    ColourMatrix matrix;
    ColourRange range;
};

void PrintTo(const ColourCase& c, std::ostream* out) {
    *out << c.name;
}

// Lets both tests treat raw and y4m rows alike, under whatever request they pass in.
FormatResolution ResolveColourCase(const ColourCase& c, const FormatRequest& request) {
    if (c.y4m) {
        Y4mHeader header;
        header.width = c.width;
        header.height = c.height;
        header.range = c.y4mRange;
        // The path goes along with the header but must not decide the size: "/v/a_cif.y4m" with a
        // 1280x720 header expects Bt709, where a CIF size would give Bt601.
        return ResolveY4mFormat(request, header, c.path);
    }
    const FormatResolution r = ResolveSequenceFormat(request, c.path);
    // Only a pending result is answered. A refusal passes through unchanged, so that the caller's
    // assertion can print its message.
    return r.status == FormatNeedsQuestion ? FormatWithSize(r, 352, 288) : r;
}

class ColourDefaultTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColourDefaultTest, FollowsTheExtensionTheSizeAndTheHeader) {
    const ColourCase& c = GetParam();
    const FormatResolution r = ResolveColourCase(c, FormatRequest{});
    ASSERT_EQ(r.status, FormatSettled) << r.message;
    EXPECT_EQ(r.matrix, c.matrix);
    EXPECT_EQ(r.range, c.range);
}

// Whatever the default, --matrix and --range decide alone, also for a .cif file.
TEST_P(ColourDefaultTest, GivesWayToTheOptions) {
    const ColourCase& c = GetParam();
    FormatRequest request;
    request.matrixGiven = true;
    // Picks a matrix other than the row's default; with the same one, an ignored option would go
    // unnoticed.
    request.matrix =
        c.matrix == ColourMatrix::Bt2020 ? ColourMatrix::Classic : ColourMatrix::Bt2020;
    FormatResolution r = ResolveColourCase(c, request);
    ASSERT_EQ(r.status, FormatSettled) << r.message;
    EXPECT_EQ(r.matrix, request.matrix);
    // A given matrix must leave the range at its default, and the second half checks the reverse.
    EXPECT_EQ(r.range, c.range);

    // Starting afresh drops matrixGiven, which would otherwise override the default matrix
    // expected below.
    request = FormatRequest{};
    request.rangeGiven = true;
    request.range = c.range == ColourRange::Full ? ColourRange::Limited : ColourRange::Full;
    r = ResolveColourCase(c, request);
    ASSERT_EQ(r.status, FormatSettled) << r.message;
    EXPECT_EQ(r.matrix, c.matrix);
    EXPECT_EQ(r.range, request.range);
}

constexpr ColourMatrix Classic = ColourMatrix::Classic;
constexpr ColourMatrix Bt601 = ColourMatrix::Bt601;
constexpr ColourMatrix Bt709 = ColourMatrix::Bt709;
constexpr ColourRange Limited = ColourRange::Limited;
constexpr ColourRange Full = ColourRange::Full;
// For a header that says no range; the y4m rows using it expect Limited. Raw rows carry it as a
// filler, since their range field is never read.
constexpr Y4mRange Unsaid = Y4mRangeUnspecified;

// The same 352x288 gives different matrices by its source: Classic from a .cif extension or the
// answered question, Bt601 from "_cif" in the name or a y4m header. The size rows sit on both
// sides of each limit: 1279x576 is still Bt601, while 1280x100 and 720x577 are Bt709, so either
// side alone is enough.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColourDefaultTest,
    ::testing::Values(
        // As they always were: by extension, whatever the name says, and the question's answer.
        ColourCase{"CifByExtension", "/v/foreman.cif", false, 0, 0, Unsaid, Classic, Limited},
        ColourCase{"QcifByExtension", "/v/A_1920x1080.QCIF", false, 0, 0, Unsaid, Classic, Limited},
        ColourCase{"QuestionAnswered", "/v/clip.yuv", false, 0, 0, Unsaid, Classic, Limited},
        // A CIF size by name is no .cif file: the standard matrix of its size.
        ColourCase{"CifByName", "/v/foreman_cif.yuv", false, 0, 0, Unsaid, Bt601, Limited},
        // High definition from 1280 across or more than 576 rows down.
        ColourCase{"Sd576", "/v/a_720x576.yuv", false, 0, 0, Unsaid, Bt601, Limited},
        ColourCase{"Rows577", "/v/a_720x577.yuv", false, 0, 0, Unsaid, Bt709, Limited},
        ColourCase{"Width1279", "/v/a_1279x576.yuv", false, 0, 0, Unsaid, Bt601, Limited},
        ColourCase{"Width1280", "/v/a_1280x100.yuv", false, 0, 0, Unsaid, Bt709, Limited},
        ColourCase{"Named1080p", "/v/Kimono1080p24.yuv", false, 0, 0, Unsaid, Bt709, Limited},
        ColourCase{"Named4k", "/v/a_4k.yuv", false, 0, 0, Unsaid, Bt709, Limited},
        // y4m: its header's size, and its range when it says one.
        ColourCase{"Y4mSd", "/v/a.y4m", true, 640, 480, Unsaid, Bt601, Limited},
        ColourCase{"Y4mHd", "/v/a.y4m", true, 1920, 1080, Unsaid, Bt709, Limited},
        ColourCase{"Y4mFull", "/v/a.y4m", true, 1920, 1080, Y4mRangeFull, Bt709, Full},
        ColourCase{"Y4mSaysLimited", "/v/a.y4m", true, 352, 288, Y4mRangeLimited, Bt601, Limited},
        // The header's size, not the name's.
        ColourCase{"Y4mNamedCif", "/v/a_cif.y4m", true, 1280, 720, Y4mRangeFull, Bt709, Full}),
    [](const ::testing::TestParamInfo<ColourCase>& info) { return std::string(info.param.name); });

}  // namespace
