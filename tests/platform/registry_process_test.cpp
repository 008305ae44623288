// SPDX-License-Identifier: Apache-2.0
// The registry file shared between processes: what one writes another reads, writers that
// run at once keep each other's values, and a writer killed at any moment leaves a whole file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/registry/registry_file_internal.h"
#include "platform/registry/registry_storage_internal.h"
#include "tests/platform/registry_fixture.h"

namespace {

// Forks real child processes that use the same registry file as the test, and judges them by exit
// status and by what they leave on disk. Spawn starts a child and ExitCode reaps it, turning death
// by a signal into a number of its own. For the kill test, SaveGenerationsForever stamps all its
// values with one counter, so the parent can parse the file after each kill and tell a mixed save
// from a complete one.
constexpr const char* kKey = "Software\\Marendt\\Tovelix";
constexpr int kSavedValues = 16;

class RegistryProcessTest : public RegistryFixture {
  protected:
    // Runs `body` in a forked child and gives its exit status; the child never returns.
    template <typename Body>
    static pid_t Spawn(Body body) {
        // The child inherits the environment, and with it the test's own configuration folder.
        const pid_t child = fork();
        if (child == 0) {
            // _exit skips the exit handlers and stdio buffers copied from the parent, so the test
            // program's cleanup and output do not happen twice.
            _exit(body());
        }
        return child;
    }
    static int ExitCode(pid_t child) {
        int status = 0;
        if (waitpid(child, &status, 0) != child) {
            return -1;
        }
        // A signal maps above 128 as in a shell: SIGKILL is 9, so a killed child gives 137 and
        // cannot be mistaken for a body that returned 0, 1 or 2.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
};

TEST_F(RegistryProcessTest, ValueWrittenByOneProcessIsReadByAnother) {
    const pid_t child = Spawn([] {
        return WriteValue(kKey, "FromChild", REG_SZ, std::string("C:\\seq.cif") + '\0') ==
                       ERROR_SUCCESS
                   ? 0
                   : 1;
    });
    ASSERT_GT(child, 0);
    ASSERT_EQ(ExitCode(child), 0);
    DWORD type = 0;
    std::string data;
    ASSERT_TRUE(ReadValue(kKey, "FromChild", &type, &data));
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(data, std::string("C:\\seq.cif") + '\0');
}

TEST_F(RegistryProcessTest, WritersRunningAtOnceKeepEveryValue) {
    constexpr int kWriters = 8;
    constexpr int kRounds = 15;
    // The pipe is a starting gate. Nothing is written to it: a read returns 0 once the last write
    // end is closed.
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (int writer = 0; writer < kWriters; ++writer) {
        children.push_back(Spawn([&, writer] {
            // Each child holds a copy of the write end, and its own read would wait for ever if
            // that copy stayed open.
            close(start[1]);
            char go;
            if (read(start[0], &go, 1) != 0) {
                return 2;
            }
            for (int round = 0; round < kRounds; ++round) {
                // Names differ for each writer and round, such as W3_7, so 8 writers of 15 rounds
                // leave 120 values and a lost update shows up as a missing name.
                const std::string name = "W" + std::to_string(writer) + "_" + std::to_string(round);
                if (WriteValue(kKey, name.c_str(), REG_SZ, name + '\0') != ERROR_SUCCESS) {
                    return 1;
                }
            }
            return 0;
        }));
    }
    close(start[0]);
    close(start[1]);  // all writers start together
    for (const pid_t child : children) {
        EXPECT_EQ(ExitCode(child), 0);
    }
    for (int writer = 0; writer < kWriters; ++writer) {
        for (int round = 0; round < kRounds; ++round) {
            const std::string name = "W" + std::to_string(writer) + "_" + std::to_string(round);
            DWORD type = 0;
            std::string data;
            ASSERT_TRUE(ReadValue(kKey, name.c_str(), &type, &data)) << name;
            EXPECT_EQ(data, name + '\0');
        }
    }
}

// For generation 7 this is 12 characters, 4000 dots and a NUL, 4013 bytes; the 16 values of one
// save come to about 64 KB.
std::string GenerationText(DWORD generation) {
    // Large enough that a save takes a while, so kills land inside it.
    return "generation " + std::to_string(generation) + std::string(4000, '.') + '\0';
}

// Saves generation after generation of kSavedValues values in one handle each, forever.
int SaveGenerationsForever() {
    for (DWORD generation = 1;; ++generation) {
        HKEY key = nullptr;
        if (RegCreateKeyA(HKEY_CURRENT_USER, kKey, &key) != ERROR_SUCCESS) {
            return 1;
        }
        // Stays 0 when no generation has been saved yet, so the first one is 1. Otherwise the
        // count goes on from the file, which lets a new child continue where a killed one stopped.
        DWORD stored = 0;
        DWORD size = sizeof stored;
        RegQueryValueExA(key, "Generation", nullptr, nullptr, reinterpret_cast<BYTE*>(&stored),
                         &size);
        generation = stored + 1;
        const std::string text = GenerationText(generation);
        for (int i = 0; i < kSavedValues; ++i) {
            const std::string name = "Value" + std::to_string(i);
            RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                           static_cast<DWORD>(text.size()));
        }
        RegSetValueExA(key, "Generation", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&generation),
                       sizeof generation);
        // The close saves all the values set above together. If it fails, the child exits with 1,
        // which the parent tells from a kill.
        if (RegCloseKey(key) != ERROR_SUCCESS) {
            return 1;
        }
    }
}

