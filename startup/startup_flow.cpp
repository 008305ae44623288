#include "startup/startup_flow.h"

#include <cstdio>

#include "platform/user/message_box.h"
#include "platform/user/window.h"
#include "render/start_player.h"
#include "sequence/player_state.h"
#include "startup/argument_vector.h"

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

int RunStartup(HINSTANCE instance, int showCommand) {
    player.intensityShift = 0;
    player.infoLineOn = TRUE;
    int exitCode = 0;
    int dialogResult = IDOK;

    // Out of memory leaves a consistent vector, perhaps short of some expansions: the player
    // shows whatever it names.
    BuildArgumentVector();

    // Chooser step: when the command line names no sequence, the user picks them here, and the
    // chosen paths are appended to argumentVector. Until the chooser exists, the usage is named.
    // An empty vector (no program entry, memory ran out) counts as naming no sequence.
    if (argumentVector.count < 2) {
        std::fprintf(stderr, "usage: tovelix SEQUENCE1 [SEQUENCE2]\n");
    }

    // Intensity load: intensityShift takes the stored value, 0 when none can be read. It runs
    // on every path through start-up, also when the player will not start.

    if (argumentVector.count <= 1 || dialogResult != IDOK) {
        return exitCode;
    }
    if (StartPlayer(instance, showCommand, argumentVector.count, argumentVector.entries) == 0) {
        return 0;
    }
    exitCode = RunMessageLoop();

    // Intensity store: the current intensityShift is written back, only after a player that
    // started has ended.

    return exitCode;
}
