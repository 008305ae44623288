// SPDX-License-Identifier: Apache-2.0
#include "compare/compare_format.h"

namespace {

std::string OneLine(std::string text) {
    std::string line;
    for (char c : text) {
        if (c == '\r') {
            continue;
        }
        line += c == '\n' ? ' ' : c;
    }
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    return line;
}

std::string SizeText(const SequenceFormat& format) {
    return std::to_string(format.width) + "x" + std::to_string(format.height);
}

std::string SampleFormatText(const SequenceFormat& format) {
    const char* name = PixelFormatNameOf(format.layout, format.bitDepth);
    return name != nullptr ? name : "?";
}

// Whether the name says anything about the samples: a pixel-format name or a depth.
bool NameGivesSamples(const std::string& path) {
    const NameFormat name = ReadNameFormat(path.c_str());
    return name.pixelFormatFound || name.depthFound;
}

// The word scripts read: "options", "extension", "name".
const char* SourceWord(SizeSource source) {
    switch (source) {
        case SizeFromOptions:
            return "options";
        case SizeFromExtension:
            return "extension";
        case SizeFromHeader:
            return "header";
        default:
            return "name";
    }
}

// "the name of a.yuv", "the options".
std::string SourceText(SizeSource source, const std::string& path) {
    if (source == SizeFromOptions) {
        return "the options";
    }
    return std::string("the ") + SourceWord(source) + " of " + path;
}

}  // namespace

bool ChooseCompareFormat(const FormatRequest& request, const std::string& pathA,
                         const std::string& pathB, CompareFormatChoice* choice, std::string* error,
                         const Y4mHeader* headerA, const Y4mHeader* headerB) {
    // Sequence 1 decides, as in the viewer; sequence 2 is read in its format.
    const FormatResolution a = headerA != nullptr
                                   ? ResolveY4mFormat(request, *headerA, pathA.c_str())
                                   : ResolveSequenceFormat(request, pathA.c_str());
    if (a.status == FormatRefused) {
        *error = OneLine(a.message);
        return false;
    }
    if (a.status != FormatSettled) {
        *error = "the frame size of " + pathA +
                 " is not known: give it with -s WIDTHxHEIGHT or in its name (such as "
                 "name_1920x1080.yuv)";
        return false;
    }
    // The viewer shows a second sequence that its own name refuses, or says is of another size
    // or sample format, beside the first only in the first's format, if at all; figures over
    // frames misread so would be worthless.
    if (headerB != nullptr) {
        const FormatResolution b = ResolveY4mFormat(FormatRequest{}, *headerB, pathB.c_str());
        if (b.status == FormatRefused) {
            *error = OneLine(b.message);
            return false;
        }
        if (b.format != a.format) {
            *error = pathA + " is " + FormatText(a.format) + " but the header of " + pathB +
                     " says " + FormatText(b.format);
            return false;
        }
    }
    const FormatResolution b =
        headerB != nullptr ? FormatResolution{} : ResolveSequenceFormat(request, pathB.c_str());
    if (headerB == nullptr && b.status == FormatRefused) {
        *error = OneLine(b.message);
        return false;
    }
    if (const std::string conflict = SecondSequenceSizeConflict(a, pathA.c_str(), pathB.c_str());
        headerB == nullptr && !conflict.empty()) {
        *error = "the sizes differ: " + pathA + " is " + SizeText(a.format) + ", " + pathB +
                 " is " + SizeText(b.format) + " (give the one to read both as with -s)";
        return false;
    }
    if (!request.pixelFormatGiven && headerB == nullptr &&
        (headerA != nullptr || NameGivesSamples(pathA)) && NameGivesSamples(pathB) &&
        (a.format.layout != b.format.layout || a.format.bitDepth != b.format.bitDepth)) {
        *error = pathA + " is " + SampleFormatText(a.format) + " but " + pathB + " is " +
                 SampleFormatText(b.format) + ": give the one to read both as with --pix-fmt";
        return false;
    }
    choice->format = a.format;
    choice->source = SourceText(a.sizeSource, pathA);
    choice->sourceWord = SourceWord(a.sizeSource);
    choice->sourcePath = a.sizeSource == SizeFromOptions ? std::string() : pathA;
    return true;
}