// CI makes a modest number of kills; TOVELIX_REGISTRY_KILLS asks for a longer run.
int KillsToMake() {
    const char* asked = std::getenv("TOVELIX_REGISTRY_KILLS");
    const int kills = asked != nullptr ? std::atoi(asked) : 0;
    // Unset, zero, negative or non-numeric text falls back to 60, since atoi gives 0 for "abc".
    return kills > 0 ? kills : 60;
}

TEST_F(RegistryProcessTest, WriterKilledWhileSavingLeavesOldOrNewValuesWhole) {
    const int kKills = KillsToMake();
    // The fixed seed repeats the same delays, from 0.5 to 15 ms, though where a kill lands still
    // depends on the machine.
    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> delayMicroseconds(500, 15000);
    DWORD lastGeneration = 0;
    int killedWithNewFileOpen = 0;
    int filesChecked = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t child = Spawn(SaveGenerationsForever);
        ASSERT_GT(child, 0);
        usleep(static_cast<useconds_t>(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        // Waiting here also makes sure that the writer is gone before its file is examined.
        ASSERT_EQ(ExitCode(child), 128 + SIGKILL) << "the writer stopped by itself";
        // Counted but not required, as timing decides it. The leftover is not removed, so the next
        // writer has to cope with it.
        if (std::filesystem::exists(platform::registry::RegistryDirectory() + "/user.reg.new")) {
            ++killedWithNewFileOpen;
        }
        if (!std::filesystem::exists(FilePath())) {
            continue;  // killed before its first save
        }
        ++filesChecked;
        const auto parsed = platform::registry::ParseRegistryFile(FileText());
        ASSERT_TRUE(parsed.Whole()) << "after kill " << kill;
        const auto key = parsed.keys.find(std::string("HKEY_CURRENT_USER\\") + kKey);
        ASSERT_NE(key, parsed.keys.end());
        const auto generationValue = key->second.find("Generation");
        if (generationValue == key->second.end()) {
            continue;  // only the key is there yet
        }
        ASSERT_EQ(generationValue->second.data.size(), 4u);
        DWORD generation = 0;
        std::memcpy(&generation, generationValue->second.data.data(), 4);
        // Equal is allowed: a child killed before finishing a save leaves the previous generation
        // in place.
        EXPECT_GE(generation, lastGeneration) << "a save went back in time";
        lastGeneration = generation;
        // With Generation at 7, Value0 to Value15 must all hold the text for 7; a single text for
        // 6 would mean that two saves were mixed.
        for (int i = 0; i < kSavedValues; ++i) {
            const auto value = key->second.find("Value" + std::to_string(i));
            ASSERT_NE(value, key->second.end());
            ASSERT_EQ(value->second.data, GenerationText(generation))
                << "value " << i << " after kill " << kill << " is of another generation";
        }
    }
    // Without this the test would pass even if each kill came before the first save.
    EXPECT_GT(lastGeneration, 0u) << "the writer never got a save done";
    RecordProperty("KilledWhileWritingNewFile", killedWithNewFileOpen);
    RecordProperty("Generations", static_cast<int>(lastGeneration));
    RecordProperty("FilesChecked", filesChecked);
    std::printf("kills: %d, %d inside a save; files checked: %d; generations saved: %u\n", kKills,
                killedWithNewFileOpen, filesChecked, lastGeneration);
}

}  // namespace
