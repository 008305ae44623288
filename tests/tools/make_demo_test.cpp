// SPDX-License-Identifier: Apache-2.0
// make_demo writes every layout the viewer shows, raw and y4m, in files that the viewer reads in
// that layout: named so that the name says the format, the frame count whole, each sample where
// the layout's stored planes say it is and in its byte order, with the same picture in every
// layout of one chroma subsampling. Bad requests end with a message and exit status 2.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "sequence/format_rules.h"
#include "sequence/sequence_format.h"
#include "sequence/y4m.h"
#include "tests/platform/kernel_temp_directory.h"

namespace {

constexpr uint32_t kWidth = 34;
constexpr uint32_t kHeight = 19;  // odd: the 4:2:0 chroma rows round up
constexpr uint32_t kFrames = 3;

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Runs make_demo with `arguments`; its standard error is left in `errors`.
int RunMakeDemo(const TempDirectory& folder, const std::vector<std::string>& arguments,
                std::string* errors = nullptr) {
    std::string command = MAKE_DEMO_BINARY;
    for (const std::string& argument : arguments) {
        command += " " + Quoted(argument);
    }
    const std::string errorFile = folder / "make_demo.err";
    const int status = std::system((command + " > /dev/null 2> " + Quoted(errorFile)).c_str());
    if (errors != nullptr) {
        std::ifstream in(errorFile);
        *errors = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The one file in `folder` whose name starts with `stem`, or "" when there is not exactly one.
std::string OnlyFileStartingWith(const std::string& folder, const std::string& stem) {
    std::string found;
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind(stem, 0) == 0) {
            found = entry.path().string();
            ++count;
        }
    }
    return count == 1 ? found : std::string();
}

// The 8-bit samples of one frame, by component, as the pattern was drawn before it was stored.
struct Picture {
    std::vector<int> component[3];
};

// Reads frame `frame` (from 0) of `bytes` in `format`, placing each sample by the layout's stored
// planes. Deep samples must be 8-bit values shifted up (low bits zero); `fault` says otherwise.
Picture Unpack(const std::vector<char>& bytes, uint64_t frameStart, const SequenceFormat& format,
               std::string* fault) {
    const PixelFormatRow& row = LayoutRow(format.layout);
    const FrameGeometry g = GeometryOf(format);
    const StoredPlanes stored = StoredPlanesOf(format);
    const uint32_t extraBits = format.bitDepth - 8;
    Picture picture;
    auto sampleAt = [&](uint64_t at) {
        if (at + g.bytesPerSample > bytes.size()) {
            *fault = "the file ends before byte " + std::to_string(at);
            return 0;
        }
        const auto byte = [&](uint64_t i) { return static_cast<unsigned char>(bytes[at + i]); };
        uint32_t value = byte(0);
        if (g.bytesPerSample == 2) {
            value = row.endianness == SamplesBigEndian ? (value << 8) | byte(1)
                                                       : value | (uint32_t{byte(1)} << 8);
        }
        if ((value & ((1u << extraBits) - 1)) != 0) {
            *fault = "sample " + std::to_string(value) + " at byte " + std::to_string(at) +
                     " is no 8-bit value shifted up";
        }
        return static_cast<int>(value >> extraBits);
    };
    for (uint32_t p = 0; p < stored.count; ++p) {
        const StoredPlane& plane = stored.plane[p];
        for (uint32_t y = 0; y < plane.height; ++y) {
            const uint64_t rowStart = frameStart + plane.offset + y * plane.rowBytes;
            if (plane.componentCount == 3) {
                // Packed pixel pairs: Y stands for both lumas, the second two bytes after the
                // first (Y U V is Y0 U Y1 V, U Y V is U Y0 V Y1).
                std::vector<PlaneComponent> order(plane.components, plane.components + 3);
                const auto luma = std::find(order.begin(), order.end(), ComponentY);
                order.insert(order.begin() + (luma - order.begin()) + 2, ComponentY);
                for (uint32_t pair = 0; pair < plane.width / 2; ++pair) {
                    for (size_t position = 0; position < order.size(); ++position) {
                        picture.component[order[position]].push_back(
                            sampleAt(rowStart + 4 * pair + position));
                    }
                }
                continue;
            }
            for (uint32_t x = 0; x < plane.width; ++x) {
                for (uint32_t i = 0; i < plane.componentCount; ++i) {
                    const uint64_t at =
                        rowStart + (uint64_t{x} * plane.componentCount + i) * g.bytesPerSample;
                    picture.component[plane.components[i]].push_back(sampleAt(at));
                }
            }
        }
    }
    return picture;
}

// The 8-bit planar layout with the same chroma subsampling as `layout` (gray: 4:2:0, whose luma
// it must share).
SampleLayout ReferenceLayout(SampleLayout layout) {
    const PixelFormatRow& row = LayoutRow(layout);
    if (row.storage == ChromaNone || row.chromaSubsamplingY == 2) {
        return LayoutPlanar;
    }
    return row.chromaSubsamplingX == 1 ? LayoutPlanar444 : LayoutPlanar422;
}

std::vector<std::string> ShownPixelFormatNames() {
    std::vector<std::string> names;
    const std::string all = PixelFormatNames();
    for (size_t start = 0; start < all.size();) {
        const size_t end = std::min(all.find(", ", start), all.size());
        names.push_back(all.substr(start, end - start));
        start = end + 2;
    }
    return names;
}

class MakeDemoLayoutTest : public ::testing::TestWithParam<std::string> {
  protected:
    // Writes the pair in `pixelFormat` into `subfolder`, with `extra` arguments before the
    // folder.
    std::string WritePair(const std::string& pixelFormat, const std::string& subfolder,
                          std::vector<std::string> extra = {}) {
        std::vector<std::string> arguments{
            "--size",    std::to_string(kWidth) + "x" + std::to_string(kHeight),
            "--frames",  std::to_string(kFrames),
            "--pix-fmt", pixelFormat};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const std::string folder = folder_ / subfolder;
        arguments.push_back(folder);
        std::string errors;
        EXPECT_EQ(RunMakeDemo(folder_, arguments, &errors), 0) << errors;
        return folder;
    }

