// SPDX-License-Identifier: Apache-2.0
// The figures agree with ffmpeg's psnr and ssim filters, run on the same generated pairs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/compare/compare_fixture.h"

namespace {

using compare_testing::Cells;
using compare_testing::CompareFixture;
using compare_testing::Lines;
using compare_testing::ReadFile;

struct PairCase {
    const char* name;
    int width;
    int height;
    const char* pixelFormat;
    // Both files written as y4m, and compared with nothing but their headers to say the format.
    bool y4m = false;
    // The format ffmpeg's filters are to take the pair in. They take native-endian words only,
    // and left to themselves turn 10- and 12-bit big-endian samples into 16-bit ones, whose
    // figures differ from the true depth's by rounding: such a pair is measured as the format
    // it stands for.
    const char* measuredAs = nullptr;
    // ffmpeg 5.1's x86 ssim miscounts a row of windows one more than a multiple of 4 long (plane
    // widths 56, 72, 88, ...: the chroma of QCIF); its plain path, -cpuflags 0, is right there.
    bool plainFfmpeg = false;
};

void PrintTo(const PairCase& c, std::ostream* out) {
    *out << c.name;
}

using Fields = std::map<std::string, std::string>;

// "key:value key:value ..." as ffmpeg's stats files write a frame.
Fields StatsFields(const std::string& line) {
    Fields fields;
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
        // The first colon splits the word: "psnr_y:41.20" becomes psnr_y and 41.20. Words without
        // a colon are dropped, such as the bracketed decibel figure that closes a line of the ssim
        // stats.
        const size_t colon = word.find(':');
        if (colon != std::string::npos) {
            fields[word.substr(0, colon)] = word.substr(colon + 1);
        }
    }
    return fields;
}

// A csv with a header row, as rows of named fields.
std::vector<Fields> CsvRows(const std::string& text) {
    std::vector<std::string> lines;
    for (const std::string& line : Lines(text)) {
        // Blank lines go first, so that lines[0] is the header and each later line is a row.
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    std::vector<Fields> rows;
    if (lines.empty()) {
        return rows;
    }
    const std::vector<std::string> header = Cells(lines[0]);
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> cells = Cells(lines[i]);
        // This check doesn't stop the function, so the loop below is bounded by both lengths and a
        // short row only lacks its last fields.
        EXPECT_EQ(cells.size(), header.size()) << lines[i];
        Fields row;
        for (size_t k = 0; k < header.size() && k < cells.size(); ++k) {
            row[header[k]] = cells[k];
        }
        rows.push_back(row);
    }
    return rows;
}

// A missing key fails the test and gives NAN, which no EXPECT_NEAR accepts, so the comparison at
// the caller fails too instead of passing on a made-up number.
double Value(const Fields& fields, const std::string& key) {
    const auto found = fields.find(key);
    EXPECT_NE(found, fields.end()) << key;
    return found == fields.end() ? NAN : std::strtod(found->second.c_str(), nullptr);
}

// The number after `key` in ffmpeg's closing log line that starts with `tag`.
double SummaryValue(const std::string& log, const std::string& tag, const std::string& key) {
    for (const std::string& line : Lines(log)) {
        const size_t start = line.find(tag);
        if (start == std::string::npos) {
            continue;
        }
        // The leading space makes the key match at the start of a word. In "PSNR y:41.20" with the
        // key "y:", `at` is the space, and skipping it and the two characters of the key lands on
        // the 4. A line with the tag but without the key is passed over and the search goes on.
        const size_t at = line.find(" " + key, start);
        if (at != std::string::npos) {
            return std::strtod(line.c_str() + at + key.size() + 1, nullptr);
        }
    }
    ADD_FAILURE() << "no " << tag << " " << key << " in " << log;
    return NAN;
}

// std::system returns a wait status and not the bare exit code, so callers compare it with 0 and
// read nothing else from it.
int Shell(const std::string& command) {
    return std::system(command.c_str());
}

class FfmpegAgreementTest : public CompareFixture,
                            public ::testing::WithParamInterface<PairCase> {};

