// SPDX-License-Identifier: Apache-2.0
#include "startup/options.h"

#include <cstring>
#include <string>

#include "sequence/colour_choice.h"
#include "sequence/frame_offset.h"
#include "sequence/sequence_format.h"

// Turns the arguments ahead of the paths into a ProgramOptions. ParseProgramOptions walks argv,
// looks each argument up in kOptions through FindOption, sets the plain flags itself and passes
// every option on to TakeValue, which checks and stores the values. The first failure leaves its
// reason in the error text and ends the parse. Rules that tie one option to another wait until the
// walk is over, so the order of the options does not matter to them.
ProgramOptions programOptions;

namespace {

// Decimal digits alone, at least one, making at most `largest`: the number they make.
bool ParseDigitsUpTo(const char* digits, unsigned largest, unsigned* number) {
    // An empty text would otherwise pass the loop untouched and count as 0; a lone sign given to
    // --offset ends up here too.
    if (*digits == '\0') {
        return false;
    }
    unsigned value = 0;
    for (; *digits != '\0'; ++digits) {
        // Checked before each digit is taken, so that a long run never overflows.
        if (*digits < '0' || *digits > '9' || value > largest) {
            return false;
        }
        value = value * 10 + static_cast<unsigned>(*digits - '0');
    }
    // The loop tests the value only before taking a digit, so the last digit needs this test. With
    // 1024 as the largest, "10240" leaves the loop as 10240 and fails here, while "102400" already
    // fails in the loop at its last digit. `number` is written on success only.
    if (value > largest) {
        return false;
    }
    *number = value;
    return true;
}

// An id that takes a value needs its own case in TakeValue: the default there answers true, so
// without one the option would be accepted and its value dropped.
enum OptionId {
    OptionHelp,
    OptionVersion,
    OptionSize,
    OptionPixelFormat,
    OptionCompare,
    OptionSsim,
    OptionSummary,
    OptionFormat,
    OptionPlot,
    OptionThreads,
    OptionOffset,
    OptionMatrix,
    OptionRange,
};

struct OptionSpelling {
    const char* name;
    OptionId id;
    bool takesValue;
};

// Spellings of one option share an id, and the id alone decides what happens. Names must match in
// full, so neither "--thread" nor "-s352x288" is found. Messages about a known option quote the
// name from this table, which leaves out any '=' and value that was typed.
constexpr OptionSpelling kOptions[] = {
    {"-h", OptionHelp, false},
    {"--help", OptionHelp, false},
    {"--version", OptionVersion, false},
    {"-s", OptionSize, true},
    {"--size", OptionSize, true},
    {"--pix-fmt", OptionPixelFormat, true},
    {"-pix_fmt", OptionPixelFormat, true},
    {"--compare", OptionCompare, false},
    {"--ssim", OptionSsim, false},
    {"--summary", OptionSummary, false},
    {"--format", OptionFormat, true},
    {"--plot", OptionPlot, true},
    {"--threads", OptionThreads, true},
    {"--offset", OptionOffset, true},
    {"--matrix", OptionMatrix, true},
    {"--range", OptionRange, true},
};

// The spelling `argument` stands for, with `value` pointing after its '=' when it has one.
const OptionSpelling* FindOption(const char* argument, const char** value) {
    // Only the part before the first '=' is compared: "--size=352x288" has a name of 6 characters
    // and the value "352x288". "--size=" yields an empty value, not a null one, so it counts as
    // having a value. `value` stays as it was when no spelling matches.
    const char* equals = std::strchr(argument, '=');
    const size_t nameLength =
        equals != nullptr ? static_cast<size_t>(equals - argument) : std::strlen(argument);
    for (const OptionSpelling& option : kOptions) {
        if (std::strlen(option.name) == nameLength &&
            std::strncmp(option.name, argument, nameLength) == 0) {
            *value = equals != nullptr ? equals + 1 : nullptr;
            return &option;
        }
    }
    return nullptr;
}

// Called for plain flags as well, with a null `value`; they fall to the default, which never reads
// it. The cases that do read it rely on the caller having refused an option whose value is
// missing. Each "given" flag is set only once its value has parsed.
bool TakeValue(OptionId id, const char* value, ProgramOptions* options, std::string* error) {
    switch (id) {
        case OptionSize:
            if (!ParseSizeText(value, &options->formatRequest.format.width,
                               &options->formatRequest.format.height)) {
                *error = std::string("invalid size '") + value + "' (expected WIDTHxHEIGHT)";
                return false;
            }
            options->formatRequest.sizeGiven = true;
            return true;
        case OptionPixelFormat:
            if (!ParsePixelFormatName(value, &options->formatRequest.format.layout,
                                      &options->formatRequest.format.bitDepth)) {
                *error = std::string("unknown pixel format '") + value +
                         "' (known: " + PixelFormatNames() + ")";
                return false;
            }
            options->formatRequest.pixelFormatGiven = true;
            return true;
        case OptionMatrix:
            if (!ParseColourMatrixName(value, &options->formatRequest.matrix)) {
                *error = std::string("unknown colour matrix '") + value +
                         "' for --matrix (expected " + kColourMatrixNames + ")";
                return false;
            }
            options->formatRequest.matrixGiven = true;
            return true;
        case OptionRange:
            if (!ParseColourRangeName(value, &options->formatRequest.range)) {
                *error = std::string("unknown colour range '") + value +
                         "' for --range (expected " + kColourRangeNames + ")";
                return false;
            }
            options->formatRequest.rangeGiven = true;
            return true;
        case OptionFormat:
            if (std::strcmp(value, "text") == 0) {
                options->compareFormat = CompareFormatText;
            } else if (std::strcmp(value, "csv") == 0) {
                options->compareFormat = CompareFormatCsv;
            } else if (std::strcmp(value, "json") == 0) {
                options->compareFormat = CompareFormatJson;
            } else {
                *error = std::string("unknown output format '") + value +
                         "' (expected text, csv or json)";
                return false;
            }
            return true;
        case OptionPlot:
            // "--plot=" passes the caller's check for a missing value, since its value is empty
            // but not null, so it is refused here.
            if (*value == '\0') {
                *error = "--plot needs a file name";
                return false;
            }
            options->plotPath = value;
            return true;
        case OptionThreads: {
            unsigned count = 0;
            // Zero is refused because compareThreads uses 0 to mean that no count was asked for.
            if (!ParseDigitsUpTo(value, kMaximumCompareThreads, &count) || count == 0) {
                *error = std::string("invalid thread count '") + value + "' (expected 1 to " +
                         std::to_string(kMaximumCompareThreads) + ")";
                return false;
            }
            options->compareThreads = count;
            return true;
        }
        case OptionOffset: {
            // An optional sign, then decimal digits; within what [ and ] reach in the viewer.
            const char* digit = value;
            const bool negative = *digit == '-';
            if (*digit == '-' || *digit == '+') {
                ++digit;
            }
            unsigned offset = 0;
            if (!ParseDigitsUpTo(digit, static_cast<unsigned>(kLargestFrameOffset), &offset)) {
                *error = std::string("invalid frame offset '") + value + "' (expected -" +
                         std::to_string(kLargestFrameOffset) + " to " +
                         std::to_string(kLargestFrameOffset) + ")";
                return false;
            }
            // The conversion to int comes before the minus, since negating the unsigned number
            // would wrap around. "-3" is read as the digits "3" and stored as -3; "+3" and "3"
            // both store 3.
            options->compareFrameOffset =
                negative ? -static_cast<int>(offset) : static_cast<int>(offset);
            return true;
        }
        default:
            return true;
    }
}

}  // namespace

