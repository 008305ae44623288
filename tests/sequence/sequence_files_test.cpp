// SPDX-License-Identifier: Apache-2.0
#include "sequence/sequence_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "dsp/worker_threads.h"
#include "platform/testing/allocation_seam.h"
#include "platform/testing/file_seam.h"
#include "platform/testing/message_box_seam.h"
#include "platform/user/message_box.h"
#include "sequence/read_ahead.h"
#include "tests/platform/kernel_temp_directory.h"

using sequence::player;

namespace {

constexpr uint32_t kCifFrame = 152064;
// A 4:2:0 frame of 8-bit samples is the luma plane and two chroma planes of a quarter its size:
// 25344 + 2 * 6336 = 38016 bytes for 176x144, and four times that for CIF.
constexpr uint32_t kQcifFrame = 38016;

// Byte i of a file of whole frames holds the number of its frame: a loaded plane then says
// which frame it came from.
unsigned char FrameByte(size_t i, uint32_t frameSize) {
    // For CIF, byte 152063 gives 1 and byte 152064 gives 2. Counting from 1 keeps frame 1 apart
    // from a zero-filled plane. The cast keeps the low 8 bits, so frame 256 would read as 0 and
    // frame 257 as 1; files checked this way must stay shorter than that.
    return static_cast<unsigned char>(i / frameSize + 1);
}

// Compares the live blocks and open handles after each test with those before it, so whatever a
// test opens or allocates has to be gone after ReleaseSequences. A test that starts the player
// twice must release before it assigns a fresh SequenceState: the record holds the pointers and
// handles, and clearing it first would lose them.
class SequenceFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        player = SequenceState{};
        platform::testing::ResetMessageBoxSeam();
        // Both baselines are taken before the test opens anything. The counts are compared with
        // these and not with zero, as blocks or handles from elsewhere in the process may be live
        // already.
        liveBlocks = platform::testing::LiveAllocations();
        openFiles = platform::testing::OpenFileHandles();
    }
    void TearDown() override {
        ReleaseSequences();
        // Ends a planned failure that a test left behind when an assertion stopped it early. The
        // reset does not clear the live count, which the check below still needs.
        platform::testing::ResetAllocationSeam();
        platform::testing::ResetMessageBoxSeam();
        EXPECT_EQ(platform::testing::LiveAllocations(), liveBlocks) << "plane buffers leaked";
        EXPECT_EQ(platform::testing::OpenFileHandles(), openFiles) << "files left open";
        player = SequenceState{};
    }

    // Builds an argument list as main gets it: a program name, the paths, then a null pointer. The
    // paths are taken by value because the entries point into these strings and must be writable;
    // the pointers are collected after the insert, which moves the strings.
    SequenceResult Open(std::vector<std::string> paths) {
        paths.insert(paths.begin(), "tovelix");
        std::vector<char*> entries;
        for (std::string& path : paths) {
            entries.push_back(path.data());
        }
        entries.push_back(nullptr);
        // The count leaves out the closing null but includes the program name: two paths give 3.
        return OpenSequences(static_cast<int32_t>(paths.size()), entries.data());
    }

    // Opens the files, settles CIF by name or QCIF, and allocates the planes.
    void Start(const std::vector<std::string>& paths) {
        // A failed ASSERT returns from this helper alone and the calling test runs on, so a first
        // failure reported here can be followed by others that merely result from it.
        ASSERT_EQ(Open(paths).status, SequenceOk);
        ASSERT_EQ(DetectMovieType(nullptr).status, SequenceOk);
        // Needs the type settled by the call above; without one the frame count stays 0, as
        // ShorterSecondFileSetsThePlaySize shows.
        SetGeometry();
        ASSERT_EQ(AllocatePlanes().status, SequenceOk);
    }

    // Loads frame 1, then frame 2 read ahead, as playback does.
    void LoadFramesOneAndTwoReadAhead() {
        player.nextFrame = 1;
        LoadFrame();
        // Names the frame before nextFrame asks for it. The load below then finds frame 2 already
        // read and takes those planes, and the reader thread stays alive for the caller's test.
        BeginReadAhead(2);
        player.nextFrame = 2;
        LoadFrame();
    }

    // The extra bytes start one more, partial frame and carry its number: 3 frames and 500 bytes
    // make a file of 456692 bytes whose last 500 hold 4. Widening the count to size_t first keeps
    // the product from wrapping at 32 bits.
    std::string CifFile(const std::string& name, uint32_t frames, uint32_t extraBytes = 0) {
        return directory.WriteFile(name, size_t{frames} * kCifFrame + extraBytes,
                                   [](size_t i) { return FrameByte(i, kCifFrame); });
    }

    TempDirectory directory;
    long liveBlocks = 0;
    long openFiles = 0;
};

struct UnopenableCase {
    const char* name;
    // A plain function pointer, so the lambdas below capture nothing and get the directory as an
    // argument. They run inside the test, when the fixture's directory exists, and not when the
    // cases are listed.
    std::string (*make)(const TempDirectory&);
    const char* reason;  // the second line of the message
};

void PrintTo(const UnopenableCase& c, std::ostream* out) {
    *out << c.name;
}

class UnopenableSequenceTest : public SequenceFilesTest,
                               public ::testing::WithParamInterface<UnopenableCase> {};

