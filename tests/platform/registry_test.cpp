// SPDX-License-Identifier: Apache-2.0
#include "platform/registry/registry.h"
#include "platform/registry/registry_storage_internal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <optional>
#include <string>

#include "platform/testing/registry_seam.h"
#include "tests/platform/registry_fixture.h"

namespace {

// Drives the registry calls and checks their status codes, the bytes they give back, the text on
// disk and the lines on stderr. The first tests cover values, keys and handles on an ordinary
// file; the later suites put a link, a FIFO, a folder, a size limit or a held lock in the way and
// check that a save fails cleanly and leaves what was there. Calls that could block run on a
// second thread with a time limit, and that thread must be released before the helper can return.
// The last suite checks just the path derived from the environment, so it does without the shared
// fixture.
constexpr const char* kKey = "Software\\Marendt\\Tovelix";

class RegistryTest : public RegistryFixture {};

// One round-trip case. The name becomes part of the test's name, so it must be unique and made of
// letters, digits or underscores; data holds the exact bytes, including any closing NUL.
struct StoredValue {
    const char* name;
    DWORD type;
    std::string data;
};

// GoogleTest finds this by argument type, so it has to stay in the type's namespace. It prints the
// size because the data may be long or binary.
void PrintTo(const StoredValue& value, std::ostream* out) {
    *out << "type " << value.type << ", " << value.data.size() << " bytes";
}

class RegistryValueRoundTrip : public RegistryFixture,
                               public ::testing::WithParamInterface<StoredValue> {};

TEST_P(RegistryValueRoundTrip, FileGivesBackTypeAndExactBytes) {
    const StoredValue& stored = GetParam();
    // WriteValue closes its handle and ReadValue opens another, so the bytes compared below have
    // been through the file.
    ASSERT_EQ(WriteValue(kKey, "Value", stored.type, stored.data), ERROR_SUCCESS);
    DWORD type = 0;
    std::string data;
    ASSERT_TRUE(ReadValue(kKey, "Value", &type, &data));
    EXPECT_EQ(type, stored.type);
    EXPECT_EQ(data, stored.data);
    // A right value says nothing about the rest of the file, so the parser is asked as well.
    EXPECT_TRUE(platform::registry::ParseRegistryFile(FileText()).Whole());
}

// Strings with inner NULs are built with an explicit length, because a plain literal would end at
// the first one. Zero bytes and a single NUL are separate cases that must stay different, "abc"
// must not gain a NUL, and a REG_DWORD of one byte must come back as one byte.
INSTANTIATE_TEST_SUITE_P(
    Values, RegistryValueRoundTrip,
    ::testing::Values(StoredValue{"Dword", REG_DWORD, std::string("\x0a\x00\x00\x80", 4)},
                      StoredValue{"EmptyStringIsOneNul", REG_SZ, std::string(1, '\0')},
                      StoredValue{"String4096Bytes", REG_SZ, std::string(4095, 'p') + '\0'},
                      StoredValue{"StringWithEscapes", REG_SZ,
                                  std::string("C:\\clips\\\"a\".cif") + '\0'},
                      StoredValue{"StringWithoutNul", REG_SZ, "abc"},
                      StoredValue{"StringWithEmbeddedNul", REG_SZ, std::string("a\0b\0", 4)},
                      StoredValue{"StringWithLineBreak", REG_SZ, std::string("one\r\ntwo") + '\0'},
                      StoredValue{"StringOfHighBytes", REG_SZ, std::string("\xe9t\xe9") + '\0'},
                      StoredValue{"ZeroBytes", REG_SZ, ""},
                      StoredValue{"ShortDword", REG_DWORD, "\x03"},
                      StoredValue{"Binary", REG_BINARY, std::string("\x00\xff\x10", 3)},
                      StoredValue{"LargeOddType", 0x12345678u, std::string(300, '\x5a')}),
    [](const ::testing::TestParamInfo<StoredValue>& info) { return info.param.name; });

TEST_F(RegistryTest, QueryReportsTypeAndSizeAndRefusesTooSmallBuffer) {
    ASSERT_EQ(WriteValue(kKey, "Path", REG_SZ, std::string("hello") + '\0'), ERROR_SUCCESS);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, kKey, &key), ERROR_SUCCESS);

    DWORD type = 0;
    DWORD size = 0;
    // Without a buffer the call reports type and size alone: "hello" and its NUL make 6 bytes.
    EXPECT_EQ(RegQueryValueExA(key, "Path", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 6u);

    // Filled with x so that a write past the value's end can be seen.
    BYTE buffer[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    size = 5;
    type = 0;
    // Five bytes are one too few for the value. The call then gives the size needed, 6, and still
    // sets the type, which was reset to 0 to prove it.
    EXPECT_EQ(RegQueryValueExA(key, "Path", nullptr, &type, buffer, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(type, REG_SZ);

    size = 6;
    EXPECT_EQ(RegQueryValueExA(key, "Path", nullptr, nullptr, buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 6u);
    // An exact fit succeeds, and the last two bytes are still x.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 8), std::string("hello\0xx", 8));

    size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, &type, buffer, &size),
              ERROR_FILE_NOT_FOUND);
    // A buffer without a size is refused, as the call could not know how much room there is.
    EXPECT_EQ(RegQueryValueExA(key, "Path", nullptr, nullptr, buffer, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // A closed handle must be recognised as closed, both by a query and by a second close.
    EXPECT_EQ(RegQueryValueExA(key, "Path", nullptr, nullptr, nullptr, &size),
              ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, OpenFailsForMissingKeyAndCreateMakesEveryKeyOnTheWay) {
    // Starts as a non-null value, so the null check below proves that a failed open clears it.
    HKEY key = reinterpret_cast<HKEY>(&key);
    EXPECT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "Software\\Marendt", &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    // A failed open must not leave an empty registry file behind.
    EXPECT_FALSE(std::filesystem::exists(FilePath()));

    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Marendt", &key), ERROR_SUCCESS);
    HKEY child = nullptr;
    // The path is relative to the open handle, and one call creates both missing levels.
    ASSERT_EQ(RegCreateKeyA(key, "Tovelix\\Deeper", &child), ERROR_SUCCESS);
    RegCloseKey(child);
    RegCloseKey(key);

    // Comparing the whole text pins the header, the order with parents before children, and a
    // section for each key on the way, even those without values.
    EXPECT_EQ(FileText(),
              "REGEDIT4\n\n"
              "[HKEY_CURRENT_USER\\Software]\n\n"
              "[HKEY_CURRENT_USER\\Software\\Marendt]\n\n"
              "[HKEY_CURRENT_USER\\Software\\Marendt\\Tovelix]\n\n"
              "[HKEY_CURRENT_USER\\Software\\Marendt\\Tovelix\\Deeper]\n\n");
    // Lookup ignores case, although the file keeps the spelling used at creation.
    ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "software\\MARENDT\\tovelix", &key), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(RegistryTest, NamesThatNoLineCanHoldAreRefused) {
    HKEY key = nullptr;
    // Two backslashes in a row would make a key with an empty name.
    EXPECT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\\\Empty", &key), ERROR_INVALID_PARAMETER);
    // A key stands on one line in brackets and a value's name on one line in quotes, so a line
    // break in either would split the line.
    EXPECT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Line\nBreak", &key), ERROR_INVALID_PARAMETER);
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, kKey, &key), ERROR_SUCCESS);
    const BYTE one = 1;
    EXPECT_EQ(RegSetValueExA(key, "Line\nBreak", 0, REG_BINARY, &one, 1), ERROR_INVALID_PARAMETER);
    // Null data is refused here because the size is 1.
    EXPECT_EQ(RegSetValueExA(key, "Null", 0, REG_BINARY, nullptr, 1), ERROR_INVALID_PARAMETER);
    // The refused calls leave the handle usable, and its close succeeds.
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(RegistryTest, ValueNamesIgnoreCaseAndKeepTheStoredSpelling) {
    ASSERT_EQ(WriteValue(kKey, "Intensity", REG_DWORD, std::string("\x01\0\0\0", 4)),
              ERROR_SUCCESS);
    // Another spelling of the same name must update the value already there and not add a second
    // one.
    ASSERT_EQ(WriteValue(kKey, "INTENSITY", REG_DWORD, std::string("\x02\0\0\0", 4)),
              ERROR_SUCCESS);
    DWORD type = 0;
    std::string data;
    ASSERT_TRUE(ReadValue(kKey, "intensity", &type, &data));
    EXPECT_EQ(data, std::string("\x02\0\0\0", 4));
    const std::string text = FileText();
    // The bytes 02 00 00 00 are the number 2 with the lowest byte first, and the file shows it as
    // eight hex digits under the first spelling.
    EXPECT_NE(text.find("\"Intensity\"=dword:00000002\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("INTENSITY"), std::string::npos) << text;
}

TEST_F(RegistryTest, HandleSeesItsSnapshotAndMergesOnlyWhatItSet) {
    ASSERT_EQ(WriteValue(kKey, "Shared", REG_SZ, std::string("old") + '\0'), ERROR_SUCCESS);
    HKEY first = nullptr;
    ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, kKey, &first), ERROR_SUCCESS);
    const BYTE mine[1] = {'m'};
    // This value is pending on the first handle while the file changes underneath it.
    ASSERT_EQ(RegSetValueExA(first, "Mine", 0, REG_BINARY, mine, 1), ERROR_SUCCESS);

    // Another handle changes "Shared" while the first is open.
    ASSERT_EQ(WriteValue(kKey, "Shared", REG_SZ, std::string("new") + '\0'), ERROR_SUCCESS);
    BYTE buffer[8] = {};
    DWORD size = sizeof buffer;
    // The handle answers from what it read when it was opened, so it still gives "old" although
    // the file now says "new".
    ASSERT_EQ(RegQueryValueExA(first, "Shared", nullptr, nullptr, buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer)), "old");
    size = sizeof buffer;
    // The handle's own pending value is visible through it before it is saved.
    ASSERT_EQ(RegQueryValueExA(first, "Mine", nullptr, nullptr, buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(FileText().find("Mine"), std::string::npos) << "set values wait for the close";

    // The close writes just "Mine" into the file's current content. Writing back the whole
    // snapshot would turn "Shared" from "new" to "old" and lose the other handle's change.
    ASSERT_EQ(RegCloseKey(first), ERROR_SUCCESS);
    DWORD type = 0;
    std::string data;
    ASSERT_TRUE(ReadValue(kKey, "Shared", &type, &data));
    EXPECT_EQ(data, std::string("new") + '\0');
    ASSERT_TRUE(ReadValue(kKey, "Mine", &type, &data));
    EXPECT_EQ(data, "m");
}

TEST_F(RegistryTest, UnwritableFolderMakesCreateAndCloseFailAndLeavesTheFile) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, kKey, &key), ERROR_SUCCESS);
    const BYTE value = 9;
    ASSERT_EQ(RegSetValueExA(key, "Lost", 0, REG_BINARY, &value, 1), ERROR_SUCCESS);

    // The registry folder turns into a file: nothing can be written there any more.
    const std::string folder = platform::registry::RegistryDirectory();
    // A file in the folder's place stops root too, which a change of permissions would not.
    std::filesystem::rename(folder, folder + ".moved");
    std::ofstream(folder) << "not a folder";
    EXPECT_NE(RegCloseKey(key), ERROR_SUCCESS);
    // A failed close still ends the handle; the caller cannot try again with it.
    EXPECT_EQ(RegQueryValueExA(key, "Lost", nullptr, nullptr, nullptr, nullptr),
              ERROR_INVALID_HANDLE);
    // Opening treats the unreachable file as one without the key, whereas creating has to save and
    // so fails.
    EXPECT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, kKey, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_NE(RegCreateKeyA(HKEY_CURRENT_USER, kKey, &key), ERROR_SUCCESS);
    EXPECT_EQ(key, nullptr);

    // The original folder is put back to check that the pending value did not reach the old file.
    std::filesystem::remove(folder);
    std::filesystem::rename(folder + ".moved", folder);
    EXPECT_EQ(FileText().find("Lost"), std::string::npos);
}

// Dotfiles kept in a repository and linked into the configuration folder.
class RegistryLinkTest : public RegistryFixture {
  protected:
    void SetUp() override {
        // The base has to run first, because ConfigHome() is empty until it has made the folder.
        RegistryFixture::SetUp();
        dotFolder_ = ConfigHome() + "/dot";
        std::filesystem::create_directories(dotFolder_);
        std::filesystem::create_directories(platform::registry::RegistryDirectory());
    }
    std::string Target() const { return dotFolder_ + "/user.reg"; }
    // The target is stored as given, so a relative one is resolved from the folder that holds the
    // link.
    void LinkTo(const std::string& target) { std::filesystem::create_symlink(target, FilePath()); }
    static std::string Text(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Runs `call` as a user for whom permissions count: root writes into any folder, so as root
    // it runs in a child that has become "nobody", with the test's folders opened to it.
    LONG Unprivileged(LONG (*call)()) const {
        if (geteuid() != 0) {
            // An ordinary user is already bound by permissions and needs no child.
            return call();
        }
        const pid_t child = fork();
        if (child == 0) {
            // mkdtemp makes the folder for its owner alone, so the other user could not even pass
            // through it. The dot folder is left as the test set it, since its permissions are
            // what is being tested.
            chmod(ConfigHome().c_str(), 0755);
            chmod(platform::registry::RegistryDirectory().c_str(), 0777);
            // The group has to change first, because after setuid the process may no longer do so.
            // The result travels as an exit status, so it must fit in 8 bits; 255 means that the
            // change of user failed.
            _exit(setgid(65534) == 0 && setuid(65534) == 0 ? static_cast<int>(call()) : 255);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string dotFolder_;
};

TEST_F(RegistryLinkTest, ASaveGoesThroughTheLinkToItsTargetAndKeepsTheLink) {
    {
        std::ofstream(Target()) << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Marendt\\Tovelix]\n"
                                   "\"Intensity\"=dword:00000001\n";
    }
    // Set explicitly so that the check further down does not depend on the umask.
    std::filesystem::permissions(Target(), std::filesystem::perms(0644));
    // A relative link, as `ln -s ../dot/user.reg` makes it.
    LinkTo("../dot/user.reg");
    const DWORD intensity = 5;
    ASSERT_EQ(WriteValue(kKey, "Intensity", REG_DWORD,
                         std::string(reinterpret_cast<const char*>(&intensity), 4)),
              ERROR_SUCCESS);

    EXPECT_TRUE(std::filesystem::is_symlink(FilePath())) << "the link was replaced";
    // The link's text is compared too, since a link rebuilt with an absolute path would still be a
    // link.
    EXPECT_EQ(std::filesystem::read_symlink(FilePath()), "../dot/user.reg");
    EXPECT_NE(Text(Target()).find("\"Intensity\"=dword:00000005"), std::string::npos)
        << Text(Target());
    EXPECT_EQ(std::filesystem::status(Target()).permissions(), std::filesystem::perms(0644))
        << "the target's permissions are kept";
    // A save must leave no new file beside the target.
    EXPECT_FALSE(std::filesystem::exists(Target() + ".new"));
    DWORD type = 0;
    std::string data;
    ASSERT_TRUE(ReadValue(kKey, "Intensity", &type, &data));
    EXPECT_EQ(data, std::string("\x05\0\0\0", 4));
}

TEST_F(RegistryLinkTest, ADanglingLinkOrOneIntoAFolderWeCannotWriteFailsAndStaysALink) {
    LinkTo(dotFolder_ + "/missing.reg");
    HKEY key = nullptr;
    // The missing target is not created; the call fails and hands back no key.
    EXPECT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, kKey, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    EXPECT_TRUE(std::filesystem::is_symlink(FilePath()));
    EXPECT_FALSE(std::filesystem::exists(dotFolder_ + "/missing.reg"));

    std::filesystem::remove(FilePath());
    // The target is empty, so the key is missing and creating it requires a save.
    std::ofstream(Target()) << "";
    LinkTo(Target());
    // The target can still be read, but no file can be created beside it.
    std::filesystem::permissions(dotFolder_, std::filesystem::perms(0555));
    EXPECT_EQ(Unprivileged([] {
                  HKEY created = nullptr;
                  return RegCreateKeyA(HKEY_CURRENT_USER, kKey, &created);
              }),
              ERROR_ACCESS_DENIED);
    // Write permission comes back before TearDown, which otherwise could not delete the folder's
    // content as an ordinary user.
    std::filesystem::permissions(dotFolder_, std::filesystem::perms(0700));
    EXPECT_TRUE(std::filesystem::is_symlink(FilePath()));
    EXPECT_EQ(Text(Target()), "");
}

// Something other than a regular file where the settings file, or the new file written beside
// it, belongs. A FIFO there once stopped the start for ever (the open waited for a writer), and
// a leftover FIFO as the new file did so while holding the lock.
struct NotRegularCase {
    const char* name;
    const char* where;  // "user.reg" or "user.reg.new"
    const char* what;   // "fifo", "folder" or "link" (to a FIFO)
};

void PrintTo(const NotRegularCase& c, std::ostream* out) {
    *out << c.where << " as " << c.what;
}

class RegistryNotRegularTest : public RegistryFixture,
                               public ::testing::WithParamInterface<NotRegularCase> {
  protected:
    std::string Place() const {
        return platform::registry::RegistryDirectory() + "/" + GetParam().where;
    }

    void SetUp() override {
        RegistryFixture::SetUp();
        // Planting also creates the folder that the obstacle goes into. The good file stays when
        // the obstacle is user.reg.new, so the test can check that its value 2 survives.
        PlantFile(
            "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Marendt\\Tovelix]\n"
            "\"Intensity\"=dword:00000002\n");
        if (std::string(GetParam().where) == "user.reg") {
            std::filesystem::remove(FilePath());
        }
        const std::string what = GetParam().what;
        if (what == "fifo") {
            ASSERT_EQ(mkfifo(Place().c_str(), 0600), 0);
        } else if (what == "folder") {
            std::filesystem::create_directory(Place());
        } else {
            // A link to something that is no file, as a link to /dev/null is; a FIFO of the
            // test's own stands for the device, which a wrong save would replace.
            ASSERT_EQ(mkfifo((ConfigHome() + "/device").c_str(), 0600), 0);
            std::filesystem::create_symlink(ConfigHome() + "/device", Place());
        }
    }

    // Runs `call`, or gives nullopt when it waits for more than five seconds; a FIFO is then
    // opened from this end too, so that the call can return and the test can end.
    std::optional<LONG> Within(const std::function<LONG()>& call) {
        // The future from std::async waits for its thread when destroyed, so leaving this function
        // with the call still blocked would hang the test as well.
        auto result = std::async(std::launch::async, call);
        if (result.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            // Both ends for a while, as often as it waits again: a waiting reader's read and
            // a waiting writer's writes end.
            do {
                // On Linux, opening a FIFO for both reading and writing does not wait for another
                // process, and it supplies whichever end the blocked call lacks.
                const int fd = open(Place().c_str(), O_RDWR | O_NONBLOCK);
                result.wait_for(std::chrono::milliseconds(200));
                close(fd);
            } while (result.wait_for(std::chrono::milliseconds(200)) != std::future_status::ready);
            return std::nullopt;
        }
        return result.get();
    }

    // What stands at the place afterwards: it is refused, never replaced.
    bool Untouched() const {
        struct stat info {};
        const std::string what = GetParam().what;
        // lstat looks at the link itself; stat would follow it and report the FIFO behind it.
        if (lstat(Place().c_str(), &info) != 0) {
            return false;
        }
        return what == "fifo"     ? S_ISFIFO(info.st_mode)
               : what == "folder" ? S_ISDIR(info.st_mode)
                                  : S_ISLNK(info.st_mode);
    }
};

TEST_P(RegistryNotRegularTest, IsRefusedInOneLineAndNothingWaits) {
    const DWORD intensity = 6;
    const std::string bytes(reinterpret_cast<const char*>(&intensity), 4);
    ::testing::internal::CaptureStderr();
    const std::optional<LONG> written =
        Within([&] { return WriteValue(kKey, "Intensity", REG_DWORD, bytes); });
    // Once more: the line is not repeated.
    const std::optional<LONG> again =
        Within([&] { return WriteValue(kKey, "Intensity", REG_DWORD, bytes); });
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(written.has_value()) << "the save waited without end";
    ASSERT_TRUE(again.has_value());
    EXPECT_NE(*written, ERROR_SUCCESS);
    // Two failed saves have been made by now, yet one line is expected in all.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // The line must name the obstacle itself, which is user.reg.new in the leftover cases and not
    // the settings file.
    EXPECT_NE(said.find(Place() + " is not a regular file"), std::string::npos) << said;
    EXPECT_TRUE(Untouched());

    DWORD type = 0;
    std::string data;
    // In the first branch the read's result becomes a number, so 0 means that it returned and
    // failed, while nullopt would mean that it waited.
    if (std::string(GetParam().where) == "user.reg") {
        // As a damaged file: nothing is read from it.
        EXPECT_EQ(Within([&] { return LONG(ReadValue(kKey, "Intensity", &type, &data)); }),
                  std::optional<LONG>(0));
    } else {
        // The settings file itself stands as it was, and the lock was given back.
        ASSERT_TRUE(ReadValue(kKey, "Intensity", &type, &data));
        EXPECT_EQ(data, std::string("\x02\0\0\0", 4));
        // With the obstacle gone the same save must succeed, which it could not if the earlier
        // failure had kept the lock.
        std::filesystem::remove(Place());
        EXPECT_EQ(WriteValue(kKey, "Intensity", REG_DWORD, bytes), ERROR_SUCCESS);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, RegistryNotRegularTest,
    ::testing::Values(NotRegularCase{"FileIsAFifo", "user.reg", "fifo"},
                      NotRegularCase{"FileIsAFolder", "user.reg", "folder"},
                      NotRegularCase{"FileLinksToNoFile", "user.reg", "link"},
                      NotRegularCase{"LeftoverNewFileIsAFifo", "user.reg.new", "fifo"},
                      NotRegularCase{"LeftoverNewFileIsAFolder", "user.reg.new", "folder"}),
    [](const ::testing::TestParamInfo<NotRegularCase>& info) { return info.param.name; });

// A save that cannot be made once dropped the value without a word.
struct SaveFailureCase {
    // One way to make a save fail. breakIt is a plain function pointer, so its lambdas capture
    // nothing and get the path as an argument.
    const char* name;
    void (*breakIt)(const std::string& file);  // given the settings file's path
    const char* line;  // after "tovelix: settings ", with "$" for the config home
};

void PrintTo(const SaveFailureCase& c, std::ostream* out) {
    *out << c.name;
}

class RegistrySaveFailureTest : public RegistryFixture,
                                public ::testing::WithParamInterface<SaveFailureCase> {
  protected:
    void TearDown() override {
        // The limit applies to the whole process, so it is lifted before the base cleans up and
        // before other tests write files.
        if (limited_) {
            setrlimit(RLIMIT_FSIZE, &saved_);
            std::signal(SIGXFSZ, SIG_DFL);
        }
        RegistryFixture::TearDown();
    }

  public:
    // A disk that fills up: writes past a few bytes fail, as the file size limit makes them.
    static void LimitFileSize() {
        rlimit small{};
        getrlimit(RLIMIT_FSIZE, &saved_);
        small = saved_;
        // Lowers just the soft limit to 1024 bytes. The hard limit stays, so TearDown may raise
        // the soft one again without privileges.
        small.rlim_cur = 1024;
        // By default this signal ends the process; when it is ignored, the write fails with an
        // error that the save can report.
        std::signal(SIGXFSZ, SIG_IGN);
        limited_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }

  private:
    // Static because the breakIt functions have no fixture object to work on, while TearDown needs
    // the saved limit.
    static inline rlimit saved_{};
    static inline bool limited_ = false;
};

TEST_P(RegistrySaveFailureTest, SaysSoInOneLine) {
    std::filesystem::create_directories(platform::registry::RegistryDirectory());
    GetParam().breakIt(FilePath());
    const DWORD intensity = 6;
    ::testing::internal::CaptureStderr();
    // WriteValue returns at the create if that fails, so create and close cannot both report the
    // failure.
    const LONG status = WriteValue(kKey, "Intensity", REG_DWORD,
                                   std::string(reinterpret_cast<const char*>(&intensity), 4));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(status, ERROR_SUCCESS);
    std::string line = GetParam().line;
    // For a folder that is a file, the expected text becomes "not saved: ", the config home, then
    // "/tovelix: Not a directory".
    line.replace(line.find('$'), 1, ConfigHome());
    // Exact equality also rules out a second line or extra output.
    EXPECT_EQ(said, "tovelix: settings " + line + "\n");
}

// The expected endings are the system's own error texts. The loop is a link named user.reg that
// points to itself; the dangling link points into a folder that does not exist.
INSTANTIATE_TEST_SUITE_P(
    Breakages, RegistrySaveFailureTest,
    ::testing::Values(
        SaveFailureCase{
            "LinkLoop",
            [](const std::string& file) { std::filesystem::create_symlink("user.reg", file); },
            "neither read nor saved: $/tovelix/user.reg: Too many levels of symbolic "
            "links"},
        SaveFailureCase{
            "DanglingLink",
            [](const std::string& file) { std::filesystem::create_symlink("gone/user.reg", file); },
            "not saved: $/tovelix/user.reg: No such file or directory"},
        SaveFailureCase{"FolderIsAFile",
                        [](const std::string& file) {
                            const std::filesystem::path folder =
                                std::filesystem::path(file).parent_path();
                            // This removes just an empty folder, which it is, as the test has only
                            // created it.
                            std::filesystem::remove(folder);
                            std::ofstream(folder) << "x";
                        },
                        "not saved: $/tovelix: Not a directory"},
        SaveFailureCase{"DiskFull",
                        [](const std::string& file) {
                            // More than the limit lets through; the line itself is shorter.
                            std::ofstream(file)
                                << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Other]\n\"Long\"=\""
                                << std::string(2000, 'x') << "\"\n";
                            // Comes after the file is written, because the limit would cut that
                            // write short too.
                            RegistrySaveFailureTest::LimitFileSize();
                        },
                        "not saved: $/tovelix/user.reg: File too large"}),
    [](const ::testing::TestParamInfo<SaveFailureCase>& info) { return info.param.name; });

// Another program holds the settings lock, as `flock user.reg.lock sleep 60` does.
class RegistryLockTest : public RegistryFixture {
  protected:
    void SetUp() override {
        RegistryFixture::SetUp();
        // Shortens the wait to 300 ms so that the test ends quickly; the save is timed against
        // this number.
        platform::testing::SetRegistryLockWait(300);
        std::filesystem::create_directories(platform::registry::RegistryDirectory());
        // The child sends one byte when it has tried for the lock. Without it the test could start
        // saving before the lock is held.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const std::string lockPath = FilePath() + ".lock";
        holder_ = fork();
        if (holder_ == 0) {
            const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
            // A failure is reported as 'n', so the setup stops with a failed check and does not go
            // on without a lock.
            const char locked = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
            (void)!write(ready[1], &locked, 1);
            // The lock lasts as long as the child keeps its descriptor, so the child sleeps until
            // it is killed.
            pause();
            _exit(0);
        }
        // With the parent's write end closed, a child that dies early makes the read below return
        // 0; otherwise it would wait for ever.
        close(ready[1]);
        char locked = 0;
        ASSERT_EQ(read(ready[0], &locked, 1), 1);
        close(ready[0]);
        ASSERT_EQ(locked, 'y');
    }
    void TearDown() override {
        Release();
        // The wait is set outside the fixture and would carry over to later tests.
        platform::testing::ResetRegistryLockWait();
        RegistryFixture::TearDown();
    }
    void Release() {
        // Makes a second call do nothing, which matters because TearDown calls this after a test
        // may have done so. It also keeps -1 away from kill, where it would signal all processes
        // that the user may signal.
        if (holder_ > 0) {
            kill(holder_, SIGKILL);
            // Once the child is reaped its descriptors are closed, so the lock is free when this
            // returns.
            waitpid(holder_, nullptr, 0);
            holder_ = -1;
        }
    }

    // Runs `call` and gives its result, or nullopt when it did not return within `limit`; the
    // lock is then released so that the call can end.
    std::optional<LONG> Within(std::chrono::milliseconds limit, const std::function<LONG()>& call) {
        auto result = std::async(std::launch::async, call);
        if (result.wait_for(limit) != std::future_status::ready) {
            // The order matters: the wait that follows might not end while the lock is still held.
            Release();
            result.wait();
            return std::nullopt;
        }
        return result.get();
    }

    pid_t holder_ = -1;
};

TEST_F(RegistryLockTest, ReadingNeedsNoLockAndASaveGivesUpAfterABoundedWait) {
    PlantFile(
        "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Marendt\\Tovelix]\n"
        "\"Intensity\"=dword:00000002\n");
    const std::string before = FileText();
    HKEY key = nullptr;
    // The key already exists, so creating it amounts to opening it, and nothing has to be saved.
    ASSERT_EQ(Within(std::chrono::seconds(5),
                     [&] { return RegCreateKeyA(HKEY_CURRENT_USER, kKey, &key); }),
              std::optional<LONG>(ERROR_SUCCESS))
        << "opening an existing key waited for the lock";
    // Differs from the planted 2, so an unwanted save would show in the file's text.
    const DWORD intensity = 6;
    ASSERT_EQ(RegSetValueExA(key, "Intensity", 0, REG_DWORD,
                             reinterpret_cast<const BYTE*>(&intensity), 4),
              ERROR_SUCCESS);

    ::testing::internal::CaptureStderr();
    const auto started = std::chrono::steady_clock::now();
    const std::optional<LONG> closed =
        Within(std::chrono::seconds(5), [&] { return RegCloseKey(key); });
    const auto waited = std::chrono::steady_clock::now() - started;
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(closed, std::optional<LONG>(ERROR_LOCK_VIOLATION)) << "the save waited without end";
    // The lower bound shows that the save did wait its 300 ms for the lock; the five seconds given
    // to Within are the upper bound.
    EXPECT_GE(waited, std::chrono::milliseconds(300));
    EXPECT_EQ(FileText(), before) << "the old file is kept";
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("settings not saved"), std::string::npos) << said;

    // Creating a key is a save too: it gives up the same way.
    ::testing::internal::CaptureStderr();
    // This key is not in the planted file, so the call must save. Its output is captured and
    // dropped, as just the status matters here.
    EXPECT_EQ(Within(std::chrono::seconds(5),
                     [&] { return RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Other", &key); }),
              std::optional<LONG>(ERROR_LOCK_VIOLATION));
    ::testing::internal::GetCapturedStderr();

    // The same kind of save now succeeds, which ties the failures above to the lock.
    Release();
    EXPECT_EQ(WriteValue(kKey, "Intensity", REG_DWORD,
                         std::string(reinterpret_cast<const char*>(&intensity), 4)),
              ERROR_SUCCESS)
        << "a save once the lock is free";
}

// One environment and the path it must lead to. A null configHome and an empty one are different
// inputs that must give the same result.
struct Location {
    const char* name;
    const char* configHome;  // null: unset
    const char* expected;    // with HOME=/home/viewer
};

void PrintTo(const Location& location, std::ostream* out) {
    *out << (location.configHome != nullptr ? location.configHome : "(unset)");
}

class RegistryLocationTest : public ::testing::TestWithParam<Location> {
  protected:
    // Saves both variables, since the test body overwrites HOME as well as XDG_CONFIG_HOME.
    void SetUp() override {
        Save("HOME", &home_);
        Save("XDG_CONFIG_HOME", &configHome_);
    }
    void TearDown() override {
        Restore("HOME", home_);
        Restore("XDG_CONFIG_HOME", configHome_);
    }

  private:
    static void Save(const char* name, std::optional<std::string>* value) {
        const char* current = std::getenv(name);
        *value = current != nullptr ? std::optional<std::string>(current) : std::nullopt;
    }
    static void Restore(const char* name, const std::optional<std::string>& value) {
        // A variable that was set but empty is restored as empty; one that was not set is removed
        // again.
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    std::optional<std::string> home_;
    std::optional<std::string> configHome_;
};

TEST_P(RegistryLocationTest, FileLivesInTheUsersConfigurationFolder) {
    // The folder need not exist, because the test just computes a path and opens nothing.
    setenv("HOME", "/home/viewer", 1);
    if (GetParam().configHome != nullptr) {
        setenv("XDG_CONFIG_HOME", GetParam().configHome, 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
    EXPECT_EQ(platform::registry::RegistryFilePath(), GetParam().expected);
}

// An absolute XDG_CONFIG_HOME is used as it is; unset, empty and relative ones all fall back to
// .config under HOME.
INSTANTIATE_TEST_SUITE_P(
    Environment, RegistryLocationTest,
    ::testing::Values(Location{"ConfigHomeSet", "/srv/cfg", "/srv/cfg/tovelix/user.reg"},
                      Location{"ConfigHomeUnset", nullptr, "/home/viewer/.config/tovelix/user.reg"},
                      Location{"ConfigHomeEmpty", "", "/home/viewer/.config/tovelix/user.reg"},
                      // Relative paths are not valid there and are ignored.
                      Location{"ConfigHomeRelative", "cfg",
                               "/home/viewer/.config/tovelix/user.reg"}),
    [](const ::testing::TestParamInfo<Location>& info) { return info.param.name; });

}  // namespace
