// SPDX-License-Identifier: Apache-2.0
#include "render/convert_split.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "dsp/usable_processors.h"
#include "dsp/worker_threads.h"

namespace {

struct SplitCase {
    const char* name;
    uint32_t width;
    uint32_t height;
    uint32_t bitDepth;
    int sequences;
    ViewMode view;
    bool bits32;
};

void PrintTo(const SplitCase& c, std::ostream* out) {
    *out << c.name;
}

class ConvertSplitTest : public ::testing::TestWithParam<SplitCase> {};

// Every band count from one to more than the rows allow gives the bytes of one call, the
// padding past each row left alone.
TEST_P(ConvertSplitTest, GivesTheBytesOfOneCallForAnyNumberOfWorkers) {
    const SplitCase& c = GetParam();
    ConvertParameters parameters;
    parameters.width = c.width;
    parameters.height = c.height;
    parameters.bitDepth = c.bitDepth;
    parameters.sequences = c.sequences;
    parameters.view = c.view;
    parameters.shift = 2;
    const size_t sampleBytes = c.bitDepth > 8 ? 2 : 1;
    const size_t chroma = size_t{(c.width + 1) / 2} * ((c.height + 1) / 2);
    std::mt19937 random(c.width * 31 + c.height);
    std::vector<BYTE> bytes[2][3];
    FramePlanes planes[2];
    for (int s = 0; s < 2; ++s) {
        const size_t sizes[3] = {size_t{c.width} * c.height, chroma, chroma};
        for (int p = 0; p < 3; ++p) {
            bytes[s][p].resize(sizes[p] * sampleBytes);
            for (size_t i = 0; i < bytes[s][p].size(); ++i) {
                // Deep samples within their depth: the high byte of each word kept small.
                const bool highByte = sampleBytes == 2 && i % 2 == 1;
                bytes[s][p][i] = static_cast<BYTE>(highByte ? random() % 4 : random());
            }
        }
        planes[s] = PackedFramePlanes(bytes[s][0].data(), bytes[s][1].data(), bytes[s][2].data(),
                                      parameters);
    }
    const PictureFunction convert = c.bits32 ? ConvertPicture32 : ConvertPicture24;
    const ptrdiff_t pitch = static_cast<ptrdiff_t>(c.width * c.sequences * 4 + 12);
    std::vector<BYTE> whole(static_cast<size_t>(pitch) * c.height, 0xA5);
    convert(planes, parameters, AllRows(parameters), whole.data(), pitch);
    for (unsigned workers : {1u, 2u, 3u, 5u, 8u, 64u}) {
        std::vector<BYTE> split(whole.size(), 0xA5);
        ConvertPictureSplit(convert, planes, parameters, split.data(), pitch, workers);
        EXPECT_EQ(split, whole) << workers << " workers";
    }
    // A pool the system gave one thread, or none: the calling thread converts what is left.
    for (const unsigned started : {1u, 0u}) {
        RestartConversionPool();
        FailThreadStarts(1000, started);
        std::vector<BYTE> split(whole.size(), 0xA5);
        ConvertPictureSplit(convert, planes, parameters, split.data(), pitch, 8);
        FailThreadStarts(0);
        EXPECT_EQ(split, whole) << started << " threads started";
        EXPECT_LE(ConversionPoolThreads(), started);
    }
    RestartConversionPool();
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, ConvertSplitTest,
    ::testing::Values(SplitCase{"CifColour32", 352, 288, 8, 1, ModeNormal, true},
                      SplitCase{"OddPairColour24", 355, 289, 8, 2, ModeNormal, false},
                      SplitCase{"OddDeepPairDifference32", 99, 101, 10, 2, ModeLumaDifference,
                                true},
                      SplitCase{"DeepLuma32", 640, 360, 10, 1, ModeLuma, true},
                      SplitCase{"ChromaPair24", 320, 180, 8, 2, ModeChroma, false},
                      SplitCase{"FewRows32", 64, 17, 8, 1, ModeNormal, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct WorkersCase {
    const char* name;
    double lastMs;
    unsigned lastWorkers;
    unsigned expected;
};

void PrintTo(const WorkersCase& c, std::ostream* out) {
    *out << c.name;
}

class ConversionWorkersTest : public ::testing::TestWithParam<WorkersCase> {};

// With 6 usable processors: one thread until a frame would take one thread more than 2 ms.
TEST_P(ConversionWorkersTest, SplitsOnceOneThreadWouldTakeMoreThanTwoMilliseconds) {
    EXPECT_EQ(ConversionWorkers(GetParam().lastMs, GetParam().lastWorkers, 6), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Times, ConversionWorkersTest,
                         ::testing::Values(WorkersCase{"FirstFrame", 0, 1, 1},
                                           WorkersCase{"Quick", 1.5, 1, 1},
                                           WorkersCase{"Slow", 2.5, 1, 6},
                                           WorkersCase{"SplitAndStillSlowAlone", 0.5, 6, 6},
                                           WorkersCase{"SplitButSmallAlone", 0.3, 6, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A record's first call gets one worker; a call that took one thread longer than the split's
// threshold gives the next every usable processor, and another record is not swayed by it.
TEST(ConversionTimingTest, TheNextCallIsGivenTheWorkersTheLastOneCallsFor) {
    ConversionTiming slow;
    ConversionTiming other;
    std::vector<unsigned> given;
    const auto keep = [&](unsigned workers) { given.push_back(workers); };
    slow.Run([&](unsigned workers) {
        keep(workers);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    });
    slow.Run(keep);
    other.Run(keep);
    EXPECT_EQ(given, (std::vector<unsigned>{1, UsableProcessorCount(), 1}));
}

}  // namespace