// The second file is a good one on purpose: a first sequence that does not open fails the whole
// call, and nothing of the second may remain in the record.
TEST_P(UnopenableSequenceTest, FailsWithThePathInTheMessage) {
    const std::string path = GetParam().make(directory);
    const SequenceResult result = Open({path, CifFile("second.cif", 1)});
    EXPECT_EQ(result.status, SequenceFailed);
    // The message as it has always read, and why on a line of its own.
    EXPECT_EQ(result.message,
              "Failed to open specified file:\"" + path + "\"!\r\n" + GetParam().reason);
    EXPECT_EQ(player.sequenceCount, 0);
    EXPECT_EQ(player.slots[0].file, nullptr);
    EXPECT_EQ(player.slots[1].file, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, UnopenableSequenceTest,
    ::testing::Values(
        UnopenableCase{"Missing", [](const TempDirectory& d) { return d / "none.cif"; },
                       "No such file or directory"},
        UnopenableCase{"InAMissingFolder", [](const TempDirectory& d) { return d / "none/a.cif"; },
                       "No such file or directory"},
        UnopenableCase{"BelowAFile",
                       [](const TempDirectory& d) {
                           std::ofstream(d / "file.cif") << "x";
                           return d / "file.cif/a.cif";
                       },
                       "Not a directory"},
        UnopenableCase{"Directory",
                       [](const TempDirectory& d) {
                           std::filesystem::create_directory(d / "dir.cif");
                           return d / "dir.cif";
                       },
                       "Is a directory"},
        UnopenableCase{"FifoDoesNotHang",
                       [](const TempDirectory& d) {
                           // Opening a pipe for reading blocks until somebody opens it for
                           // writing, which nobody does here. An implementation that opened it in
                           // the plain way would hang this test instead of failing it.
                           mkfifo((d / "pipe.cif").c_str(), 0600);
                           return d / "pipe.cif";
                       },
                       "Not a regular file"},
        UnopenableCase{"Device", [](const TempDirectory&) { return std::string("/dev/zero"); },
                       "Not a regular file"},
        UnopenableCase{"LinkLoop",
                       [](const TempDirectory& d) {
                           // The link points at itself, so resolving it can't end and the system
                           // gives up with its own error.
                           std::filesystem::create_symlink(d / "loop.cif", d / "loop.cif");
                           return d / "loop.cif";
                       },
                       "Too many levels of symbolic links"}),
    [](const ::testing::TestParamInfo<UnopenableCase>& info) { return info.param.name; });

// A file that may not be read: root reads every file, so as root the open runs in a child that
// has become "nobody".
TEST_F(SequenceFilesTest, AFileThatMayNotBeReadSaysPermissionDenied) {
    const std::string path = CifFile("locked.cif", 1);
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    // The child reaches the file as another user and needs search permission on the folder.
    // Without it the folder could refuse the open with the same error text, and the test would
    // pass without having tried the file's own mode.
    ASSERT_EQ(chmod(directory.path().c_str(), 0755), 0);
    const pid_t child = fork();
    if (child == 0) {
        // The group is changed before the user, because after setuid the process no longer has the
        // right to change its group. A run that isn't root skips both calls: mode 0 denies the
        // owner as well.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(2);
        }
        const SequenceResult result = Open({path});
        // Leaves through _exit so that the child runs neither the fixture's teardown nor exit
        // handlers copied from the parent, and flushes no output twice. The exit status is the way
        // its verdict reaches the parent.
        _exit(result.message ==
                      "Failed to open specified file:\"" + path + "\"!\r\nPermission denied"
                  ? 0
                  : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another message; 2: could not become nobody";
}

// A path of exactly `length` bytes below `directory`, in folders of 200-byte names (a name may
// have at most 255), ending in ".cif"; the file exists when `create` is set.
std::string PathOfLength(const TempDirectory& directory, size_t length, bool create = true) {
    std::string path = directory.path();
    // Each pass adds 201 bytes and runs only with at least 212 to go, so 11 to 211 remain after
    // the last one. The slash and ".cif" take 5 of them, which leaves a file name of 10 to 210
    // bytes, within the limit. The subtraction is unsigned: `length` must exceed the directory's
    // own path by at least 5 bytes.
    while (length - path.size() > 200 + 1 + 10) {
        path += "/" + std::string(200, 'd');
    }
    if (create) {
        std::filesystem::create_directories(path);
    }
    path += "/" + std::string(length - path.size() - 1 - 4, 'f') + ".cif";
    if (create) {
        std::ofstream(path).put('x');
    }
    return path;
}

class LongPathTest : public SequenceFilesTest, public ::testing::WithParamInterface<size_t> {};

// The record once held 256 bytes of path, and refused longer paths to files that open.
TEST_P(LongPathTest, PathsUpToTheSystemsLimitOpen) {
    const std::string path = PathOfLength(directory, GetParam());
    ASSERT_EQ(path.size(), GetParam());
    // One byte shorter, so that it is a different file next to the first and each slot can be seen
    // to hold its own path.
    const std::string second = PathOfLength(directory, GetParam() - 1);
    EXPECT_EQ(Open({path, second}).status, SequenceOk);
    EXPECT_EQ(std::string(player.slots[0].path), path);
    EXPECT_EQ(std::string(player.slots[1].path), second);
    EXPECT_EQ(player.sequenceCount, 2);
}

// A path of 255 bytes and its terminator just fill a 256-byte field and one of 256 bytes does not.
// 4095 is the longest path Linux opens, since its limit of 4096 includes the terminator.
INSTANTIATE_TEST_SUITE_P(Bytes, LongPathTest, ::testing::Values(255, 256, 1000, 4095),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return std::to_string(info.param) + "Bytes";
                         });

TEST_F(SequenceFilesTest, APathLongerThanTheSystemOpensIsRefusedAsTooLong) {
    // Nothing is created: the system could not open a path of this length either. The refusal has
    // to come from the length.
    const std::string path = PathOfLength(directory, 4096, false);
    const SequenceResult result = Open({path});
    EXPECT_EQ(result.status, SequenceFailed);
    // The message quotes the first 120 bytes of the path followed by dots, and not all 4096.
    EXPECT_EQ(result.message,
              "Failed to open specified file: its path is longer than 4095 "
              "bytes:\"" +
                  path.substr(0, 120) + "...\"!");
    EXPECT_EQ(player.sequenceCount, 0);

    // As sequence 2 it is dropped like any file that does not open.
    EXPECT_EQ(Open({CifFile("first.cif", 1), path}).status, SequenceOk);
    EXPECT_EQ(player.sequenceCount, 1);
}

TEST_F(SequenceFilesTest, ShorterSecondFileSetsThePlaySize) {
    const std::string first = CifFile("a.cif", 12);
    const std::string second = CifFile("b.cif", 10);
    // Two sequences are the most the player holds. The third path names no file at all, and still
    // the call succeeds, so it is not even tried as a sequence.
    EXPECT_EQ(Open({first, second, directory / "ignored.cif"}).status, SequenceOk);
    EXPECT_EQ(player.sequenceCount, 2);
    // 12 and 10 frames play as 10, or 1520640 bytes, as frames are shown from both files together.
    EXPECT_EQ(player.playSize, 10u * kCifFrame);
    EXPECT_EQ(player.secondFileSize, 10u * kCifFrame);
    EXPECT_EQ(std::string(player.slots[1].path), second);
    SetGeometry();
    EXPECT_EQ(player.frameCount, 0u) << "no movie type settled yet";
    player.movieType = MovieCif;
    SetGeometry();
    EXPECT_EQ(player.frameCount, 10u);
}

// A second file that can't be opened is dropped without a word, unlike one that opens but has a
// damaged header or another format, which is dropped with a message box. The play size is then
// that of the first alone, 3 * 152064 bytes.
TEST_F(SequenceFilesTest, SecondFileThatDoesNotOpenIsDroppedSilently) {
    EXPECT_EQ(Open({CifFile("a.cif", 3), directory / "none.cif"}).status, SequenceOk);
    EXPECT_EQ(player.sequenceCount, 1);
    EXPECT_EQ(player.playSize, 3u * kCifFrame);
    EXPECT_EQ(player.slots[1].file, nullptr);
    EXPECT_TRUE(platform::testing::ShownMessageBoxes().empty());
}

struct MovieTypeCase {
    const char* name;
    const char* path;
    std::optional<int> answer;  // none: no question may be asked
    SequenceStatus status;
    // MovieUnsettled wherever the status is not SequenceOk: a refusal or a cancelled question must
    // leave the type as it was.
    MovieType type;
    const char* message;
};

void PrintTo(const MovieTypeCase& c, std::ostream* out) {
    *out << c.name;
}

class MovieTypeTest : public SequenceFilesTest,
                      public ::testing::WithParamInterface<MovieTypeCase> {};

TEST_P(MovieTypeTest, SettlesTheTypeFromTheNameOrTheAnswer) {
    const MovieTypeCase& c = GetParam();
    // The names are put straight into the slots because DetectMovieType is to decide from them and
    // no file is needed. The second name ends in ".cif" in every case and must not sway the
    // result: "abc" answered with No still gives QCIF.
    std::snprintf(player.slots[0].path, sizeof player.slots[0].path, "%s", c.path);
    std::snprintf(player.slots[1].path, sizeof player.slots[1].path, "%s", "other.cif");
    if (c.answer) {
        platform::testing::QueueMessageBoxAnswer(*c.answer);
    }
    // An arbitrary value that isn't null, to be compared with the owner that the seam recorded.
    // There is no window behind it.
    HWND window = reinterpret_cast<HWND>(0x5150);
    const SequenceResult result = DetectMovieType(window);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.message, c.message);
    EXPECT_EQ(player.movieType, c.type);

    const auto& boxes = platform::testing::ShownMessageBoxes();
    // Has to be an ASSERT, as the checks below index the first box.
    ASSERT_EQ(boxes.size(), c.answer ? 1u : 0u);
    if (c.answer) {
        EXPECT_EQ(boxes[0].owner, window);
        EXPECT_EQ(boxes[0].text,
                  "Is the specified file a CIF movie?\r\nYES = CIF (352x288)\r\nNO = QCIF "
                  "(176x144)\r\n");
        EXPECT_EQ(boxes[0].caption, "Windows Tovelix");
        EXPECT_EQ(boxes[0].flags, MB_ICONQUESTION | MB_YESNOCANCEL);
    }
}

// The extension is matched without regard to case, then a "qcif" or a size anywhere in the name
// settles the type, and the question comes up when neither does. A size of 352x288 in the name
// gives the CIF type and not MovieOtherSize. 1x1 is understood as a size but lies below the
// minimum of 2, so it fails instead of leading to the question.
INSTANTIATE_TEST_SUITE_P(
    Paths, MovieTypeTest,
    ::testing::Values(
        MovieTypeCase{"UpperCaseCif", "/seq/A.CIF", std::nullopt, SequenceOk, MovieCif, ""},
        MovieTypeCase{"MixedCaseQcif", "b.QcIf", std::nullopt, SequenceOk, MovieQcif, ""},
        MovieTypeCase{"ExactlyTheExtension", ".cif", std::nullopt, SequenceOk, MovieCif, ""},
        MovieTypeCase{"YuvAnsweredYes", "a.yuv", IDYES, SequenceOk, MovieCif, ""},
        MovieTypeCase{"ThreeCharactersAnsweredNo", "abc", IDNO, SequenceOk, MovieQcif, ""},
        MovieTypeCase{"QcifInTheNameNeedsNoQuestion", "xqcif", std::nullopt, SequenceOk, MovieQcif,
                      ""},
        MovieTypeCase{"SizeInTheName", "/seq/a_1280x720_50.yuv", std::nullopt, SequenceOk,
                      MovieOtherSize, ""},
        MovieTypeCase{"CifSizeInTheName", "a_352x288.yuv", std::nullopt, SequenceOk, MovieCif, ""},
        MovieTypeCase{"SizeOutOfRange", "a_1x1.yuv", std::nullopt, SequenceFailed, MovieUnsettled,
                      "Unsupported picture size 1x1 (read from the name) for \"a_1x1.yuv\"!\r\n"
                      "Width and height must each be 2 to 16384."},
        MovieTypeCase{"Cancelled", "a.yuv", IDCANCEL, SequenceCancelled, MovieUnsettled, ""},
        MovieTypeCase{"ClosedWithEscape", "a.yuv", platform::testing::MessageBoxAnswerEscape,
                      SequenceCancelled, MovieUnsettled, ""},
        MovieTypeCase{"BoxCannotBeShown", "a.yuv", platform::testing::MessageBoxAnswerNoBox,
                      SequenceFailed, MovieUnsettled, "unspecified movie type!"}),
    [](const ::testing::TestParamInfo<MovieTypeCase>& info) { return info.param.name; });

