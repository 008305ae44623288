/*
 * Lets the progress bar draw into a pseudo-terminal and reads at the other end what a screen would
 * get. A bar lives in an inner scope, because its wiping is checked after it is destroyed and
 * before the terminal is closed.
 */
#include "compare/progress_bar.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/compare/compare_fixture.h"

namespace {

// What the terminal's other end has received so far.
std::string Received(int master) {
    std::string text;
    char buffer[1024];
    ssize_t got = 0;
    // Takes out what it reads, so the next call sees only what was drawn since.
    while ((got = read(master, buffer, sizeof(buffer))) > 0) {
        text.append(buffer, static_cast<size_t>(got));
    }
    return text;
}

TEST(ProgressBar, OnATerminalTheBarGrowsAndIsWipedAtTheEnd) {
    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    // Without this, read would wait for more output once everything is taken, and Received would
    // never return.
    fcntl(master, F_SETFL, O_NONBLOCK);
    std::FILE* terminal = fdopen(slave, "w");
    ASSERT_NE(terminal, nullptr);
    {
        ProgressBar bar(terminal, std::chrono::milliseconds(0));
        bar.Update(1, 4);
        const std::string quarter = Received(master);
        EXPECT_NE(quarter.find(" 25%"), std::string::npos) << quarter;
        EXPECT_EQ(quarter.find('\n'), std::string::npos) << "the bar stays on its line";
        bar.Update(1, 4);
        EXPECT_EQ(Received(master), "") << "nothing new to draw";
        bar.Update(4, 4);
        EXPECT_NE(Received(master).find("100%"), std::string::npos);
    }
    EXPECT_EQ(Received(master), "\r\033[K") << "wiped when done";
    // Closes the slave descriptor too, as fdopen handed it to the stream; the master is closed
    // separately.
    std::fclose(terminal);
    close(master);
}

TEST(ProgressBar, NothingIsDrawnOffATerminalOrBeforeTheDelay) {
    std::FILE* file = std::tmpfile();
    {
        ProgressBar bar(file, std::chrono::milliseconds(0));
        bar.Update(1, 2);
    }
    EXPECT_EQ(compare_testing::ReadAll(file), "");
    std::fclose(file);

    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    fcntl(master, F_SETFL, O_NONBLOCK);
    std::FILE* terminal = fdopen(slave, "w");
    {
        // A minute is far longer than the test takes, so the delay can't run out.
        ProgressBar bar(terminal, std::chrono::milliseconds(60000));
        bar.Update(1, 2);
    }
    EXPECT_EQ(Received(master), "") << "a quick run shows no bar";
    std::fclose(terminal);
    close(master);
}

}  // namespace
