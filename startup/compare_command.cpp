// SPDX-License-Identifier: Apache-2.0
#include "startup/compare_command.h"

#include <string>

#include "compare/run_compare.h"
#include "startup/argument_vector.h"
#include "startup/help_text.h"

int RunCompareCommand(const ProgramOptions& options, std::FILE* out, std::FILE* err) {
    if (!BuildArgumentVector(!options.pathsAsTyped)) {
        std::fprintf(err, "tovelix: out of memory\n");
        return 2;
    }
    const int paths = argumentVector.count - 1;
    if (paths != 2) {
        // The paths as they came out of the expansion, since a pattern may have named more
        // files than meant; a pattern that named hundreds shows its first few.
        constexpr int shown = 8;
        std::string named;
        for (int i = 1; i < argumentVector.count && i <= shown; ++i) {
            named += std::string(i > 1 ? " '" : ": '") + argumentVector.entries[i] + "'";
        }
        if (paths > shown) {
            named += " and " + std::to_string(paths - shown) + " more";
        }
        // An option after the paths is taken for a path: say where options go.
        bool optionAmongPaths = false;
        for (int i = 1; i < argumentVector.count; ++i) {
            optionAmongPaths = optionAmongPaths || argumentVector.entries[i][0] == '-';
        }
        // A usage error, told as the others are: the reason, then where help is.
        std::fprintf(err, "tovelix: --compare needs two sequences, got %d%s%s\n%s", paths,
                     named.c_str(), optionAmongPaths ? " (options go before the paths)" : "",
                     tryHelpText);
        ReleaseArgumentVector();
        return 2;
    }
    CompareRequest request;
    request.format = options.formatRequest;
    request.ssim = options.ssim;
    request.summaryOnly = options.summaryOnly;
    request.output = options.compareFormat;
    request.plotPath = options.plotPath;
    request.threads = options.compareThreads;
    request.frameOffset = options.compareFrameOffset;
    request.pathA = argumentVector.entries[1];
    request.pathB = argumentVector.entries[2];
    ReleaseArgumentVector();
    return RunCompare(request, out, err);
}