// lumaSize and chromaSize count samples, frameSize counts bytes in the file. At 10 bits, 64x48 has
// 3072 luma and 768 samples in each chroma plane, and (3072 + 2 * 768) * 2 = 9216 bytes. A
// namedRate of 0 stands for a name that gives none.
struct FormatGeometryCase {
    const char* name;
    const char* path;
    const char* sizeOption;  // -s, or nullptr
    uint64_t playSize;
    uint16_t width, height;
    uint32_t lumaSize, chromaSize, frameSize, frameCount;
    uint32_t namedRate;
    SampleLayout layout = LayoutPlanar;
    uint32_t bitDepth = 8;
};

void PrintTo(const FormatGeometryCase& c, std::ostream* out) {
    *out << c.name;
}

class FormatGeometryTest : public SequenceFilesTest,
                           public ::testing::WithParamInterface<FormatGeometryCase> {};

TEST_P(FormatGeometryTest, FramesFollowTheDecidedFormat) {
    const FormatGeometryCase& c = GetParam();
    std::snprintf(player.slots[0].path, sizeof player.slots[0].path, "%s", c.path);
    if (c.sizeOption != nullptr) {
        // The size counts as requested once this flag is set; the parsed numbers go into the
        // format of the same request. Both must be there before DetectMovieType, which reads them.
        player.formatRequest.sizeGiven = true;
        ASSERT_TRUE(ParseSizeText(c.sizeOption, &player.formatRequest.format.width,
                                  &player.formatRequest.format.height));
    }
    // Filled in by hand because no file is opened in this test: the frame count needs just the
    // number of bytes to play.
    player.sequenceCount = 1;
    player.playSize = c.playSize;
    ASSERT_EQ(DetectMovieType(nullptr).status, SequenceOk);
    EXPECT_TRUE(platform::testing::ShownMessageBoxes().empty()) << "no question";
    SetGeometry();
    EXPECT_EQ(player.frameWidth, c.width);
    EXPECT_EQ(player.frameHeight, c.height);
    EXPECT_EQ(player.lumaSize, c.lumaSize);
    EXPECT_EQ(player.chromaSize, c.chromaSize);
    EXPECT_EQ(player.frameSize, c.frameSize);
    EXPECT_EQ(player.frameCount, c.frameCount);
    EXPECT_EQ(player.namedFramesPerSecond, c.namedRate);
    EXPECT_EQ(player.slots[0].format.layout, c.layout);
    EXPECT_EQ(player.slots[0].format.bitDepth, c.bitDepth);
    EXPECT_EQ(player.slots[1].format, player.slots[0].format) << "the second takes the first's";
}

// 5x3 has chroma planes of 3x2, both sides rounded up, so a frame is 15 + 2 * 6 = 27 bytes and 28
// bytes start a second frame. The 6x4 option wins over ".cif" and gives 24 + 12 = 36 bytes. The
// ".cif" extension in turn wins over the rest of the name: "720p" and "30fps" are passed over, and
// the rate stays 0.
INSTANTIATE_TEST_SUITE_P(
    Formats, FormatGeometryTest,
    ::testing::Values(
        FormatGeometryCase{"OddSizeRoundsChromaUp", "a_5x3.yuv", nullptr, 28, 5, 3, 15, 6, 27, 2,
                           0},
        FormatGeometryCase{"DeepSamplesTakeTwoBytesInTheFile", "a_64x48_10bit_25fps.yuv", nullptr,
                           3 * 9216, 64, 48, 3072, 768, 9216, 3, 25, LayoutPlanar, 10},
        FormatGeometryCase{"SemiPlanarHasTheSameBytes", "a_64x48_nv12.yuv", nullptr, 4608, 64, 48,
                           3072, 768, 4608, 1, 0, LayoutSemiPlanar},
        FormatGeometryCase{"Full1080p", "BasketballDrive_1920x1080_50.yuv", nullptr,
                           10ull * 3110400, 1920, 1080, 2073600, 518400, 3110400, 10, 50},
        FormatGeometryCase{"OptionsOverTheExtension", "a.cif", "6x4", 37, 6, 4, 24, 6, 36, 2, 0},
        FormatGeometryCase{"CifExtensionAsEver", "a_720p_30fps.cif", nullptr, 1520641, 352, 288,
                           101376, 25344, 152064, 11, 0}),
    [](const ::testing::TestParamInfo<FormatGeometryCase>& info) { return info.param.name; });

TEST_F(SequenceFilesTest, SecondSequenceNamedAnotherSizeIsDroppedAfterOneBox) {
    // 4608 bytes at 4:2:0 with 8 bits. The second file has exactly this length although its name
    // says 32x24, so its name is what gives the difference away.
    const uint32_t frame = 64 * 48 * 3 / 2;
    const std::string first = directory.WriteFile("orig_64x48.yuv", 3 * frame);
    const std::string second = directory.WriteFile("dec_32x24.yuv", frame);
    ASSERT_EQ(Open({first, second}).status, SequenceOk);
    // Opening compares lengths before any format is known, so the play size is at first the
    // second's 4608 bytes. Dropping the second must count it anew, or the 3 frames of the first
    // would play as 1.
    ASSERT_EQ(player.playSize, frame) << "the shorter second counted first";
    const long filesWithBoth = platform::testing::OpenFileHandles();

    HWND window = reinterpret_cast<HWND>(0x5150);
    platform::testing::QueueMessageBoxAnswer(IDOK);
    ASSERT_EQ(DetectMovieType(window).status, SequenceOk);
    const auto& boxes = platform::testing::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, window);
    EXPECT_EQ(boxes[0].caption, "Windows Tovelix");
    EXPECT_EQ(boxes[0].flags, MB_ICONWARNING | MB_OK);
    for (const std::string& part : {first, second, std::string("64x48"), std::string("32x24")}) {
        EXPECT_NE(boxes[0].text.find(part), std::string::npos) << part << " in " << boxes[0].text;
    }
    EXPECT_EQ(player.sequenceCount, 1);
    EXPECT_EQ(player.slots[1].file, nullptr);
    // The dropped file is closed as part of DetectMovieType and doesn't stay open until the
    // release.
    EXPECT_EQ(platform::testing::OpenFileHandles(), filesWithBoth - 1);
    EXPECT_EQ(player.playSize, 3u * frame) << "counted from the first alone";
    SetGeometry();
    EXPECT_EQ(player.frameCount, 3u);
    ASSERT_EQ(AllocatePlanes().status, SequenceOk);
    EXPECT_EQ(player.slots[1].lumaPlane, nullptr);
}

TEST_F(SequenceFilesTest, SecondSequenceOfTheSameSizeOrNoneIsKept) {
    const std::string first = directory.WriteFile("orig_64x48.yuv", 4608);
    // The first name repeats the size and adds a bit depth that agrees; the other gives no format
    // and so has nothing to contradict. Either way the second takes part, and no box comes up.
    for (const char* name : {"dec_64x48_8bit.yuv", "decoded.yuv"}) {
        player = SequenceState{};
        ASSERT_EQ(Open({first, directory.WriteFile(name, 4608)}).status, SequenceOk);
        ASSERT_EQ(DetectMovieType(nullptr).status, SequenceOk);
        EXPECT_EQ(player.sequenceCount, 2) << name;
        EXPECT_TRUE(platform::testing::ShownMessageBoxes().empty()) << name;
        ReleaseSequences();
    }
}

struct GeometryCase {
    const char* name;
    MovieType type;
    uint64_t playSize;
    // A count of 0 with a play size above 0 marks a case that must be refused, which is how the
    // test below derives the status it expects.
    uint32_t frameCount;
};

void PrintTo(const GeometryCase& c, std::ostream* out) {
    *out << c.name;
}

// Works on the numbers in player alone, with no file or buffer, so it does without the fixture and
// clears the record itself before and after.
class GeometryTest : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(GeometryTest, CountsPartialLastFrame) {
    player = SequenceState{};
    player.movieType = GetParam().type;
    player.playSize = GetParam().playSize;
    const SequenceResult result = SetGeometry();
    // A count beyond 32 bits is refused, not cut.
    EXPECT_EQ(result.status == SequenceFailed,
              GetParam().playSize != 0 && GetParam().frameCount == 0)
        << result.message;
    const bool cif = GetParam().type == MovieCif;
    EXPECT_EQ(player.frameWidth, cif ? 352 : 176);
    EXPECT_EQ(player.frameHeight, cif ? 288 : 144);
    EXPECT_EQ(player.lumaSize, cif ? 101376u : 25344u);
    EXPECT_EQ(player.chromaSize, cif ? 25344u : 6336u);
    EXPECT_EQ(player.frameSize, cif ? kCifFrame : kQcifFrame);
    EXPECT_EQ(player.frameCount, GetParam().frameCount);
    player = SequenceState{};
}

