// SPDX-License-Identifier: Apache-2.0
// A registry of its own for each test: XDG_CONFIG_HOME points at a fresh temporary folder for
// the test's duration, so tests see no file of another and can read and plant user.reg.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "platform/registry/registry.h"
#include "platform/testing/registry_seam.h"

// Swaps the environment before a test and puts it back after, with path, file and value helpers in
// between. SetUp has to run first, since the helpers take the file's place from the registry's own
// seam, which follows the environment. PlantFile and FileText go straight to the file, while
// WriteValue and ReadValue go through registry handles that they open and close themselves. A test
// can therefore write on one side and check on the other.
class RegistryFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* previous = std::getenv("XDG_CONFIG_HOME");
        // Keeps an unset variable apart from an empty one, so that TearDown unsets it in the first
        // case and restores "" in the second.
        hadPrevious_ = previous != nullptr;
        previous_ = previous != nullptr ? previous : "";
        std::string folder =
            (std::filesystem::temp_directory_path() / "tovelix-registry-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, so it needs the string's own
        // writable buffer.
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        configHome_ = folder;
        setenv("XDG_CONFIG_HOME", configHome_.c_str(), 1);
    }
    void TearDown() override {
        if (hadPrevious_) {
            setenv("XDG_CONFIG_HOME", previous_.c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
        std::error_code ignored;
        std::filesystem::remove_all(configHome_, ignored);
    }

    const std::string& ConfigHome() const { return configHome_; }
    static std::string FilePath() { return platform::testing::RegistryFilePath(); }

    static void PlantFile(const std::string& text) {
        std::filesystem::create_directories(platform::testing::RegistryDirectory());
        std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
        out << text;
        ASSERT_TRUE(out.good());
    }
    static std::string FileText() {
        std::ifstream in(FilePath(), std::ios::binary);
        std::ostringstream text;
        // An empty or missing file inserts nothing, and both give "".
        text << in.rdbuf();
        return text.str();
    }

    // The bytes of a value as a fresh handle reads them from the file.
    static ::testing::AssertionResult ReadValue(const char* keyPath, const char* name, DWORD* type,
                                                std::string* data) {
        HKEY key = nullptr;
        LONG status = RegOpenKeyA(HKEY_CURRENT_USER, keyPath, &key);
        if (status != ERROR_SUCCESS) {
            return ::testing::AssertionFailure() << "RegOpenKeyA gave " << status;
        }
        DWORD size = 0;
        // The first query has no buffer and yields just the size; the second fills a string of
        // that size.
        status = RegQueryValueExA(key, name, nullptr, type, nullptr, &size);
        if (status == ERROR_SUCCESS) {
            data->assign(size, '\0');
            status = RegQueryValueExA(key, name, nullptr, type,
                                      reinterpret_cast<BYTE*>(data->data()), &size);
        }
        RegCloseKey(key);
        if (status != ERROR_SUCCESS) {
            return ::testing::AssertionFailure() << "RegQueryValueExA gave " << status;
        }
        return ::testing::AssertionSuccess();
    }

    static LONG WriteValue(const char* keyPath, const char* name, DWORD type,
                           const std::string& data) {
        HKEY key = nullptr;
        LONG status = RegCreateKeyA(HKEY_CURRENT_USER, keyPath, &key);
        if (status != ERROR_SUCCESS) {
            return status;
        }
        status = RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                                static_cast<DWORD>(data.size()));
        // Values set on a handle reach the file at the close, so its status counts as well; an
        // earlier failure of the set takes precedence.
        const LONG closed = RegCloseKey(key);
        return status != ERROR_SUCCESS ? status : closed;
    }

  private:
    std::string configHome_;
    std::string previous_;
    bool hadPrevious_ = false;
};
