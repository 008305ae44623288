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

std::string SourceText(SizeSource source, const std::string& path) {
    switch (source) {
        case SizeFromOptions:
            return "the options";
        case SizeFromExtension:
            return "the extension of " + path;
        default:
            return "the name of " + path;
    }
}

}  // namespace

bool ChooseCompareFormat(const FormatRequest& request, const std::string& pathA,
                         const std::string& pathB, CompareFormatChoice* choice,
                         std::string* error) {
    const FormatResolution a = ResolveSequenceFormat(request, pathA.c_str());
    if (a.status == FormatRefused) {
        *error = OneLine(a.message);
        return false;
    }
    const FormatResolution b = ResolveSequenceFormat(request, pathB.c_str());
    if (b.status == FormatRefused) {
        *error = OneLine(b.message);
        return false;
    }
    if (a.status != FormatSettled && b.status != FormatSettled) {
        *error = "the frame size of " + pathA + " and " + pathB +
                 " is not known: give it with -s WIDTHxHEIGHT or in a file name (such as "
                 "name_1920x1080.yuv)";
        return false;
    }
    // The samples: the options', else what a name says; two names must say the same.
    SequenceFormat samples = a.format;
    if (!request.pixelFormatGiven) {
        const bool aSays = NameGivesSamples(pathA);
        const bool bSays = NameGivesSamples(pathB);
        if (aSays && bSays &&
            (a.format.layout != b.format.layout || a.format.bitDepth != b.format.bitDepth)) {
            *error = pathA + " is " + SampleFormatText(a.format) + " but " + pathB + " is " +
                     SampleFormatText(b.format) + ": give the one to read both as with --pix-fmt";
            return false;
        }
        if (!aSays && bSays) {
            samples = b.format;
        }
    }
    // The size: sequence 1's when it has one, as in the viewer. Unless the options settle it,
    // a size that sequence 2's own name or extension gives must be the same: the viewer would
    // show it beside the first anyway, but figures over misread frames would be worthless.
    const FormatResolution& sized = a.status == FormatSettled ? a : b;
    const std::string& sizedPath = a.status == FormatSettled ? pathA : pathB;
    if (a.status == FormatSettled && b.status == FormatSettled && !request.sizeGiven &&
        (a.format.width != b.format.width || a.format.height != b.format.height)) {
        *error = "the sizes differ: " + pathA + " is " + SizeText(a.format) + ", " + pathB +
                 " is " + SizeText(b.format) + " (give the one to read both as with -s)";
        return false;
    }
    choice->format = samples;
    choice->format.width = sized.format.width;
    choice->format.height = sized.format.height;
    if (!FormatIsValid(choice->format)) {
        *error = "cannot read " + pathA + " and " + pathB + " as " +
                 std::to_string(choice->format.width) + "x" +
                 std::to_string(choice->format.height) + " " + SampleFormatText(choice->format);
        return false;
    }
    choice->source = SourceText(sized.sizeSource, sizedPath);
    return true;
}
