// SPDX-License-Identifier: Apache-2.0
#include "platform/kernel/command_line.h"

#include <cstring>

#include "platform/kernel/kernel_seam_internal.h"
#include "platform/kernel/process.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

void AppendProgramName(std::string& line, const char* name) {
    const bool hasBlank = std::strpbrk(name, " \t") != nullptr;
    const bool hasQuote = std::strchr(name, '"') != nullptr;
    if (!hasQuote && !hasBlank) {
        line += name;
        return;
    }
    if (hasQuote && !hasBlank && name[0] != '"') {
        // Unquoted, the name runs to the first blank: an inner quote is an ordinary byte.
        line += name;
        return;
    }
    line += '"';
    for (const char* p = name; *p != 0; ++p) {
        if (*p != '"') {
            line += *p;
        }
    }
    line += '"';
}

// A run of backslashes stays literal unless a quote follows it; before a quote each one is
// doubled, and a literal quote takes one more backslash.
void AppendArgument(std::string& line, const char* argument) {
    if (*argument == 0) {
        line += "\"\"";
        return;
    }
    bool quoted = false;
    size_t backslashes = 0;
    for (const char* p = argument; *p != 0; ++p) {
        if (*p == '\\') {
            ++backslashes;
            continue;
        }
        if (IsBlank(*p) && !quoted) {
            line.append(backslashes * 2, '\\');
            line += '"';
            quoted = true;
        } else if (*p == '"') {
            line.append(backslashes * 2 + 1, '\\');
        } else {
            line.append(backslashes, '\\');
        }
        backslashes = 0;
        line += *p;
    }
    if (quoted) {
        line.append(backslashes * 2, '\\');
        line += '"';
    } else {
        line.append(backslashes, '\\');
    }
}

std::string commandLine;
char** builtFrom = nullptr;
int builtCount = -1;

}  // namespace

namespace platform {

std::string BuildCommandLine(int argc, char* const* argv) {
    std::string line;
    if (argc <= 0 || argv == nullptr || argv[0] == nullptr) {
        return line;
    }
    AppendProgramName(line, argv[0]);
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        // An empty unquoted program name still ends at this blank, which it consumes.
        line += ' ';
        AppendArgument(line, argv[i]);
    }
    return line;
}

}  // namespace platform

LPSTR GetCommandLineA() {
    if (std::string* line = platform::CommandLineOverride()) {
        return line->data();
    }
    if (ProcessArguments() != builtFrom || ProcessArgumentCount() != builtCount) {
        builtFrom = ProcessArguments();
        builtCount = ProcessArgumentCount();
        commandLine = platform::BuildCommandLine(builtCount, builtFrom);
    }
    return commandLine.data();
}
