// The one format two sequences are compared in, decided by the same rules as the viewer's: the
// options, then each file's extension and name. Where the viewer would ask, this fails instead.
#pragma once

#include <string>

#include "sequence/format_rules.h"

struct CompareFormatChoice {
    SequenceFormat format;
    std::string source;  // where the size came from, for the summary: "the name of a.yuv"
};

// Fails, with a one-line reason, when neither the options nor either name give the size, when a
// name gives a size or a sample format outside what can be read, or when the two names (or
// extensions) say different sizes or sample formats that the options do not settle.
bool ChooseCompareFormat(const FormatRequest& request, const std::string& pathA,
                         const std::string& pathB, CompareFormatChoice* choice, std::string* error);
