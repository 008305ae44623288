// SPDX-License-Identifier: Apache-2.0
#include "compare/progress_bar.h"

#include <unistd.h>

#include <csignal>
#include <string>

namespace {

// The descriptor of the terminal a bar is drawn on, -1 while none is: all the handler may read.
volatile std::sig_atomic_t drawnOn = -1;

void WipeAndEnd(int signal) {
    const int fd = drawnOn;
    if (fd >= 0) {
        static const char wipe[] = "\r\033[K";
        (void)!write(fd, wipe, sizeof wipe - 1);
    }
    // Ends as the signal asks, so that the shell sees an interrupted run (130 for Ctrl-C).
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    raise(signal);
}

}  // namespace

void CatchUnlessIgnored(int signal, void (*handler)(int), struct sigaction* previous) {
    struct sigaction caught {};
    caught.sa_handler = handler;
    sigemptyset(&caught.sa_mask);
    sigaction(signal, nullptr, previous);
    if (previous->sa_handler != SIG_IGN) {
        sigaction(signal, &caught, nullptr);
    }
}

ProgressBar::ProgressBar(std::FILE* stream, std::chrono::milliseconds delay)
    : stream_(stream),
      terminal_(isatty(fileno(stream)) != 0),
      delay_(delay),
      start_(std::chrono::steady_clock::now()) {
    if (terminal_) {
        CatchUnlessIgnored(SIGINT, WipeAndEnd, &previousInterrupt_);
        CatchUnlessIgnored(SIGTERM, WipeAndEnd, &previousTerminate_);
    }
}

ProgressBar::~ProgressBar() {
    Clear();
    if (terminal_) {
        sigaction(SIGINT, &previousInterrupt_, nullptr);
        sigaction(SIGTERM, &previousTerminate_, nullptr);
    }
}

void ProgressBar::Update(uint64_t done, uint64_t total) {
    if (!terminal_ || total == 0 || std::chrono::steady_clock::now() - start_ < delay_) {
        return;
    }
    const int percent = static_cast<int>(done * 100 / total);
    if (percent == lastPercent_) {
        return;
    }
    lastPercent_ = percent;
    constexpr int width = 40;
    const int filled = percent * width / 100;
    const std::string bar = std::string(filled, '#') + std::string(width - filled, '.');
    std::fprintf(stream_, "\r[%s] %3d%%", bar.c_str(), percent);
    std::fflush(stream_);
    drawn_ = true;
    drawnOn = fileno(stream_);
}

void ProgressBar::Clear() {
    if (drawn_) {
        // Back to the start of the line, and the line wiped, so that what follows starts clean.
        drawnOn = -1;
        std::fprintf(stream_, "\r\033[K");
        std::fflush(stream_);
        drawn_ = false;
    }
}
