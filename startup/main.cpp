// SPDX-License-Identifier: Apache-2.0
// The tovelix program: a full-screen viewer for raw YUV 4:2:0 sequences named on the command
// line.
#include <cerrno>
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
#include "startup/standard_output.h"
#include "startup/startup_flow.h"

int main(int argc, char** argv) {
    std::string error;
    if (!ParseProgramOptions(argc, argv, &programOptions, &error)) {
        std::fprintf(stderr, "tovelix: %s\n%s", error.c_str(), tryHelpText);
        return 2;
    }
    if (programOptions.showHelp) {
        // A help that did not arrive (a full disk, a closed pipe) is no success.
        const bool written = std::fputs(HelpText().c_str(), stdout) >= 0;
        return CloseStandardOutput(stderr, true, written ? 0 : errno) ? 0 : 1;
    }
    if (programOptions.showVersion) {
        const bool written = std::printf("tovelix %s\n%s", TOVELIX_VERSION, licenceText) >= 0;
        return CloseStandardOutput(stderr, true, written ? 0 : errno) ? 0 : 1;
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
        const int status = RunCompareCommand(programOptions, stdout, stderr);
        // A comparison that failed has said why, a failed write of its figures included.
        return CloseStandardOutput(stderr, status != 2) ? status : 2;
    }
    size_t resourceCount = 0;
    const platform::ProgramResource* resources = ProgramResources(&resourceCount);
    platform::RegisterProgramResources(resources, resourceCount);
    const int status = RunStartup(GetModuleHandleA(nullptr), SW_SHOWDEFAULT);
    // The paths of saved pictures go to standard output while the viewer runs.
    return CloseStandardOutput(stderr) ? status : 1;
}
