// The tovelix program: a full-screen viewer for raw CIF and QCIF sequences named on the command
// line.
#include "platform/kernel/process.h"
#include "platform/user/window.h"
#include "startup/startup_flow.h"

int main(int argc, char** argv) {
    // First: the command line, the module and the display connection all come from argv.
    SetProcessArguments(argc, argv);
    return RunStartup(GetModuleHandleA(nullptr), SW_SHOWDEFAULT);
}
