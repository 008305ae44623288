// SPDX-License-Identifier: Apache-2.0
// A fresh directory for one test, removed with everything in it afterwards.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

// Gives a test a scratch directory and a temporary working directory, both undone by destructors.
// TempDirectory creates the directory and builds paths and files under it; CurrentDirectory
// switches the whole process to a given path and remembers where it was. When both are used,
// declare the TempDirectory first, so that the process has left the directory before it is
// removed.
class TempDirectory {
  public:
    TempDirectory() {
        std::string pattern = "/tmp/tovelix-kernel-XXXXXX";
        // mkdtemp replaces the X characters in place, so pattern holds the real name afterwards;
        // on failure path_ stays empty.
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~TempDirectory() {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path_, ignored);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // A file of `size` bytes, byte i holding `fill(i)`.
    template <typename Fill>
    std::string WriteFile(const std::string& name, size_t size, Fill fill) const {
        const std::string full = *this / name;
        std::ofstream out(full, std::ios::binary);
        for (size_t i = 0; i < size; ++i) {
            out.put(static_cast<char>(fill(i)));
        }
        return full;
    }
    std::string WriteFile(const std::string& name, size_t size = 0) const {
        return WriteFile(name, size, [](size_t) { return 0; });
    }

  private:
    std::string path_;
};

// Runs a test inside a directory and goes back afterwards.
class CurrentDirectory {
  public:
    explicit CurrentDirectory(const std::string& path)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    ~CurrentDirectory() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

  private:
    std::filesystem::path previous_;
};
