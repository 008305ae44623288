// SPDX-License-Identifier: Apache-2.0
// Qt's keyword macros would take the player's `slots` for theirs.
#define QT_NO_KEYWORDS
#include "startup/startup_flow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "platform/kernel/process.h"
#include "platform/registry/registry.h"
#include "platform/testing/command_line_seam.h"
#include "platform/testing/dialog_seam.h"
#include "platform/testing/message_box_seam.h"
#include "platform/testing/window_seam.h"
#include "platform/user/message_box.h"
#include "platform/user/window.h"
#include "player/player_state.h"
#include "startup/argument_vector.h"
#include "startup/options.h"
#include "tests/player/start_player_fixture.h"

namespace {

using player_testing::PlayerFixture;

// Runs start-up whole, from a command line to its exit code, while the test plays the user. Run
// blocks until start-up ends, so message box answers, dialog callbacks and key presses have to be
// set up before it. Afterwards the tests read what is left behind: the global player state, the
// boxes shown, standard error and the stored registry values. One derived fixture gives the
// registry a folder of its own, and a further one sends a path of the greatest length through
// three routes.
class StartupFlowTest : public PlayerFixture {
  protected:
    // The command line and programOptions are global to the process. Without the reset, the size
    // set by the options test would still decide the format in whichever test runs next.
    void TearDown() override {
        platform::testing::ResetCommandLine();
        programOptions = ProgramOptions{};
        PlayerFixture::TearDown();
    }

    // Neither BuildArgumentVector nor RunStartup is handed the line, so it must be in place before
    // both. Options are not parsed here: a test that needs them fills programOptions first.
    int Run(const std::string& commandLine) {
        platform::testing::SetCommandLine(commandLine.c_str());
        // The argument vector lives until the process ends; one built from the same line
        // beforehand takes its place, so that the player's own blocks can be counted.
        BuildArgumentVector();
        allocationsBefore = platform::testing::LiveAllocations();
        return RunStartup(GetModuleHandleA(nullptr), SW_SHOW);
    }
};

TEST_F(StartupFlowTest, AFailedStartEndsWithOneAfterItsMessageAndSaysWhyOnStandardError) {
    // The answer waits in a queue because nobody can press a button while Run is blocked in the
    // box.
    platform::testing::QueueMessageBoxAnswer(IDOK);
    const std::string missing = (folder / "missing.cif").string();
    ::testing::internal::CaptureStderr();
    const int code = Run("tovelix \"" + missing + "\"");
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1);
    const std::string message =
        "Failed to open specified file:\"" + missing + "\"!\r\nNo such file or directory";
    // The offscreen platform may add complaints of its own; ours is the only one of its kind,
    // the box's two lines on one.
    const std::string line =
        "tovelix: Failed to open specified file:\"" + missing + "\"! No such file or directory\n";
    EXPECT_NE(errors.find(line), std::string::npos) << errors;
    // Equal first and last positions mean a single occurrence. Two missing ones would be equal
    // too, which is why the check above has to find the line first.
    EXPECT_EQ(errors.find("tovelix:"), errors.rfind("tovelix:")) << errors;
    const auto& boxes = platform::testing::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, message);
    ExpectAllReleased();
    // The start fails before any message loop runs, so the quit message is still queued. After a
    // played sequence the loop has consumed it, and the Escape test expects the opposite.
    EXPECT_TRUE(QuitMessageQueued()) << "the window's quit message was read by a loop";
}

TEST_F(StartupFlowTest, CancelOnTheSizeQuestionEndsWithZeroAndNothingOnStandardError) {
    platform::testing::QueueMessageBoxAnswer(IDCANCEL);
    // Neither this name nor an option tells the frame size, so start-up has to ask for it.
    const std::string path = Write("clip.yuv", 352, 288, 2);
    ::testing::internal::CaptureStderr();
    const int code = Run("tovelix " + path);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors.find("tovelix:"), std::string::npos) << errors;
    EXPECT_EQ(code, 0);
    EXPECT_EQ(platform::testing::ShownMessageBoxes().size(), 1u) << "only the question";
    ExpectAllReleased();
}

struct KeyPress {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// Presses the keys on the player's window once it shows its first frame, from inside the
// message loop, the way a user does.
void PressOnThePlayer(QTimer& timer, std::vector<KeyPress> keys) {
    // A timer needs the application's event loop, which the player would create only later.
    ASSERT_TRUE(platform::testing::OpenApplication());
    // The keys are captured by value because this function returns long before the timer fires.
    // The timer is captured by reference, so the caller must keep it alive until Run returns.
    QObject::connect(&timer, &QTimer::timeout, [&timer, keys] {
        // Until the first frame shows, each tick does nothing and the next one looks again.
        if (player.shownFrame != 1) {
            return;
        }
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible()) {
                // Stopping before the keys go out keeps a later tick from pressing them again. It
                // also lets the tests read an inactive timer as proof that the player was reached.
                timer.stop();
                for (const KeyPress& press : keys) {
                    QTest::keyClick(widget, press.key, press.modifiers);
                }
                return;
            }
        }
    });
    timer.start(20);
}

