// SPDX-License-Identifier: Apache-2.0
// How a sequence's picture size, sample layout and starting rate are found. A raw file records
// none of them, so they come, first rule that applies wins, from the options given before the
// paths, from the extension .cif / .qcif, from what the file name says, or else from asking the
// user (CIF or QCIF). Layout and depth come from the options, else from the name, else they are
// 8-bit planar. A .cif or .qcif file is read as it always was: its name is not looked at, so it
// is 8-bit planar at the default rate unless the options say otherwise. The viewer and the headless
// comparison both decide through these calls, so a name means the same thing to both. Pure
// functions: no file is opened, nothing is shown.
#pragma once

#include <cstdint>
#include <string>

#include "dsp/colour_matrix.h"
#include "sequence/sequence_format.h"
#include "sequence/y4m.h"

// What a file name says, read from its last path component without regard to case. Each part
// is independent: a name may give a size and no depth, or only a rate.
struct NameFormat {
    // A size token WIDTHxHEIGHT (x, X or * between, each side a whole run of digits: "_1920x1080_",
    // "-1280X720."; the first token wins), else a named size: qcif, cif, 4cif, 720p, 1080p,
    // 2160p also inside a word, the longest at a place winning (qcif over cif); sd, hd, uhd and
    // 4k only as whole words (bounded by anything but a letter or a digit). The sides are as
    // written, not range-checked (sizeText holds the token, for messages).
    bool sizeFound = false;
    uint32_t width = 0;
    uint32_t height = 0;
    std::string sizeText;
    // An ffmpeg pixel-format name of the table (PixelFormatNames(), and i420) as a whole run of
    // letters and digits after anything but a letter ("_nv12_", ".yuv422p10be", "_gray_"); the
    // first such run wins.
    bool pixelFormatFound = false;
    SampleLayout layout = LayoutPlanar;
    uint32_t pixelFormatDepth = 8;
    // Any other ffmpeg pixel-format name (IsUnshownPixelFormatName: "yvyu422", "gray9le",
    // "rgb24"), or a name of the same shape as the known ones ("yuv440p", "yuv420p14le", "nv16"):
    // a layout the viewer cannot show, so a name holding one is refused rather than shown
    // garbled.
    std::string unknownPixelFormat;
    // A depth token: 8bit, 10bit, 12bit, 16bit, with or without '-' before "bit", or 8b, 10b,
    // 12b, 16b not followed by a letter.
    bool depthFound = false;
    uint32_t bitDepth = 8;
    // A chroma token: 420, 422, 444 or 400 standing alone (bounded by anything but a letter or
    // a digit: "_10bit_422.", "-444-"): planar 4:2:0, 4:2:2, 4:4:4 or gray, at the depth the
    // name gives. The first such token wins.
    bool chromaFound = false;
    SampleLayout chromaLayout = LayoutPlanar;
    // A rate: NNfps / NNHz (a fraction rounded: 29.97fps is 30), else a number after the size
    // token and one '_' or '-' ("_1920x1080_50_"), else digits right after a named size
    // ("1080p50"); a depth token ("_10bit") or a chroma format (420, 422, 444) in those places
    // is no rate. Those two places also take a usual rate written a hundredfold ("_5994" is
    // 59.94, "1080p2398" 23.98; 2398, 2400, 2500, 2997, 3000, 5000, 5994, 6000, 11988, 12000).
    // Rounded to the nearest whole number, clamped to 1..100; 0 when the name gives none.
    uint32_t framesPerSecond = 0;
};

NameFormat ReadNameFormat(const char* path);

// What the options before the paths asked for; they apply to both sequences.
struct FormatRequest {
    bool sizeGiven = false;         // -s / --size: format.width and format.height
    bool pixelFormatGiven = false;  // --pix-fmt / -pix_fmt: format.layout and format.bitDepth
    SequenceFormat format;
    // --matrix and --range: the colour equations in place of those the format gives.
    bool matrixGiven = false;
    ColourMatrix matrix = ColourMatrix::Classic;
    bool rangeGiven = false;
    ColourRange range = ColourRange::Limited;
};