// The count rounds up: 1520640 bytes are 10 frames and one more byte makes 11. The largest count
// is 0xFFFFFFFF; a byte beyond it would need a number that 32 bits can't hold. For 2^64 - 1 bytes,
// rounding up by adding frameSize - 1 before dividing would wrap to 38014 and give 0 frames, like
// an empty file, which the check of the status tells apart from a refusal.
INSTANTIATE_TEST_SUITE_P(
    Sizes, GeometryTest,
    ::testing::Values(
        GeometryCase{"EmptyFile", MovieCif, 0, 0},
        GeometryCase{"TenExactCifFrames", MovieCif, 1520640, 10},
        GeometryCase{"OneByteMore", MovieCif, 1520641, 11},
        GeometryCase{"OneQcifFrame", MovieQcif, 38016, 1},
        GeometryCase{"QcifPartial", MovieQcif, 38017, 2},
        GeometryCase{"PastTwoGibibytes", MovieCif, (1ull << 31) + 1, 14123},
        GeometryCase{"PastFourGibibytes", MovieCif, (1ull << 32) + 1, 28245},
        GeometryCase{"AsManyFramesAsCountable", MovieQcif, 0xFFFFFFFFull * 38016, 0xFFFFFFFFu},
        GeometryCase{"OneByteMoreThanCountable", MovieQcif, 0xFFFFFFFFull * 38016 + 1, 0},
        GeometryCase{"TooManyFramesForTheCount", MovieQcif, ~0ull, 0}),
    [](const ::testing::TestParamInfo<GeometryCase>& info) { return info.param.name; });

TEST_F(SequenceFilesTest, PartialLastFrameKeepsTheEarlierFramesBytes) {
    const std::string path = directory.WriteFile("a.cif", 10 * kCifFrame + 1, [](size_t i) {
        return i == 10 * kCifFrame ? 0xEE : FrameByte(i, kCifFrame);
    });
    Start({path});
    ASSERT_EQ(player.frameCount, 11u);
    // Frame 10 fills the planes with 10 first. Frame 11 has a single byte in the file, 0xEE, so
    // its load replaces luma byte 0 and leaves the other bytes of frame 10 standing.
    player.nextFrame = 10;
    LoadFrame();
    player.nextFrame = 11;
    LoadFrame();
    EXPECT_EQ(player.loadedFrame, 11u);
    const SequenceSlot& slot = player.slots[0];
    EXPECT_EQ(slot.lumaPlane[0], 0xEE);
    EXPECT_EQ(slot.lumaPlane[1], 10);
    EXPECT_EQ(slot.lumaPlane[player.lumaSize - 1], 10);
    EXPECT_EQ(slot.chromaPlane1[0], 10);
    EXPECT_EQ(slot.chromaPlane2[player.chromaSize - 1], 10);
}

// One step past frame 0xFFFFFFFF wraps the 32-bit number to 0: that is frame 1 again, never a
// frame before the first.
TEST_F(SequenceFilesTest, FrameZeroIsTheFirstFrame) {
    Start({directory.WriteFile("a.cif", 3 * kCifFrame,
                               [](size_t i) { return FrameByte(i, kCifFrame); })});
    // Another frame is loaded first, so that the 1 found at the end shows that frame 1 was really
    // read and not left from before.
    player.nextFrame = 3;
    LoadFrame();
    ASSERT_EQ(player.slots[0].lumaPlane[0], 3);
    player.nextFrame = 0;
    LoadFrame();
    EXPECT_EQ(player.nextFrame, 1u);
    EXPECT_EQ(player.loadedFrame, 1u);
    EXPECT_EQ(player.slots[0].lumaPlane[0], 1);
}

TEST_F(SequenceFilesTest, EmptyFileLeavesTheZeroFill) {
    Start({directory.WriteFile("empty.cif")});
    EXPECT_EQ(player.frameCount, 0u);
    player.nextFrame = 1;
    LoadFrame();
    player.nextFrame = 2;
    LoadFrame();
    // With no frames, 2 is past the last one and wraps to 1 as it does in a longer file. The reads
    // bring no bytes, so the planes keep the zeros they were allocated with.
    EXPECT_EQ(player.nextFrame, 1u);
    const SequenceSlot& slot = player.slots[0];
    for (uint32_t i : {0u, player.lumaSize - 1}) {
        EXPECT_EQ(slot.lumaPlane[i], 0);
    }
    EXPECT_EQ(slot.chromaPlane1[0], 0);
    EXPECT_EQ(slot.chromaPlane2[0], 0);
}

TEST_F(SequenceFilesTest, LoadedFrameIsNotReadAgain) {
    Start({CifFile("a.cif", 3)});
    player.nextFrame = 2;
    // The counters run on from earlier calls, so the test compares differences. The three planes
    // of a frame follow one another in the file: one seek to byte 152064, where frame 2 starts,
    // and one read for each plane are enough.
    long reads = platform::testing::FileReadCalls();
    long seeks = platform::testing::FileSeekCalls();
    LoadFrame();
    EXPECT_EQ(platform::testing::FileReadCalls() - reads, 3);
    EXPECT_EQ(platform::testing::FileSeekCalls() - seeks, 1);
    EXPECT_EQ(player.slots[0].lumaPlane[0], 2);
    reads = platform::testing::FileReadCalls();
    seeks = platform::testing::FileSeekCalls();
    LoadFrame();
    EXPECT_EQ(platform::testing::FileReadCalls(), reads);
    EXPECT_EQ(platform::testing::FileSeekCalls(), seeks);
}

TEST_F(SequenceFilesTest, PastTheLastFrameWrapsToFrameOne) {
    // Three frames: 4 is the first number past the end. The wrap shows in player.nextFrame too, so
    // a caller that steps on from there goes to frame 2 and not to 5.
    Start({CifFile("a.cif", 3)});
    player.nextFrame = 3;
    LoadFrame();
    EXPECT_EQ(player.slots[0].chromaPlane2[0], 3);
    player.nextFrame = 4;
    LoadFrame();
    EXPECT_EQ(player.nextFrame, 1u);
    EXPECT_EQ(player.loadedFrame, 1u);
    EXPECT_EQ(player.slots[0].lumaPlane[0], 1);
    EXPECT_EQ(player.slots[0].chromaPlane2[0], 1);
    // Frame 1 is loaded already: wrapping onto it reads nothing.
    const long reads = platform::testing::FileReadCalls();
    player.nextFrame = 4;
    LoadFrame();
    EXPECT_EQ(player.nextFrame, 1u);
    EXPECT_EQ(platform::testing::FileReadCalls(), reads);
}

TEST_F(SequenceFilesTest, TwoSequencesLoadTheSameFrame) {
    const std::string first = CifFile("a.cif", 10);
    // Frame k holds 0x80 + k - 1 here, values the first file doesn't use, so a plane filled from
    // the wrong file shows. The name gives no size; the file takes CIF from the first.
    const std::string second =
        directory.WriteFile("b.yuv", 12 * kCifFrame, [](size_t i) { return 0x80 + i / kCifFrame; });
    Start({first, second});
    ASSERT_EQ(player.sequenceCount, 2);
    EXPECT_EQ(player.frameCount, 10u);
    player.nextFrame = 10;
    LoadFrame();
    EXPECT_EQ(player.slots[0].lumaPlane[5], 10);
    EXPECT_EQ(player.slots[1].lumaPlane[5], 0x80 + 9);
    EXPECT_EQ(player.slots[1].chromaPlane2[0], 0x80 + 9);
    // The second file does have a frame 11, but the shorter first one sets the count to 10. Both
    // go back to frame 1 together and stay in step.
    player.nextFrame = 11;
    LoadFrame();
    EXPECT_EQ(player.slots[1].lumaPlane[5], 0x80);
}

// Frames are read straight into these buffers: each starts on a page, where reads run fastest.
TEST_F(SequenceFilesTest, PlaneBuffersStartOnAPageAndAreZeroFilled) {
    Start({CifFile("a.cif", 1), CifFile("b.cif", 1)});
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    for (const SequenceSlot& slot : player.slots) {
        for (const BYTE* plane : {slot.lumaPlane, slot.chromaPlane1, slot.chromaPlane2}) {
            ASSERT_NE(plane, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(plane) % page, 0u);
            EXPECT_EQ(plane[0], 0);
        }
        // 152064 - 2 * 25344 - 1 = 101375 is the last byte of the luma plane, so the fill is
        // checked at both ends.
        EXPECT_EQ(slot.lumaPlane[kCifFrame - 2 * 25344 - 1], 0);
    }
}

