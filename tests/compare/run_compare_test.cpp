// SPDX-License-Identifier: Apache-2.0
#include "compare/run_compare.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "compare/measure_frames.h"
#include "tests/compare/compare_fixture.h"

namespace {

using compare_testing::Cells;
using compare_testing::CompareFixture;
using compare_testing::CompareResult;
using compare_testing::Lines;
using compare_testing::ReadFile;

// 64 x 48 8-bit planar frames: 3072 luma bytes, then two 768-byte chroma planes.
constexpr int kWidth = 64;
constexpr int kHeight = 48;
// 64 * 48 = 3072 samples of one byte each.
constexpr size_t kLuma = kWidth * kHeight;
// Two chroma planes of a quarter each add half the luma: 3072 + 2 * 768 = 4608 bytes.
constexpr size_t kFrame = kLuma * 3 / 2;

// `frames` frames of a pattern that changes from frame to frame.
std::vector<uint8_t> Sequence(int frames) {
    std::vector<uint8_t> bytes(kFrame * frames);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The term in i / kFrame, a whole division giving the frame's index, is what tells frames
        // apart: 4608 * 7 is a multiple of 256, so i * 7 alone would repeat exactly in each frame.
        // As it is, a frame is its predecessor plus 13 modulo 256, and no two are equal within 256
        // frames.
        bytes[i] = static_cast<uint8_t>((i * 7 + i / kFrame * 13) & 0xff);
    }
    return bytes;
}

// The one line on standard error that an error gives, and nothing on standard output.
void ExpectOneErrorLine(const CompareResult& result, const std::string& part) {
    // The exit codes these tests rely on are 0 for the same, 1 for a difference and 2 for an
    // error.
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    // Fatal, since size() - 1 below would wrap round on an empty string.
    ASSERT_FALSE(result.err.empty());
    // rfind with position 0 can match at the start alone, which makes it a test for a prefix.
    EXPECT_EQ(result.err.rfind("tovelix: ", 0), 0u) << result.err;
    // The first line feed being the last character means exactly one line, and a finished one.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    EXPECT_NE(result.err.find(part), std::string::npos) << result.err;
}

// Adds to the fixture the two helpers most tests here use: sequences whose names carry the size,
// and a run whose output is parsed as JSON.
class RunCompareTest : public CompareFixture {
  protected:
    // Paths whose names give the size, as a user would name them.
    std::string WriteSequence(const std::string& stem, const std::vector<uint8_t>& bytes) {
        return Write(stem + "_64x48.yuv", bytes);
    }

    QJsonObject Json(const CompareRequest& request) {
        // Works on a copy, so the caller's request keeps its output format and can be run again as
        // text or CSV.
        CompareRequest json = request;
        json.output = CompareFormatJson;
        const CompareResult result = Run(json);
        QJsonParseError error{};
        const QJsonDocument document =
            QJsonDocument::fromJson(QByteArray::fromStdString(result.out), &error);
        // Non-fatal, as the function returns a value. Output that does not parse is shown in full,
        // and the empty object returned makes the caller's lookups fall back to their defaults.
        EXPECT_EQ(error.error, QJsonParseError::NoError)
            << error.errorString().toStdString() << "\n"
            << result.out;
        return document.object();
    }
};