enum FormatStatus {
    FormatSettled,        // `format` is complete and valid
    FormatNeedsQuestion,  // nothing gives the size: ask CIF or QCIF, then FormatWithSize
    FormatRefused,        // `message` says why, naming the path and what was found
};

enum SizeSource {
    SizeFromNothing,
    SizeFromOptions,
    SizeFromExtension,
    SizeFromName,
    SizeFromQuestion,
    SizeFromHeader,  // a y4m file's own header: size, layout, depth and rate
};

struct FormatResolution {
    FormatStatus status = FormatRefused;
    SizeSource sizeSource = SizeFromNothing;
    // Settled: everything. Needs the question: layout and depth only (width and height 0).
    SequenceFormat format;
    uint32_t framesPerSecond = 0;  // from the name, 1..100; 0: keep the default rate
    // The colour equations of the colour and chroma views (sequence/colour_choice.h): classic
    // for a .cif or .qcif file and for the question's answer (already while it is pending), as
    // always; for any other sequence MatrixForSize, in limited range unless a y4m header says
    // XCOLORRANGE=FULL. --matrix and --range win over both.
    ColourMatrix matrix = ColourMatrix::Classic;
    ColourRange range = ColourRange::Limited;
    std::string message;
};

// Decides sequence 1's format from the options and its path. Refused when the size found
// (from any rule) is outside 2..16384 in either side, or, unless --pix-fmt was given, when the
// name holds an unknown pixel format or a depth token that contradicts its pixel-format name (a
// depth token deepens an 8-bit planar or gray name; nv12, nv21, yv12, yuyv422 and uyvy422 have
// 8 bits only).
FormatResolution ResolveSequenceFormat(const FormatRequest& request, const char* path);

// The resolution completed with the size the user chose in answer to the question (refused,
// with a message, only for a size outside the limits).
FormatResolution FormatWithSize(const FormatResolution& pending, uint32_t width, uint32_t height);

// A second sequence is read with the first's format (settled: from its extension, its name or
// the answer to the question). When the second's own extension or name says another size, this
// returns the text of the one box that says so, naming both sizes and both paths; empty when the
// second can be shown beside the first. A size given by the options holds for the second
// sequence whatever its name. The viewer shows the first alone then; the comparison refuses.
std::string SecondSequenceSizeConflict(const FormatResolution& first, const char* firstPath,
                                       const char* secondPath);

// Decides a y4m sequence's format from its header, which wins over the name: size, layout and
// depth are the header's, the rate the header's (else the name's). Refused, with a message
// naming the path, when an option disagrees with the header (the message names both), or when
// the header's layout is not one the viewer shows (4:2:0, 4:2:2, 4:4:4 and mono at 8 to 16 bits
// are, 444alpha with its alpha plane passed over).
FormatResolution ResolveY4mFormat(const FormatRequest& request, const Y4mHeader& header,
                                  const char* path);

// The text of the box that drops a y4m sequence 2 whose header says another format than
// sequence 1 is read in, naming both formats and both paths; empty when they agree.
std::string SecondY4mFormatConflict(const SequenceFormat& first, const char* firstPath,
                                    const Y4mHeader& second, const char* secondPath);

// Whether `path` ends in .cif or .qcif (in any case): such a file is read as it always was, raw,
// whatever its bytes or the rest of its name say.
bool IsClassicByExtension(const char* path);

enum Y4mFileStatus {
    FileIsRaw,
    FileIsY4m,
    FileIsDamagedY4m,  // `message` says where, naming the path
};

// Whether a file is read as y4m: it starts as one or is named .y4m, and is not named .cif or
// .qcif. If so, reads its header and builds its frame index through `read`. The viewer and the
// comparison both decide through this call.
Y4mFileStatus ReadY4mFile(const char* path, uint64_t fileSize, const Y4mRead& read,
                          Y4mHeader* header, Y4mFrameIndex* index, std::string* message);

// The format as the user names it: "1920x1080 yuv420p10le".
std::string FormatText(const SequenceFormat& format);
