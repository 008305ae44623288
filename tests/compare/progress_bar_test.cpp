// SPDX-License-Identifier: Apache-2.0
#include "compare/progress_bar.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "tests/compare/compare_fixture.h"

namespace {

// What the terminal's other end has received so far.
std::string Received(int master) {
    std::string text;
    char buffer[1024];
    ssize_t got = 0;
    // The descriptor must be non-blocking, or the read would wait for more once the terminal is
    // drained. Each call consumes what it returns, so the next one gives only what was written
    // since.
    while ((got = read(master, buffer, sizeof(buffer))) > 0) {
        text.append(buffer, static_cast<size_t>(got));
    }
    return text;
}

TEST(ProgressBar, OnATerminalTheBarGrowsAndIsWipedAtTheEnd) {
    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    fcntl(master, F_SETFL, O_NONBLOCK);
    std::FILE* terminal = fdopen(slave, "w");
    ASSERT_NE(terminal, nullptr);
    {
        // With no delay the very first update may draw, so the test needs no waiting.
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
    // The bar has just gone out of scope, and its destructor sends a carriage return and the
    // escape sequence that erases to the end of the line.
    EXPECT_EQ(Received(master), "\r\033[K") << "wiped when done";
    std::fclose(terminal);
    close(master);
}

TEST(ProgressBar, NothingIsDrawnOffATerminalOrBeforeTheDelay) {
    std::FILE* file = std::tmpfile();
    {
        // The delay is zero, so only the file not being a terminal can keep the bar away.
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
        // Here the output is a terminal and the minute's delay alone holds the bar back. Its end
        // must not send the wipe sequence either, as nothing was drawn.
        ProgressBar bar(terminal, std::chrono::milliseconds(60000));
        bar.Update(1, 2);
    }
    EXPECT_EQ(Received(master), "") << "a quick run shows no bar";
    std::fclose(terminal);
    close(master);
}

}  // namespace

namespace {

// Runs `body` in a child whose terminal is a new pseudo-terminal, with a bar drawn at 50% on it;
// gives the child's wait status and what the terminal received.
template <typename Body>
int WithBarInChild(Body body, std::string* shown) {
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        return -1;
    }
    // The signal is meant to end the process, so it is raised in a child and the test program
    // lives on to look at the status.
    const pid_t child = fork();
    if (child == 0) {
        close(master);
        body(fdopen(slave, "w"));
        // _exit skips the exit handlers and the flushing of stdio buffers copied from the parent,
        // which would otherwise run or print twice.
        _exit(0);
    }
    close(slave);
    int status = 0;
    // The terminal is read only after the child ends, so a body must write little: a full terminal
    // buffer would block it and this wait with it.
    waitpid(child, &status, 0);
    fcntl(master, F_SETFL, O_NONBLOCK);
    *shown = Received(master);
    close(master);
    return status;
}

// Ctrl-C or SIGTERM while a bar is drawn: the bar is wiped, and the program ends of the signal.
class ProgressBarSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(ProgressBarSignalTest, WipesTheBarAndEndsAsTheSignalAsks) {
    const int signal = GetParam();
    std::string shown;
    const int status = WithBarInChild(
        [signal](std::FILE* terminal) {
            ProgressBar bar(terminal, std::chrono::milliseconds(0));
            bar.Update(1, 2);
            // The signal should end the child here. If it did not, the body would return and the
            // child would exit with status 0, which the check below rejects.
            raise(signal);
        },
        &shown);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
        << "ended otherwise, status " << status;
    // The text searched for is four characters long, so bar + 4 is the first byte after it, and
    // from there only the wipe may follow.
    const size_t bar = shown.find(" 50%");
    ASSERT_NE(bar, std::string::npos) << shown;
    EXPECT_EQ(shown.substr(bar + 4), "\r\033[K") << "the bar was not wiped last";
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgressBarSignalTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGINT ? "Interrupt" : "Terminate");
                         });

// Started ignoring SIGINT (a background job, nohup): a bar does not make it count again.
TEST(ProgressBar, ASignalIgnoredBeforeStaysIgnored) {
    std::string shown;
    const int status = WithBarInChild(
        [](std::FILE* terminal) {
            // Ignoring must be set before the bar is made, so that the bar meets the signal
            // already ignored.
            std::signal(SIGINT, SIG_IGN);
            {
                ProgressBar bar(terminal, std::chrono::milliseconds(0));
                bar.Update(1, 2);
                // Raised while the bar is up: were the signal to count again, the child would die
                // of it and WIFEXITED would be false.
                raise(SIGINT);
            }
            // std::signal returns the previous handler, so this call reveals what was in force
            // after the bar ended.
            _exit(std::signal(SIGINT, SIG_IGN) == SIG_IGN ? 0 : 1);
        },
        &shown);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_NE(shown.find(" 50%"), std::string::npos) << shown;
}

}  // namespace