// Starts from fresh defaults, so nothing from an earlier call survives. When an option is
// repeated, the later value replaces the earlier one.
bool ParseProgramOptions(int argc, char** argv, ProgramOptions* options, std::string* error) {
    *options = ProgramOptions{};
    bool compareOnlyGiven = false;
    const char* compareOnlyName = nullptr;
    const char* viewerOnlyName = nullptr;
    int i = 1;
    while (i < argc) {
        const char* argument = argv[i];
        if (argument[0] != '-' || argument[1] == '\0') {
            break;
        }
        // From here on `i` is past the option, so a value in the next argument is argv[i], and
        // "--" itself is never counted as a path.
        ++i;
        if (std::strcmp(argument, "--") == 0) {
            options->pathsAsTyped = true;
            break;
        }
        const char* value = nullptr;
        const OptionSpelling* option = FindOption(argument, &value);
        if (option == nullptr) {
            *error = std::string("unknown option '") + argument + "'";
            return false;
        }
        if (!option->takesValue && value != nullptr) {
            *error = std::string("option '") + option->name + "' takes no value";
            return false;
        }
        // The next argument is taken whatever it looks like, which is what lets "--offset -3"
        // work; "--size --compare" likewise tries "--compare" as the size.
        if (option->takesValue && value == nullptr) {
            if (i >= argc) {
                *error = std::string("option '") + option->name + "' needs a value";
                return false;
            }
            value = argv[i++];
        }
        switch (option->id) {
            case OptionHelp:
                options->showHelp = true;
                break;
            case OptionVersion:
                options->showVersion = true;
                break;
            case OptionCompare:
                options->compare = true;
                break;
            case OptionSsim:
                options->ssim = true;
                break;
            case OptionSummary:
                options->summaryOnly = true;
                break;
            default:
                break;
        }
        // Only the last such name is kept for the message. It points into kOptions, so it is still
        // valid after the loop.
        if (option->id == OptionSsim || option->id == OptionSummary || option->id == OptionFormat ||
            option->id == OptionPlot || option->id == OptionThreads || option->id == OptionOffset) {
            compareOnlyGiven = true;
            compareOnlyName = option->name;
        }
        if (option->id == OptionMatrix || option->id == OptionRange) {
            viewerOnlyName = option->name;
        }
        if (!TakeValue(option->id, value, options, error)) {
            return false;
        }
    }
    // Checked after the walk so that "--ssim --compare" is as good as "--compare --ssim".
    if (compareOnlyGiven && !options->compare) {
        *error = std::string("option '") + compareOnlyName + "' goes with --compare";
        return false;
    }
    // The comparison measures the samples themselves: no colour equation enters its figures.
    if (viewerOnlyName != nullptr && options->compare) {
        *error = std::string("option '") + viewerOnlyName + "' does not go with --compare";
        return false;
    }
    // For "tovelix --size 352x288 a.yuv" the walk stops with i at 3, the index of "a.yuv". With no
    // path given, it equals argc.
    options->firstPath = i;
    return true;
}
