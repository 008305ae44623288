/*
 * Draws a one-line bar that overwrites itself by a carriage return, and wipes it on Clear or
 * destruction; the delay counts from construction, and a bar is redrawn only when its whole
 * percentage changes.
 */
#include "compare/progress_bar.h"

#include <unistd.h>

#include <string>

ProgressBar::ProgressBar(std::FILE* stream, std::chrono::milliseconds delay)
    : stream_(stream),
      terminal_(isatty(fileno(stream)) != 0),
      delay_(delay),
      start_(std::chrono::steady_clock::now()) {}

ProgressBar::~ProgressBar() {
    Clear();
}

void ProgressBar::Update(uint64_t done, uint64_t total) {
    if (!terminal_ || total == 0 || std::chrono::steady_clock::now() - start_ < delay_) {
        return;
    }
    // Rounds down, so 199 of 200 shows 99%. `done` is to stay within `total`, as the dots below
    // fill what is left of the width: 37% gives 14 marks and 26 dots.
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
}

void ProgressBar::Clear() {
    if (drawn_) {
        // Back to the start of the line, and the line wiped, so that what follows starts clean.
        std::fprintf(stream_, "\r\033[K");
        std::fflush(stream_);
        drawn_ = false;
    }
}
