// The tovelix program: a full-screen viewer for raw YUV 4:2:0 sequences named on the command
// line.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/kernel/process.h"
#include "platform/kernel/resource.h"
#include "platform/user/window.h"
#include "resources/resource_table.h"
#include "startup/compare_command.h"
#include "startup/help_text.h"
#include "startup/options.h"
#include "startup/startup_flow.h"

int main(int argc, char** argv) {
    std::string error;
    if (!ParseProgramOptions(argc, argv, &programOptions, &error)) {
        std::fprintf(stderr, "tovelix: %s\n%s", error.c_str(), usageText);
        return 2;
    }
    if (programOptions.showHelp) {
        std::fputs(HelpText().c_str(), stdout);
        // A help that did not arrive (a full disk, a closed pipe) is no success.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (programOptions.showVersion) {
        std::printf("tovelix %s\n", TOVELIX_VERSION);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // The rest of start-up sees the program name and the paths only; the vector must outlive
    // the process's use of it, as argv does.
    static std::vector<char*> remaining;
    remaining.assign(1, argc > 0 ? argv[0] : nullptr);
    for (int i = programOptions.firstPath; i < argc; ++i) {
        remaining.push_back(argv[i]);
    }
    remaining.push_back(nullptr);
    // First: the command line, the module and the display connection all come from argv.
    SetProcessArguments(static_cast<int>(remaining.size()) - 1, remaining.data());
    // The comparison needs no display and no resources: only the paths, expanded as the
    // viewer expands them.
    if (programOptions.compare) {
        return RunCompareCommand(programOptions, stdout, stderr);
    }
    size_t resourceCount = 0;
    const platform::ProgramResource* resources = ProgramResources(&resourceCount);
    platform::RegisterProgramResources(resources, resourceCount);
    return RunStartup(GetModuleHandleA(nullptr), SW_SHOWDEFAULT);
}
