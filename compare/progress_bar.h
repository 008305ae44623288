// A progress bar on a terminal: shown only when the stream is a terminal and the work has
// already taken a second, so that quick runs and redirected output stay clean.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

class ProgressBar {
  public:
    explicit ProgressBar(std::FILE* stream);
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
    std::chrono::steady_clock::time_point start_;
};
