// SPDX-License-Identifier: Apache-2.0
#include "sequence/y4m.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Tests the y4m header parser and the frame index that is built from a parsed header. Header cases
// go through ParseY4mHeader and are compared field by field or, when damaged, by the byte offset
// the message names. Frame sizes are tested separately, because they decide how far apart the
// FRAME lines lie. The index tests assemble a stream in memory with Y4mFile, whose header has to
// parse first since it fixes how many bytes AddFrame appends. Build then reads that stream through
// a callback that counts its calls and can fail from a chosen offset on.
constexpr Y4mChroma C420 = Y4mChroma420;
constexpr Y4mChroma C422 = Y4mChroma422;
constexpr Y4mChroma C444 = Y4mChroma444;
constexpr Y4mChroma Mono = Y4mChromaMono;
constexpr Y4mRange Unset = Y4mRangeUnspecified;
constexpr Y4mRange Full = Y4mRangeFull;
constexpr Y4mRange Limited = Y4mRangeLimited;

// A header and what it gives; `fault` is the offset a damaged one is reported at (-1: accepted).
struct HeaderCase {
    // Becomes the last part of the test's name, so gtest needs it unique within the suite and free
    // of spaces and punctuation.
    const char* name;
    const char* header;
    // When this is 0 or more, the fields below are not compared and the case leaves them at their
    // defaults.
    int fault;
    uint32_t width = 0;
    uint32_t height = 0;
    Y4mChroma chroma = C420;
    uint32_t bitDepth = 8;
    bool alpha = false;
    Y4mRange range = Unset;
    // 0 stands for a rate that is absent or given as 0:0; known rates are expected between 1 and
    // 100.
    uint32_t framesPerSecond = 0;
};

// gtest finds this through the parameter's namespace; without it a failing case would be shown as
// a dump of its bytes.
void PrintTo(const HeaderCase& c, std::ostream* out) {
    *out << c.name;
}

// Whether `message` names byte `offset` (and not a longer number that starts with its digits).
bool NamesByte(const std::string& message, int offset) {
    // For offset 1 the text "byte 10" would match too, so the character after the match must not
    // be a digit, or the message must end there. Only the first match is examined.
    const std::string named = "byte " + std::to_string(offset);
    const size_t at = message.find(named);
    return at != std::string::npos &&
           (at + named.size() == message.size() || !std::isdigit(message[at + named.size()]));
}

// Accepted and damaged headers share one test body, which branches on the sign of `fault`.
class Y4mHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(Y4mHeaderTest, GivesFormatAndRateOrNamesTheFault) {
    const HeaderCase& c = GetParam();
    // With a frame line behind it, the header is no longer the end of the data, so the parser has
    // to find the header's own newline to get headerBytes right.
    const std::string bytes = std::string(c.header) + "FRAME\n";
    Y4mHeader header;
    std::string message;
    const bool parsed =
        ParseY4mHeader(bytes.data(), bytes.size(), "/v/clip.y4m", &header, &message);
    // A refused header is judged by its message alone, which must quote the path and name the
    // offset. The early return keeps the parsed fields out of it, as nothing is promised about
    // them after a failure.
    if (c.fault >= 0) {
        ASSERT_FALSE(parsed);
        EXPECT_NE(message.find("\"/v/clip.y4m\""), std::string::npos) << message;
        EXPECT_TRUE(NamesByte(message, c.fault)) << message;
        return;
    }
    ASSERT_TRUE(parsed) << message;
    EXPECT_EQ(header.width, c.width);
    EXPECT_EQ(header.height, c.height);
    EXPECT_EQ(header.chroma, c.chroma);
    EXPECT_EQ(header.bitDepth, c.bitDepth);
    EXPECT_EQ(header.alpha, c.alpha);
    EXPECT_EQ(header.range, c.range);
    // The rate comes back as a whole number: 30000:1001 is about 29.97 and gives 30, 120:1 is held
    // to 100, and 1:3 is raised to 1, which keeps a slow rate distinct from the 0 of an unknown
    // one.
    EXPECT_EQ(Y4mFramesPerSecond(header), c.framesPerSecond);
    // The length includes the closing newline, so it is also the offset of the first FRAME line.
    EXPECT_EQ(header.headerBytes, std::strlen(c.header));
}

