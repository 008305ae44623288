// SPDX-License-Identifier: Apache-2.0
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/kernel/files.h"
#include "platform/kernel/last_error.h"
#include "platform/testing/file_seam.h"
#include "tests/platform/kernel_temp_directory.h"

namespace {

// Opens, reads, seeks and queries files in temporary directories through the Windows-style calls,
// and checks the results together with the last error. OpenForReading supplies read-only handles
// and Position reads a file pointer back without moving it. Two tables pair a function that makes
// a path with the error or attributes expected for it; the test creates the directory first and
// keeps it alive while the path is used. Process-wide counters are compared with a value taken
// beforehand, since other tests change them too.
HANDLE OpenForReading(const std::string& path) {
    return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Moves by zero from the current place, which leaves the pointer alone and returns it in two
// halves. High 1 and low 5 give 4294967301.
uint64_t Position(HANDLE file) {
    LONG high = 0;
    const DWORD low = SetFilePointer(file, 0, &high, FILE_CURRENT);
    // The step through uint32_t keeps a negative high part from spreading its sign into the upper
    // bits.
    return (static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) | low;
}

// make runs inside the test, once the directory exists. It is a plain function pointer, so its
// lambdas cannot capture anything; an empty path means the case cannot be set up here.
struct RefusedCase {
    const char* name;
    std::string (*make)(const TempDirectory&);
    DWORD error;
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

class CreateFileRefusesTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(CreateFileRefusesTest, GivesInvalidHandleAndError) {
    TempDirectory directory;
    const std::string path = GetParam().make(directory);
    if (path.empty()) {
        GTEST_SKIP() << "cannot be made here";
    }
    // A refused open must leave the count of open handles as it was, even where the path had to be
    // opened to find out what it is.
    const long before = platform::testing::OpenFileHandles();
    // Cleared first, so that an error left by an earlier call cannot pass for the expected one.
    SetLastError(NO_ERROR);
    EXPECT_EQ(OpenForReading(path), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), GetParam().error);
    EXPECT_EQ(platform::testing::OpenFileHandles(), before);
}

// A missing directory gives the same error as a missing file. What exists but is no readable plain
// file is refused with access denied.
INSTANTIATE_TEST_SUITE_P(
    Paths, CreateFileRefusesTest,
    ::testing::Values(
        RefusedCase{"MissingFile", [](const TempDirectory& d) { return d / "none.cif"; },
                    ERROR_FILE_NOT_FOUND},
        RefusedCase{"MissingDirectory", [](const TempDirectory& d) { return d / "no/a.cif"; },
                    ERROR_FILE_NOT_FOUND},
        RefusedCase{"Directory", [](const TempDirectory& d) { return d.path(); },
                    ERROR_ACCESS_DENIED},
        // With no writer, a blocking open would wait for ever.
        RefusedCase{"FifoWithoutWriter",
                    [](const TempDirectory& d) {
                        const std::string fifo = d / "pipe.cif";
                        mkfifo(fifo.c_str(), 0600);
                        return fifo;
                    },
                    ERROR_ACCESS_DENIED},
        RefusedCase{"Device", [](const TempDirectory&) { return std::string("/dev/zero"); },
                    ERROR_ACCESS_DENIED},
        RefusedCase{"Unreadable",
                    [](const TempDirectory& d) {
                        const std::string path = d.WriteFile("locked.cif", 4);
                        // Mode 0 takes the read permission from the owner as well.
                        chmod(path.c_str(), 0);
                        // Root reads anything: no such file for it.
                        return getuid() == 0 ? std::string() : path;
                    },
                    ERROR_ACCESS_DENIED}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

TEST(CreateFile, OffersReadingOnly) {
    TempDirectory directory;
    const std::string path = directory.WriteFile("a.cif", 4);
    // The file exists and is readable, so the refusal comes from the access value alone. The
    // second call does the same with a disposition other than OPEN_EXISTING.
    EXPECT_EQ(CreateFileA(path.c_str(), 0x40000000u, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, 2u, 0, nullptr),
              INVALID_HANDLE_VALUE);
}

TEST(ReadFile, ShortReadAtTheEndLeavesTheRestOfTheBuffer) {
    TempDirectory directory;
    // The file holds the letters a to j.
    const std::string path = directory.WriteFile("a.cif", 10, [](size_t i) { return 'a' + i; });
    HANDLE file = OpenForReading(path);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // From position 7 only h, i and j are left, fewer than the 8 bytes asked for. The # filler
    // shows that the other five bytes of the buffer stay untouched.
    EXPECT_EQ(SetFilePointer(file, 7, nullptr, FILE_BEGIN), 7u);
    std::vector<char> buffer(8, '#');
    // The odd start value reveals a call that does not store its count.
    DWORD got = 99;
    EXPECT_TRUE(ReadFile(file, buffer.data(), 8, &got, nullptr));
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "hij#####");
    // Reading at the end of the file succeeds with a count of 0; callers must look at the count,
    // not at the return value, to notice the end.
    EXPECT_TRUE(ReadFile(file, buffer.data(), 8, &got, nullptr));
    EXPECT_EQ(got, 0u);
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
    EXPECT_FALSE(CloseHandle(nullptr));
}

TEST(ReadFile, CountsEveryCallInTheSeam) {
    TempDirectory directory;
    HANDLE file = OpenForReading(directory.WriteFile("a.cif", 4));
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Baselines for the differences below.
    const long reads = platform::testing::FileReadCalls();
    const long seeks = platform::testing::FileSeekCalls();
    char byte = 0;
    // The pointer for the count may be null.
    ReadFile(file, &byte, 1, nullptr, nullptr);
    ReadFile(file, &byte, 1, nullptr, nullptr);
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    EXPECT_EQ(platform::testing::FileReadCalls() - reads, 2);
    EXPECT_EQ(platform::testing::FileSeekCalls() - seeks, 1);
    CloseHandle(file);
}

TEST(SetFilePointer, NegativePositionFailsAndLeavesThePointer) {
    TempDirectory directory;
    HANDLE file = OpenForReading(directory.WriteFile("a.cif", 100));
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    SetFilePointer(file, 40, nullptr, FILE_BEGIN);
    // 40 - 50 would be -10. The call must fail without moving the pointer to 0 or anywhere else.
    EXPECT_EQ(SetFilePointer(file, -50, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    EXPECT_EQ(Position(file), 40u);
    // Without a high part the distance is signed 32-bit.
    EXPECT_EQ(SetFilePointer(file, -10, nullptr, FILE_END), 90u);
    CloseHandle(file);
}

// A sparse file of 5 GiB + 3 bytes: its length and a byte beyond 4 GiB, reached through the
// high part of the distance.
TEST(SetFilePointer, HighPartReachesBeyondFourGibibytes) {
    TempDirectory directory;
    const std::string path = directory / "big.cif";
    // Split in halves this is high 1 and low 1073741827, so a length cut to 32 bits would be
    // noticed.
    const uint64_t length = (5ull << 30) + 3;
    {
        // Made with POSIX calls because CreateFileA opens for reading only. ftruncate sets the
        // length without writing data, so the gigabytes need not be stored on file systems with
        // sparse files.
        const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(descriptor, 0);
        ASSERT_EQ(ftruncate(descriptor, static_cast<off_t>(length)), 0);
        const char mark = 'M';
        ASSERT_EQ(pwrite(descriptor, &mark, 1, static_cast<off_t>((4ull << 30) + 5)), 1);
        close(descriptor);
    }
    HANDLE file = OpenForReading(path);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LONG high = 0;
    const DWORD low = SetFilePointer(file, 0, &high, FILE_END);
    // With a high part, a valid low part can equal INVALID_SET_FILE_POINTER, so only the last
    // error tells success from failure.
    EXPECT_EQ(GetLastError(), NO_ERROR);
    EXPECT_EQ((static_cast<uint64_t>(high) << 32) | low, length);

    // high is input and output: 1 with a low part of 5 means 4 GiB + 5, where the mark was
    // written, and the call stores the new high part back.
    high = 1;
    EXPECT_EQ(SetFilePointer(file, 5, &high, FILE_BEGIN), 5u);
    EXPECT_EQ(high, 1);
    char byte = 0;
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(file, &byte, 1, &got, nullptr));
    EXPECT_EQ(byte, 'M');
    // A low part with the top bit set is unsigned when a high part is given.
    high = 0;
    // As a LONG this value is negative. Read as signed it would ask for a place before the start;
    // here it must mean 2 GiB.
    EXPECT_EQ(SetFilePointer(file, static_cast<LONG>(0x80000000u), &high, FILE_BEGIN), 0x80000000u);
    EXPECT_EQ(high, 0);
    CloseHandle(file);
}

}  // namespace

struct AttributesCase {
    const char* name;
    std::string (*make)(const TempDirectory&);
    DWORD attributes;
};

void PrintTo(const AttributesCase& c, std::ostream* out) {
    *out << c.name;
}

class GetFileAttributesTest : public ::testing::TestWithParam<AttributesCase> {};

// Nothing is opened: a FIFO without a writer answers at once.
TEST_P(GetFileAttributesTest, SaysWhatIsThere) {
    TempDirectory directory;
    const std::string path = GetParam().make(directory);
    EXPECT_EQ(GetFileAttributesA(path.c_str()), GetParam().attributes);
    // The last error is checked on success too, where it has to be NO_ERROR.
    EXPECT_EQ(GetLastError(),
              GetParam().attributes == INVALID_FILE_ATTRIBUTES ? ERROR_FILE_NOT_FOUND : NO_ERROR);
}

// The star and question mark in the names are taken literally, since this call does no matching. A
// link is followed, so one without a target counts as missing, and a FIFO is reported as a normal
// file although CreateFileA refuses it.
INSTANTIATE_TEST_SUITE_P(
    Paths, GetFileAttributesTest,
    ::testing::Values(
        AttributesCase{"File", [](const TempDirectory& d) { return d.WriteFile("a*.cif", 4); },
                       FILE_ATTRIBUTE_NORMAL},
        AttributesCase{"Directory", [](const TempDirectory& d) { return d.path(); },
                       FILE_ATTRIBUTE_DIRECTORY},
        AttributesCase{"Missing", [](const TempDirectory& d) { return d / "none?.cif"; },
                       INVALID_FILE_ATTRIBUTES},
        AttributesCase{"DanglingLink",
                       [](const TempDirectory& d) {
                           const std::string link = d / "link.cif";
                           EXPECT_EQ(symlink((d / "gone.cif").c_str(), link.c_str()), 0);
                           return link;
                       },
                       INVALID_FILE_ATTRIBUTES},
        AttributesCase{"FifoWithoutWriter",
                       [](const TempDirectory& d) {
                           const std::string fifo = d / "pipe.cif";
                           EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
                           return fifo;
                       },
                       FILE_ATTRIBUTE_NORMAL}),
    [](const ::testing::TestParamInfo<AttributesCase>& info) { return info.param.name; });
