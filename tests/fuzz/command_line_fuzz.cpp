// SPDX-License-Identifier: Apache-2.0
// libFuzzer target for the command-line splitter. Each input is used twice:
// - as a typed command line: both passes must agree, the fill pass must stay inside blocks of
//   exactly the counted sizes, and a line without quotes must split at its blanks alone;
// - as an argv (the input cut at its zero bytes): the line GetCommandLineA would rebuild from
//   it must split back into the same arguments, each marked as quoted exactly when rebuilding
//   had to open a quote at its first byte.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/command_line.h"
#include "startup/split_command_line.h"
#include "tests/fuzz/split_exactly.h"

namespace {

void Fail(const char* what, const std::string& line) {
    fuzz::Fail("command_line_fuzz", what, line);
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::vector<fuzz::SplitEntry> SplitExactly(const std::string& line) {
    return fuzz::SplitExactly("command_line_fuzz", line);
}

std::vector<std::string> Texts(const std::vector<fuzz::SplitEntry>& split) {
    std::vector<std::string> texts;
    for (const fuzz::SplitEntry& entry : split) {
        texts.push_back(entry.text);
    }
    return texts;
}

void CheckTypedLine(const std::string& line) {
    const std::vector<fuzz::SplitEntry> split = SplitExactly(line);
    for (size_t i = 1; i < split.size(); ++i) {
        if (split[i].marker == 0 || IsBlank(split[i].marker)) {
            Fail("an argument's marker is a blank or the end of the text", line);
        }
    }
    if (line.find('"') != std::string::npos) {
        return;
    }
    // Without quotes every backslash is literal: the arguments are the runs between blanks.
    std::vector<std::string> words;
    size_t at = 0;
    while (at < line.size() && !IsBlank(line[at])) {
        ++at;
    }
    words.push_back(line.substr(0, at));
    if (at < line.size()) {
        ++at;
    }
    for (;;) {
        while (at < line.size() && IsBlank(line[at])) {
            ++at;
        }
        if (at == line.size()) {
            break;
        }
        const size_t start = at;
        while (at < line.size() && !IsBlank(line[at])) {
            ++at;
        }
        words.push_back(line.substr(start, at - start));
    }
    if (Texts(split) != words) {
        Fail("a line without quotes is not split at its blanks", line);
    }
}

// What the rebuilt line gives back for the program name: the name as it is, except that a name
// which would have to be quoted and holds a quote loses its quotes (nothing can escape them).
std::string ExpectedProgramName(const std::string& name) {
    const bool blank = name.find_first_of(" \t") != std::string::npos;
    if (name.find('"') == std::string::npos || (!blank && name[0] != '"')) {
        return name;
    }
    std::string kept;
    for (char c : name) {
        if (c != '"') {
            kept += c;
        }
    }
    return kept;
}

void CheckRoundTrip(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const std::string line =
        platform::BuildCommandLine(static_cast<int>(arguments.size()), argv.data());
    const std::vector<fuzz::SplitEntry> split = SplitExactly(line);
    if (split.size() != arguments.size()) {
        Fail("the rebuilt line splits into another number of arguments", line);
    }
    if (split[0].text != ExpectedProgramName(arguments[0])) {
        Fail("the program name does not come back", line);
    }
    for (size_t i = 1; i < arguments.size(); ++i) {
        if (split[i].text != arguments[i]) {
            Fail("an argument does not come back unchanged", line);
        }
        const bool quoted = arguments[i].empty() || IsBlank(arguments[i][0]);
        if ((split[i].marker == '"') != quoted) {
            Fail("an argument's quote marker is wrong", line);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    CheckTypedLine(input.substr(0, input.find('\0')));

    std::vector<std::string> arguments;
    size_t start = 0;
    for (;;) {
        const size_t end = input.find('\0', start);
        arguments.push_back(input.substr(start, end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    CheckRoundTrip(arguments);
    return 0;
}