// Offsets count from 0: the magic fills bytes 0 to 8, the first tag starts at 10, and after W64
// and H48 the third starts at 18. A missing tag is reported at the newline instead, which is byte
// 13 in "YUV4MPEG2 H48". The size limits are tested from both sides: width 16384 passes and 16385
// fails, height 2 passes and 1 fails.
INSTANTIATE_TEST_SUITE_P(
    Headers, Y4mHeaderTest,
    ::testing::Values(
        HeaderCase{"FfmpegDefault", "YUV4MPEG2 W352 H288 F25:1 Ip A0:0 C420jpeg XYSCSS=420JPEG\n",
                   -1, 352, 288, C420, 8, false, Unset, 25},
        HeaderCase{"NoChromaIs420", "YUV4MPEG2 W176 H144 F30:1\n", -1, 176, 144, C420, 8, false,
                   Unset, 30},
        HeaderCase{"NoRate", "YUV4MPEG2 W64 H48\n", -1, 64, 48, C420, 8, false, Unset, 0},
        HeaderCase{"UnknownRateZero", "YUV4MPEG2 W64 H48 F0:0\n", -1, 64, 48, C420, 8, false, Unset,
                   0},
        HeaderCase{"NtscRateRounds", "YUV4MPEG2 W1920 H1080 F30000:1001 C420mpeg2\n", -1, 1920,
                   1080, C420, 8, false, Unset, 30},
        HeaderCase{"FilmRateRounds", "YUV4MPEG2 W1920 H1080 F24000:1001 C420paldv\n", -1, 1920,
                   1080, C420, 8, false, Unset, 24},
        HeaderCase{"HighRateClamped", "YUV4MPEG2 W64 H48 F120:1\n", -1, 64, 48, C420, 8, false,
                   Unset, 100},
        HeaderCase{"SlowRateAtLeastOne", "YUV4MPEG2 W64 H48 F1:3\n", -1, 64, 48, C420, 8, false,
                   Unset, 1},
        HeaderCase{"Plain420", "YUV4MPEG2 W64 H48 C420\n", -1, 64, 48, C420, 8, false, Unset, 0},
        HeaderCase{"Chroma422", "YUV4MPEG2 W64 H48 C422\n", -1, 64, 48, C422, 8, false, Unset, 0},
        HeaderCase{"Chroma444", "YUV4MPEG2 W64 H48 C444\n", -1, 64, 48, C444, 8, false, Unset, 0},
        HeaderCase{"Alpha444", "YUV4MPEG2 W64 H48 C444alpha\n", -1, 64, 48, C444, 8, true, Unset,
                   0},
        HeaderCase{"Mono", "YUV4MPEG2 W64 H48 Cmono\n", -1, 64, 48, Mono, 8, false, Unset, 0},
        HeaderCase{"Deep420p10", "YUV4MPEG2 W64 H48 C420p10\n", -1, 64, 48, C420, 10, false, Unset,
                   0},
        HeaderCase{"Deep422p12", "YUV4MPEG2 W64 H48 C422p12\n", -1, 64, 48, C422, 12, false, Unset,
                   0},
        HeaderCase{"Deep444p16", "YUV4MPEG2 W64 H48 C444p16\n", -1, 64, 48, C444, 16, false, Unset,
                   0},
        HeaderCase{"Deep420p9", "YUV4MPEG2 W64 H48 C420p9\n", -1, 64, 48, C420, 9, false, Unset, 0},
        HeaderCase{"Deep444p14", "YUV4MPEG2 W64 H48 C444p14\n", -1, 64, 48, C444, 14, false, Unset,
                   0},
        HeaderCase{"Mono10", "YUV4MPEG2 W64 H48 Cmono10\n", -1, 64, 48, Mono, 10, false, Unset, 0},
        HeaderCase{"Mono16", "YUV4MPEG2 W64 H48 Cmono16\n", -1, 64, 48, Mono, 16, false, Unset, 0},
        // Longest first: "420p1" is no token, so it is 8-bit 4:2:0 as ffmpeg takes it.
        HeaderCase{"ShortDeepTokenIsPlain", "YUV4MPEG2 W64 H48 C420p1\n", -1, 64, 48, C420, 8,
                   false, Unset, 0},
        HeaderCase{"OlderScssForm", "YUV4MPEG2 W64 H48 XYSCSS=444\n", -1, 64, 48, C444, 8, false,
                   Unset, 0},
        HeaderCase{"COverScss", "YUV4MPEG2 W64 H48 XYSCSS=444 C422\n", -1, 64, 48, C422, 8, false,
                   Unset, 0},
        HeaderCase{"FullRange", "YUV4MPEG2 W64 H48 C420jpeg XCOLORRANGE=FULL\n", -1, 64, 48, C420,
                   8, false, Full, 0},
        HeaderCase{"LimitedRange", "YUV4MPEG2 W64 H48 XCOLORRANGE=LIMITED\n", -1, 64, 48, C420, 8,
                   false, Limited, 0},
        HeaderCase{"UnknownRangePassedOver", "YUV4MPEG2 W64 H48 XCOLORRANGE=WIDE\n", -1, 64, 48,
                   C420, 8, false, Unset, 0},
        HeaderCase{"AnyOrderRepeatsLastWins", "YUV4MPEG2 C444 H10 W20 Ib W30 Q7 XFOO=1  F50:1\n",
                   -1, 30, 10, C444, 8, false, Unset, 50},
        HeaderCase{"OddSizes", "YUV4MPEG2 W1919 H1081 C420\n", -1, 1919, 1081, C420, 8, false,
                   Unset, 0},
        HeaderCase{"Largest", "YUV4MPEG2 W16384 H2\n", -1, 16384, 2, C420, 8, false, Unset, 0},
        // Damaged: the offset is that of the faulty tag, or of the header's end.
        HeaderCase{"NoMagic", "YUV4MPEG W64 H48\n", 0},
        HeaderCase{"NoSpaceAfterMagic", "YUV4MPEG2W64 H48\n", 9},
        HeaderCase{"NoWidth", "YUV4MPEG2 H48\n", 13}, HeaderCase{"NoHeight", "YUV4MPEG2 W64\n", 13},
        HeaderCase{"MagicOnly", "YUV4MPEG2\n", 9},
        HeaderCase{"ZeroWidth", "YUV4MPEG2 W0 H48\n", 10},
        HeaderCase{"TooWide", "YUV4MPEG2 W16385 H48\n", 10},
        HeaderCase{"OneHigh", "YUV4MPEG2 W64 H1\n", 14},
        HeaderCase{"WidthNotNumber", "YUV4MPEG2 W6x4 H48\n", 10},
        HeaderCase{"WidthOverflows", "YUV4MPEG2 W99999999999 H48\n", 10},
        HeaderCase{"CarriageReturn", "YUV4MPEG2 W64 H48\r\n", 14},
        HeaderCase{"RateNoColon", "YUV4MPEG2 W64 H48 F25\n", 18},
        HeaderCase{"RateNegative", "YUV4MPEG2 W64 H48 F-25:1\n", 18},
        HeaderCase{"AspectDamaged", "YUV4MPEG2 W64 H48 A1:x\n", 18},
        HeaderCase{"InterlacingUnknown", "YUV4MPEG2 W64 H48 Ix\n", 18},
        HeaderCase{"ChromaUnknown", "YUV4MPEG2 W64 H48 C410\n", 18},
        HeaderCase{"ChromaEmpty", "YUV4MPEG2 W64 H48 C\n", 18},
        HeaderCase{"ChromaCaseMatters", "YUV4MPEG2 W64 H48 C420JPEG\n", -1, 64, 48, C420, 8, false,
                   Unset, 0},
        HeaderCase{"Chroma411Refused", "YUV4MPEG2 W64 H48 C411\n", 18},
        HeaderCase{"Scss411Refused", "YUV4MPEG2 W64 H48 XYSCSS=411\n", 18}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

// Two ways to have no line end within reach: the data stops first, or the line outgrows
// kY4mLineLimit. The plain tests can reuse this suite name because gtest lists the parameterized
// ones under the Headers prefix.
TEST(Y4mHeaderTest, AHeaderTheFileCutsShortOrNeverEndsIsDamaged) {
    Y4mHeader header;
    std::string message;
    // H4 is an acceptable height by itself, so a parser that took the end of the data for the end
    // of the line would accept this.
    const std::string cut = "YUV4MPEG2 W64 H4";
    EXPECT_FALSE(ParseY4mHeader(cut.data(), cut.size(), "/v/cut.y4m", &header, &message));
    EXPECT_NE(message.find("ends inside the header"), std::string::npos) << message;
    EXPECT_NE(message.find("/v/cut.y4m"), std::string::npos) << message;

    // The newline is there, but at offset 19 + kY4mLineLimit, so the search has to give up before
    // reaching it.
    const std::string endless = "YUV4MPEG2 W64 H48 X" + std::string(kY4mLineLimit, 'a') + "\n";
    EXPECT_FALSE(ParseY4mHeader(endless.data(), endless.size(), "/v/e.y4m", &header, &message));
    EXPECT_NE(message.find("byte 4096"), std::string::npos) << message;
}

TEST(Y4mHeaderTest, StartsAsY4mOnlyWithTheWholeMagic) {
    EXPECT_TRUE(StartsAsY4m("YUV4MPEG2 W", 11));
    // One byte short of the magic: a matching prefix is not enough.
    EXPECT_FALSE(StartsAsY4m("YUV4MPEG", 8));
    EXPECT_FALSE(StartsAsY4m("yuv4mpeg2 ", 10));
    // With a size of 0 the pointer must not be read, so null has to be fine here.
    EXPECT_FALSE(StartsAsY4m(nullptr, 0));
}

struct FrameBytesCase {
    const char* name;
    const char* header;
    // Size of the planes alone; the FRAME line in front of them is not included.
    uint64_t frameBytes;
};

void PrintTo(const FrameBytesCase& c, std::ostream* out) {
    *out << c.name;
}

class Y4mFrameBytesTest : public ::testing::TestWithParam<FrameBytesCase> {};

TEST_P(Y4mFrameBytesTest, FollowFromSubsamplingDepthAndAlpha) {
    Y4mHeader header;
    std::string message;
    const std::string text = GetParam().header;
    // The text stops right after the header's newline, so the parser must not ask for a frame
    // behind it.
    ASSERT_TRUE(ParseY4mHeader(text.data(), text.size(), "x", &header, &message)) << message;
    // For 5 x 3 in 4:2:0 the luma plane has 15 samples and each chroma plane 3 x 2 = 6, which
    // makes 27 bytes. Depths above 8 bits take two bytes a sample, so the 10-bit form needs 54.
    EXPECT_EQ(Y4mFrameBytes(header), GetParam().frameBytes);
}

// 5 x 3 pictures: odd sides round chroma up, as ffmpeg lays it out.
INSTANTIATE_TEST_SUITE_P(
    Layouts, Y4mFrameBytesTest,
    ::testing::Values(FrameBytesCase{"C420", "YUV4MPEG2 W5 H3\n", 15 + 2 * 3 * 2},
                      FrameBytesCase{"C422", "YUV4MPEG2 W5 H3 C422\n", 15 + 2 * 3 * 3},
                      FrameBytesCase{"C444", "YUV4MPEG2 W5 H3 C444\n", 3 * 15},
                      FrameBytesCase{"C444alpha", "YUV4MPEG2 W5 H3 C444alpha\n", 4 * 15},
                      FrameBytesCase{"Mono", "YUV4MPEG2 W5 H3 Cmono\n", 15},
                      FrameBytesCase{"C420p10", "YUV4MPEG2 W5 H3 C420p10\n", 2 * (15 + 12)},
                      FrameBytesCase{"C422p12", "YUV4MPEG2 W5 H3 C422p12\n", 2 * (15 + 18)},
                      FrameBytesCase{"Mono16", "YUV4MPEG2 W5 H3 Cmono16\n", 30}),
    [](const ::testing::TestParamInfo<FrameBytesCase>& info) {
        return std::string(info.param.name);
    });

// A y4m file in memory, read through the index's reader; reads may be made to fail from an
// offset on.
class Y4mFile {
  public:
    // `header` must include its newline. The check is an EXPECT because gtest's ASSERT macros
    // return from the function, which a constructor does not allow.
    explicit Y4mFile(const std::string& header) : bytes_(header) {
        std::string message;
        EXPECT_TRUE(ParseY4mHeader(bytes_.data(), bytes_.size(), "/v/f.y4m", &header_, &message))
            << message;
    }

    // Appends a frame: its line, then planes filled with `fill`.
    void AddFrame(const std::string& line, char fill) {
        // The caller supplies the newline in `line`; nothing is added between it and the planes.
        bytes_ += line;
        bytes_.append(static_cast<size_t>(Y4mFrameBytes(header_)), fill);
    }
    // Adds raw bytes with no planes behind them, for damaged or cut-off lines.
    void Append(const std::string& text) { bytes_ += text; }
    // Meant for shortening: a size beyond the current one would pad the file with zero bytes.
    void Truncate(size_t size) { bytes_.resize(size); }
    // Bytes before `offset` stay readable, so a read that crosses it comes back short rather than
    // empty.
    void FailReadsFrom(uint64_t offset) { failFrom_ = offset; }

    // Runs Build over the bytes as they stand now, so frames and failures have to be set up before
    // the call.
    bool Index(Y4mFrameIndex* index, std::string* message) {
        const Y4mRead read = [this](uint64_t offset, char* buffer, size_t size) -> size_t {
            // Counted before any early return, so empty and failed reads show up in Reads() as
            // well.
            ++reads_;
            if (offset >= bytes_.size()) {
                return 0;
            }
            // Clips the request at the end of the file, as a real read would.
            size_t got = std::min(size, static_cast<size_t>(bytes_.size() - offset));
            // Cuts the read at the failure point. With failFrom_ at 100, a read of 10 bytes at 96
            // returns 4, and one starting at 100 or later returns 0.
            if (offset + got > failFrom_) {
                got = offset >= failFrom_ ? 0 : static_cast<size_t>(failFrom_ - offset);
            }
            std::memcpy(buffer, bytes_.data() + offset, got);
            return got;
        };
        // The size passed is the full one even when reads are set to fail; that lets Build tell a
        // failed read from the end of the file.
        return index->Build(header_, bytes_.size(), read, "/v/f.y4m", message);
    }

    // The byte frame `frame` (from 1) of the file holds at the offset the index gives.
    char PlanesByte(const Y4mFrameIndex& index, uint32_t frame) const {
        // at() throws on an offset outside the file, so a wrong index fails the test instead of
        // reading stray memory.
        return bytes_.at(static_cast<size_t>(index.PlanesOffset(frame)));
    }
    size_t Size() const { return bytes_.size(); }
    int Reads() const { return reads_; }
    const Y4mHeader& Header() const { return header_; }

  private:
    std::string bytes_;
    Y4mHeader header_;
    // The largest value, which no read in these small files gets to, so reads succeed by default.
    uint64_t failFrom_ = UINT64_MAX;
    int reads_ = 0;
};

// Each frame has 4 x 2 x 3 = 24 bytes of planes, and the lines take 6, 17, 6, 6 and 25. The planes
// therefore start 41, 30, 30 and 49 bytes apart, which three evenly spaced stretches can describe:
// frames 1 to 2, 3 to 4, and 5.
TEST(Y4mFrameIndexTest, FindsFramesByTheirLinesWhateverTheirParameters) {
    Y4mFile file("YUV4MPEG2 W4 H2 C444 F25:1\n");
    file.AddFrame("FRAME\n", 'a');
    file.AddFrame("FRAME Ip XMARK=1\n", 'b');
    file.AddFrame("FRAME\n", 'c');
    file.AddFrame("FRAME\n", 'd');
    file.AddFrame("FRAME XLONGER=parameters\n", 'e');
    Y4mFrameIndex index;
    std::string message;
    ASSERT_TRUE(file.Index(&index, &message)) << message;
    ASSERT_EQ(index.FrameCount(), 5u);
    for (uint32_t frame = 1; frame <= 5; ++frame) {
        // The fill letters follow the frame numbers, so an offset that lands in a neighbouring
        // frame or on a line gives a different byte.
        EXPECT_EQ(file.PlanesByte(index, frame), static_cast<char>('a' + frame - 1)) << frame;
    }
    // Frame 3's line differs from frame 2's, frame 4's is like it, frame 5's differs again.
    EXPECT_EQ(index.RunCount(), 3u);
}

// A frame takes 6 + 4 = 10 bytes, so about 6500 of them fit in one window. One read per line would
// need 20000 calls.
TEST(Y4mFrameIndexTest, PlainLinesAreOneRunAndSmallFramesAreReadManyAtOnce) {
    Y4mFile file("YUV4MPEG2 W2 H2 Cmono\n");
    for (int frame = 0; frame < 20000; ++frame) {
        file.AddFrame("FRAME\n", static_cast<char>('0' + frame % 10));
    }
    Y4mFrameIndex index;
    std::string message;
    ASSERT_TRUE(file.Index(&index, &message)) << message;
    EXPECT_EQ(index.FrameCount(), 20000u);
    EXPECT_EQ(index.RunCount(), 1u);
    EXPECT_EQ(file.PlanesByte(index, 1), '0');
    // Frames count from 1 and the loop from 0: frame 12345 was added at 12344, whose last digit is
    // 4.
    EXPECT_EQ(file.PlanesByte(index, 12345), '4');
    EXPECT_EQ(file.PlanesByte(index, 20000), '9');
    // 200000 bytes in windows of 64 KiB.
    EXPECT_LE(file.Reads(), 8);
}

TEST(Y4mFrameIndexTest, APartialLastFrameCountsACutLineDoesNot) {
    Y4mFile file("YUV4MPEG2 W4 H4 Cmono\n");
    file.AddFrame("FRAME\n", 'a');
    file.AddFrame("FRAME\n", 'b');
    const size_t twoFrames = file.Size();
    file.Truncate(twoFrames - 5);  // frame 2 holds 11 of its 16 bytes
    Y4mFrameIndex index;
    std::string message;
    ASSERT_TRUE(file.Index(&index, &message)) << message;
    EXPECT_EQ(index.FrameCount(), 2u);

    // The last tail is a complete line with no plane byte behind it, and it does not count either.
    // None of these is an error, as a recording may stop anywhere.
    for (const char* tail : {"F", "FRAM", "FRAME", "FRAME XA=1", "FRAME\n"}) {
        Y4mFile cut("YUV4MPEG2 W4 H4 Cmono\n");
        cut.AddFrame("FRAME\n", 'a');
        cut.Append(tail);
        // The same index is built again each time, so Build has to replace the frames of the
        // previous file: the count was 2 before the loop.
        ASSERT_TRUE(cut.Index(&index, &message)) << tail << ": " << message;
        EXPECT_EQ(index.FrameCount(), 1u) << tail;
    }
}

// A header with nothing after it is a valid file, so Build succeeds with a count of 0.
TEST(Y4mFrameIndexTest, AnEmptyStreamHasNoFrames) {
    Y4mFile file("YUV4MPEG2 W4 H4\n");
    Y4mFrameIndex index;
    std::string message;
    ASSERT_TRUE(file.Index(&index, &message)) << message;
    EXPECT_EQ(index.FrameCount(), 0u);
}

struct DamageCase {
    const char* name;
    // A std::string because the longest case is put together from kY4mLineLimit.
    std::string between;  // written after frame 1's planes, where frame 2's line must be
    const char* says;
};

void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.name;
}

class Y4mFrameDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(Y4mFrameDamageTest, NamesPathOffsetAndFrame) {
    Y4mFile file("YUV4MPEG2 W4 H2 C420\n");
    file.AddFrame("FRAME\n", 'a');
    // The header takes 21 bytes and frame 1 takes 6 + 12, so the message has to name byte 39.
    const size_t where = file.Size();
    file.Append(GetParam().between);
    // An intact frame follows the damage. Without it a bad line could pass for one cut off by the
    // end of the file, and with it the index must not skip ahead to the next good line.
    file.AddFrame("FRAME\n", 'b');
    Y4mFrameIndex index;
    std::string message;
    ASSERT_FALSE(file.Index(&index, &message));
    EXPECT_NE(message.find("\"/v/f.y4m\""), std::string::npos) << message;
    // The colon closes the number, so byte 390 would not pass for byte 39.
    EXPECT_NE(message.find("at byte " + std::to_string(where) + ":"), std::string::npos) << message;
    EXPECT_NE(message.find("frame 2 must start"), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().says), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Damage, Y4mFrameDamageTest,
    ::testing::Values(DamageCase{"ExtraByte", "x", "no FRAME header"},
                      DamageCase{"LowerCase", "frame\n", "no FRAME header"},
                      DamageCase{"LongerTag", "FRAMES\n", "no FRAME header"},
                      DamageCase{"TabNotSpace", "FRAME\tx\n", "no FRAME header"},
                      DamageCase{"LineWithoutEnd", "FRAME X" + std::string(kY4mLineLimit, 'a'),
                                 "no end"}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST(Y4mFrameIndexTest, ALineAsLongAsTheLimitIsReadALongerOneIsNot) {
    // Small frames are read in windows, large ones line by line: both hold to the same limit.
    for (const char* header : {"YUV4MPEG2 W64 H64 Cmono\n", "YUV4MPEG2 W256 H256 Cmono\n"}) {
        Y4mFile file(header);
        file.AddFrame("FRAME\n", 'a');
        // "FRAME X" is 7 bytes and the newline 1, so this line is exactly kY4mLineLimit long; the
        // next one is a byte longer.
        file.AddFrame("FRAME X" + std::string(kY4mLineLimit - 8, 'p') + "\n", 'b');
        file.AddFrame("FRAME X" + std::string(kY4mLineLimit - 7, 'p') + "\n", 'c');
        Y4mFrameIndex index;
        std::string message;
        EXPECT_FALSE(file.Index(&index, &message)) << header;
        // Naming frame 3 also proves that frame 2, with its line at the limit, was accepted.
        EXPECT_NE(message.find("frame 3 must start"), std::string::npos) << message;
        EXPECT_NE(message.find("no end"), std::string::npos) << message;
    }
}

TEST(Y4mFrameIndexTest, AFailedReadIsReported) {
    Y4mFile file("YUV4MPEG2 W128 H128 Cmono\n");
    for (int frame = 0; frame < 4; ++frame) {
        file.AddFrame("FRAME\n", 'a');
    }
    // Two frames of 6 + 16384 bytes lie between the header and frame 3's line.
    const uint64_t third = file.Header().headerBytes + 2 * (6 + 128 * 128);
    // Only "FR" of the line can be read. At the end of a file that would be a cut line and no
    // error, so the index has to notice that more bytes should have come.
    file.FailReadsFrom(third + 2);
    Y4mFrameIndex index;
    std::string message;
    ASSERT_FALSE(file.Index(&index, &message));
    EXPECT_NE(message.find("read failed"), std::string::npos) << message;
    // The offset expected is that of the frame's line, not the one two bytes later where reading
    // stopped.
    EXPECT_NE(message.find("byte " + std::to_string(third)), std::string::npos) << message;
}

TEST(Y4mFrameIndexTest, HdFramesAreWalkedByTheirLinesAlone) {
    Y4mFile file("YUV4MPEG2 W640 H360 C420\n");
    for (int frame = 0; frame < 10; ++frame) {
        file.AddFrame("FRAME\n", static_cast<char>('a' + frame));
    }
    Y4mFrameIndex index;
    std::string message;
    ASSERT_TRUE(file.Index(&index, &message)) << message;
    EXPECT_EQ(index.FrameCount(), 10u);
    EXPECT_EQ(file.PlanesByte(index, 10), 'j');
    // One read for each line. The planes take 345600 bytes a frame, so reading the file through in
    // 64 KiB windows would need over 50.
    EXPECT_EQ(file.Reads(), 10);
}

}  // namespace