    TempDirectory folder_;
};

TEST_P(MakeDemoLayoutTest, RawPairIsNamedAndStoredInTheLayout) {
    const std::string& name = GetParam();
    const std::string folder = WritePair(name, "raw");
    const PixelFormatRow* row = FindPixelFormat(name.c_str());
    ASSERT_NE(row, nullptr);
    const SequenceFormat format{kWidth, kHeight, row->layout, row->bitDepth};
    const SequenceFormat reference{kWidth, kHeight, ReferenceLayout(row->layout), 8};
    const std::string referenceFolder =
        WritePair(PixelFormatNameOf(reference.layout, reference.bitDepth), "reference");
    for (const std::string stem : {"original", "decoded"}) {
        SCOPED_TRACE(stem);
        const std::string path = OnlyFileStartingWith(folder, stem);
        ASSERT_FALSE(path.empty()) << "no single " << stem << " file in " << folder;
        const FormatResolution resolution = ResolveSequenceFormat(FormatRequest{}, path.c_str());
        ASSERT_EQ(resolution.status, FormatSettled) << resolution.message;
        EXPECT_EQ(resolution.format, format) << path << " is read as " << FormatText(format);
        const std::vector<char> bytes = ReadBytes(path);
        const uint64_t frameBytes = GeometryOf(format).frameBytes;
        ASSERT_EQ(bytes.size(), kFrames * frameBytes);
        // The decoded copy's noise runs on through the chroma, so that gray's (which has none)
        // is a copy of its own: only its original is 4:2:0's luma.
        if (stem == "decoded" && StoresNoChroma(format.layout)) {
            continue;
        }
        const std::vector<char> referenceBytes =
            ReadBytes(OnlyFileStartingWith(referenceFolder, stem));
        for (uint32_t frame = 0; frame < kFrames; ++frame) {
            std::string fault;
            const Picture picture = Unpack(bytes, frame * frameBytes, format, &fault);
            const Picture expected =
                Unpack(referenceBytes, frame * GeometryOf(reference).frameBytes, reference, &fault);
            ASSERT_EQ(fault, "");
            EXPECT_EQ(picture.component[ComponentY], expected.component[ComponentY])
                << "luma of frame " << frame;
            if (!StoresNoChroma(format.layout)) {
                EXPECT_EQ(picture.component[ComponentU], expected.component[ComponentU])
                    << "U of frame " << frame;
                EXPECT_EQ(picture.component[ComponentV], expected.component[ComponentV])
                    << "V of frame " << frame;
            }
        }
    }
}

// A y4m file holds planar frames with little-endian words: for those layouts the pair's header
// says the format, every second frame's line carries the parameters asked for, and each frame's
// planes are the raw file's bytes.
TEST_P(MakeDemoLayoutTest, Y4mPairSaysItsFormatAndCarriesFrameParameters) {
    const std::string& name = GetParam();
    const PixelFormatRow* row = FindPixelFormat(name.c_str());
    ASSERT_NE(row, nullptr);
    const SequenceFormat format{kWidth, kHeight, row->layout, row->bitDepth};
    const bool writable = IsPlanarYuv(row->layout) && row->endianness == SamplesLittleEndian;
    if (!writable) {
        std::string errors;
        EXPECT_EQ(RunMakeDemo(folder_, {"--pix-fmt", name, "--y4m", folder_ / "y4m"}, &errors), 2);
        EXPECT_NE(errors.find(name + " cannot be written so"), std::string::npos) << errors;
        return;
    }
    const std::string folder = WritePair(name, "y4m", {"--y4m", "--frame-params", "Ixyz XA=1"});
    const std::string rawFolder = WritePair(name, "raw");
    const uint64_t frameBytes = GeometryOf(format).frameBytes;
    for (const char* stem : {"original", "decoded"}) {
        SCOPED_TRACE(stem);
        const std::string path = folder + "/" + stem + ".y4m";
        const std::vector<char> bytes = ReadBytes(path);
        const Y4mRead read = [&bytes](uint64_t offset, char* buffer, size_t size) {
            const size_t got =
                offset < bytes.size() ? std::min<size_t>(size, bytes.size() - offset) : size_t{0};
            std::copy_n(bytes.begin() + static_cast<ptrdiff_t>(offset), got, buffer);
            return got;
        };
        Y4mHeader header;
        Y4mFrameIndex index;
        std::string message;
        ASSERT_EQ(ReadY4mFile(path.c_str(), bytes.size(), read, &header, &index, &message),
                  FileIsY4m)
            << message;
        const FormatResolution resolution = ResolveY4mFormat(FormatRequest{}, header, path.c_str());
        ASSERT_EQ(resolution.status, FormatSettled) << resolution.message;
        EXPECT_EQ(resolution.format, format);
        EXPECT_EQ(resolution.framesPerSecond, 30u);
        ASSERT_EQ(index.FrameCount(), kFrames);
        const std::vector<char> raw = ReadBytes(OnlyFileStartingWith(rawFolder, stem));
        for (uint32_t frame = 1; frame <= kFrames; ++frame) {
            const std::string line = frame % 2 == 0 ? "FRAME Ixyz XA=1\n" : "FRAME\n";
            const uint64_t planes = index.PlanesOffset(frame);
            ASSERT_GE(planes, line.size());
            EXPECT_EQ(std::string(bytes.data() + planes - line.size(), line.size()), line)
                << "the line of frame " << frame;
            ASSERT_LE(planes + frameBytes, bytes.size());
            EXPECT_TRUE(std::equal(bytes.begin() + static_cast<ptrdiff_t>(planes),
                                   bytes.begin() + static_cast<ptrdiff_t>(planes + frameBytes),
                                   raw.begin() + static_cast<ptrdiff_t>((frame - 1) * frameBytes)))
                << "the planes of frame " << frame;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryShownLayout, MakeDemoLayoutTest,
                         ::testing::ValuesIn(ShownPixelFormatNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

TEST(MakeDemoTest, WithoutSizeOrFormatItWritesTheCifPair) {
    TempDirectory folder;
    ASSERT_EQ(RunMakeDemo(folder, {folder / "demo", "2"}), 0);
    for (const char* name : {"original.cif", "decoded.cif"}) {
        EXPECT_EQ(std::filesystem::file_size(folder / "demo" + "/" + name), 2u * 352 * 288 * 3 / 2)
            << name;
    }
}

struct RefusalCase {
    const char* name;
    std::vector<std::string> arguments;  // the folder follows
    const char* said;                    // in the message on standard error
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

class MakeDemoRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(MakeDemoRefusalTest, EndsWithStatusTwoAndSaysWhyWritingNothing) {
    const RefusalCase& c = GetParam();
    TempDirectory folder;
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back(folder / "out");
    std::string errors;
    EXPECT_EQ(RunMakeDemo(folder, arguments, &errors), 2);
    EXPECT_NE(errors.find(c.said), std::string::npos) << errors;
    EXPECT_FALSE(std::filesystem::exists(folder / "out"));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, MakeDemoRefusalTest,
    ::testing::Values(
        RefusalCase{"UnknownLayoutListsTheKnownOnes",
                    {"--pix-fmt", "yuv440p"},
                    "unknown pixel format yuv440p (known: yuv420p, "},
        RefusalCase{"PackedPairsNeedAnEvenWidth",
                    {"--size", "35x20", "--pix-fmt", "uyvy422"},
                    "the width must be even, not 35"},
        RefusalCase{"FrameParametersOnlyInY4m",
                    {"--frame-params", "Ixyz"},
                    "--frame-params is for y4m files"},
        RefusalCase{"FrameParametersWithALineEnd",
                    {"--y4m", "--frame-params", "Ixyz\nFRAME"},
                    "without a line end"},
        RefusalCase{"FrameParametersEmpty", {"--y4m", "--frame-params", ""}, "without a line end"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

}  // namespace
