// SPDX-License-Identifier: Apache-2.0
#include "sequence/format_rules.h"

#include <algorithm>
#include <cstring>

#include "sequence/colour_choice.h"

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The name is folded to lower case first, so only a to z count as letters.
bool IsLetter(char c) {
    return c >= 'a' && c <= 'z';
}

bool IsLetterOrDigit(char c) {
    return IsLetter(c) || IsDigit(c);
}

// The last path component. Folds only A to Z: other bytes (UTF-8 names) must not turn into
// letters of a token by accident.
std::string LastComponent(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

std::string FoldedCase(const std::string& text) {
    std::string folded = text;
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return folded;
}

bool EndsWith(const std::string& text, const char* ending) {
    const size_t length = std::strlen(ending);
    return text.size() >= length && text.compare(text.size() - length, length, ending) == 0;
}

bool StartsAt(const std::string& text, size_t at, const char* word) {
    const size_t length = std::strlen(word);
    return at <= text.size() && text.compare(at, length, word) == 0;
}

// Whether a run of digits starts at `at`, not as the tail of a longer one.
bool DigitRunStarts(const std::string& text, size_t at) {
    return at < text.size() && IsDigit(text[at]) && (at == 0 || !IsDigit(text[at - 1]));
}

// Reads the whole run of digits at `at`; returns the index after it. The value saturates far
// above any picture side or rate, so that an absurd run is still reported as a (refused) size.
size_t ReadDigits(const std::string& text, size_t at, uint32_t* value) {
    uint64_t result = 0;
    while (at < text.size() && IsDigit(text[at])) {
        result = result * 10 + static_cast<uint64_t>(text[at] - '0');
        if (result > UINT32_MAX) {
            result = UINT32_MAX;
        }
        ++at;
    }
    *value = static_cast<uint32_t>(result);
    return at;
}

bool EndsToken(const std::string& text, size_t end) {
    return end >= text.size() || !IsLetterOrDigit(text[end]);
}

uint32_t ClampedRate(uint32_t rate) {
    return rate < 1 ? 1 : rate > 100 ? 100 : rate;
}

// A depth token at `at`: 8bit, 10-bit, 12b (the short form only when no letter follows).
bool ReadDepthAt(const std::string& text, size_t at, uint32_t* depth) {
    if (!DigitRunStarts(text, at)) {
        return false;
    }
    uint32_t value = 0;
    size_t end = ReadDigits(text, at, &value);
    if (value != 8 && value != 10 && value != 12 && value != 16) {
        return false;
    }
    const bool longForm = StartsAt(text, end, "bit") || StartsAt(text, end, "-bit");
    const bool shortForm =
        StartsAt(text, end, "b") && (end + 1 == text.size() || !IsLetter(text[end + 1]));
    if (!longForm && !shortForm) {
        return false;
    }
    *depth = value;
    return true;
}

// A rate number at `at`, fraction allowed ("29.97" rounds to 30); returns the index after it,
// or `at` when there is none.
size_t ReadRate(const std::string& text, size_t at, uint32_t* rate) {
    if (!DigitRunStarts(text, at) || (at > 0 && text[at - 1] == '.')) {
        return at;
    }
    uint32_t whole = 0;
    size_t end = ReadDigits(text, at, &whole);
    if (end + 1 < text.size() && text[end] == '.' && IsDigit(text[end + 1])) {
        const bool roundUp = text[end + 1] >= '5';
        uint32_t fraction = 0;
        end = ReadDigits(text, end + 1, &fraction);
        if (roundUp && whole < UINT32_MAX) {
            ++whole;
        }
    }
    *rate = whole;
    return end;
}

// Test sets write rates a hundredfold, without the point: "_5994" is 59.94 frames a second,
// "_2398" 23.98. Only the usual rates are read so; any other number is taken as written. The
// result is rounded to the nearest whole number.
uint32_t HundredfoldRate(const std::string& number, uint32_t value) {
    constexpr uint32_t kHundredfoldRates[] = {2398, 2400, 2500, 2997,  3000,
                                              5000, 5994, 6000, 11988, 12000};
    if (number.size() < 4 || number.size() > 5 || number[0] == '0' ||
        number.find('.') != std::string::npos) {
        return value;
    }
    for (uint32_t hundredfold : kHundredfoldRates) {
        if (value == hundredfold) {
            return (value + 50) / 100;
        }
    }
    return value;
}

// A number read as a rate where the names of test sequences put one, unless it is really a
// depth ("_10bit") or the chroma format ("_420", which no rate is written as).
bool ReadPlainRateAt(const std::string& text, size_t at, uint32_t* rate) {
    uint32_t depth = 0;
    if (ReadDepthAt(text, at, &depth)) {
        return false;
    }
    uint32_t value = 0;
    const size_t end = ReadRate(text, at, &value);
    // Only a number standing alone: "_176x144" after a size is another size, "_50fps" is read
    // as a marked rate anyway.
    if (end == at || !EndsToken(text, end) || (end < text.size() && text[end] == '*')) {
        return false;
    }
    const std::string number = text.substr(at, end - at);
    if (number == "420" || number == "422" || number == "444" || number == "400") {
        return false;
    }
    *rate = HundredfoldRate(number, value);
    return true;
}

struct NamedSize {
    const char* word;
    uint32_t width;
    uint32_t height;
    bool wholeWordOnly;
};

// Longest first, so that at one place qcif wins over cif.
constexpr NamedSize kNamedSizes[] = {
    {"1080p", 1920, 1080, false}, {"2160p", 3840, 2160, false}, {"qcif", 176, 144, false},
    {"4cif", 704, 576, false},    {"720p", 1280, 720, false},   {"cif", 352, 288, false},
    {"uhd", 3840, 2160, true},    {"sd", 720, 576, true},       {"hd", 1920, 1080, true},
    {"4k", 3840, 2160, true},
};

// Whether `word` (a whole run of letters and digits) is shaped like a pixel-format name:
// yuv444p, yuvj420p, yuv420p10be, nv16, yv24, p010.
bool LooksLikePixelFormat(const std::string& word) {
    size_t i = 0;
    auto digits = [&](size_t least, size_t most) {
        size_t count = 0;
        while (i < word.size() && IsDigit(word[i]) && count < most) {
            ++i;
            ++count;
        }
        return count >= least;
    };
    if (StartsAt(word, 0, "yuv")) {
        i = 3;
        if (i < word.size() && (word[i] == 'j' || word[i] == 'a')) {
            ++i;
        }
        if (!digits(3, 3) || !StartsAt(word, i, "p")) {
            return false;
        }
        ++i;
        if (digits(1, 2) && (StartsAt(word, i, "le") || StartsAt(word, i, "be"))) {
            i += 2;
        }
    } else if (StartsAt(word, 0, "nv") || StartsAt(word, 0, "yv")) {
        i = 2;
        if (!digits(2, 2)) {
            return false;
        }
    } else if (StartsAt(word, 0, "p0")) {
        i = 1;
        if (!digits(3, 3)) {
            return false;
        }
    } else {
        return false;
    }
    return i == word.size();
}

// The first pixel-format name, known or not, in `text`: a run of letters and digits that
// starts after anything but a letter.
void ReadPixelFormat(const std::string& text, const std::string& original, NameFormat* name) {
    for (size_t at = 0; at < text.size(); ++at) {
        if (!IsLetter(text[at]) || (at > 0 && IsLetter(text[at - 1]))) {
            continue;
        }
        size_t end = at;
        while (end < text.size() && IsLetterOrDigit(text[end])) {
            ++end;
        }
        const std::string word = text.substr(at, end - at);
        if (ParsePixelFormatName(word.c_str(), &name->layout, &name->pixelFormatDepth)) {
            name->pixelFormatFound = true;
            return;
        }
        if (IsUnshownPixelFormatName(word.c_str()) || LooksLikePixelFormat(word)) {
            name->unknownPixelFormat = original.substr(at, end - at);
            return;
        }
    }
}

// The first WIDTHxHEIGHT token, and the rate right after it.
bool ReadSizeToken(const std::string& text, const std::string& original, NameFormat* name,
                   uint32_t* rate) {
    for (size_t at = 0; at < text.size(); ++at) {
        if (!DigitRunStarts(text, at)) {
            continue;
        }
        uint32_t width = 0;
        const size_t cross = ReadDigits(text, at, &width);
        if (cross + 1 >= text.size() || (text[cross] != 'x' && text[cross] != '*') ||
            !IsDigit(text[cross + 1])) {
            continue;
        }
        uint32_t height = 0;
        const size_t end = ReadDigits(text, cross + 1, &height);
        name->sizeFound = true;
        name->width = width;
        name->height = height;
        name->sizeText = original.substr(at, end - at);
        if (end + 1 < text.size() && (text[end] == '_' || text[end] == '-')) {
            ReadPlainRateAt(text, end + 1, rate);
        }
        return true;
    }
    return false;
}

// The first named size, and a rate written right after it ("1080p50").
void ReadNamedSize(const std::string& text, const std::string& original, NameFormat* name,
                   uint32_t* rate) {
    for (size_t at = 0; at < text.size(); ++at) {
        for (const NamedSize& size : kNamedSizes) {
            const size_t length = std::strlen(size.word);
            if (!StartsAt(text, at, size.word)) {
                continue;
            }
            if (IsDigit(size.word[0]) && at > 0 && IsDigit(text[at - 1])) {
                continue;
            }
            if (size.wholeWordOnly &&
                ((at > 0 && IsLetterOrDigit(text[at - 1])) || !EndsToken(text, at + length))) {
                continue;
            }
            name->sizeFound = true;
            name->width = size.width;
            name->height = size.height;
            name->sizeText = original.substr(at, length);
            ReadPlainRateAt(text, at + length, rate);
            return;
        }
    }
}

// The first rate marked as one: 60fps, 50Hz, 29.97fps.
bool ReadMarkedRate(const std::string& text, uint32_t* rate) {
    for (size_t at = 0; at < text.size(); ++at) {
        uint32_t value = 0;
        const size_t end = ReadRate(text, at, &value);
        if (end != at && (StartsAt(text, end, "fps") || StartsAt(text, end, "hz"))) {
            *rate = value;
            return true;
        }
    }
    return false;
}

void ReadChroma(const std::string& text, NameFormat* name) {
    struct ChromaToken {
        const char* digits;
        SampleLayout layout;
    };
    constexpr ChromaToken kTokens[] = {{"420", LayoutPlanar},
                                       {"422", LayoutPlanar422},
                                       {"444", LayoutPlanar444},
                                       {"400", LayoutGray}};
    for (size_t at = 0; at + 3 <= text.size(); ++at) {
        if ((at > 0 && IsLetterOrDigit(text[at - 1])) || !EndsToken(text, at + 3)) {
            continue;
        }
        for (const ChromaToken& token : kTokens) {
            if (StartsAt(text, at, token.digits)) {
                name->chromaFound = true;
                name->chromaLayout = token.layout;
                return;
            }
        }
    }
}

void ReadDepth(const std::string& text, NameFormat* name) {
    for (size_t at = 0; at < text.size(); ++at) {
        if (ReadDepthAt(text, at, &name->bitDepth)) {
            name->depthFound = true;
            return;
        }
    }
}

bool SideInRange(uint32_t side) {
    return side >= kMinimumPictureSide && side <= kMaximumPictureSide;
}

std::string SizeText(uint32_t width, uint32_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// The size the extension gives, as the viewer has always read it.
bool ExtensionSize(const std::string& foldedPath, uint32_t* width, uint32_t* height) {
    if (EndsWith(foldedPath, ".qcif")) {
        *width = kQcifSize.width;
        *height = kQcifSize.height;
        return true;
    }
    if (EndsWith(foldedPath, ".cif")) {
        *width = kCifSize.width;
        *height = kCifSize.height;
        return true;
    }
    return false;
}

// The options' matrix and range over the format's own.
void ApplyColourRequest(const FormatRequest& request, FormatResolution* resolution) {
    if (request.matrixGiven) {
        resolution->matrix = request.matrix;
    }
    if (request.rangeGiven) {
        resolution->range = request.range;
    }
}

FormatResolution Refused(std::string message) {
    FormatResolution refused;
    refused.status = FormatRefused;
    refused.message = std::move(message);
    return refused;
}

// The layout and depth a name says, or a refusal when it says something the viewer cannot show
// or contradicts itself.
bool LayoutOfName(const NameFormat& name, const char* path, SequenceFormat* format,
                  std::string* refusal) {
    if (!name.unknownPixelFormat.empty()) {
        *refusal = "Unknown pixel format \"" + name.unknownPixelFormat + "\" in the name of \"" +
                   path + "\"!\r\nKnown: " + PixelFormatNames() + "; --pix-fmt sets one.";
        return false;
    }
    format->layout = LayoutPlanar;
    format->bitDepth = 8;
    if (name.pixelFormatFound) {
        format->layout = name.layout;
        format->bitDepth = name.pixelFormatDepth;
    }
    if (name.depthFound && name.bitDepth != format->bitDepth) {
        // A plain 8-bit planar name (yuv420p, yuv422p, yuv444p, gray) only says its chroma; a
        // depth beside it deepens it.
        const bool deepens = IsPlanarYuv(format->layout) && format->bitDepth == 8;
        if (name.pixelFormatFound && !deepens) {
            *refusal = std::string("The name of \"") + path + "\" says both " +
                       PixelFormatNameOf(name.layout, name.pixelFormatDepth) + " and " +
                       std::to_string(name.bitDepth) + " bits!";
            return false;
        }
        format->bitDepth = name.bitDepth;
    }
    if (name.chromaFound) {
        // A pixel-format name already says its chroma: a token beside it must say the same.
        const PixelFormatRow& said = LayoutRow(format->layout);
        const PixelFormatRow& token = LayoutRow(name.chromaLayout);
        const bool same = said.chromaSubsamplingX == token.chromaSubsamplingX &&
                          said.chromaSubsamplingY == token.chromaSubsamplingY &&
                          (said.storage == ChromaNone) == (token.storage == ChromaNone);
        if (name.pixelFormatFound && !same) {
            *refusal = std::string("The name of \"") + path + "\" says both " +
                       PixelFormatNameOf(name.layout, name.pixelFormatDepth) + " and another " +
                       "chroma format!";
            return false;
        }
        if (!name.pixelFormatFound) {
            format->layout = name.chromaLayout;
        }
    }
    return true;
}

}  // namespace

NameFormat ReadNameFormat(const char* path) {
    NameFormat name;
    if (path == nullptr) {
        return name;
    }
    const std::string original = LastComponent(path);
    const std::string text = FoldedCase(original);
    uint32_t rateNearSize = 0;
    if (!ReadSizeToken(text, original, &name, &rateNearSize)) {
        ReadNamedSize(text, original, &name, &rateNearSize);
    }
    ReadPixelFormat(text, original, &name);
    ReadDepth(text, &name);
    ReadChroma(text, &name);
    uint32_t rate = 0;
    if (ReadMarkedRate(text, &rate)) {
        name.framesPerSecond = ClampedRate(rate);
    } else if (rateNearSize != 0) {
        name.framesPerSecond = ClampedRate(rateNearSize);
    }
    return name;
}

FormatResolution ResolveSequenceFormat(const FormatRequest& request, const char* path) {
    if (path == nullptr) {
        path = "";
    }
    FormatResolution resolution;
    uint32_t extensionWidth = 0;
    uint32_t extensionHeight = 0;
    // A .cif or .qcif file is what it has always been: 8-bit planar at 10 frames a second,
    // whatever its name says; only the options can say otherwise.
    const bool byExtension = ExtensionSize(FoldedCase(path), &extensionWidth, &extensionHeight);
    const NameFormat name = byExtension ? NameFormat{} : ReadNameFormat(path);

    SequenceFormat& format = resolution.format;
    if (request.pixelFormatGiven) {
        format.layout = request.format.layout;
        format.bitDepth = request.format.bitDepth;
    } else {
        std::string refusal;
        if (!LayoutOfName(name, path, &format, &refusal)) {
            return Refused(refusal);
        }
    }
    resolution.framesPerSecond = name.framesPerSecond;

    std::string whence;
    std::string found;
    if (request.sizeGiven) {
        resolution.sizeSource = SizeFromOptions;
        format.width = request.format.width;
        format.height = request.format.height;
        whence = " (given by --size)";
    } else if (byExtension) {
        resolution.sizeSource = SizeFromExtension;
        format.width = extensionWidth;
        format.height = extensionHeight;
    } else if (name.sizeFound) {
        resolution.sizeSource = SizeFromName;
        format.width = name.width;
        format.height = name.height;
        whence = " (read from the name)";
        found = name.sizeText;
    } else {
        // The answer is CIF or QCIF, shown as they always were.
        resolution.matrix = ColourMatrix::Classic;
        ApplyColourRequest(request, &resolution);
        resolution.status = FormatNeedsQuestion;
        return resolution;
    }
    if (!SideInRange(format.width) || !SideInRange(format.height)) {
        if (found.empty()) {
            found = SizeText(format.width, format.height);
        }
        return Refused("Unsupported picture size " + found + whence + " for \"" + path +
                       "\"!\r\nWidth and height must each be 2 to 16384.");
    }
    resolution.matrix =
        byExtension ? ColourMatrix::Classic : MatrixForSize(format.width, format.height);
    ApplyColourRequest(request, &resolution);
    resolution.status = FormatSettled;
    return resolution;
}

FormatResolution FormatWithSize(const FormatResolution& pending, uint32_t width, uint32_t height) {
    FormatResolution settled = pending;
    settled.format.width = width;
    settled.format.height = height;
    settled.sizeSource = SizeFromQuestion;
    settled.status = FormatIsValid(settled.format) ? FormatSettled : FormatRefused;
    if (settled.status == FormatRefused) {
        settled.message = "Unsupported picture size " + SizeText(width, height) + "!";
    }
    return settled;
}

namespace {

// The y4m name of a header's samples, as its C tag says them ("420p10"), for messages.
std::string Y4mSamplesText(const Y4mHeader& header) {
    return header.chromaToken.empty() ? std::string("420 (no C)") : "C" + header.chromaToken;
}

const char* ChromaName(Y4mChroma chroma) {
    switch (chroma) {
        case Y4mChroma422:
            return "4:2:2";
        case Y4mChroma444:
            return "4:4:4";
        case Y4mChromaMono:
            return "mono (4:0:0)";
        default:
            return "4:2:0";
    }
}

}  // namespace

bool IsClassicByExtension(const char* path) {
    uint32_t width = 0;
    uint32_t height = 0;
    return path != nullptr && ExtensionSize(FoldedCase(path), &width, &height);
}

Y4mFileStatus ReadY4mFile(const char* path, uint64_t fileSize, const Y4mRead& read,
                          Y4mHeader* header, Y4mFrameIndex* index, std::string* message) {
    if (path == nullptr || IsClassicByExtension(path)) {
        return FileIsRaw;
    }
    std::string start(static_cast<size_t>(std::min<uint64_t>(fileSize, kY4mLineLimit)), '\0');
    const size_t got = start.empty() ? 0 : read(0, start.data(), start.size());
    if (!StartsAsY4m(start.data(), got) && !EndsWith(FoldedCase(path), ".y4m")) {
        return FileIsRaw;
    }
    if (!ParseY4mHeader(start.data(), got, path, header, message) ||
        !index->Build(*header, fileSize, read, path, message)) {
        return FileIsDamagedY4m;
    }
    return FileIsY4m;
}

std::string FormatText(const SequenceFormat& format) {
    const char* name = PixelFormatNameOf(format.layout, format.bitDepth);
    const char* chroma =
        StoresNoChroma(format.layout) ? "gray" : ChromaSubsamplingText(format.layout);
    return SizeText(format.width, format.height) + " " +
           (name != nullptr
                ? std::string(name)
                : std::string("planar ") + chroma + " " + std::to_string(format.bitDepth) + "-bit");
}

FormatResolution ResolveY4mFormat(const FormatRequest& request, const Y4mHeader& header,
                                  const char* path) {
    if (path == nullptr) {
        path = "";
    }
    FormatResolution resolution;
    resolution.status = FormatSettled;
    resolution.sizeSource = SizeFromHeader;
    SequenceFormat& format = resolution.format;
    format.width = header.width;
    format.height = header.height;
    // An alpha plane follows the three the viewer reads: the frame index passes over it.
    format.layout = header.chroma == Y4mChroma422    ? LayoutPlanar422
                    : header.chroma == Y4mChroma444  ? LayoutPlanar444
                    : header.chroma == Y4mChromaMono ? LayoutGray
                                                     : LayoutPlanar;
    format.bitDepth = header.bitDepth;
    const std::string headerSays = std::string(" but the header of \"") + path + "\" says ";
    if (request.sizeGiven &&
        (request.format.width != format.width || request.format.height != format.height)) {
        return Refused("--size says " + SizeText(request.format.width, request.format.height) +
                       headerSays + SizeText(format.width, format.height) + "!");
    }
    if (request.pixelFormatGiven &&
        (request.format.layout != format.layout || request.format.bitDepth != format.bitDepth)) {
        const char* asked = PixelFormatNameOf(request.format.layout, request.format.bitDepth);
        return Refused(std::string("--pix-fmt says ") + (asked != nullptr ? asked : "?") +
                       headerSays + Y4mSamplesText(header) + " (" + FormatText(format) + ")!");
    }
    resolution.matrix = MatrixForSize(format.width, format.height);
    resolution.range = header.range == Y4mRangeFull ? ColourRange::Full : ColourRange::Limited;
    ApplyColourRequest(request, &resolution);
    resolution.framesPerSecond = Y4mFramesPerSecond(header);
    if (resolution.framesPerSecond == 0) {
        resolution.framesPerSecond = ReadNameFormat(path).framesPerSecond;
    }
    return resolution;
}

std::string SecondY4mFormatConflict(const SequenceFormat& first, const char* firstPath,
                                    const Y4mHeader& second, const char* secondPath) {
    const FormatResolution own = ResolveY4mFormat(FormatRequest{}, second, secondPath);
    if (own.status == FormatSettled && own.format == first) {
        return {};
    }
    const std::string secondText = own.status == FormatSettled
                                       ? FormatText(own.format)
                                       : SizeText(second.width, second.height) + " " +
                                             ChromaName(second.chroma) + " " +
                                             std::to_string(second.bitDepth) + "-bit";
    return std::string("The sequences differ in format: \"") + (firstPath ? firstPath : "") +
           "\" is " + FormatText(first) + ", \"" + (secondPath ? secondPath : "") + "\" is " +
           secondText + " (its y4m header)!\r\nOnly the first sequence is shown.";
}

std::string SecondSequenceSizeConflict(const FormatResolution& first, const char* firstPath,
                                       const char* secondPath) {
    // Options hold for both sequences: what the second's name says is overruled, as intended.
    if (first.sizeSource == SizeFromOptions || secondPath == nullptr) {
        return {};
    }
    uint32_t width = 0;
    uint32_t height = 0;
    if (!ExtensionSize(FoldedCase(secondPath), &width, &height)) {
        const NameFormat name = ReadNameFormat(secondPath);
        if (!name.sizeFound) {
            return {};
        }
        width = name.width;
        height = name.height;
    }
    if (width == first.format.width && height == first.format.height) {
        return {};
    }
    return std::string("The sequences differ in size: \"") + (firstPath ? firstPath : "") +
           "\" is " + SizeText(first.format.width, first.format.height) + ", \"" + secondPath +
           "\" is " + SizeText(width, height) + "!\r\nOnly the first sequence is shown.";
}
