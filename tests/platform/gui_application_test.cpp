// SPDX-License-Identifier: Apache-2.0
#include "platform/user/gui_application_internal.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Checks that the application object is created once and shared, and that a display that cannot be
// opened gives null.
TEST(GuiApplicationTest, OffscreenPlatformGivesOneSharedApplication) {
    QApplication* first = platform::GuiApplication();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(platform::GuiApplication(), first);
}

TEST(GuiApplicationDeathTest, UnreachableDisplayFailsWithOneLineInsteadOfAborting) {
    // The environment changes stay in the child process. Status 7 needs both calls to return null,
    // and the anchored pattern allows the message only once, so the second failure must be silent.
    EXPECT_EXIT(
        {
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            setenv("DISPLAY", ":4711", 1);
            const bool failed = platform::GuiApplication() == nullptr;
            const bool stillFails = platform::GuiApplication() == nullptr;
            std::exit(failed && stillFails ? 7 : 1);
        },
        ::testing::ExitedWithCode(7), "^tovelix: cannot open a display \\(DISPLAY=:4711\\)\n$");
}
