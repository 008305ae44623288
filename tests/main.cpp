// SPDX-License-Identifier: Apache-2.0
// Runs the unit tests headless, with a registry of their own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/kernel/process.h"
#include "platform/kernel/resource.h"
#include "resources/resource_table.h"

int main(int argc, char** argv) {
    // Nothing a test does may touch the settings of the person running it.
    std::string configHome = "/tmp/tovelix-tests-XXXXXX";
    if (mkdtemp(configHome.data()) != nullptr) {
        setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    }
    // Offscreen always, but keep a configuration (screen size) a test run was given.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform == nullptr || std::string(platform).rfind("offscreen", 0) != 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    SetProcessArguments(argc, argv);
    // The program's own resources, as its entry point registers them.
    size_t resourceCount = 0;
    const platform::ProgramResource* resources = ProgramResources(&resourceCount);
    platform::RegisterProgramResources(resources, resourceCount);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(configHome, ignored);
    return result;
}