// The read-ahead is taken when it read the frame asked for (the planes are then the second
// set), and discarded for any other frame, which is read as always.
TEST_F(SequenceFilesTest, AReadAheadIsTakenOnlyForTheFrameItRead) {
    Start({CifFile("a.cif", 6), CifFile("b.cif", 6)});
    player.nextFrame = 1;
    LoadFrame();
    // Reads `ahead` ahead, then loads `asked`; gives the luma plane before the load.
    const auto loadAfterReadAhead = [](uint32_t ahead, uint32_t asked) {
        // Noted before the read-ahead begins, because taking one swaps the plane pointers in the
        // slot. A changed pointer afterwards means taken, the same pointer means that LoadFrame
        // read into the planes already there.
        const BYTE* before = player.slots[0].lumaPlane;
        BeginReadAhead(ahead);
        player.nextFrame = asked;
        LoadFrame();
        return before;
    };
    // The assertion takes its arguments by reference, so the slot's pointer is looked at after the
    // call, whichever of the two is evaluated first.
    EXPECT_NE(loadAfterReadAhead(2, 2), player.slots[0].lumaPlane) << "taken";
    EXPECT_EQ(player.slots[0].lumaPlane[7], 2);
    EXPECT_EQ(player.slots[1].chromaPlane2[7], 2);

    EXPECT_EQ(loadAfterReadAhead(3, 5), player.slots[0].lumaPlane) << "discarded, read in place";
    EXPECT_EQ(player.slots[0].lumaPlane[7], 5);
    EXPECT_EQ(player.slots[1].chromaPlane1[7], 5);

    // Past the last: frame 1, as LoadFrame wraps.
    EXPECT_NE(loadAfterReadAhead(7, 7), player.slots[0].lumaPlane) << "taken";
    EXPECT_EQ(player.loadedFrame, 1u);
    EXPECT_EQ(player.slots[1].lumaPlane[kCifFrame / 2], 1);

    // Frame 1 is still loaded from the wrap above. Neither the read-ahead nor the load may touch
    // the file for it.
    const long reads = platform::testing::FileReadCalls();
    loadAfterReadAhead(1, 1);
    EXPECT_EQ(platform::testing::FileReadCalls(), reads) << "loaded already: nothing read";
}

// No thread to read ahead on: the frame asked for is read in place, as without a read-ahead.
TEST_F(SequenceFilesTest, AReadAheadWithoutAThreadLeavesTheReadToLoadFrame) {
    Start({CifFile("a.cif", 6), CifFile("b.cif", 6)});
    player.nextFrame = 1;
    LoadFrame();
    const BYTE* planes = player.slots[0].lumaPlane;
    // The refusal is in force for the call of BeginReadAhead alone. That call reports nothing, so
    // what shows the failure is that the pointer compared below has not changed.
    FailThreadStarts(1);
    BeginReadAhead(2);
    FailThreadStarts(0);
    player.nextFrame = 2;
    LoadFrame();
    EXPECT_EQ(player.slots[0].lumaPlane, planes) << "read in place";
    EXPECT_EQ(player.slots[0].lumaPlane[7], 2);
    EXPECT_EQ(player.slots[1].chromaPlane2[7], 2);
    // Shows that one refused start isn't remembered: the next read-ahead tries again and its
    // planes are taken.
    BeginReadAhead(3);
    player.nextFrame = 3;
    LoadFrame();
    EXPECT_NE(player.slots[0].lumaPlane, planes) << "the next read-ahead has its thread again";
    EXPECT_EQ(player.slots[1].lumaPlane[7], 3);
}

// The reader thread ends with the player's buffers: after a release, a player started again
// (here on one file of other bytes) gets a thread of its own, and reads in place when it is
// refused one.
TEST_F(SequenceFilesTest, AReleasedReadAheadEndsItsThreadAndTheNextPlayerStartsItsOwn) {
    Start({CifFile("a.cif", 6), CifFile("b.cif", 6)});
    LoadFramesOneAndTwoReadAhead();
    ASSERT_EQ(player.slots[1].lumaPlane[7], 2);
    ReleaseSequences();

    // The bytes start at 0x60, so frame 2 holds 0x61. The files played before hold 1 to 6, and
    // planes left over from them could not pass for these.
    Start({directory.WriteFile("c.cif", 4 * kCifFrame,
                               [](size_t i) { return 0x60 + i / kCifFrame; })});
    ASSERT_EQ(player.sequenceCount, 1);
    player.nextFrame = 1;
    LoadFrame();
    // A thread that had outlived the release would need no start and would read ahead despite this
    // refusal.
    FailThreadStarts(1);
    BeginReadAhead(2);
    FailThreadStarts(0);
    // Asked directly and not through LoadFrame, which would read the frame in place and so hide
    // that nothing had been read ahead.
    EXPECT_FALSE(TakeReadAhead(2)) << "no thread left from before: nothing read ahead";
    BeginReadAhead(2);
    EXPECT_TRUE(TakeReadAhead(2)) << "read on a thread started afresh";
    EXPECT_EQ(player.slots[0].lumaPlane[7], 0x61);
    EXPECT_EQ(player.slots[0].chromaPlane2[7], 0x61);
}

// The process may end with the reader alive, even with a read under way: it is ended and
// joined then, not left to abort the exit.
TEST_F(SequenceFilesTest, TheProcessExitsCleanlyWithTheReaderThreadAlive) {
    // This style runs the test program again for the child instead of going on in a forked copy. A
    // fork takes along just the calling thread, so a reader started earlier would not exist in the
    // child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit status 7 needs frame 2 to have been loaded and the process to end in the normal way; a
    // wrong load gives 1, and an abort is no exit at all. std::exit runs the destructors of static
    // objects, which is where a thread not yet joined would end the program. The read-ahead of
    // frame 3 is not waited for, so it may still be running then.
    EXPECT_EXIT(
        {
            Start({CifFile("a.cif", 6), CifFile("b.cif", 6)});
            LoadFramesOneAndTwoReadAhead();
            BeginReadAhead(3);
            std::exit(player.slots[0].lumaPlane[7] == 2 ? 7 : 1);
        },
        ::testing::ExitedWithCode(7), "");
}

// A file that shrinks or grows after its frame was read ahead: LoadFrame gives what its own read
// of the file as it is now gives, never the bytes read before.
TEST_F(SequenceFilesTest, AReadAheadOfAFileThatChangedLengthSinceIsNotTaken) {
    const std::string first = CifFile("a.cif", 6);
    // Three frames and 500 bytes against six frames make 4 the last frame to play. It is whole in
    // the first file and partial in the second.
    const std::string second = CifFile("b.cif", 3, 500);
    Start({first, second});
    player.nextFrame = 1;
    LoadFrame();
    BeginReadAhead(4);
    // The read-ahead has to be complete before the files change. Otherwise the reader could meet
    // the new lengths itself, and there would be no outdated bytes to turn down.
    FinishReadAhead();
    // Frame 4 of the first is cut 1000 bytes into its luma; the second's partial frame 4 grows
    // into a whole one of bytes 0x44.
    ASSERT_EQ(truncate(first.c_str(), 3 * kCifFrame + 1000), 0);
    {
        std::ofstream grow(second, std::ios::binary | std::ios::app);
        grow << std::string(kCifFrame - 500, '\x44');
    }
    player.nextFrame = 4;
    LoadFrame();
    // The cut file still has 1000 bytes of frame 4, which are read. From byte 1000 on nothing is
    // read, and the planes in use hold frame 1, the last one loaded into them.
    EXPECT_EQ(player.slots[0].lumaPlane[999], 4);
    EXPECT_EQ(player.slots[0].lumaPlane[1000], 1) << "past the cut: frame 1's bytes stay";
    EXPECT_EQ(player.slots[1].chromaPlane2[player.chromaSize - 1], 0x44) << "the grown frame";
}

// Every allocation of two sequences' planes fails in turn.
TEST_F(SequenceFilesTest, ReleaseAfterPartialAllocationFreesWhatWasObtained) {
    // Two sequences with three planes each make six allocations. The failure is planned after
    // opening, so that n counts the planes and not what opening needs.
    for (long n = 1; n <= 6; ++n) {
        ASSERT_EQ(Open({CifFile("a.cif", 1), CifFile("b.cif", 1)}).status, SequenceOk);
        ASSERT_EQ(DetectMovieType(nullptr).status, SequenceOk);
        SetGeometry();
        platform::testing::FailAllocation(n);
        const SequenceResult result = AllocatePlanes();
        platform::testing::ResetAllocationSeam();
        EXPECT_EQ(result.status, SequenceFailed);
        EXPECT_EQ(result.message, "Not enough memory for raw image data!");
        EXPECT_GT(platform::testing::LiveAllocations(), liveBlocks);
        ReleaseSequences();
        EXPECT_EQ(platform::testing::LiveAllocations(), liveBlocks) << "failing allocation " << n;
        EXPECT_EQ(platform::testing::OpenFileHandles(), openFiles);
        // Release must also clear the pointers. The second release below relies on it: with
        // nothing left in the slots it has nothing to free twice.
        for (const SequenceSlot& slot : player.slots) {
            EXPECT_EQ(slot.lumaPlane, nullptr);
            EXPECT_EQ(slot.chromaPlane1, nullptr);
            EXPECT_EQ(slot.chromaPlane2, nullptr);
            EXPECT_EQ(slot.file, nullptr);
        }
        ReleaseSequences();
        EXPECT_EQ(platform::testing::LiveAllocations(), liveBlocks);
        player = SequenceState{};
    }
}