void PressEscapeOnThePlayer(QTimer& timer) {
    PressOnThePlayer(timer, {{Qt::Key_Escape}});
}

// When the chooser shows, types `path` into its sequence box and presses Return, as a person
// would.
void TypeIntoTheChooser(const std::string& path) {
    // The callback runs later, inside Run, so it holds its own copy of the path.
    platform::testing::WhenDialogShown([path](QWidget* dialog) {
        auto* combo = qobject_cast<QComboBox*>(platform::testing::DialogControl(dialog, 1010));
        // A fatal check in a lambda only leaves the lambda; the test itself goes on after it.
        ASSERT_NE(combo, nullptr);
        combo->lineEdit()->setFocus();
        QTest::keyClicks(combo->lineEdit(), QString::fromStdString(path));
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    });
}

TEST_F(StartupFlowTest, APlayerEndedByEscapeReturnsTheQuitCodeZero) {
    const std::string first = Write("first.cif", 352, 288, 3);
    const std::string second = Write("second.cif", 352, 288, 3);
    const std::string third = Write("third.cif", 352, 288, 3);
    QTimer timer;
    PressEscapeOnThePlayer(timer);
    EXPECT_EQ(Run("tovelix " + first + " " + second + " " + third), 0);
    EXPECT_FALSE(timer.isActive()) << "the loop ended without the key";
    EXPECT_EQ(player.sequenceCount, 2) << "entries after the second are ignored";
    EXPECT_STREQ(player.slots[1].path, second.c_str());
    EXPECT_TRUE(platform::testing::ShownMessageBoxes().empty());
    ExpectAllReleased();
    // The loop ended by reading the quit message, so none is left over for a later test.
    EXPECT_FALSE(QuitMessageQueued());
}

TEST_F(StartupFlowTest, OnePathShowsOneSequence) {
    QTimer timer;
    PressEscapeOnThePlayer(timer);
    EXPECT_EQ(Run("tovelix " + Write("only.cif", 352, 288, 2)), 0);
    EXPECT_EQ(player.sequenceCount, 1);
    EXPECT_EQ(player.frameWidth, 352);
}

TEST_F(StartupFlowTest, TheOptionsDecideTheFormatOfBothSequences) {
    char program[] = "tovelix";
    char size[] = "-s";
    char value[] = "64x48";
    char* argv[] = {program, size, value, nullptr};
    std::string error;
    // The count of 3 leaves out the closing null. The result goes straight into the global
    // programOptions, which the following Run then works from.
    ASSERT_TRUE(ParseProgramOptions(3, argv, &programOptions, &error)) << error;
    QTimer timer;
    PressEscapeOnThePlayer(timer);
    // Both names suggest other sizes, CIF and 1080p, so 64x48 in both slots shows that the options
    // win over the names.
    EXPECT_EQ(Run("tovelix " + Write("a.cif", 64, 48, 2) + " " + Write("b_1080p.yuv", 64, 48, 2)),
              0);
    EXPECT_TRUE(platform::testing::ShownMessageBoxes().empty()) << "no question, no conflict";
    EXPECT_EQ(player.sequenceCount, 2);
    EXPECT_EQ(player.frameWidth, 64);
    EXPECT_EQ(player.frameHeight, 48);
    EXPECT_EQ(player.slots[1].format, (SequenceFormat{64, 48, LayoutPlanar, 8}));
}

constexpr const char* programKey = "Software\\Marendt\\Tovelix";