TEST_F(RunCompareTest, IdenticalFilesGiveInfinityAndExitZero) {
    const std::vector<uint8_t> bytes = Sequence(5);
    const std::string a = WriteSequence("a", bytes);
    const std::string b = WriteSequence("b", bytes);
    const CompareResult result = Run(Request(a, b));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::vector<std::string> lines = Lines(result.out);
    // One heading and five frames are the least there can be; the fatal check also covers lines[1]
    // below, the row of frame 1.
    ASSERT_GE(lines.size(), 6u);
    EXPECT_NE(lines[1].find("inf"), std::string::npos) << lines[1];
    EXPECT_NE(
        result.out.find("64x48 yuv420p (planar 4:2:0), 8 bits (size from the name of " + a + ")"),
        std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("frames identical:        5"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("first differing frame:   none"), std::string::npos) << result.out;
    // Equal lengths must not bring up the line about differing counts.
    EXPECT_EQ(result.out.find("frame counts differ"), std::string::npos) << result.out;
}

TEST_F(RunCompareTest, OneChangedPixelInFrameSevenOfFiftyIsTheFirstDifference) {
    std::vector<uint8_t> bytes = Sequence(50);
    const std::string a = WriteSequence("a", bytes);
    // Written after file A, so just B has the change. Flipping one bit moves the sample by exactly
    // 16 whatever its value, where adding 16 could wrap round.
    bytes[6 * kFrame + 1000] ^= 0x10;  // a luma sample of frame 7, 16 apart
    const std::string b = WriteSequence("b", bytes);
    const QJsonObject json = Json(Request(a, b));
    const QJsonObject summary = json["summary"].toObject();
    EXPECT_EQ(summary["compared"].toInt(), 50);
    EXPECT_EQ(summary["identical"].toInt(), 49);
    EXPECT_EQ(summary["first_differing"].toInt(), 7);
    EXPECT_EQ(summary["lowest_psnr_y_frame"].toInt(), 7);
    // One sample 16 apart in 3072: MSE 256 / 3072.
    const double psnrY = 10 * std::log10(255.0 * 255.0 * kLuma / 256.0);
    // 255 * 255 * 3072 / 256 = 780300, whose logarithm gives about 58.92 dB.
    EXPECT_NEAR(summary["lowest_psnr_y"].toDouble(), psnrY, 1e-3);
    EXPECT_NEAR(summary["average_psnr"].toObject()["y"].toDouble(), psnrY, 1e-3)
        << "the mean of the frames that differ";
    // Averaged over 50 frames the error is a fiftieth, which raises the PSNR by 10 * log10(50),
    // about 16.99 dB, to about 75.91. The mean above differs because it leaves the identical
    // frames out.
    EXPECT_NEAR(summary["psnr_of_average_mse"].toObject()["y"].toDouble(),
                10 * std::log10(255.0 * 255.0 * kLuma * 50 / 256.0), 1e-3);
    // JSON has no infinity, so the value is the string "inf" and has to be read as a string.
    EXPECT_EQ(summary["average_psnr"].toObject()["u"].toString(), "inf");
    EXPECT_EQ(summary["lengths_agree"].toBool(), true);

    const QJsonArray frames = json["frames"].toArray();
    // Fatal, because frames[6] is read below.
    ASSERT_EQ(frames.size(), 50);
    EXPECT_EQ(frames[0].toObject()["frame"].toInt(), 1);
    EXPECT_EQ(frames[0].toObject()["psnr_y"].toString(), "inf");
    const QJsonObject seventh = frames[6].toObject();
    EXPECT_EQ(seventh["frame"].toInt(), 7);
    EXPECT_NEAR(seventh["mse_y"].toDouble(), 256.0 / kLuma, 1e-6);
    // The change is in luma alone, so its 256 is spread over 4608 samples instead of 3072: 0.0556
    // against 0.0833 for Y.
    EXPECT_NEAR(seventh["mse"].toDouble(), 256.0 / kFrame, 1e-6) << "weighted 4 : 1 : 1";
    EXPECT_NEAR(seventh["psnr_y"].toDouble(), psnrY, 1e-3);
    EXPECT_EQ(seventh["psnr_u"].toString(), "inf");

    const CompareResult text = Run(Request(a, b));
    EXPECT_EQ(text.status, 1);
    // The line feed in the searched text ends the number, so 70 could not pass for 7.
    EXPECT_NE(text.out.find("first differing frame:   7\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("at frame 7\n"), std::string::npos) << text.out;
}

TEST_F(RunCompareTest, UnequalFrameCountsCompareTheShorterAndSaySo) {
    const std::vector<uint8_t> longer = Sequence(10);
    // B is an exact prefix of A, which leaves the length as the one thing that can make the run
    // report a difference.
    const std::string a = WriteSequence("a", longer);
    const std::string b =
        WriteSequence("b", std::vector<uint8_t>(longer.begin(), longer.begin() + 8 * kFrame));
    const CompareResult result = Run(Request(a, b, CompareFormatText, true));
    EXPECT_EQ(result.status, 1) << "the same frames, but not the same files";
    EXPECT_NE(result.out.find("frames compared:         8\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("frames identical:        8\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("frame counts differ:     " + a + " has 10, " + b + " has 8"),
              std::string::npos)
        << result.out;
}

TEST_F(RunCompareTest, AFileCutInTheMiddleOfAFrameHasThatFrameLeftOut) {
    const std::vector<uint8_t> whole = Sequence(10);
    const std::string a = WriteSequence("a", whole);
    // 9 * 4608 + 1000 = 42472 bytes: nine whole frames and a piece of the tenth.
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + 9 * kFrame + 1000);
    const std::string b = WriteSequence("b", cut);
    const QJsonObject summary = Json(Request(a, b, CompareFormatJson, true))["summary"].toObject();
    EXPECT_EQ(summary["compared"].toInt(), 9);
    EXPECT_EQ(summary["b"].toObject()["frames"].toInt(), 9);
    // The piece is counted in bytes and kept out of the frame count, so the lengths disagree
    // although nine frames match.
    EXPECT_EQ(summary["b"].toObject()["partial_bytes"].toInt(), 1000);
    EXPECT_FALSE(summary["lengths_agree"].toBool());
    const CompareResult text = Run(Request(a, b, CompareFormatText, true));
    EXPECT_EQ(text.status, 1);
    EXPECT_NE(text.out.find(b + " ends 1000 bytes into frame 10 (not compared)"), std::string::npos)
        << text.out;

    // The same cut in both: the partial frames are compared byte for byte.
    const std::string c = WriteSequence("c", cut);
    EXPECT_EQ(Run(Request(b, c)).status, 0);
    std::vector<uint8_t> otherTail = cut;
    // The last byte lies in the partial frame, so the nine whole frames stay the same and the exit
    // code of 1 can come from the tails alone.
    otherTail.back() ^= 1;
    const std::string d = WriteSequence("d", otherTail);
    const CompareResult tails = Run(Request(b, d, CompareFormatText, true));
    EXPECT_EQ(tails.status, 1);
    EXPECT_NE(tails.out.find("partial frames differ"), std::string::npos) << tails.out;
}

// 16-bit samples at the extremes: each plane's sum is far beyond 32 bits.
TEST_F(RunCompareTest, SumsBeyondThirtyTwoBitsStayExact) {
    // 393216 samples in a 4:2:0 frame, at two bytes each in the files below.
    const size_t samples = 512 * 512 * 3 / 2;
    const std::string black =
        Write("black_512x512_yuv420p16le.yuv", std::vector<uint8_t>(samples * 2, 0));
    const std::string white =
        Write("white_512x512_yuv420p16le.yuv", std::vector<uint8_t>(samples * 2, 0xff));
    const QJsonObject json = Json(Request(black, white));
    const QJsonObject frame = json["frames"].toArray()[0].toObject();
    // An exact comparison is right here: one squared difference is 4294836225, already close to
    // the 32-bit limit, and the luma plane adds up 262144 of them, about 1.13e15, which a double
    // still holds exactly.
    EXPECT_EQ(frame["mse_y"].toDouble(), 65535.0 * 65535.0);
    EXPECT_EQ(frame["mse"].toDouble(), 65535.0 * 65535.0);
    // The error equals the square of the peak value, so the ratio is 1 and its logarithm 0.
    EXPECT_EQ(frame["psnr"].toDouble(), 0.0);
    // The file name is the one place where the test states the depth.
    EXPECT_EQ(json["summary"].toObject()["bit_depth"].toInt(), 16);
}

TEST_F(RunCompareTest, CsvHasAHeaderRowAndOneRowAFrame) {
    std::vector<uint8_t> bytes = Sequence(4);
    const std::string a = WriteSequence("a", bytes);
    // Byte 5 of frame 2, a luma sample; frames 1, 3 and 4 stay identical.
    bytes[kFrame + 5] ^= 3;
    const std::string b = WriteSequence("b", bytes);
    CompareRequest request = Request(a, b, CompareFormatCsv);
    request.ssim = true;
    const std::vector<std::string> lines = Lines(Run(request).out);
    // The header and four frames.
    ASSERT_EQ(lines.size(), 5u);
    const std::vector<std::string> header = Cells(lines[0]);
    EXPECT_EQ(lines[0],
              "frame,mse_y,mse_u,mse_v,mse,psnr_y,psnr_u,psnr_v,psnr,ssim_y,ssim_u,ssim_v,ssim");
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> cells = Cells(lines[i]);
        ASSERT_EQ(cells.size(), header.size()) << lines[i];
        EXPECT_EQ(std::stoi(cells[0]), static_cast<int>(i));
        for (size_t k = 1; k < cells.size(); ++k) {
            char* end = nullptr;
            std::strtod(cells[k].c_str(), &end);
            // strtod accepts "inf" as well as figures, and a pointer at the terminator shows that
            // it used the whole cell, with no unit or stray character left over.
            EXPECT_EQ(*end, '\0') << header[k] << " " << cells[k];
        }
    }
    // By the header checked above, column 5 is psnr_y and column 9 ssim_y.
    EXPECT_EQ(Cells(lines[1])[5], "inf");
    EXPECT_NE(Cells(lines[2])[5], "inf");
    EXPECT_EQ(Cells(lines[1])[9], "1.000000");

    request.summaryOnly = true;
    const std::vector<std::string> summary = Lines(Run(request).out);
    // One row of names and one of values; the equal number of cells below keeps each value under
    // its name.
    ASSERT_EQ(summary.size(), 2u);
    EXPECT_EQ(Cells(summary[0]).size(), Cells(summary[1]).size()) << summary[0] << "\n"
                                                                  << summary[1];
}

TEST_F(RunCompareTest, ThePlotIsWellFormedSvgWithOnePointAFrame) {
    std::vector<uint8_t> bytes = Sequence(12);
    // A name that is not UTF-8 and holds what XML sets apart.
    const std::string a = WriteSequence("a&<b>\xE4", bytes);
    // Changes frames 3, 5, 7, 9 and 11 by number. The index is used as the bits to flip and is not
    // 0 in this loop, so each of them really differs.
    for (int frame = 2; frame < 12; frame += 2) {
        bytes[frame * kFrame + 17] ^= static_cast<uint8_t>(frame);
    }
    const std::string b = WriteSequence("b", bytes);
    CompareRequest request = Request(a, b);
    request.plotPath = PathOf("chart.svg");
    // Fatal: without a finished run there may be no chart to read.
    ASSERT_EQ(Run(request).status, 1);
    const std::string svg = ReadFile(request.plotPath);
    QXmlStreamReader reader(QString::fromStdString(svg));
    int points = 0;
    int lowest = 0;
    QString root;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        // The first start tag is the root, and the name is kept from then on.
        if (root.isEmpty()) {
            root = reader.name().toString();
        }
        if (reader.name() == QLatin1String("circle")) {
            const QString kind = reader.attributes().value("class").toString();
            // The mark of the lowest frame is a circle of another class, so it does not count as a
            // second point for its frame.
            points += kind == "frame" ? 1 : 0;
            lowest += kind == "lowest" ? 1 : 0;
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(root, "svg");
    EXPECT_EQ(points, 12);
    EXPECT_EQ(lowest, 1);
    EXPECT_NE(svg.find(">lowest: "), std::string::npos);
    // The byte E4 is no complete UTF-8 character when an underscore follows, so it has to come out
    // as the replacement character EF BF BD; written through unchanged it would make the file
    // invalid XML.
    EXPECT_NE(svg.find("a&amp;&lt;b&gt;\xEF\xBF\xBD_64x48.yuv"), std::string::npos)
        << "the path escaped";
}

// A tiny frame size on a huge (here sparse) file: refused at once, in one line with the count,
// rather than dying of the memory the per-frame figures would take.
TEST_F(RunCompareTest, MoreFramesThanFitInMemoryAreRefusedBeforeAnyIsRead) {
    // The first count is one past the limit, which pins the boundary; the second is far beyond it.
    for (const uint64_t frames : {kMostComparedFrames + 1, uint64_t{1000000000}}) {
        const std::string a = PathOf("a_2x2.yuv");
        const std::string b = PathOf("b_2x2.yuv");
        for (const std::string& path : {a, b}) {
            // Write takes a name inside the folder, so the folder's path and its slash are cut off
            // first. Growing an empty file allocates no data, and a 2 x 2 frame is 4 + 1 + 1 = 6
            // bytes, so a billion frames only look like 6 GB.
            std::filesystem::resize_file(Write(path.substr(folder.string().size() + 1), {}),
                                         frames * 6);
        }
        const CompareResult result = Run(Request(a, b));
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        // The searched text must stand at the start of the line, with the count asked for ahead of
        // the limit.
        EXPECT_EQ(result.err.rfind("tovelix: " + std::to_string(frames) +
                                       " frames to compare, more than the " +
                                       std::to_string(kMostComparedFrames) + " ",
                                   0),
                  0u)
            << result.err;
        EXPECT_NE(result.err.find(a + " holds " + std::to_string(frames) + " whole frames (" +
                                  std::to_string(frames * 6) + " bytes)"),
                  std::string::npos)
            << result.err;
        // The message names counts and a file, yet has to remain a single line.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
}

TEST_F(RunCompareTest, AChartIsNeverWrittenOverASequence) {
    const std::vector<uint8_t> bytes = Sequence(2);
    const std::string a = WriteSequence("a", bytes);
    const std::string b = WriteSequence("b", bytes);
    // The link's name resembles neither sequence, so comparing path strings would not notice that
    // it leads to B.
    std::filesystem::create_symlink(b, PathOf("link.svg"));
    for (const std::string& plot : {a, PathOf("link.svg")}) {
        CompareRequest request = Request(a, b);
        request.plotPath = plot;
        ExpectOneErrorLine(Run(request), "is one of the sequences");
    }
    // Opening a file for writing would have cut it to nothing, so the unchanged sizes show that
    // the refusal came first.
    EXPECT_EQ(ReadFile(a).size(), bytes.size());
    EXPECT_EQ(ReadFile(b).size(), bytes.size());
}

// A chart path that cannot be written fails before a frame is read. The sequences show it: a
// kernel attribute file says it holds 4096 bytes but reads as a few, so measuring it would
// fail with a shrunken file, after the chart's failure only.
class ChartPathTest : public CompareFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(ChartPathTest, FailsBeforeTheFramesAreRead) {
    const std::string attribute = "/sys/devices/system/cpu/online";
    struct stat info {};
    // Not every system has this file or reports a size for it. A size under 64 bytes would not
    // promise the frames that the case depends on, so the test is skipped.
    if (stat(attribute.c_str(), &info) != 0 || info.st_size < 64) {
        GTEST_SKIP() << "no " << attribute;
    }
    // Made for each case, though just the case named "folder" uses it: there the chart's path is
    // an existing directory.
    std::filesystem::create_directory(PathOf("folder"));
    CompareRequest request = Request(attribute, attribute);
    // The attribute's path holds no frame size, so the size has to be given as an option.
    request.format.sizeGiven = true;
    request.format.format.width = 2;
    request.format.format.height = 2;
    // Device paths are used as they are; the others are placed inside the test's folder.
    request.plotPath =
        std::string(GetParam()).rfind("/dev/", 0) == 0 ? GetParam() : PathOf(GetParam());
    // An error that begins with the chart's path shows that the chart failed first. Had the frames
    // been read, the sequence would be the one named.
    ExpectOneErrorLine(Run(request), request.plotPath + ": ");
    // Asks for a regular file rather than for existence, since the directory and the device are
    // still there afterwards.
    EXPECT_FALSE(std::filesystem::is_regular_file(request.plotPath));
}

INSTANTIATE_TEST_SUITE_P(Paths, ChartPathTest,
                         ::testing::Values("missing/chart.svg", "folder", "/dev/full"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             const std::string path = info.param;
                             // Slashes and dots are not allowed in a test's name, so each path is
                             // mapped to a word.
                             return path == "folder"      ? std::string("ADirectory")
                                    : path == "/dev/full" ? std::string("AFullDevice")
                                                          : std::string("AMissingFolder");
                         });

// The chart's writing fails at the end (here the file size limit stands for a disk that fills
// up during the run): the figures are printed all the same, and the run is a failure.
TEST_F(RunCompareTest, AChartThatFailsAtTheEndStillGivesTheFigures) {
    std::vector<uint8_t> bytes = Sequence(50);
    const std::string a = WriteSequence("a", bytes);
    // One luma sample of frame 4, so that the chart has something to show and the figures are not
    // all infinite.
    bytes[3 * kFrame + 5] ^= 1;
    const std::string b = WriteSequence("b", bytes);
    CompareRequest request = Request(a, b, CompareFormatCsv, true);
    request.plotPath = PathOf("chart.svg");
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails with "File too large" instead, as an ordinary error.
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered: a process may raise that again up to the hard limit without
    // privileges. The sequences, 230400 bytes each, had to be written before this point.
    small.rlim_cur = 2048;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const CompareResult result = Run(request);
    // Limit and handler are restored before any further check, because a fatal one would leave the
    // function and the later tests would run under the small limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);
    EXPECT_EQ(result.status, 2);
    const std::vector<std::string> lines = Lines(result.out);
    // Standard output still holds the whole CSV summary, names and values, despite the exit code
    // of 2.
    ASSERT_EQ(lines.size(), 2u) << result.out;
    EXPECT_EQ(Cells(lines[1])[11], "50") << "compared";
    // Compared in full, so no second message can follow the one about the chart.
    EXPECT_EQ(result.err, "tovelix: " + request.plotPath + ": File too large\n");
    EXPECT_FALSE(std::filesystem::exists(request.plotPath)) << "half a chart was left";
}

// One pair of files that must be refused. The names do much of the work: they carry the frame size
// or lack it, and they tell the test what to create.
struct RefusalCase {
    const char* name;
    const char* first;   // a file written by the test; one named "missing..." is not written
    const char* second;  // likewise; "dir_64x48.yuv" a directory, "fifo_64x48.yuv" a FIFO
    // Looked for anywhere in the error line, so it can be just the part that tells this refusal
    // from another.
    const char* message;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

class CompareRefusalTest : public CompareFixture,
                           public ::testing::WithParamInterface<RefusalCase> {};

// Creates the two files as their names ask and expects the run to end with the single error line.
// A missing file is simply not made, so its path leads nowhere.
TEST_P(CompareRefusalTest, ExitsTwoWithOneLine) {
    const RefusalCase& c = GetParam();
    const std::vector<uint8_t> bytes = Sequence(2);
    // Names starting with "missing" are never written.
    const std::string a =
        std::string(c.first).rfind("missing", 0) == 0 ? PathOf(c.first) : Write(c.first, bytes);
    std::string b = PathOf(c.second);
    if (std::string(c.second) == "dir_64x48.yuv") {
        std::filesystem::create_directory(b);
    } else if (std::string(c.second) == "fifo_64x48.yuv") {
        // Opening a FIFO for reading waits until somebody writes to it. Nobody does here, so a run
        // that opened it the plain way would hang instead of failing.
        ASSERT_EQ(mkfifo(b.c_str(), 0600), 0);
    } else if (std::string(c.second).rfind("missing", 0) != 0) {
        b = Write(c.second, bytes);
    }
    ExpectOneErrorLine(Run(Request(a, b)), c.message);
}

// Where a file's state is the point, the other file is in order, so the message can come from one
// cause. In the last two cases both files are readable and it is their names that contradict each
// other.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareRefusalTest,
    ::testing::Values(
        RefusalCase{"MissingFile", "missing_64x48.yuv", "b_64x48.yuv",
                    "missing_64x48.yuv: No such file or directory"},
        // Whether the size is known is the next question, never the first.
        RefusalCase{"MissingFileOfNoKnownSize", "missing.yuv", "b.yuv",
                    "missing.yuv: No such file or directory"},
        RefusalCase{"MissingSecondOfNoKnownSize", "a.yuv", "missing.yuv",
                    "missing.yuv: No such file or directory"},
        RefusalCase{"Directory", "a_64x48.yuv", "dir_64x48.yuv", "not a regular file"},
        RefusalCase{"FifoWithoutWriter", "a_64x48.yuv", "fifo_64x48.yuv", "not a regular file"},
        RefusalCase{"NoSizeAnywhere", "a.yuv", "b.yuv", "frame size"},
        RefusalCase{"SizesDisagree", "a_64x48.yuv", "b_32x24.yuv", "32x24"},
        RefusalCase{"SampleFormatsDisagree", "a_64x48_nv12.yuv", "b_64x48_yuv420p.yuv",
                    "--pix-fmt"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(RunCompareTest, AnUnreadableFileIsSaidBeforeItsUnknownSize) {
    // Permission bits do not stop root, so the file would be opened and the next question, its
    // size, would be the error.
    if (geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    const std::string a = Write("a.yuv", Sequence(2));
    const std::string b = Write("b.yuv", Sequence(2));
    // Neither name carries a frame size, so two errors are possible here, and the one about
    // opening the file has to win.
    ASSERT_EQ(chmod(a.c_str(), 0), 0);
    ExpectOneErrorLine(Run(Request(a, b)), a + ": Permission denied");
}

// Figures over no frame would read as a perfect match (inf, exit 0).
TEST_F(RunCompareTest, NoWholeFrameToCompareIsAnErrorNamingBothLengths) {
    // The cuts at 100 and 4000 bytes are both short of the 4608 that one frame takes.
    const std::vector<uint8_t> bytes = Sequence(3);
    const std::string shortA =
        WriteSequence("short_a", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 100));
    const std::string shortB =
        WriteSequence("short_b", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4000));
    CompareRequest request = Request(shortA, shortB);
    // A chart is asked for to show that the refusal leaves no empty one behind.
    request.plotPath = PathOf("chart.svg");
    ExpectOneErrorLine(Run(request), "no whole frame to compare: " + shortA +
                                         " holds 0 whole frames (100 bytes), " + shortB +
                                         " holds 0 whole frames (4000 bytes), a frame being " +
                                         std::to_string(kFrame) + " bytes");
    EXPECT_FALSE(std::filesystem::exists(request.plotPath)) << "a chart of nothing was left";

    const std::string empty = WriteSequence("empty", {});
    const std::string whole = WriteSequence("whole", bytes);
    // One sequence without a whole frame is enough: A's three frames, 13824 bytes, have nothing to
    // be compared with.
    ExpectOneErrorLine(Run(Request(whole, empty)), whole + " holds 3 whole frames (" +
                                                       std::to_string(3 * kFrame) + " bytes), " +
                                                       empty + " holds 0 whole frames (0 bytes)");
}

// A file compared with itself, by one path or by two names of it, has one partial frame.
TEST_F(RunCompareTest, OneFileComparedWithItselfTellsItsPartialFrameOnce) {
    const std::vector<uint8_t> bytes = Sequence(3);
    // 2 * 4608 + 10 = 9226 bytes: two whole frames and ten bytes of a third.
    const std::string a =
        WriteSequence("a", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 2 * kFrame + 10));
    const std::string link = PathOf("link_64x48.yuv");
    // The qualified name is needed because the local string hides the function. A hard link is a
    // second name for the same file, so the paths differ while the device and inode agree.
    ASSERT_EQ(::link(a.c_str(), link.c_str()), 0);
    for (const std::string& b : {a, link}) {
        const CompareResult result = Run(Request(a, b, CompareFormatText, true));
        EXPECT_EQ(result.status, 0) << result.out;
        size_t partialLines = 0;
        for (const std::string& line : Lines(result.out)) {
            // Counts lines that start with the words, so a mention elsewhere in the summary does
            // not add to the number.
            partialLines += line.rfind("partial frame:", 0) == 0 ? 1 : 0;
        }
        EXPECT_EQ(partialLines, 1u) << "against " << b << ":\n" << result.out;
    }
    // Two files of the same bytes are two files: each has its line.
    const std::string copy =
        WriteSequence("copy", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 2 * kFrame + 10));
    // The copy holds the same bytes under another inode, so sameness of content must not be taken
    // for sameness of file.
    const CompareResult two = Run(Request(a, copy, CompareFormatText, true));
    EXPECT_NE(two.out.find(a + " ends 10 bytes"), std::string::npos) << two.out;
    EXPECT_NE(two.out.find(copy + " ends 10 bytes"), std::string::npos) << two.out;
}

// One way for the frame size to become known, and how the JSON and CSV summaries have to name it.
struct SizeFromCase {
    const char* name;
    const char* fileName;
    bool sizeOption;
    // The fixed word expected in the size_from field.
    const char* word;
    bool pathGiven;  // size_from_path is sequence A's path, or null
};

void PrintTo(const SizeFromCase& c, std::ostream* out) {
    *out << c.name;
}

class SizeFromTest : public RunCompareTest, public ::testing::WithParamInterface<SizeFromCase> {};

// A script reads where the size came from as a fixed word, and the path apart from it.
TEST_P(SizeFromTest, JsonSaysWhereTheSizeCameFromInOneWord) {
    // Nine frames are 41472 bytes, and one QCIF frame of 176 x 144 is 38016, so the same content
    // gives at least one whole frame under either size.
    const SizeFromCase& c = GetParam();
    // Nine small frames make one QCIF frame too.
    const std::string a = Write(std::string("a") + c.fileName, Sequence(9));
    const std::string b = Write(std::string("b") + c.fileName, Sequence(9));
    CompareRequest request = Request(a, b, CompareFormatJson, true);
    // The name in this case ends in a bare .yuv, so without these options the run would be refused
    // for want of a size.
    if (c.sizeOption) {
        request.format.sizeGiven = true;
        request.format.format.width = kWidth;
        request.format.format.height = kHeight;
    }
    const QJsonObject summary = Json(request)["summary"].toObject();
    EXPECT_EQ(summary["size_from"].toString().toStdString(), c.word);
    if (c.pathGiven) {
        EXPECT_EQ(summary["size_from_path"].toString().toStdString(), a);
    } else {
        // A key that is absent reads as undefined, for which isNull is false, so this asks for the
        // key to be there with the value null.
        EXPECT_TRUE(summary["size_from_path"].isNull())
            << summary["size_from_path"].toString().toStdString();
    }
    // The CSV summary carries the same word.
    request.output = CompareFormatCsv;
    const std::vector<std::string> lines = Lines(Run(request).out);
    ASSERT_EQ(lines.size(), 2u);
    // The name is checked together with the value, so a moved column shows up here and not as a
    // wrong word.
    EXPECT_EQ(Cells(lines[0])[4], "size_from");
    EXPECT_EQ(Cells(lines[1])[4], c.word);
}

INSTANTIATE_TEST_SUITE_P(Sources, SizeFromTest,
                         ::testing::Values(SizeFromCase{"Options", ".yuv", true, "options", false},
                                           SizeFromCase{"Extension", ".qcif", false, "extension",
                                                        true},
                                           SizeFromCase{"Name", "_64x48.yuv", false, "name", true}),
                         [](const ::testing::TestParamInfo<SizeFromCase>& info) {
                             return std::string(info.param.name);
                         });

// The measurement was told of more frames than the file still has: it shrank after the sizes
// were taken.
TEST_F(RunCompareTest, AFileThatShrankWhileReadIsAnError) {
    const std::vector<uint8_t> bytes = Sequence(3);
    const std::string a = Write("a", bytes);
    const std::string b = Write("b", std::vector<uint8_t>(bytes.begin(), bytes.begin() + kFrame));
    // MeasureFrames is called directly: RunCompare takes the sizes itself, and would simply
    // compare the one frame both files have.
    MeasureJob job;
    job.fileA = open(a.c_str(), O_RDONLY);
    job.fileB = open(b.c_str(), O_RDONLY);
    job.pathA = a.c_str();
    job.pathB = b.c_str();
    job.format.width = kWidth;
    job.format.height = kHeight;
    // B holds one frame of the three promised, so reading its second one runs into the end of the
    // file.
    job.frames = 3;
    std::vector<FrameFigures> figures;
    std::string error;
    EXPECT_FALSE(MeasureFrames(job, &figures, &error));
    EXPECT_NE(error.find(b + ": the file became shorter while it was read"), std::string::npos)
        << error;
    // Frame 1 could be measured, but a failure must not hand out part of the figures as though
    // they were the result.
    EXPECT_TRUE(figures.empty());
    // The test opened the descriptors itself and closes them itself.
    close(job.fileA);
    close(job.fileB);
}

}  // namespace

namespace {

// The frames of `raw` (64 x 48 8-bit 4:2:0) as a y4m file, frame k's line lines[k % size].
std::vector<uint8_t> AsY4m(const std::vector<uint8_t>& raw, const std::vector<std::string>& lines,
                           const std::string& header = "YUV4MPEG2 W64 H48 F25:1 C420jpeg\n") {
    std::vector<uint8_t> file(header.begin(), header.end());
    // Runs while a frame's start lies inside the data, so a trailing piece gets its own FRAME line
    // and a length that fits exactly adds none. For 3 * 4608 - 100 = 13724 bytes the starts are 0,
    // 4608 and 9216.
    for (size_t frame = 0; frame * kFrame < raw.size(); ++frame) {
        const std::string& line = lines[frame % lines.size()];
        file.insert(file.end(), line.begin(), line.end());
        // Limits the last frame to what there is: in that example it ends at 13724, not at 13824.
        const size_t end = std::min(raw.size(), (frame + 1) * kFrame);
        file.insert(file.end(), raw.begin() + static_cast<ptrdiff_t>(frame * kFrame),
                    raw.begin() + static_cast<ptrdiff_t>(end));
    }
    return file;
}

TEST_F(RunCompareTest, Y4mFilesAreReadFrameByFrameBehindTheirLinesFormatFromTheHeader) {
    std::vector<uint8_t> raw = Sequence(6);
    const std::string a = Write("a.y4m", AsY4m(raw, {"FRAME\n"}));
    // The name claims 1920x1080, which the header has to overrule. The FRAME lines take turns at 9
    // and 6 bytes, so frames do not lie at even distances and have to be located one by one.
    const std::string same = Write("same_1920x1080.y4m", AsY4m(raw, {"FRAME Ip\n", "FRAME\n"}));
    CompareResult result = Run(Request(a, same));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("64x48 yuv420p (planar 4:2:0), 8 bits (format from the header of " +
                              a + ")"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("frames identical:        6"), std::string::npos) << result.out;

    // One changed sample in frame 4 of a raw second sequence, read in the first's format.
    raw[3 * kFrame + 100] ^= 1;
    // The name gives no size, so the format can come just from the header of the other file.
    const std::string changed = Write("changed.yuv", raw);
    result = Run(Request(a, changed));
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.out.find("first differing frame:   4"), std::string::npos) << result.out;
    const QJsonObject summary = Json(Request(a, changed))["summary"].toObject();
    EXPECT_EQ(summary["size_from"].toString().toStdString(), "header");
    // The path is that of the file whose header was used, although the two files are of different
    // kinds.
    EXPECT_EQ(summary["size_from_path"].toString().toStdString(), a);
}

TEST_F(RunCompareTest, Y4mPartialLastFramesAreLeftOutAndTheirTailsCompared) {
    const std::vector<uint8_t> raw = Sequence(3);
    const std::vector<uint8_t> cut(raw.begin(), raw.end() - 100);
    const std::string a = Write("a.y4m", AsY4m(cut, {"FRAME\n"}));
    // The longer FRAME lines put the same tail at another offset and make the file longer, so
    // neither the file sizes nor the raw positions can decide whether the tails agree.
    const std::string b = Write("b.y4m", AsY4m(cut, {"FRAME XLONGER=line\n"}));
    const CompareResult result = Run(Request(a, b));
    // Two whole frames and 4508 bytes of a third match, and equal tails count as no difference.
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("frames compared:         2"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("frame counts differ"), std::string::npos) << result.out;
}

// A pair of formats that must not be compared, each given as a y4m header or as the word "raw".
struct Y4mRefusalCase {
    const char* name;
    // A y4m file of one frame of 64 x 48 8-bit 4:2:0 samples (partial for a header that says
    // deeper or more), or "raw" for a raw one.
    std::string headerA;
    std::string headerB;
    const char* says;
};

void PrintTo(const Y4mRefusalCase& c, std::ostream* out) {
    *out << c.name;
}

class Y4mRefusalTest : public RunCompareTest,
                       public ::testing::WithParamInterface<Y4mRefusalCase> {};

TEST_P(Y4mRefusalTest, ExitsTwoWithOneLine) {
    const Y4mRefusalCase& c = GetParam();
    const std::vector<uint8_t> raw = Sequence(1);
    // A raw file gets its size through its name and a y4m file through its header, so both kinds
    // arrive with a known format.
    const auto make = [&](const std::string& header, const char* stem) {
        return header == "raw" ? WriteSequence(stem, raw)
                               : Write(std::string(stem) + ".y4m", AsY4m(raw, {"FRAME\n"}, header));
    };
    const std::string a = make(c.headerA, "a");
    const std::string b = make(c.headerB, "b");
    ExpectOneErrorLine(Run(Request(a, b)), c.says);
}

// Frames of 32 x 96 in 4:2:0 and of 64 x 72 in gray also take 4608 bytes, so a mismatch cannot be
// found by counting bytes; the formats themselves must be compared. Byte 18 is counted from 0:
// "YUV4MPEG2 W64 H48 " is 18 characters long, and the faulty field starts right after it.
INSTANTIATE_TEST_SUITE_P(
    Pairs, Y4mRefusalTest,
    ::testing::Values(
        Y4mRefusalCase{"OtherDepth", "YUV4MPEG2 W64 H48\n", "YUV4MPEG2 W64 H48 C420p10\n",
                       "is 64x48 yuv420p but the header of"},
        Y4mRefusalCase{"RawFirstOtherSize", "raw", "YUV4MPEG2 W32 H96\n", "says 32x96 yuv420p"},
        Y4mRefusalCase{"DamagedHeader", "YUV4MPEG2 W64 H48 Iq\n", "raw",
                       "at byte 18: the interlacing"},
        Y4mRefusalCase{"MonoAgainstColour", "YUV4MPEG2 W64 H72 Cmono\n", "YUV4MPEG2 W64 H48\n",
                       "is 64x72 gray but the header of"}),
    [](const ::testing::TestParamInfo<Y4mRefusalCase>& info) {
        return std::string(info.param.name);
    });

}  // namespace

namespace {

// B is A without its first frame: at offset -1 every pair is the same frame.
TEST_F(RunCompareTest, AnOffsetPairsFrameKOfAWithFrameKPlusNOfB) {
    const std::vector<uint8_t> bytes = Sequence(6);
    const std::string a = WriteSequence("a", bytes);
    const std::string b =
        WriteSequence("b", std::vector<uint8_t>(bytes.begin() + kFrame, bytes.end()));
    CompareRequest request = Request(a, b);
    const CompareResult plain = Run(request);
    // Unshifted, each frame of A meets its successor, which is 13 higher modulo 256 in every byte,
    // so none can match.
    EXPECT_NE(plain.out.find("frames identical:        0"), std::string::npos) << plain.out;
    EXPECT_EQ(plain.out.find("frame offset"), std::string::npos) << "said only when there is one";
    // Frame k of A goes with frame k - 1 of B: frame 2 of A meets frame 1 of B, which was cut from
    // that very frame.
    request.frameOffset = -1;
    const CompareResult shifted = Run(request);
    EXPECT_EQ(shifted.status, 1) << "the files still differ in length";
    EXPECT_NE(shifted.out.find("frame offset:            B -1 frame (frame k is " + a +
                               " frame k + 1, " + b + " frame k)"),
              std::string::npos)
        << shifted.out;
    // A has six frames and B five; the first of A has no partner, and five pairs are left.
    EXPECT_NE(shifted.out.find("frames compared:         5\n"), std::string::npos) << shifted.out;
    EXPECT_NE(shifted.out.find("frames identical:        5\n"), std::string::npos) << shifted.out;
    const QJsonObject summary = Json(request)["summary"].toObject();
    EXPECT_EQ(summary["frame_offset"].toInt(), -1);
    EXPECT_EQ(summary["compared"].toInt(), 5);
    // Shifted the other way, B's frame k + 1 meets A's frame k: none of them the same.
    request.frameOffset = 1;
    // Here frame k of A meets what was frame k + 2 of A, a distance of 26 in each byte.
    EXPECT_NE(Run(request).out.find("frames identical:        0"), std::string::npos);
}

// Ctrl-C or SIGTERM while the measuring runs: the chart opened before it is removed, rather than
// left as a file holding its first line, and the run still ends of the signal.
class RunCompareSignalTest : public RunCompareTest, public ::testing::WithParamInterface<int> {};

TEST_P(RunCompareSignalTest, AnInterruptedRunLeavesNoHalfChart) {
    const int signal = GetParam();
    // Sparse files: a thousand 1080p frames that take no disk, and seconds to measure.
    const std::string a = PathOf("a_1920x1080.yuv");
    const std::string b = PathOf("b_1920x1080.yuv");
    for (const std::string& path : {a, b}) {
        Write(path.substr(path.rfind('/') + 1), {});
        // 1920 * 1080 * 3 / 2 = 3110400 bytes a frame, so each file appears to hold about 3.1 GB
        // without having any data blocks.
        std::filesystem::resize_file(path, 3110400ull * 1000);
    }
    CompareRequest request = Request(a, b, CompareFormatText, true);
    // SSIM adds work to each frame, which helps the run to last until the signal arrives.
    request.ssim = true;
    request.plotPath = PathOf("chart.svg");
    // The run has to die of the signal, so it gets a process of its own and the test lives on to
    // look at what is left.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // An ignored signal stays ignored across fork, so the default is set again; otherwise the
        // signal might do nothing to the child.
        std::signal(signal, SIG_DFL);
        std::FILE* sink = std::fopen("/dev/null", "w");
        // _exit leaves without running the exit handlers and flushing the buffers copied from the
        // test process. A run that finishes ends with 100 or 101, which the parent can tell from
        // death by a signal.
        _exit(RunCompare(request, sink, sink) == 0 ? 100 : 101);
    }
    // The chart's first line is out once it is open; the measuring has then begun.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The error code overload does not throw while the file is missing. A missing file and an
    // empty one both mean that the chart has not been started yet.
    const auto prologOut = [&request] {
        std::error_code missing;
        const uintmax_t size = std::filesystem::file_size(request.plotPath, missing);
        return !missing && size > 0;
    };
    while (!prologOut()) {
        // With WNOHANG, 0 means that the child is still running. Any other result means that there
        // is nothing left to wait for, so the loop stops at once instead of using up its 30
        // seconds.
        if (std::chrono::steady_clock::now() > give_up || waitpid(child, nullptr, WNOHANG) != 0) {
            kill(child, SIGKILL);
            FAIL() << "the chart never appeared";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Gives the child a moment to get from the chart's first line well into the measuring, so the
    // signal arrives in the middle of the work.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(child, signal);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The status must show death by this very signal. A child that caught it, cleaned up and then
    // exited normally would not pass, since a shell or script could not tell that it was
    // interrupted.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
        << "ended otherwise, status " << status;
    EXPECT_FALSE(std::filesystem::exists(request.plotPath)) << "a half chart was left";
}

INSTANTIATE_TEST_SUITE_P(Signals, RunCompareSignalTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGINT ? "Interrupt" : "Terminate");
                         });

// Big-endian words are measured as the values they stand for: a pair gives exactly the figures
// of the same pair written little-endian.
TEST_F(RunCompareTest, BigEndianWordsGiveTheFiguresOfTheirLittleEndianTwins) {
    std::vector<uint8_t> a = Sequence(4);
    std::vector<uint8_t> b = Sequence(4);
    // Seven is odd, so the changed bytes fall by turns on the low and the high byte of a word, and
    // errors of very different size take part.
    for (size_t i = 0; i < b.size(); i += 7) {
        b[i] ^= 0x03;
    }
    // Takes its argument by value, so the caller's bytes stay as they were. The bound on i + 1
    // would leave an odd last byte in place; the length here is even.
    const auto swapped = [](std::vector<uint8_t> bytes) {
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            std::swap(bytes[i], bytes[i + 1]);
        }
        return bytes;
    };
    // 64 x 48 8-bit frames are 32 x 24 10-bit ones (the high bits masked off by nothing: the
    // words are compared whole).
    const auto run = [&](const char* format, const std::vector<uint8_t>& first,
                         const std::vector<uint8_t>& second) {
        // The names say 32 x 48 with two bytes a sample, which makes 32 * 48 * 3 / 2 * 2 = 4608
        // bytes, so the four frames from Sequence are four whole frames here too.
        CompareRequest request =
            Request(Write(std::string("a_32x48_") + format + ".yuv", first),
                    Write(std::string("b_32x48_") + format + ".yuv", second), CompareFormatCsv);
        const CompareResult result = Run(request);
        EXPECT_EQ(result.status, 1) << result.err;
        return Lines(result.out);
    };
    // The CSV rows hold neither paths nor formats, so the two runs can be compared as text, line
    // by line.
    const std::vector<std::string> little = run("yuv420p16le", a, b);
    const std::vector<std::string> big = run("yuv420p16be", swapped(a), swapped(b));
    // Two empty outputs would also be equal; at least one row of figures is required.
    ASSERT_GT(little.size(), 1u);
    EXPECT_EQ(big, little);
}

}  // namespace