TEST_P(FfmpegAgreementTest, PsnrAndSsimAgreeWithFfmpegPerFrameAndOnAverage) {
    const PairCase& c = GetParam();
    ASSERT_EQ(Shell("command -v ffmpeg > /dev/null"), 0) << "scripts/setup installs ffmpeg";
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    const std::string raw =
        c.y4m ? std::string(" ")
              : std::string(" -f rawvideo -pix_fmt ") + c.pixelFormat + " -s " + size + " ";
    // ffmpeg writes deep y4m only when told that the format is its own extension.
    const std::string container = c.y4m ? " -strict -1 -f yuv4mpegpipe " : " -f rawvideo ";
    const std::string a = PathOf(c.y4m ? "a.y4m" : "a.yuv");
    const std::string b = PathOf(c.y4m ? "b.y4m" : "b.yuv");
    constexpr int frames = 8;
    ASSERT_EQ(Shell("ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=" + size +
                    ":rate=25 -vf scale=" + std::to_string(c.width) + ":" +
                    std::to_string(c.height) + " -frames:v " + std::to_string(frames) +
                    " -pix_fmt " + c.pixelFormat + container + a),
              0);
    // Other noise in every frame, and from frame 5 on a change of contrast as well. (The test
    // source rounds an odd size down: it is scaled to the size wanted.)
    ASSERT_EQ(Shell("ffmpeg -nostdin -loglevel error -y" + raw + "-i " + a +
                    " -vf \"noise=alls=10:allf=t,eq=contrast=1.02:enable='gte(n,4)'\" -pix_fmt " +
                    c.pixelFormat + container + b),
              0);
    const std::string psnrLog = PathOf("psnr.log");
    const std::string ssimLog = PathOf("ssim.log");
    const std::string log = PathOf("ffmpeg.log");
    const std::string as = c.measuredAs != nullptr ? std::string("format=") + c.measuredAs : "null";
    ASSERT_EQ(
        Shell(std::string("ffmpeg -nostdin -hide_banner") + (c.plainFfmpeg ? " -cpuflags 0" : "") +
              raw + "-i " + a + raw + "-i " + b + " -lavfi \"[0:v]" + as + ",split[a1][a2];[1:v]" +
              as + ",split[b1][b2];[a1][b1]psnr=stats_file=" + psnrLog +
              ";[a2][b2]ssim=stats_file=" + ssimLog + "\" -f null - 2> " + log),
        0);

    CompareRequest request = Request(a, b, CompareFormatCsv);
    request.format.sizeGiven = !c.y4m;
    request.format.format.width = static_cast<uint32_t>(c.width);
    request.format.format.height = static_cast<uint32_t>(c.height);
    request.format.pixelFormatGiven = !c.y4m;
    // A y4m depth that no raw name has (yuv420p9le) is said by the header alone.
    const bool named = ParsePixelFormatName(c.pixelFormat, &request.format.format.layout,
                                            &request.format.format.bitDepth);
    ASSERT_TRUE(named || c.y4m) << c.pixelFormat;
    // Gray has luma alone: ffmpeg says nothing of U and V, and neither do we (empty cells).
    const bool gray = named ? StoresNoChroma(request.format.format.layout)
                            : std::string(c.pixelFormat).rfind("gray", 0) == 0;
    const std::vector<std::string> chroma = {"u", "v"};
    request.ssim = true;
    const auto ours = Run(request);
    ASSERT_EQ(ours.status, 1) << ours.err;
    const std::vector<Fields> rows = CsvRows(ours.out);
    const std::vector<std::string> psnrLines = Lines(ReadFile(psnrLog));
    const std::vector<std::string> ssimLines = Lines(ReadFile(ssimLog));
    ASSERT_EQ(rows.size(), size_t{frames});
    ASSERT_EQ(psnrLines.size(), size_t{frames});
    ASSERT_EQ(ssimLines.size(), size_t{frames});
    for (int i = 0; i < frames; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        const Fields psnr = StatsFields(psnrLines[i]);
        const Fields ssim = StatsFields(ssimLines[i]);
        // ffmpeg's stats file rounds PSNR to two decimals.
        for (const auto& [theirs, mine] : {std::pair<std::string, std::string>{"psnr_y", "psnr_y"},
                                           {"psnr_u", "psnr_u"},
                                           {"psnr_v", "psnr_v"},
                                           {"psnr_avg", "psnr"}}) {
            if (gray && (mine == "psnr_u" || mine == "psnr_v")) {
                EXPECT_EQ(psnr.count(theirs), 0u) << theirs;
                EXPECT_EQ(rows[i].at(mine), "") << mine;
                continue;
            }
            EXPECT_NEAR(Value(rows[i], mine), Value(psnr, theirs), 0.01) << mine;
        }
        for (const auto& [theirs, mine] : {std::pair<std::string, std::string>{"Y", "ssim_y"},
                                           {"U", "ssim_u"},
                                           {"V", "ssim_v"},
                                           {"All", "ssim"}}) {
            if (gray && (mine == "ssim_u" || mine == "ssim_v")) {
                EXPECT_EQ(ssim.count(theirs), 0u) << theirs;
                EXPECT_EQ(rows[i].at(mine), "") << mine;
                continue;
            }
            EXPECT_NEAR(Value(rows[i], mine), Value(ssim, theirs), 0.0005) << mine;
        }
    }

    request.output = CompareFormatCsv;
    request.summaryOnly = true;
    const auto summary = Run(request);
    const std::vector<Fields> summaryRows = CsvRows(summary.out);
    ASSERT_EQ(summaryRows.size(), 1u) << summary.out;
    const std::string ffmpegLog = ReadFile(log);
    // ffmpeg's averages are the PSNR of the average MSE, and the mean SSIM.
    for (const auto& [theirs, mine] : {std::pair<std::string, std::string>{"y:", "y"},
                                       {"u:", "u"},
                                       {"v:", "v"},
                                       {"average:", "all"}}) {
        if (gray && (mine == "u" || mine == "v")) {
            EXPECT_EQ(summaryRows[0].at("psnr_of_average_mse_" + mine), "") << mine;
            continue;
        }
        EXPECT_NEAR(Value(summaryRows[0], "psnr_of_average_mse_" + mine),
                    SummaryValue(ffmpegLog, "PSNR", theirs), 0.01)
            << mine;
    }
    for (const auto& [theirs, mine] : {std::pair<std::string, std::string>{"Y:", "y"},
                                       {"U:", "u"},
                                       {"V:", "v"},
                                       {"All:", "all"}}) {
        if (gray && (mine == "u" || mine == "v")) {
            EXPECT_EQ(summaryRows[0].at("average_ssim_" + mine), "") << mine;
            continue;
        }
        EXPECT_NEAR(Value(summaryRows[0], "average_ssim_" + mine),
                    SummaryValue(ffmpegLog, "SSIM", theirs), 0.0005)
            << mine;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, FfmpegAgreementTest,
    ::testing::Values(
        PairCase{"Planar8", 352, 288, "yuv420p"}, PairCase{"Planar8OddSize", 355, 291, "yuv420p"},
        PairCase{"Nv12", 352, 288, "nv12"}, PairCase{"Planar10", 352, 288, "yuv420p10le"},
        // ffmpeg's own deep y4m of an odd size does not read back, so the odd one is 8-bit.
        PairCase{"Y4m8OddSize", 355, 291, "yuv420p", true},
        PairCase{"Y4m10", 352, 288, "yuv420p10le", true},
        // 4:2:2 and 4:4:4: whole-frame figures weighted by the planes' sample counts.
        PairCase{"Planar422p10", 352, 288, "yuv422p10le"},
        PairCase{"Planar444OddSize", 355, 291, "yuv444p"},
        PairCase{"Planar444p16", 176, 144, "yuv444p16le"},

        PairCase{"Y4m422", 352, 288, "yuv422p", true},
        PairCase{"Y4m444", 352, 288, "yuv444p", true},
        PairCase{"Y4m444p10", 352, 288, "yuv444p10le", true},
        // Gray: luma alone, the whole frame's figures being Y's.
        PairCase{"Gray8", 352, 288, "gray"}, PairCase{"Gray10OddSize", 355, 291, "gray10le"},
        PairCase{"Gray16", 176, 144, "gray16le"}, PairCase{"Y4mMono", 352, 288, "gray", true},
        PairCase{"Y4mMono12", 352, 288, "gray12le", true},
        // Depths between the named ones, which y4m headers carry.
        PairCase{"Y4m420p9", 352, 288, "yuv420p9le", true},
        PairCase{"Y4m444p14", 176, 144, "yuv444p14le", true},
        PairCase{"Y4mMono9", 352, 288, "gray9le", true},
        // Packed 4:2:2, which ffmpeg measures as the planar 4:2:2 it unpacks to.
        PairCase{"Yuyv", 352, 288, "yuyv422"}, PairCase{"Uyvy", 160, 120, "uyvy422"},
        PairCase{"UyvyNarrowChroma", 176, 144, "uyvy422", false, nullptr, true},
        PairCase{"Planar420NarrowChroma", 176, 144, "yuv420p", false, nullptr, true},
        // Big-endian words, and chroma stored V first or in pairs.
        PairCase{"Planar422p10Be", 352, 288, "yuv422p10be", false, "yuv422p10le"},
        PairCase{"Gray12Be", 176, 144, "gray12be", false, "gray12le"},
        PairCase{"Nv21", 352, 288, "nv21"}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

}  // namespace
