// SPDX-License-Identifier: Apache-2.0
// Test seam for the file calls. Never called by the viewer.
#pragma once

namespace platform::testing {

// ReadFile and SetFilePointer calls made since the process started, successful or not: a test
// takes the difference around the code it watches.
long FileReadCalls();
long FileSeekCalls();

// Handles from CreateFileA not yet closed: a test's leak check.
long OpenFileHandles();

}  // namespace platform::testing