namespace {

// One sample layout, the way a file announces it, and the words the summary must use for it.
struct LayoutCase {
    const char* name;
    // The files' name after "a" and "b" (".yuv" raw, ".y4m" with `header`), and the format they
    // are read in.
    const char* suffix;
    SequenceFormat format;
    // Null for a raw file, whose suffix then has to carry the size and the layout.
    const char* header;
    const char* says;  // in the summary's format line, after "64x48 "
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name;
}

class CompareLayoutTest : public RunCompareTest, public ::testing::WithParamInterface<LayoutCase> {
  protected:
    // Two frames of `format`, the same in both files but for one luma sample of frame 2.
    std::vector<std::string> WritePair() {
        const LayoutCase& c = GetParam();
        // Taken from the format itself, because the layouts differ in frame size: at 64 x 48,
        // 8-bit gray takes 3072 bytes and 8-bit packed 4:2:2 takes 6144.
        const uint64_t frameBytes = GeometryOf(c.format).frameBytes;
        std::vector<uint8_t> bytes(2 * frameBytes);
        for (size_t i = 0; i < bytes.size(); ++i) {
            // The bytes take no account of the depth: the first word of a 10-bit little-endian
            // file is 0x0700, or 1792, although ten bits end at 1023.
            bytes[i] = static_cast<uint8_t>(i * 7 + i / 300);
        }
        std::vector<std::string> paths;
        for (const char* stem : {"a", "b"}) {
            std::vector<uint8_t> file;
            if (c.header != nullptr) {
                file.assign(c.header, c.header + std::strlen(c.header));
            }
            for (int frame = 0; frame < 2; ++frame) {
                if (c.header != nullptr) {
                    // Each frame of a y4m file stands behind its own marker line; a raw file has
                    // its frames back to back.
                    file.insert(file.end(), {'F', 'R', 'A', 'M', 'E', '\n'});
                }
                const auto start = bytes.begin() + static_cast<ptrdiff_t>(frame * frameBytes);
                file.insert(file.end(), start, start + static_cast<ptrdiff_t>(frameBytes));
            }
            paths.push_back(Write(std::string(stem) + c.suffix, file));
            // Packed frames start with chroma in uyvy422: the second luma sample of a pair is
            // byte 3 of it, as byte 2 of yuyv422's; planar ones with luma.
            const bool uyvy = c.format.layout == LayoutPackedUyvy;
            // Done after the file is written, so A is stored without the change and B with it. The
            // second flip, after B, touches a buffer that is not written again. In a layout of
            // two-byte words byte 2 belongs to the second luma sample.
            bytes[frameBytes + (uyvy ? 3 : 2)] ^= 0x40;
        }
        return paths;
    }
};

// Every layout is compared, and the summary names it, its depth and where its format came from.
// Gray is luma alone: its whole frame is its Y, and no U or V figure stands anywhere.
TEST_P(CompareLayoutTest, IsComparedAndNamedChromaLeftOutForGray) {
    const LayoutCase& c = GetParam();
    const std::vector<std::string> paths = WritePair();
    CompareRequest request = Request(paths[0], paths[1]);
    request.ssim = true;
    const CompareResult text = Run(request);
    // Fatal, since the output of a refused run has none of the rows picked apart below.
    ASSERT_EQ(text.status, 1) << text.err;
    const bool y4m = c.header != nullptr;
    EXPECT_NE(text.out.find(std::string("format:                  64x48 ") + c.says + " (" +
                            (y4m ? "format from the header of " : "size from the name of ") +
                            paths[0] + ")"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("first differing frame:   2"), std::string::npos) << text.out;
    const bool gray = StoresNoChroma(c.format.layout);
    // Frame 2 differs in Y alone: U and V are inf, or "-" for gray, which has none.
    const std::vector<std::string> lines = Lines(text.out);
    // The heading comes first, so lines[2] is the row of frame 2, the one with the changed sample.
    ASSERT_GE(lines.size(), 3u);
    std::istringstream second(lines[2]);
    std::vector<std::string> cells;
    // Splits at runs of blanks, because the text table is padded to line up and has no separators
    // to go by.
    for (std::string cell; second >> cell;) {
        cells.push_back(cell);
    }
    ASSERT_EQ(cells.size(), 12u) << lines[2];
    // The U and V columns of three figures. Columns 5 and 6 are the PSNRs, which must be inf when
    // chroma is equal; for the other four just the dash of gray is checked, as a colour layout's
    // cell is compared with itself.
    for (const size_t chroma : {2u, 3u, 5u, 6u, 9u, 10u}) {
        EXPECT_EQ(cells[chroma], gray                         ? "-"
                                 : chroma == 5 || chroma == 6 ? "inf"
                                                              : cells[chroma])
            << lines[2];
    }
    // With chroma present, its equal samples dilute the error, so the PSNR of the whole frame
    // comes out higher than that of Y.
    EXPECT_EQ(cells[4] == cells[7], gray) << "the whole frame's PSNR is Y's only for gray";

    request.output = CompareFormatCsv;
    const std::vector<std::string> csv = Lines(Run(request).out);
    ASSERT_EQ(csv.size(), 3u);
    const std::vector<std::string> header = Cells(csv[0]);
    const std::vector<std::string> row = Cells(csv[2]);
    ASSERT_EQ(row.size(), header.size()) << csv[2];
    for (size_t k = 0; k < header.size(); ++k) {
        // The column names end in their plane, as in mse_u or ssim_v; the names without a plane
        // end in other letters.
        const bool chroma = header[k].back() == 'u' || header[k].back() == 'v';
        // Gray keeps the columns and leaves the cells empty, so a reader can go by the same header
        // for each layout.
        EXPECT_EQ(row[k].empty(), gray && chroma) << header[k] << " " << csv[2];
    }

    const QJsonObject json = Json(request);
    const QJsonObject frame = json["frames"].toArray()[1].toObject();
    const QJsonObject averages = json["summary"].toObject()["average_psnr"].toObject();
    for (const char* key : {"psnr_u", "ssim_v", "mse_u"}) {
        // Null says that there is no such figure. In the colour layouts psnr_u is the string "inf"
        // here, which is not null.
        EXPECT_EQ(frame[key].isNull(), gray) << key;
    }
    EXPECT_EQ(averages["v"].isNull(), gray);
    EXPECT_FALSE(averages["all"].isNull());
    // The whole-frame figure equals the luma figure exactly when luma is the whole frame, the same
    // rule as in the text table.
    EXPECT_EQ(frame["psnr"].toDouble() == frame["psnr_y"].toDouble(), gray);

    // Json worked on a copy, so the request still asks for CSV at this point and is set back to
    // text for the run with the chart.
    request.output = CompareFormatText;
    request.plotPath = PathOf("chart.svg");
    ASSERT_EQ(Run(request).status, 1);
    const std::string chart = ReadFile(request.plotPath);
    EXPECT_NE(chart.find("class=\"line-Y\""), std::string::npos);
    // Both sides are truth values: the legend must lack U for gray and must have it for the other
    // layouts.
    EXPECT_EQ(chart.find(">U</text>") == std::string::npos, gray) << "the legend names U";
    EXPECT_EQ(chart.find("<title>Y PSNR and SSIM per frame") != std::string::npos, gray);
}

// The raw cases name size and layout in the suffix; the y4m cases have a bare suffix, so the
// header is their one source. Between them they cover gray, packed, semi-planar and planar data,
// one and two bytes a sample, and both byte orders.
INSTANTIATE_TEST_SUITE_P(
    Layouts, CompareLayoutTest,
    ::testing::Values(LayoutCase{"Gray",
                                 "_64x48_gray.yuv",
                                 {64, 48, LayoutGray, 8},
                                 nullptr,
                                 "gray (gray, luma alone), 8 bits"},
                      LayoutCase{"Gray12Be",
                                 "_64x48_gray12be.yuv",
                                 {64, 48, LayoutGrayBe, 12},
                                 nullptr,
                                 "gray12be (gray, luma alone, big-endian), 12 bits"},
                      LayoutCase{"Y4mMono10",
                                 ".y4m",
                                 {64, 48, LayoutGray, 10},
                                 "YUV4MPEG2 W64 H48 Cmono10\n",
                                 "gray10le (gray, luma alone), 10 bits"},
                      LayoutCase{"Yuyv",
                                 "_64x48_yuyv422.yuv",
                                 {64, 48, LayoutPackedYuyv, 8},
                                 nullptr,
                                 "yuyv422 (packed 4:2:2), 8 bits"},
                      LayoutCase{"Uyvy",
                                 "_64x48_uyvy422.yuv",
                                 {64, 48, LayoutPackedUyvy, 8},
                                 nullptr,
                                 "uyvy422 (packed 4:2:2), 8 bits"},
                      LayoutCase{"Nv21",
                                 "_64x48_nv21.yuv",
                                 {64, 48, LayoutSemiPlanarSwapped, 8},
                                 nullptr,
                                 "nv21 (semi-planar 4:2:0, V first), 8 bits"},
                      LayoutCase{"Planar422p10",
                                 "_64x48_yuv422p10le.yuv",
                                 {64, 48, LayoutPlanar422, 10},
                                 nullptr,
                                 "yuv422p10le (planar 4:2:2), 10 bits"},
                      LayoutCase{"Y4m444p12",
                                 ".y4m",
                                 {64, 48, LayoutPlanar444, 12},
                                 "YUV4MPEG2 W64 H48 C444p12\n",
                                 "yuv444p12le (planar 4:4:4), 12 bits"},
                      // A depth ffmpeg has no name for is told in words.
                      LayoutCase{"Y4m420p11",
                                 ".y4m",
                                 {64, 48, LayoutPlanar, 11},
                                 "YUV4MPEG2 W64 H48 C420p11\n",
                                 "planar 4:2:0, 11 bits"}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

}  // namespace
