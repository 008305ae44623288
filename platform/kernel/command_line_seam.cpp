// SPDX-License-Identifier: Apache-2.0
// The command line seam and the line it sets.
#include "platform/testing/command_line_seam.h"

#include <optional>

#include "platform/kernel/kernel_seam_internal.h"

namespace {
std::optional<std::string> overrideLine;
}  // namespace

namespace platform {

std::string* CommandLineOverride() {
    return overrideLine ? &*overrideLine : nullptr;
}

}  // namespace platform

namespace platform::testing {

void SetCommandLine(const char* line) {
    overrideLine = line;
}

void ResetCommandLine() {
    overrideLine.reset();
}

}  // namespace platform::testing