// A one-byte value loads as that byte; a store would rewrite it as four, which shows whether
// start-up wrote the intensity back.
void StoreIntensity(DWORD type, const std::string& bytes) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, programKey, &key), ERROR_SUCCESS);
    // The length is passed explicitly, so zero bytes inside the value are stored as well.
    EXPECT_EQ(RegSetValueExA(key, "Intensity", 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                             static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// The stored bytes of a value, or "<missing>".
std::string Stored(const char* name) {
    HKEY key = nullptr;
    if (RegOpenKeyA(HKEY_CURRENT_USER, programKey, &key) != ERROR_SUCCESS) {
        return "<missing>";
    }
    char data[512] = {};
    // Holds the room in the buffer on the way in and the number of stored bytes on the way out. A
    // value of more than 512 bytes makes the query fail and so reads as missing.
    DWORD size = sizeof data;
    const LONG status =
        RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    // Built from the length rather than up to the first zero, so a four-byte number comes back
    // whole and a stored string keeps its closing zero.
    return status == ERROR_SUCCESS ? std::string(data, size) : "<missing>";
}

// A fresh registry for each test, in its own folder.
class StartupSettingsTest : public StartupFlowTest {
  protected:
    void SetUp() override {
        // The base set-up comes first because the test's folder is needed just below.
        StartupFlowTest::SetUp();
        const char* previous = std::getenv("XDG_CONFIG_HOME");
        // Kept as a copy, since the setenv that follows may invalidate the pointer getenv
        // returned.
        previousConfigHome = previous != nullptr ? previous : "";
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    // Undoes this class's own changes first and leaves the base for last, the reverse of SetUp.
    void TearDown() override {
        platform::testing::ResetDialogSeams();
        setenv("XDG_CONFIG_HOME", previousConfigHome.c_str(), 1);
        StartupFlowTest::TearDown();
    }
    std::string previousConfigHome;
};

TEST_F(StartupSettingsTest, NoPathAndACancelledChooserEndWithZeroAfterLoadingTheIntensity) {
    StoreIntensity(REG_BINARY, "\x03");
    bool shown = false;
    platform::testing::WhenDialogShown([&](QWidget*) { shown = true; });  // then Esc
    EXPECT_EQ(Run("tovelix"), 0);
    EXPECT_TRUE(shown) << "no chooser for a command line without a path";
    EXPECT_EQ(player.intensityShift, 3);
    EXPECT_TRUE(player.infoLineOn);
    EXPECT_EQ(player.sequenceCount, 0) << "a cancelled chooser started the player";
    EXPECT_EQ(argumentVector.count, 1);
    EXPECT_TRUE(platform::testing::ShownMessageBoxes().empty());
    EXPECT_EQ(Stored("SequencePath1_0"), "<missing>") << "a cancelled chooser saved";
    // Still one byte long: a store would have left four.
    EXPECT_EQ(Stored("Intensity"), "\x03") << "written back without a player";
}

TEST_F(StartupSettingsTest, TheChosenPathIsPlayedAndTheIntensityStoredAfterThePlayer) {
    // The explicit length of 4 keeps the zeros, giving the number 2 with its low byte first. The
    // keypad plus raises it by one, hence the 3 expected at the end.
    StoreIntensity(REG_DWORD, std::string("\x02\0\0\0", 4));
    const std::string path = Write("chosen.cif", 352, 288, 3);
    TypeIntoTheChooser(path);
    QTimer timer;
    PressOnThePlayer(timer, {{Qt::Key_Plus, Qt::KeypadModifier}, {Qt::Key_Escape}});
    EXPECT_EQ(Run("tovelix"), 0);
    EXPECT_FALSE(timer.isActive()) << "the player never showed its first frame";
    // Fatal, because the next line reads the second entry, which is there only if the chosen path
    // was added to the vector.
    ASSERT_EQ(argumentVector.count, 2);
    EXPECT_STREQ(argumentVector.entries[1], path.c_str());
    EXPECT_EQ(player.sequenceCount, 1);
    EXPECT_STREQ(player.slots[0].path, path.c_str());
    // The registry string is stored with its closing zero, which Stored returns as part of the
    // value.
    EXPECT_EQ(Stored("SequencePath1_0"), path + std::string(1, '\0'));
    EXPECT_EQ(Stored("Intensity"), std::string("\x03\0\0\0", 4));
}

TEST_F(StartupSettingsTest, AChosenPathIsReadByTheSameNameRules) {
    // The name carries both the size and the rate, so a path from the chooser must lead to 64x48
    // at 30 frames per second without the size question.
    const std::string path = Write("chosen_64x48_30fps.yuv", 64, 48, 3);
    TypeIntoTheChooser(path);
    QTimer timer;
    PressEscapeOnThePlayer(timer);
    EXPECT_EQ(Run("tovelix"), 0);
    EXPECT_FALSE(timer.isActive()) << "the player never showed its first frame";
    EXPECT_TRUE(platform::testing::ShownMessageBoxes().empty()) << "the size question was asked";
    EXPECT_EQ(player.frameWidth, 64);
    EXPECT_EQ(player.frameHeight, 48);
    EXPECT_EQ(player.framesPerSecond, 30u);
}

TEST_F(StartupSettingsTest, AFailedStartLoadsTheIntensityButDoesNotStoreIt) {
    StoreIntensity(REG_BINARY, "\x06");
    platform::testing::QueueMessageBoxAnswer(IDOK);
    // Cleared so that the 6 expected below can only have come from the registry.
    player.intensityShift = 0;
    EXPECT_EQ(Run("tovelix " + (folder / "missing.cif").string()), 1);
    EXPECT_EQ(player.intensityShift, 6);
    EXPECT_EQ(Stored("Intensity"), "\x06");
}

enum class PathRoute { CommandLine, Wildcard, Chooser };

const char* RouteName(PathRoute route) {
    switch (route) {
        case PathRoute::CommandLine:
            return "CommandLine";
        case PathRoute::Wildcard:
            return "Wildcard";
        default:
            return "Chooser";
    }
}

void PrintTo(PathRoute route, std::ostream* out) {
    *out << RouteName(route);
}

// Builds on the settings fixture because the chooser route saves the path it is given, which must
// land in the test's own registry.
class LongPathStartupTest : public StartupSettingsTest,
                            public ::testing::WithParamInterface<PathRoute> {
  protected:
    // A CIF sequence whose path has 4095 bytes, the most the system opens: folders of 200-byte
    // names (a name may have at most 255) and a file name that makes up the rest.
    std::string LongSequencePath() {
        std::filesystem::path folders = folder;
        // Each turn uses 201 bytes, a slash and a 200-byte name, and the loop stops with 11 to 211
        // bytes left. From a 30-byte folder, 20 turns leave 45: a slash, 40 letters and `.cif`.
        // The file name thus always has at least six letters before its extension, which the
        // wildcard route relies on, and stays below 255 bytes.
        while (4095 - folders.string().size() > 200 + 1 + 10) {
            folders /= std::string(200, 'd');
        }
        std::filesystem::create_directories(folders);
        const std::string path = folders.string() + "/" +
                                 std::string(4095 - folders.string().size() - 1 - 4, 'f') + ".cif";
        player_testing::WriteFlatSequence(path, 352, 288, 2, 0);
        return path;
    }
};

// The record once held 256 bytes of path, so every one of these failed to open.
TEST_P(LongPathStartupTest, APathOfTheSystemsFullLengthPlays) {
    const std::string path = LongSequencePath();
    ASSERT_EQ(path.size(), 4095u);
    platform::testing::QueueMessageBoxAnswer(IDOK);  // a refusal's box must not wait forever
    std::string line = "tovelix ";
    switch (GetParam()) {
        case PathRoute::CommandLine:
            line += path;
            break;
        case PathRoute::Wildcard:
            // Cuts `ffff.cif` off the end and puts a star in place of the four letters. The file
            // name has at least six, so the star stays within it and the folders remain literal.
            // The pattern has 4092 bytes, and only its expansion reaches 4095.
            line += path.substr(0, path.size() - 8) + "*.cif";
            break;
        case PathRoute::Chooser:
            line = "tovelix";
            platform::testing::WhenDialogShown([&](QWidget* dialog) {
                auto* combo =
                    qobject_cast<QComboBox*>(platform::testing::DialogControl(dialog, 1010));
                ASSERT_NE(combo, nullptr);
                combo->lineEdit()->setFocus();
                // The dialog follows what is typed: the last byte is a key press.
                combo->lineEdit()->setText(QString::fromStdString(path.substr(0, path.size() - 1)));
                // Types the final letter of `.cif`, taking the text from 4094 bytes to the full
                // 4095.
                QTest::keyClick(combo->lineEdit(), Qt::Key_F);
                QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
            });
            break;
    }
    QTimer timer;
    PressEscapeOnThePlayer(timer);
    EXPECT_EQ(Run(line), 0);
    // The streamed text is evaluated only when the check fails, so the first box is not read from
    // an empty list.
    EXPECT_TRUE(platform::testing::ShownMessageBoxes().empty())
        << platform::testing::ShownMessageBoxes()[0].text;
    EXPECT_FALSE(timer.isActive()) << "the player never showed its first frame";
    EXPECT_STREQ(player.slots[0].path, path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Routes, LongPathStartupTest,
                         ::testing::Values(PathRoute::CommandLine, PathRoute::Wildcard,
                                           PathRoute::Chooser),
                         [](const ::testing::TestParamInfo<PathRoute>& info) {
                             return std::string(RouteName(info.param));
                         });

TEST(MessageLoopTest, EndsWithTheQuitMessagesCode) {
    // Queued before the loop starts, so the loop finds it at once instead of waiting. A code other
    // than zero shows that the result comes from the message.
    PostQuitMessage(3);
    EXPECT_EQ(RunMessageLoop(), 3);
}

}  // namespace
