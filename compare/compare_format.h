// SPDX-License-Identifier: Apache-2.0
// The one format two sequences are compared in, decided as the viewer decides it: sequence A's
// options, extension and then name (ResolveSequenceFormat), and B read in A's format. Where the
// viewer would ask, this fails instead; where it would show A alone, this refuses the pair.
#pragma once

#include <string>

#include "sequence/format_rules.h"

struct CompareFormatChoice {
    SequenceFormat format;
    std::string source;  // where the size came from, for the summary: "the name of a.yuv"
    // The same for scripts: a fixed word ("options", "extension", "name", "header") and the path
    // whose extension, name or y4m header gave it (empty for the options).
    const char* sourceWord = "";
    std::string sourcePath;
};

// Fails, with a one-line reason, when the options and A's extension and name do not give the
// size, when either name gives a size or a sample format outside what can be read, when B's own
// extension or name says another size than A's (SecondSequenceSizeConflict) unless the options
// give it, or when both names say sample formats that differ and --pix-fmt does not settle them.
// A y4m file's header (`headerA`, `headerB`; null for a raw file) decides as in the viewer: A's
// gives the format (ResolveY4mFormat, an option that disagrees refused), and B's must say the
// same format as A's.
bool ChooseCompareFormat(const FormatRequest& request, const std::string& pathA,
                         const std::string& pathB, CompareFormatChoice* choice, std::string* error,
                         const Y4mHeader* headerA = nullptr, const Y4mHeader* headerB = nullptr);