struct LargeFileCase {
    const char* name;
    uint64_t beyond;  // the last frames start past this many bytes
};

void PrintTo(const LargeFileCase& c, std::ostream* out) {
    *out << c.name;
}

class LargeFileTest : public SequenceFilesTest,
                      public ::testing::WithParamInterface<LargeFileCase> {};

// A sparse file whose last whole frame and partial last frame start past the limit; their
// first bytes are marked, everything else reads as zero.
TEST_P(LargeFileTest, FramesPastTheLimitAreCountedAndLoaded) {
    // For 2^31 the division gives 14122, the index from 0 of the frame that holds the limit. In
    // numbers from 1 that is frame 14123, so 14124 is the first to start past it, at byte 14123 *
    // 152064 = 2147599872. One more byte after it makes the partial frame 14125.
    const uint64_t lastWhole = GetParam().beyond / kCifFrame + 2;
    const uint64_t length = lastWhole * kCifFrame + 1;
    const std::string path = directory / "big.cif";
    {
        const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(descriptor, 0);
        // Sets the length without writing, so on a file system with sparse files the gigabytes
        // take no room.
        ASSERT_EQ(ftruncate(descriptor, static_cast<off_t>(length)), 0);
        // Two marks for the whole frame and one for the partial: loading the partial one replaces
        // the 0x11 and must leave the 0x22, since its file position is past the end.
        const unsigned char whole[2] = {0x11, 0x22};
        const unsigned char partial = 0x33;
        ASSERT_EQ(pwrite(descriptor, whole, 2, static_cast<off_t>((lastWhole - 1) * kCifFrame)), 2);
        ASSERT_EQ(pwrite(descriptor, &partial, 1, static_cast<off_t>(lastWhole * kCifFrame)), 1);
        close(descriptor);
    }
    Start({path});
    EXPECT_EQ(player.playSize, length);
    ASSERT_EQ(player.frameCount, lastWhole + 1);
    // Guards the case itself: if the sum above were changed so that the frame started below the
    // limit, the loads would pass without testing it.
    ASSERT_GT((lastWhole - 1) * kCifFrame, GetParam().beyond);

    player.nextFrame = static_cast<uint32_t>(lastWhole);
    LoadFrame();
    EXPECT_EQ(player.slots[0].lumaPlane[0], 0x11);
    EXPECT_EQ(player.slots[0].lumaPlane[1], 0x22);
    player.nextFrame = static_cast<uint32_t>(lastWhole + 1);
    LoadFrame();
    EXPECT_EQ(player.slots[0].lumaPlane[0], 0x33);
    EXPECT_EQ(player.slots[0].lumaPlane[1], 0x22) << "beyond the partial frame: the one before";
}

INSTANTIATE_TEST_SUITE_P(Limits, LargeFileTest,
                         ::testing::Values(LargeFileCase{"PastTwoGibibytes", 1ull << 31},
                                           LargeFileCase{"PastFourGibibytes", 1ull << 32}),
                         [](const ::testing::TestParamInfo<LargeFileCase>& info) {
                             return info.param.name;
                         });

}  // namespace

