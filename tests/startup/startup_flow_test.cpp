// Qt's keyword macros would take the player's `slots` for theirs.
#define QT_NO_KEYWORDS
#include "startup/startup_flow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <string>

#include "platform/kernel/process.h"
#include "platform/testing/command_line_seam.h"
#include "platform/testing/message_box_seam.h"
#include "platform/testing/window_seam.h"
#include "platform/user/gui_application.h"
#include "platform/user/message_box.h"
#include "platform/user/window.h"
#include "sequence/player_state.h"
#include "startup/argument_vector.h"
#include "tests/render/start_player_fixture.h"

namespace {

using player_testing::PlayerFixture;

class StartupFlowTest : public PlayerFixture {
  protected:
    void TearDown() override {
        platform::testing::ResetCommandLine();
        PlayerFixture::TearDown();
    }

    int Run(const std::string& commandLine) {
        platform::testing::SetCommandLine(commandLine.c_str());
        // The argument vector lives until the process ends; one built from the same line
        // beforehand takes its place, so that the player's own blocks can be counted.
        BuildArgumentVector();
        allocationsBefore = platform::testing::LiveAllocations();
        return RunStartup(GetModuleHandleA(nullptr), SW_SHOW);
    }
};

TEST_F(StartupFlowTest, NoPathEndsWithZeroAndTheUsageWithoutStartingThePlayer) {
    player.intensityShift = 5;
    player.infoLineOn = FALSE;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Run("tovelix"), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "usage: tovelix SEQUENCE1 [SEQUENCE2]\n");
    EXPECT_EQ(player.intensityShift, 0);
    EXPECT_TRUE(player.infoLineOn);
    EXPECT_EQ(player.sequenceCount, 0);
    EXPECT_TRUE(platform::testing::ShownMessageBoxes().empty());
}

TEST_F(StartupFlowTest, AFailedStartEndsWithZeroAfterItsMessageWithoutTheMessageLoop) {
    platform::testing::QueueMessageBoxAnswer(IDOK);
    const std::string missing = (folder / "missing.cif").string();
    EXPECT_EQ(Run("tovelix \"" + missing + "\""), 0);
    const auto& boxes = platform::testing::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Failed to open specified file:\"" + missing + "\"!");
    ExpectAllReleased();
    EXPECT_TRUE(QuitMessageQueued()) << "the window's quit message was read by a loop";
}

// Presses Escape on the player's window once it shows its first frame, from inside the message
// loop, the way a user does.
void PressEscapeOnThePlayer(QTimer& timer) {
    // A timer needs the application's event loop, which the player would create only later.
    ASSERT_NE(platform::GuiApplication(), nullptr);
    QObject::connect(&timer, &QTimer::timeout, [&timer] {
        if (player.shownFrame != 1) {
            return;
        }
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible()) {
                timer.stop();
                QTest::keyClick(widget, Qt::Key_Escape);
                return;
            }
        }
    });
    timer.start(20);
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
    EXPECT_FALSE(QuitMessageQueued());
}

TEST_F(StartupFlowTest, OnePathShowsOneSequence) {
    QTimer timer;
    PressEscapeOnThePlayer(timer);
    EXPECT_EQ(Run("tovelix " + Write("only.cif", 352, 288, 2)), 0);
    EXPECT_EQ(player.sequenceCount, 1);
    EXPECT_EQ(player.frameWidth, 352);
}

TEST(MessageLoopTest, EndsWithTheQuitMessagesCode) {
    PostQuitMessage(3);
    EXPECT_EQ(RunMessageLoop(), 3);
}

}  // namespace
