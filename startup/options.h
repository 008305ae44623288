// SPDX-License-Identifier: Apache-2.0
// The options that may stand before the sequence paths on the command line. They are taken off
// argv before anything else looks at it, so the viewer's own command line (the paths, quoted
// and expanded as always) never sees them.
#pragma once

#include <string>

#include "compare/compare_request.h"
#include "sequence/format_rules.h"

// The most threads --threads may ask for.
constexpr unsigned kMaximumCompareThreads = 1024;

struct ProgramOptions {
    bool showHelp = false;     // -h, --help
    bool showVersion = false;  // --version
    // -s WxH / --size WxH and --pix-fmt FMT / -pix_fmt FMT, spelt as ffmpeg's rawvideo
    // options; they decide the format of both sequences ahead of their names. --matrix M and
    // --range R (the viewer's alone) choose the colour equations ahead of the format's.
    FormatRequest formatRequest;
    // The headless comparison: --compare, with --ssim, --format text|csv|json, --summary,
    // --plot FILE and --threads N, which mean nothing without it.
    bool compare = false;
    bool ssim = false;
    bool summaryOnly = false;
    CompareFormat compareFormat = CompareFormatText;
    std::string plotPath;
    unsigned compareThreads = 0;  // 0: one per processor the process may use
    int compareFrameOffset = 0;   // --offset N: B shifted N frames against A
    // Index in argv of the first argument that is not an option: the first path.
    int firstPath = 1;
    // The options ended with "--": the paths are taken as typed, none expanded as a pattern.
    bool pathsAsTyped = false;
};

// Reads the options from argv[1] on. Options end at the first argument that does not start
// with '-' (a lone "-" is a path too) or after "--". A long option takes its value as the next
// argument or after '=' ("--size=352x288"). Fails, with a one-line reason in `error` and
// `options` unusable, on an unknown option, a missing or malformed value (the reason names the
// option and the values it takes), a compare option without --compare, or --matrix or --range
// with it.
bool ParseProgramOptions(int argc, char** argv, ProgramOptions* options, std::string* error);

// What main read from the command line, for the start-up steps that follow.
extern ProgramOptions programOptions;
