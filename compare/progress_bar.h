// A progress bar on a terminal: shown only when the stream is a terminal and the work has
// already taken a second, so that quick runs and redirected output stay clean.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

class ProgressBar {
  public:
    // `delay`: how long the work must have run before the bar shows (a second for the program;
    // tests show it at once).
    explicit ProgressBar(std::FILE* stream,
                         std::chrono::milliseconds delay = std::chrono::milliseconds(1000));
    ~ProgressBar();  // clears the bar when one was drawn
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void Update(uint64_t done, uint64_t total);
    void Clear();

  private:
    std::FILE* stream_;
    bool terminal_;
    bool drawn_ = false;
    int lastPercent_ = -1;
    std::chrono::milliseconds delay_;
    std::chrono::steady_clock::time_point start_;
};
