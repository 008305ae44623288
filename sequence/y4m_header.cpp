// SPDX-License-Identifier: Apache-2.0
#include <algorithm>
#include <cstring>

#include "sequence/sequence_format.h"
#include "sequence/y4m.h"

namespace {

// Turns the first line of a y4m stream into a Y4mHeader, and derives the frame size in bytes and
// the starting rate from it. The parser checks the magic, finds the newline that bounds everything
// after it, then walks the space-separated tokens into a local header. The chroma format is
// settled after the walk, because a C token outranks XYSCSS wherever the two stand. Failures
// return false with a message, and the caller's header is written on success alone. The size and
// rate functions need just a filled header.
constexpr char kMagic[] = "YUV4MPEG2";
constexpr size_t kMagicLength = sizeof kMagic - 1;

struct ChromaToken {
    std::string text;
    Y4mChroma chroma;
    uint32_t bitDepth;
    bool alpha;
    bool shown;  // false: a format the viewer cannot show (4:1:1)
};

// Every C token, longest first: a token is taken by the longest entry it starts with, as ffmpeg
// matches them, so "420p10" must be tried before "420p1" can be and "420" last.
std::vector<ChromaToken> MakeChromaTokens() {
    // The 4:1:1 entry is here so that it gets a message of its own rather than "unknown colour
    // space". Its chroma and depth are placeholders: ParseY4mHeader refuses the entry before
    // copying them.
    std::vector<ChromaToken> tokens = {
        {"420jpeg", Y4mChroma420, 8, false, true},  {"420mpeg2", Y4mChroma420, 8, false, true},
        {"420paldv", Y4mChroma420, 8, false, true}, {"444alpha", Y4mChroma444, 8, true, true},
        {"420", Y4mChroma420, 8, false, true},      {"422", Y4mChroma422, 8, false, true},
        {"444", Y4mChroma444, 8, false, true},      {"mono", Y4mChromaMono, 8, false, true},
        {"411", Y4mChroma420, 8, false, false},
    };
    // Adds the deep formats, from "420p9" and "mono9" to "444p16" and "mono16".
    for (uint32_t depth = 9; depth <= 16; ++depth) {
        const std::string bits = std::to_string(depth);
        tokens.push_back({"420p" + bits, Y4mChroma420, depth, false, true});
        tokens.push_back({"422p" + bits, Y4mChroma422, depth, false, true});
        tokens.push_back({"444p" + bits, Y4mChroma444, depth, false, true});
        tokens.push_back({"mono" + bits, Y4mChromaMono, depth, false, true});
    }
    // Order among equal lengths does not matter, since two different texts of one length cannot
    // both begin the same token.
    std::stable_sort(tokens.begin(), tokens.end(), [](const ChromaToken& a, const ChromaToken& b) {
        return a.text.size() > b.text.size();
    });
    return tokens;
}

// Matches by prefix, so "420mpeg2" finds its own entry before "420", and text after a known name
// is ignored. The table is built on the first call and not changed afterwards, which keeps the
// returned pointers valid for the parser to hold. Null when no entry fits.
const ChromaToken* FindChromaToken(const std::string& written) {
    static const std::vector<ChromaToken> tokens = MakeChromaTokens();
    for (const ChromaToken& token : tokens) {
        if (written.compare(0, token.text.size(), token.text) == 0) {
            return &token;
        }
    }
    return nullptr;
}

// The older form mjpegtools writes as an X parameter when there is no C ("XYSCSS=420JPEG"),
// which ffmpeg reads as well.
const ChromaToken* FindScssToken(const std::string& written) {
    // The table is in lower case, so "420JPEG" becomes "420jpeg" before the lookup. Only ASCII
    // letters are folded, whatever the locale.
    std::string folded = written;
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return FindChromaToken(folded);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A whole token of decimal digits; false for none, for anything else in it, or for a value past
// UINT32_MAX.
bool ReadNumber(const std::string& text, uint32_t* value) {
    // UINT32_MAX has ten digits, so longer text is refused, leading zeros included. Ten digits
    // reach at most 9999999999, which the 64-bit sum holds without wrapping before the range
    // check.
    if (text.empty() || text.size() > 10) {
        return false;
    }
    uint64_t result = 0;
    for (char c : text) {
        if (!IsDigit(c)) {
            return false;
        }
        result = result * 10 + static_cast<uint64_t>(c - '0');
    }
    if (result > UINT32_MAX) {
        return false;
    }
    *value = static_cast<uint32_t>(result);
    return true;
}

// N:M, both whole numbers.
bool ReadRatio(const std::string& text, uint32_t* numerator, uint32_t* denominator) {
    // Splits at the first colon. In "30:1:1" the second part is "1:1", which ReadNumber refuses
    // because of its colon.
    const size_t colon = text.find(':');
    return colon != std::string::npos && ReadNumber(text.substr(0, colon), numerator) &&
           ReadNumber(text.substr(colon + 1), denominator);
}

// Returns false in every case, so that a caller can report and fail in one statement.
bool Damaged(const char* path, size_t offset, const std::string& what, std::string* message) {
    *message = std::string("Damaged y4m header in \"") + (path != nullptr ? path : "") +
               "\" at byte " + std::to_string(offset) + ": " + what + "!";
    return false;
}

// The text of a token for a message: printable ASCII only, and not too long.
std::string Shown(const std::string& token) {
    std::string shown;
    for (char c : token.substr(0, 40)) {
        shown += (c >= 0x20 && c < 0x7f) ? c : '?';
    }
    return shown + (token.size() > 40 ? "..." : "");
}

}  // namespace

bool StartsAsY4m(const char* bytes, size_t length) {
    return bytes != nullptr && length >= kMagicLength &&
           std::memcmp(bytes, kMagic, kMagicLength) == 0;
}

bool ParseY4mHeader(const char* bytes, size_t length, const char* path, Y4mHeader* header,
                    std::string* message) {
    if (!StartsAsY4m(bytes, length)) {
        return Damaged(path, 0, "it does not start with YUV4MPEG2", message);
    }
    // The newline is looked for in what was handed in, up to the line limit. If it is missing, a
    // length below the limit means that the file itself ended, which picks the message.
    const size_t limit = std::min(length, kY4mLineLimit);
    const char* newline = static_cast<const char*>(std::memchr(bytes, '\n', limit));
    if (newline == nullptr) {
        return Damaged(path, limit,
                       length < kY4mLineLimit ? std::string("the file ends inside the header")
                                              : "the header has no end within " +
                                                    std::to_string(kY4mLineLimit) + " bytes",
                       message);
    }
    const size_t end = static_cast<size_t>(newline - bytes);
    // "YUV4MPEG2" directly followed by the newline passes here and fails later for want of a
    // width.
    if (end > kMagicLength && bytes[kMagicLength] != ' ') {
        return Damaged(path, kMagicLength, "no space after YUV4MPEG2", message);
    }
    // Filled locally, so that a failure halfway leaves the caller's header as it was. For
    // "YUV4MPEG2 W2 H2\n" the newline is at byte 15 and headerBytes is 16, the offset of the first
    // frame line.
    Y4mHeader parsed;
    parsed.headerBytes = end + 1;
    bool widthFound = false;
    bool heightFound = false;
    // Kept apart until all tokens are read. The offsets go with them for the 4:1:1 message.
    const ChromaToken* chroma = nullptr;
    const ChromaToken* scss = nullptr;
    size_t chromaOffset = 0;
    size_t scssOffset = 0;
    size_t at = kMagicLength;
    while (at < end) {
        if (bytes[at] == ' ') {
            ++at;
            continue;
        }
        const char* space = static_cast<const char*>(std::memchr(bytes + at, ' ', end - at));
        // The last token has no space after it and runs to the newline. As bytes[at] is not a
        // space, the token holds at least its tag, so the length of the value cannot go below
        // zero.
        const size_t tokenEnd = space != nullptr ? static_cast<size_t>(space - bytes) : end;
        const char tag = bytes[at];
        const std::string value(bytes + at + 1, tokenEnd - at - 1);
        const std::string token = Shown(std::string(1, tag) + value);
        switch (tag) {
            case 'W':
            case 'H': {
                uint32_t side = 0;
                if (!ReadNumber(value, &side) || side < kMinimumPictureSide ||
                    side > kMaximumPictureSide) {
                    return Damaged(path, at,
                                   std::string(tag == 'W' ? "the width" : "the height") + " \"" +
                                       token + "\" is not 2 to 16384",
                                   message);
                }
                (tag == 'W' ? parsed.width : parsed.height) = side;
                (tag == 'W' ? widthFound : heightFound) = true;
                break;
            }
            case 'F':
                if (!ReadRatio(value, &parsed.rateNumerator, &parsed.rateDenominator)) {
                    return Damaged(path, at, "the rate \"" + token + "\" is not N:M", message);
                }
                // A zero on either side is stored as 0:0, the one form for an unknown rate. A
                // later F0:0 thus also clears a rate given earlier.
                if (parsed.rateNumerator == 0 || parsed.rateDenominator == 0) {
                    parsed.rateNumerator = 0;
                    parsed.rateDenominator = 0;
                }
                break;
            case 'A':
                if (!ReadRatio(value, &parsed.aspectNumerator, &parsed.aspectDenominator)) {
                    return Damaged(path, at, "the aspect \"" + token + "\" is not N:M", message);
                }
                break;
            case 'I':
                if (value.size() != 1 || std::strchr("ptbm?", value[0]) == nullptr) {
                    return Damaged(path, at,
                                   "the interlacing \"" + token + "\" is none of p, t, b, m, ?",
                                   message);
                }
                parsed.interlacing = value[0];
                break;
            case 'C':
                // An unknown C token fails at once, even if a good one follows. 4:1:1 is refused
                // after the loop, so a later C can still replace it.
                chroma = FindChromaToken(value);
                chromaOffset = at;
                if (chroma == nullptr) {
                    return Damaged(path, at, "unknown colour space \"" + token + "\"", message);
                }
                parsed.chromaToken = value;
                break;
            case 'X':
                // compare takes no more characters than the value has, so a short X parameter
                // simply does not match. A range other than FULL or LIMITED leaves the earlier
                // setting.
                if (value.compare(0, 11, "COLORRANGE=") == 0) {
                    if (value.compare(11, 4, "FULL") == 0) {
                        parsed.range = Y4mRangeFull;
                    } else if (value.compare(11, 7, "LIMITED") == 0) {
                        parsed.range = Y4mRangeLimited;
                    }
                } else if (value.compare(0, 6, "YSCSS=") == 0) {
                    // An unknown value is passed over, as ffmpeg does: the C tag is what counts.
                    scss = FindScssToken(value.substr(6));
                    scssOffset = at;
                }
                break;
            default:
                break;
        }
        // Stops on the space, which the next pass skips, or on the newline's place, which ends the
        // loop.
        at = tokenEnd;
    }
    if (!widthFound || !heightFound) {
        return Damaged(path, end, widthFound ? "no height (H)" : "no width (W)", message);
    }
    // With neither token, the defaults of Y4mHeader stand: 8-bit 4:2:0.
    const ChromaToken* format = chroma != nullptr ? chroma : scss;
    if (format != nullptr && !format->shown) {
        *message =
            std::string("The y4m file \"") + (path != nullptr ? path : "") + "\" is 4:1:1 (byte " +
            std::to_string(chroma != nullptr ? chromaOffset : scssOffset) +
            "), which cannot be shown!\r\nKnown: 4:2:0, 4:2:2, 4:4:4 and mono, 8 to 16 bits.";
        return false;
    }
    if (format != nullptr) {
        parsed.chroma = format->chroma;
        parsed.bitDepth = format->bitDepth;
        parsed.alpha = format->alpha;
    }
    *header = parsed;
    return true;
}

uint64_t Y4mFrameBytes(const Y4mHeader& header) {
    const uint64_t luma = static_cast<uint64_t>(header.width) * header.height;
    // Halves round up, so odd sizes keep their last column and row. A 5x3 picture in 4:2:0 has 15
    // luma samples and two chroma planes of 3x2: 27 bytes at 8 bits, 54 at 10.
    const uint64_t halfWidth = (header.width + 1) / 2;
    const uint64_t halfHeight = (header.height + 1) / 2;
    uint64_t chroma = 0;
    switch (header.chroma) {
        case Y4mChroma420:
            chroma = halfWidth * halfHeight;
            break;
        case Y4mChroma422:
            chroma = halfWidth * header.height;
            break;
        case Y4mChroma444:
            chroma = luma;
            break;
        case Y4mChromaMono:
            break;
    }
    const uint64_t samples = luma + 2 * chroma + (header.alpha ? luma : 0);
    return samples * (header.bitDepth > 8 ? 2 : 1);
}

uint32_t Y4mFramesPerSecond(const Y4mHeader& header) {
    if (header.rateNumerator == 0 || header.rateDenominator == 0) {
        return 0;
    }
    // Adding half the denominator before dividing rounds to nearest; both terms are doubled to
    // stay whole. 30000:1001 gives 61001 / 2002 = 30, and 25:2 gives 52 / 4 = 13. The 64-bit terms
    // keep the doubling from overflowing.
    const uint64_t rounded =
        (2 * static_cast<uint64_t>(header.rateNumerator) + header.rateDenominator) /
        (2 * static_cast<uint64_t>(header.rateDenominator));
    // A rate such as 1:3 rounds to 0, which would read as "no rate", so it is raised to 1.
    return static_cast<uint32_t>(std::clamp<uint64_t>(rounded, 1, 100));
}
