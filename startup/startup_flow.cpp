// SPDX-License-Identifier: Apache-2.0
#include "startup/startup_flow.h"

#include <cstdio>
#include <string>

#include "platform/kernel/process.h"
#include "platform/user/message_box.h"
#include "platform/user/window.h"
#include "player/player_state.h"
#include "player/start_player.h"
#include "settings/settings_store.h"
#include "startup/argument_vector.h"
#include "startup/chooser.h"
#include "startup/options.h"

int RunMessageLoop() {
    MSG message{};
    BOOL result;
    // GetMessageA answers -1 when it cannot wait any more; going on would spin for ever on the
    // last message, so the loop ends there too, with a code that says it did not end normally.
    while ((result = GetMessageA(&message, nullptr, 0, 0)) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return result == 0 ? static_cast<int>(message.wParam) : 1;
}

namespace {

// Appends what the chooser handed back. A vector left empty by a build that ran out of memory
// first gets a program entry, so that the paths land where the player looks for them.
BOOL AppendChosenPaths(const ChosenPaths& chosen) {
    if (chosen.count > 0 && argumentVector.count == 0) {
        const char* program = ProcessArgumentCount() > 0 ? ProcessArguments()[0] : "tovelix";
        if (!AppendArgumentCopy(program)) {
            return FALSE;
        }
    }
    for (int i = 0; i < chosen.count; ++i) {
        if (!AppendArgumentCopy(chosen.paths[i])) {
            return FALSE;
        }
    }
    return TRUE;
}

// The player did not start: 0 when the user chose so, else 1, with the reason on standard
// error as one line, since the box that showed it may not be seen by whoever started us.
int EndFailedStart() {
    if (startFailure.cancelled) {
        return 0;
    }
    if (!startFailure.reason.empty()) {
        // The box's lines joined by one space each.
        const std::string& text = startFailure.reason;
        std::string line;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                continue;
            }
            line += text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
        }
        std::fprintf(stderr, "tovelix: %s\n", line.c_str());
    }
    return 1;
}

void LoadStoredIntensity() {
    HKEY key = nullptr;
    if (OpenSettingsKey(&key) == ERROR_SUCCESS) {
        LoadIntensity(key, &player.intensityShift);
        RegCloseKey(key);
    }
}

void StoreIntensity() {
    HKEY key = nullptr;
    if (OpenSettingsKey(&key) == ERROR_SUCCESS) {
        SaveIntensity(key, player.intensityShift);
        RegCloseKey(key);
    }
}

}  // namespace

int RunStartup(HINSTANCE instance, int showCommand) {
    player.intensityShift = 0;
    player.infoLineOn = TRUE;
    int32_t exitCode = 0;
    int32_t dialogResult = IDOK;

    // Out of memory leaves a consistent vector, perhaps short of some expansions: the player
    // shows whatever it names.
    BuildArgumentVector(!programOptions.pathsAsTyped);

    // No sequence on the command line: the user picks them. An empty vector (no program
    // entry, memory ran out) counts as naming no sequence.
    if (argumentVector.count < 2) {
        ChosenPaths chosen;
        RunChooserStep(&exitCode, &dialogResult, &chosen);
        if (dialogResult == IDOK && !AppendChosenPaths(chosen)) {
            // Half the choice would show the wrong pair; nothing is shown instead.
            return 1;
        }
    }

    // On every path through start-up, also when the player will not start.
    LoadStoredIntensity();

    if (argumentVector.count <= 1 || dialogResult != IDOK) {
        return exitCode;
    }
    player.formatRequest = programOptions.formatRequest;
    if (StartPlayer(instance, showCommand, argumentVector.count, argumentVector.entries) == 0) {
        return EndFailedStart();
    }
    exitCode = RunMessageLoop();

    // Only after a player that started has ended through its window.
    StoreIntensity();

    return exitCode;
}