namespace {

// A y4m file of `frames` frames: in frame k (from 1) every luma sample is k, every U sample
// 100 + k and every V sample 200 + k (in the low byte of each word for deep samples); frame k's
// line is lines[(k - 1) % lines.size()].
std::string WriteY4m(const TempDirectory& directory, const std::string& name,
                     const std::string& header, uint32_t frames,
                     const std::vector<std::string>& lines = {"FRAME\n"}) {
    Y4mHeader parsed;
    std::string message;
    // The header goes through the parser so that plane sizes follow from the header text. This is
    // an EXPECT because ASSERT can't be used in a function that returns a value.
    EXPECT_TRUE(ParseY4mHeader(header.data(), header.size(), "x", &parsed, &message)) << message;
    const uint64_t luma = uint64_t{parsed.width} * parsed.height;
    // The sizes below count samples. For 64x48 at 10 bits the 9216 bytes are 4608 samples; less
    // 3072 of luma, 1536 remain, 768 for each chroma plane. For a mono file nothing remains and
    // the chroma loops write nothing.
    const int bytes = parsed.bitDepth > 8 ? 2 : 1;
    // What the frame's planes leave after luma, shared by U and V (an alpha plane aside).
    const uint64_t chroma = (Y4mFrameBytes(parsed) / bytes - luma - (parsed.alpha ? luma : 0)) / 2;
    std::string file = header;
    for (uint32_t k = 1; k <= frames; ++k) {
        file += lines[(k - 1) % lines.size()];
        for (auto [count, value] :
             {std::make_pair(luma, k), std::make_pair(chroma, 100 + k),
              std::make_pair(chroma, 200 + k), std::make_pair(parsed.alpha ? luma : 0, 255u)}) {
            for (uint64_t i = 0; i < count; ++i) {
                // The cast keeps the low byte, so V samples, at 200 + k, stay distinct up to frame
                // 55. The zero byte added for deep samples is the high one, as the words are
                // little-endian.
                file += static_cast<char>(value);
                if (bytes == 2) {
                    file += '\0';
                }
            }
        }
    }
    const std::string path = directory / name;
    std::ofstream(path, std::ios::binary) << file;
    return path;
}

class Y4mSequenceTest : public SequenceFilesTest {
  protected:
    // Whether the planes hold frame `k` as WriteY4m wrote it.
    void ExpectFrame(const SequenceSlot& slot, uint32_t k) {
        const FrameGeometry g = GeometryOf(slot.format);
        // For two-byte samples the value is in the low byte, which comes first, so the last one
        // lies 2 bytes before the end of the plane and not 1. Looking at both ends catches a plane
        // that was read short or from a shifted position.
        const size_t step = g.bytesPerSample;
        EXPECT_EQ(slot.lumaPlane[0], k);
        EXPECT_EQ(slot.lumaPlane[g.lumaBytes - step], k);
        EXPECT_EQ(slot.chromaPlane1[0], 100 + k);
        EXPECT_EQ(slot.chromaPlane1[g.chromaBytes - step], 100 + k);
        EXPECT_EQ(slot.chromaPlane2[g.chromaBytes - step], 200 + k);
    }
};

TEST_F(Y4mSequenceTest, OpensInTheHeadersFormatAndRateFindingFramesByTheirLines) {
    // The name claims another size, layout and rate, and the header overrules all three;
    // 30000:1001 is 29.97 and becomes 30. The FRAME lines differ in length, 6 bytes for the first
    // and 19 for the second, so a frame's place can't be had by multiplying.
    const std::string path =
        WriteY4m(directory, "clip_1920x1080_nv12_50fps.y4m",
                 "YUV4MPEG2 W64 H48 F30000:1001 Ip A1:1 C420mpeg2\n", 4,
                 {"FRAME\n", "FRAME Ib XMARK=two\n", "FRAME\n", "FRAME XLONGER=parameter\n"});
    Start({path});
    EXPECT_TRUE(platform::testing::ShownMessageBoxes().empty());
    EXPECT_TRUE(player.slots[0].y4m);
    EXPECT_EQ(player.slots[0].format, (SequenceFormat{64, 48, LayoutPlanar, 8}));
    EXPECT_EQ(player.movieType, MovieOtherSize);
    EXPECT_EQ(player.namedFramesPerSecond, 30u);
    ASSERT_EQ(player.frameCount, 4u);
    // Goes forward, skips one, then steps back, so places must be right for any order of loading
    // and not just for reading on.
    for (uint32_t frame : {1u, 2u, 4u, 3u}) {
        player.nextFrame = frame;
        LoadFrame();
        ExpectFrame(player.slots[0], frame);
    }
}

// The record takes the colour equations the format decides, and the options' over them.
TEST_F(Y4mSequenceTest, TheRecordTakesTheHeadersRangeAndTheOptionsMatrix) {
    const std::string path =
        WriteY4m(directory, "full_1080p.y4m", "YUV4MPEG2 W64 H48 XCOLORRANGE=FULL\n", 1);
    Start({path});
    EXPECT_EQ(player.colourMatrix, ColourMatrix::Bt601) << "the header's size, not the name's";
    EXPECT_EQ(player.colourRange, ColourRange::Full);
    ReleaseSequences();

    // A fresh record, so that the matrix seen below comes from the option and the limited range is
    // the default of a raw file and not a leftover. The option is set before Start because the
    // format is decided there.
    player = SequenceState{};
    player.formatRequest.matrixGiven = true;
    player.formatRequest.matrix = ColourMatrix::Bt2020;
    Start({CifFile("a.cif", 1)});
    EXPECT_EQ(player.colourMatrix, ColourMatrix::Bt2020);
    EXPECT_EQ(player.colourRange, ColourRange::Limited);
}

TEST_F(Y4mSequenceTest, DeepSamplesOfAnyDepthAndTheNamesRateWithoutF) {
    for (const char* token : {"420p10", "420p9", "420p16"}) {
        const std::string path = WriteY4m(directory, std::string("deep_25fps_") + token + ".y4m",
                                          std::string("YUV4MPEG2 W6 H4 C") + token + "\n", 2);
        Start({path});
        // The text after "420p" is the depth: 4 characters on, "420p10" reads as 10. The headers
        // here have no F, so the rate comes from "25fps" in the name.
        EXPECT_EQ(player.slots[0].format.bitDepth, std::stoul(token + 4)) << token;
        EXPECT_EQ(player.namedFramesPerSecond, 25u) << token;
        player.nextFrame = 2;
        LoadFrame();
        ExpectFrame(player.slots[0], 2);
        ReleaseSequences();
        player = SequenceState{};
    }
}

TEST_F(Y4mSequenceTest, OptionsThatAgreeStandOptionsThatDisagreeAreRefusedNamingBoth) {
    const std::string path = WriteY4m(directory, "a.y4m", "YUV4MPEG2 W64 H48 C420p10\n", 1);
    player.formatRequest.sizeGiven = true;
    player.formatRequest.format = {64, 48, LayoutPlanar, 10};
    player.formatRequest.pixelFormatGiven = true;
    Start({path});
    ReleaseSequences();
    // Kept aside because assigning a fresh SequenceState clears the request along with the rest.
    const FormatRequest agreeing = player.formatRequest;
    player = SequenceState{};
    player.formatRequest = agreeing;

    // Only the width is changed, so the message reads 1920x48. Opening still succeeds; the
    // contradiction comes out when the format is decided.
    player.formatRequest.format.width = 1920;
    ASSERT_EQ(Open({path}).status, SequenceOk);
    SequenceResult result = DetectMovieType(nullptr);
    EXPECT_EQ(result.status, SequenceFailed);
    EXPECT_EQ(result.message, "--size says 1920x48 but the header of \"" + path + "\" says 64x48!");
    ReleaseSequences();

    // With the flag off the wrong width no longer counts, and the bit depth becomes the one
    // difference. The release above left the request in place, so the pixel format is still marked
    // as given.
    player.formatRequest.sizeGiven = false;
    player.formatRequest.format.bitDepth = 8;
    ASSERT_EQ(Open({path}).status, SequenceOk);
    result = DetectMovieType(nullptr);
    EXPECT_EQ(result.status, SequenceFailed);
    EXPECT_EQ(result.message, "--pix-fmt says yuv420p but the header of \"" + path +
                                  "\" says C420p10 (64x48 yuv420p10le)!");
}

struct DamagedY4mCase {
    const char* name;
    const char* file;  // its bytes
    // A part of the message; the test looks for it both in the result and in the box.
    const char* says;
};

void PrintTo(const DamagedY4mCase& c, std::ostream* out) {
    *out << c.name;
}

class DamagedY4mTest : public Y4mSequenceTest,
                       public ::testing::WithParamInterface<DamagedY4mCase> {};

// The same bytes are tried in both places. As the only sequence they make the open fail, with the
// path in the message; as the second they cost no more than a box, and the good file plays alone.
TEST_P(DamagedY4mTest, FirstFailsToOpenSecondIsDroppedWithABox) {
    const std::string damaged = directory / "damaged.y4m";
    std::ofstream(damaged, std::ios::binary) << GetParam().file;
    const SequenceResult result = Open({damaged});
    EXPECT_EQ(result.status, SequenceFailed);
    EXPECT_NE(result.message.find("\"" + damaged + "\""), std::string::npos) << result.message;
    EXPECT_NE(result.message.find(GetParam().says), std::string::npos) << result.message;
    ReleaseSequences();

    const std::string good = WriteY4m(directory, "good.y4m", "YUV4MPEG2 W4 H2\n", 2);
    // Queued before Start, since the box comes up during that call.
    platform::testing::QueueMessageBoxAnswer(IDOK);
    Start({good, damaged});
    EXPECT_EQ(player.sequenceCount, 1);
    ASSERT_EQ(platform::testing::ShownMessageBoxes().size(), 1u);
    const std::string& box = platform::testing::ShownMessageBoxes()[0].text;
    EXPECT_NE(box.find(GetParam().says), std::string::npos) << box;
    EXPECT_NE(box.find("Only the first sequence is shown."), std::string::npos) << box;
    EXPECT_EQ(player.frameCount, 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedY4mTest,
    ::testing::Values(
        DamagedY4mCase{"NoWidth", "YUV4MPEG2 H2\nFRAME\n12345678", "at byte 12: no width"},
        DamagedY4mCase{"BadRate", "YUV4MPEG2 W4 H2 Fx\nFRAME\n12345678", "at byte 16"},
        DamagedY4mCase{"NamedY4mButRaw", "raw bytes, no header", "does not start with YUV4MPEG2"},
        DamagedY4mCase{"MissingFrameLine",
                       "YUV4MPEG2 W4 H2\nFRAME\n123456789012FRAMX\n123456789012",
                       "at byte 34: no FRAME header where frame 2 must start"}),
    [](const ::testing::TestParamInfo<DamagedY4mCase>& info) { return info.param.name; });

TEST_F(Y4mSequenceTest, ACifFileIsRawWhateverItsBytes) {
    // The file begins like a y4m header, but the ".cif" extension decides and the 9 bytes are
    // ordinary samples. The reverse holds for a ".y4m" name, which fails without a header.
    const std::string path =
        directory.WriteFile("looks.cif", 2 * kCifFrame,
                            [](size_t i) -> unsigned char { return i < 9 ? "YUV4MPEG2"[i] : 0; });
    Start({path});
    EXPECT_FALSE(player.slots[0].y4m);
    EXPECT_EQ(player.movieType, MovieCif);
    EXPECT_EQ(player.frameCount, 2u);
}

TEST_F(Y4mSequenceTest, ARawSecondTakesTheFirstsFormatAndCountsItsOwnFrames) {
    const std::string first = WriteY4m(directory, "a.y4m", "YUV4MPEG2 W4 H2 C420p12\n", 5);
    // A 4x2 frame at 12 bits is 8 + 2 + 2 samples, or 24 bytes. The raw file is therefore 73 bytes
    // long, three frames and the start of a fourth, which is fewer than the five of the first
    // file. Its name gives no format, so these sizes hold only if it takes the first's.
    const FrameGeometry g = GeometryOf({4, 2, LayoutPlanar, 12});
    const std::string second = directory.WriteFile(
        "b.yuv", 3 * g.frameBytes + 1, [&](size_t i) { return FrameByte(i, g.frameBytes); });
    Start({first, second});
    EXPECT_TRUE(platform::testing::ShownMessageBoxes().empty());
    EXPECT_EQ(player.sequenceCount, 2);
    EXPECT_EQ(player.slots[1].format, player.slots[0].format);
    EXPECT_EQ(player.frameCount, 4u) << "three frames and a partial fourth";
    player.nextFrame = 3;
    LoadFrame();
    ExpectFrame(player.slots[0], 3);
    EXPECT_EQ(player.slots[1].lumaPlane[0], 3);
}

TEST_F(Y4mSequenceTest, AY4mSecondMustSayTheFirstsFormat) {
    const std::string first =
        directory.WriteFile("a_64x48.yuv", 3 * GeometryOf({64, 48, LayoutPlanar, 8}).frameBytes);
    // The 420jpeg token counts as the same format as a raw 4:2:0 file with 8 bits, so the two play
    // together, for the two frames of the shorter one.
    const std::string same = WriteY4m(directory, "same.y4m", "YUV4MPEG2 W64 H48 C420jpeg\n", 2);
    Start({first, same});
    EXPECT_TRUE(platform::testing::ShownMessageBoxes().empty());
    EXPECT_EQ(player.sequenceCount, 2);
    EXPECT_EQ(player.frameCount, 2u);
    player.nextFrame = 2;
    LoadFrame();
    ExpectFrame(player.slots[1], 2);
    ReleaseSequences();
    player = SequenceState{};

    // The size is the same and just the bit depth differs, which is enough to drop the second.
    const std::string other = WriteY4m(directory, "other.y4m", "YUV4MPEG2 W64 H48 C420p10\n", 2);
    platform::testing::QueueMessageBoxAnswer(IDOK);
    Start({first, other});
    EXPECT_EQ(player.sequenceCount, 1);
    ASSERT_EQ(platform::testing::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(platform::testing::ShownMessageBoxes()[0].text,
              "The sequences differ in format: \"" + first + "\" is 64x48 yuv420p, \"" + other +
                  "\" is 64x48 yuv420p10le (its y4m header)!\r\nOnly the first sequence is "
                  "shown.");
}

struct Y4mLayoutCase {
    const char* token;
    SampleLayout layout;
    uint32_t bitDepth;
};

void PrintTo(const Y4mLayoutCase& c, std::ostream* out) {
    *out << c.token;
}

class Y4mLayoutTest : public Y4mSequenceTest,
                      public ::testing::WithParamInterface<Y4mLayoutCase> {};

// 4:2:2 and 4:4:4 files load each frame's planes whole, an alpha plane passed over.
TEST_P(Y4mLayoutTest, OpensAndLoadsEveryFrame) {
    const Y4mLayoutCase& c = GetParam();
    const std::string path =
        WriteY4m(directory, "l.y4m", std::string("YUV4MPEG2 W6 H4 C") + c.token + "\n", 3,
                 {"FRAME\n", "FRAME XA=1\n"});
    Start({path});
    EXPECT_EQ(player.slots[0].format, (SequenceFormat{6, 4, c.layout, c.bitDepth}));
    // 6x4 gives 3x4 = 12 chroma samples in a plane for 4:2:2 and 24 for 4:4:4. The count is in
    // samples, so it is the same at 8 bits and at 10 or 12.
    EXPECT_EQ(player.chromaSize, GeometryOf(player.slots[0].format).chromaSamples);
    ASSERT_EQ(player.frameCount, 3u);
    // The FRAME lines take turns at 6 and 11 bytes, and the alpha file has 24 more bytes after V.
    // A step that forgot either would find frames 2 and 3 in the wrong place.
    for (uint32_t frame : {3u, 1u, 2u}) {
        player.nextFrame = frame;
        LoadFrame();
        ExpectFrame(player.slots[0], frame);
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, Y4mLayoutTest,
                         ::testing::Values(Y4mLayoutCase{"422", LayoutPlanar422, 8},
                                           Y4mLayoutCase{"422p10", LayoutPlanar422, 10},
                                           Y4mLayoutCase{"444", LayoutPlanar444, 8},
                                           Y4mLayoutCase{"444p12", LayoutPlanar444, 12},
                                           Y4mLayoutCase{"444alpha", LayoutPlanar444, 8}),
                         [](const ::testing::TestParamInfo<Y4mLayoutCase>& info) {
                             return std::string("C") + info.param.token;
                         });

// Gray (a y4m mono file, or a raw one named so): the luma alone is read, and the chroma planes
// hold the midpoint, so that every view shows it colourless.
TEST_F(Y4mSequenceTest, GrayReadsTheLumaAloneWithChromaAtTheMidpoint) {
    struct GrayCase {
        std::string path;
        uint32_t depth;
    };
    const std::string y4m =
        WriteY4m(directory, "mono.y4m", "YUV4MPEG2 W6 H4 Cmono10\n", 3, {"FRAME XA=1\n"});
    // A gray frame is the 24 luma bytes of 6x4 and nothing else, so the raw file below is 72 bytes
    // for three frames.
    const FrameGeometry g = GeometryOf({6, 4, LayoutGray, 8});
    EXPECT_EQ(g.frameBytes, 24u);
    const std::string raw = directory.WriteFile("clip_6x4_gray.yuv", 3 * g.frameBytes,
                                                [&](size_t i) { return FrameByte(i, 24); });
    for (const GrayCase& c : {GrayCase{y4m, 10}, GrayCase{raw, 8}}) {
        SCOPED_TRACE(c.path);
        Start({c.path});
        EXPECT_EQ(player.slots[0].format, (SequenceFormat{6, 4, LayoutGray, c.depth}));
        ASSERT_EQ(player.frameCount, 3u);
        // Half the range: 128 at 8 bits and 512 at 10. Zero would not be colourless but a strong
        // tint.
        const uint32_t midpoint = 1u << (c.depth - 1);
        // Two loads in a row, so the midpoint must still be there after a frame has been read over
        // another.
        for (uint32_t frame : {2u, 3u}) {
            player.nextFrame = frame;
            LoadFrame();
            EXPECT_EQ(player.slots[0].lumaPlane[0], frame);
            const FrameGeometry shown = GeometryOf(player.slots[0].format);
            for (BYTE* plane : {player.slots[0].chromaPlane1, player.slots[0].chromaPlane2}) {
                const size_t last = shown.chromaBytes - shown.bytesPerSample;
                // Puts a little-endian word together: 512 is stored as the bytes 0 and 2. Looking
                // at the last sample shows that the fill reaches the end of the plane.
                const uint32_t sample = shown.bytesPerSample == 2
                                            ? plane[last] | (uint32_t{plane[last + 1]} << 8)
                                            : plane[last];
                EXPECT_EQ(sample, midpoint);
            }
        }
        ReleaseSequences();
        player = SequenceState{};
    }
}

// Packed 4:2:2: each pixel pair's 4 bytes go to its two luma samples and its U and V.
TEST_F(Y4mSequenceTest, PackedPixelPairsAreUnpackedIntoThePlanes) {
    struct PackedCase {
        const char* name;
        SampleLayout layout;
        std::array<BYTE, 4> pair;  // Y0 = 10, Y1 = 11, U = 20, V = 30, in the stored order
    };
    for (const PackedCase& c :
         {PackedCase{"clip_4x2_yuyv422.yuv", LayoutPackedYuyv, {10, 20, 11, 30}},
          PackedCase{"clip_4x2_UYVY422.yuv", LayoutPackedUyvy, {20, 10, 30, 11}}}) {
        SCOPED_TRACE(c.name);
        // Two frames of 4 pairs; frame 2's samples are 100 higher.
        const std::string path = directory.WriteFile(c.name, 32, [&](size_t i) {
            // Bytes 16 to 31 are frame 2, so its pairs hold Y 110 and 111, U 120 and V 130,
            // whatever order the file stores them in.
            return static_cast<unsigned char>(c.pair[i % 4] + (i >= 16 ? 100 : 0));
        });
        Start({path});
        // The format goes on naming the packed layout of the file, although the slot's planes are
        // separate.
        EXPECT_EQ(player.slots[0].format, (SequenceFormat{4, 2, c.layout, 8}));
        ASSERT_EQ(player.frameCount, 2u);
        player.nextFrame = 2;
        LoadFrame();
        const SequenceSlot& slot = player.slots[0];
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(slot.lumaPlane[x], x % 2 == 0 ? 110 : 111) << x;
        }
        // A 4x2 picture has two pairs in each of its two rows, so each chroma plane has 4 samples:
        // 4:2:2 halves the width and not the height.
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(slot.chromaPlane1[i], 120) << i;
            EXPECT_EQ(slot.chromaPlane2[i], 130) << i;
        }
        ReleaseSequences();
        player = SequenceState{};
    }
    // A row is whole pairs.
    EXPECT_FALSE(FormatIsValid({5, 2, LayoutPackedYuyv, 8}));
    EXPECT_TRUE(FormatIsValid({6, 2, LayoutPackedUyvy, 8}));
}

// Big-endian words are turned as they are read: the planes hold little-endian ones.
TEST_F(Y4mSequenceTest, BigEndianWordsAreReadAsLittleEndianOnes) {
    // 4 x 2 yuv420p10be: 8 luma and 2 + 2 chroma words; word k is 0x0100 + k, high byte first.
    const std::string path = directory.WriteFile("clip_4x2_yuv420p10be.yuv", 24, [](size_t i) {
        return static_cast<unsigned char>(i % 2 == 0 ? 0x01 : i / 2);
    });
    Start({path});
    EXPECT_EQ(player.slots[0].format, (SequenceFormat{4, 2, LayoutPlanarBe, 10}));
    player.nextFrame = 1;
    LoadFrame();
    const SequenceSlot& slot = player.slots[0];
    // Reads the low byte first. Luma word 7 is stored as 01 07 in the file and must lie as 07 01
    // in the plane to give 0x0107. The chroma words follow the 8 of luma, so U holds words 8 and 9
    // and V holds 10 and 11.
    const auto word = [](const BYTE* plane, int k) {
        return plane[2 * k] | (plane[2 * k + 1] << 8);
    };
    EXPECT_EQ(word(slot.lumaPlane, 0), 0x0100);
    EXPECT_EQ(word(slot.lumaPlane, 7), 0x0107);
    EXPECT_EQ(word(slot.chromaPlane1, 1), 0x0109);
    EXPECT_EQ(word(slot.chromaPlane2, 1), 0x010B);
    // A one-byte sample has no byte order, so this layout is refused at 8 bits. It is refused at 9
    // bits as well, while 10 is accepted above.
    EXPECT_FALSE(FormatIsValid({4, 2, LayoutPlanarBe, 8}));
    EXPECT_FALSE(FormatIsValid({4, 2, LayoutPlanarBe, 9}));
}

}  // namespace
