// SPDX-License-Identifier: Apache-2.0
#include "platform/kernel/process.h"

namespace {
char emptyName[] = "";
char* emptyArgv[] = {emptyName, nullptr};
int argumentCount = 0;
char** arguments = emptyArgv;

}  // namespace

// Any distinct non-null value serves: the handle is only ever passed back to the layer.
struct HINSTANCE__ {
    int unused;
};

namespace {
HINSTANCE__ programModule{};
}  // namespace

void SetProcessArguments(int argc, char** argv) {
    if (argc <= 0 || argv == nullptr) {
        argumentCount = 0;
        arguments = emptyArgv;
        return;
    }
    argumentCount = argc;
    arguments = argv;
}

int ProcessArgumentCount() {
    return argumentCount;
}

char** ProcessArguments() {
    return arguments;
}

HMODULE GetModuleHandleA(LPCSTR moduleName) {
    return moduleName == nullptr ? &programModule : nullptr;
}
