// SPDX-License-Identifier: Apache-2.0
// Starting a thread without letting a refusal end the process. std::thread reports a system
// that will not start one more (out of threads, memory or the process's limit) by throwing
// std::system_error; each place that splits work has a plain way to do without the thread, and
// takes it when StartThread says no.
#pragma once

#include <functional>
#include <thread>

// Starts `work` on a new thread, moved into *thread (which must hold none). False, with
// *thread left as it was and `work` not run, when no thread could be started.
bool StartThread(std::thread* thread, std::function<void()> work);

// For tests: after letting `after` calls through, the next `count` calls of StartThread fail as
// a refusal of the system does. FailThreadStarts(0) ends it.
void FailThreadStarts(unsigned count, unsigned after = 0);
