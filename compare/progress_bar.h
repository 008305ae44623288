// SPDX-License-Identifier: Apache-2.0
// A progress bar on a terminal: shown only when the stream is a terminal and the work has
// already taken a second, so that quick runs and redirected output stay clean. While one is
// alive, Ctrl-C (SIGINT) and SIGTERM wipe a bar that was drawn before the program ends as the
// signal asks, so that the shell's prompt does not come up behind half a bar. A signal the
// program was started ignoring stays ignored.
#pragma once

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <cstdio>

// Takes `signal` over for `handler`, keeping the action before in `previous`, unless the
// program was started ignoring it (nohup, a background job).
void CatchUnlessIgnored(int signal, void (*handler)(int), struct sigaction* previous);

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
    struct sigaction previousInterrupt_ {};
    struct sigaction previousTerminate_ {};
};
