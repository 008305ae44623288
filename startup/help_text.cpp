// SPDX-License-Identifier: Apache-2.0
#include "startup/help_text.h"

#include <string>

#include "sequence/sequence_format.h"

// Heads the help as the first entry of helpSections. Like every section it ends in a newline,
// which HelpText relies on for the blank line between sections.
const char usageText[] =
    "Usage: tovelix [OPTION]... [--] [SEQUENCE1 [SEQUENCE2]]\n"
    "  or:  tovelix --compare [OPTION]... [--] SEQUENCE1 SEQUENCE2\n";

// RunCompareCommand prints this straight after the line with its reason and adds no newline, so
// the one here ends the message.
const char tryHelpText[] = "Try 'tovelix --help' for more information.\n";

// Not one of the helpSections, so HelpText does not include it.
const char licenceText[] =
    "Copyright (C) 2026-2027 the Tovelix developers.\n"
    "License Apache-2.0: <https://www.apache.org/licenses/LICENSE-2.0>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

namespace {

const char aboutSection[] =
    "Show raw YUV video (4:2:0, 4:2:2, 4:4:4, gray) and y4m files full screen: one\n"
    "sequence, or two side by side to compare them by eye, frame by frame or played\n"
    "at a chosen rate. With --compare, measure two sequences frame by frame instead\n"
    "(PSNR, SSIM), without a window.\n";

// These promises are kept elsewhere: "--" becomes a false expandPatterns for BuildArgumentVector,
// while the name order, the ignored case and the exception for a path that names a file come from
// ExpandWildcards. A change there needs a change here.
const char viewerSection[] =
    "Viewer:\n"
    "  -h, --help            show this help and exit\n"
    "      --version         show the version, copyright and licence, and exit\n"
    "  --                    end of the options: what follows is a path, even -x.cif,\n"
    "                        and none is matched as a pattern\n"
    "  Without a path, a chooser offers the paths used last. A * or ? that reaches\n"
    "  tovelix (quoted for the shell) is matched by it, in name order, any case,\n"
    "  unless the path names a file as it stands.\n";

// The "%s" is a marker that HelpText replaces with the lines of PixelFormatLines; this text is
// never a printf format, so another percent sign would print as it stands. The marker has no
// newline of its own because the inserted lines end with one.
const char formatsSection[] =
    "Formats (before the paths; they hold for both sequences):\n"
    "  -s, --size WxH        picture size, 2 to 16384 each way, odd sizes too\n"
    "      --pix-fmt FMT     sample layout as ffmpeg names it (-pix_fmt FMT too):\n"
    "%s"
    "  Layout, U and V        ffmpeg's names           token  y4m C\n"
    "  4:2:0, per 2x2 block   yuv420p yv12 nv12 nv21   420    420jpeg 420mpeg2\n"
    "                                                         420paldv 420\n"
    "  4:2:2, per pixel pair  yuv422p yuyv422 uyvy422  422    422\n"
    "  4:4:4, per pixel       yuv444p                  444    444 444alpha\n"
    "  gray, none (midpoint)  gray                     400    mono\n"
    "  Planar and gray also at 10, 12 and 16 bits: yuv420p10le, gray12be (words\n"
    "  little-endian unless the name ends in be); y4m 9 to 16: 420p10, mono12.\n"
    "  Without them, the first of these that says something decides:\n"
    "  - the extension: .cif is 352x288, .qcif 176x144;\n"
    "  - the first file's name, any case: a size (1920x1080, 1280X720, cif, 4cif,\n"
    "    720p, 1080p, 2160p; sd, hd, uhd, 4k as whole words), a depth (8bit, 10bit,\n"
    "    12bit, 16bit, 10-bit, 10b), a chroma token (420, 422, 444, 400 for gray:\n"
    "    _10bit_444 is yuv444p10le) or a layout as above (a name holding another of\n"
    "    ffmpeg's layouts, yuv440p, yvyu422, rgb24..., is refused), a rate (_50fps,\n"
    "    59.94Hz, a number after the size: _1920x1080_50_, 1080p50; 5994 is 59.94),\n"
    "    that playback starts at (1 to 100) instead of 10;\n"
    "  - otherwise tovelix asks: CIF or QCIF.\n"
    "  The second sequence takes the first one's format; when its own name or\n"
    "  extension says another size (unless -s gives it), the first is shown alone.\n"
    "  A y4m file (one that starts with YUV4MPEG2, or is named .y4m; never .cif or\n"
    "  .qcif) says its size, layout and rate in its header, which wins over the\n"
    "  name; an option that disagrees is an error. 4:2:0, 4:2:2, 4:4:4 and mono at\n"
    "  8 to 16 bits are shown.\n"
    "  A y4m second sequence must say the first one's format.\n";

// By the rule stated here, 1280x720 defaults to BT.709 because it is 1280 across, while 720x576
// stays BT.601, since 576 rows are not more than 576.
const char colourSection[] =
    "Colour (before the paths; for both sequences; not with --compare):\n"
    "      --matrix M        the colour and chroma views' equations: bt601, bt709,\n"
    "                        bt2020 or classic (tovelix's own arithmetic)\n"
    "      --range R         limited (luma 16-235, chroma 16-240, scaled to the\n"
    "                        depth) or full; classic takes no range\n"
    "  Without them a .cif or .qcif file and a size answered to the question are\n"
    "  shown classic, as always; any other sequence in BT.709 from 1280 across or\n"
    "  more than 576 rows down, else in BT.601, in limited range unless a y4m\n"
    "  header says XCOLORRANGE=FULL. The keys M and R change them.\n";

// RunCompareCommand copies these options one by one into its CompareRequest, so a new one needs a
// line here and an assignment there. --format picks the report's form and is separate from
// --pix-fmt, the samples' layout. With --offset 2, frame 0 of the first sequence is measured
// against frame 2 of the second.
const char comparisonSection[] =
    "Comparison (--compare; needs no display):\n"
    "      --ssim            add the SSIM of each plane and the frame (as ffmpeg's)\n"
    "      --summary         print the summary alone\n"
    "      --format FMT      text (aligned columns, the default), csv or json\n"
    "      --plot FILE.svg   also chart the Y, U and V PSNR (and SSIM) of each frame\n"
    "      --threads N       measure on N threads (default: one per processor that\n"
    "                        tovelix may run on, as taskset sets it)\n"
    "      --offset N        measure frame k of the first against frame k + N of\n"
    "                        the second (-99 to 99), as [ and ] pair them\n"
    "  Per frame up to the shorter sequence, the MSE and PSNR of Y, U, V and the\n"
    "  whole frame (inf when identical; gray: Y alone); then a summary: the format,\n"
    "  the frames compared and identical, the first that differs, the lowest Y\n"
    "  PSNR, averages.\n"
    "  The format is found as for the viewer; where the viewer would ask, it fails.\n"
    "  Example: tovelix --compare --ssim --format csv a_cif.yuv b_cif.yuv > f.csv\n";

// The descriptions are aligned by hand at column 25 and the lines kept within 80 columns. The
// shift range 0 to 7 given for the keypad must agree with maxStoredIntensity in
// settings/settings_store.h.
const char keysSection[] =
    "Keys:\n"
    "  Esc, F12              close\n"
    "  Space                 play or stop\n"
    "  Home, End             first frame, last frame\n"
    "  Left, Right           previous frame, next frame (wrapping around)\n"
    "  Up, Down              rate up or down by one (0 to 100; Up from 0 plays)\n"
    "  F1, F2, F3, F4        size 1x, 2x, 3x, 4x: exact, each picture pixel k x k\n"
    "                        screen pixels (a .cif/.qcif file or a size answered\n"
    "                        to the question keeps the 800x600 page and its sizes)\n"
    "  F5                    fit to the screen\n"
    "  main keyboard +, -    zoom in or out about the centre (= is +): fit, 1x, 2x,\n"
    "                        3x, 4x, 6x, 8x, 12x, 16x, 24x, 32x, 48x, 64x, 96x, 128x\n"
    "  mouse wheel           zoom in or out about the pointer\n"
    "  drag, Shift+arrows    move a picture larger than the screen (an eighth of it\n"
    "                        a press); from 32x each sample shows its value, from\n"
    "                        64x also its chroma block's U and V\n"
    "  F6                    next view: colour, luma, chroma, luma difference\n"
    "  keypad +, -           difference view brighter or darker (shift 0 to 7)\n"
    "  T                     info line on or off\n"
    "  P                     with two sequences: the frame pair's PSNR, on or off\n"
    "  I                     inspector line: the place and values (Y, U, V, B-A)\n"
    "                        of the sample under the pointer, on or off\n"
    "  S                     save the picture as shown, at its own size, as\n"
    "                        NAME_fFRAME_VIEW.png in the start folder (or in\n"
    "                        $XDG_PICTURES_DIR), never over a file (-1, -2 ...);\n"
    "                        the path goes to standard output\n"
    "  M                     next colour matrix: BT.601, BT.709, BT.2020, classic;\n"
    "                        named under the info line for 3 s\n"
    "  R                     colour range limited or full (classic takes none)\n"
    "Two sequences and long sequences:\n"
    "  A, B                  sequence 1 or 2 alone, in the pair's place at the same\n"
    "                        zoom and pan (B in the difference view: the\n"
    "                        difference); the same key again: both side by side\n"
    "  W                     wipe: sequence 1 left of a line, 2 right of it (the\n"
    "                        difference in that view); the line follows the pointer\n"
    "  <, >                  move the wipe's line by a sixteenth of the screen\n"
    "  [, ]                  sequence 2 one frame back or on against sequence 1\n"
    "                        (-99 to +99); the frames are the pairs where both exist\n"
    "  PageDown, PageUp      10 frames on or back, with Ctrl 100; stops at the ends\n"
    "  G                     go to a frame: type its number, then Enter (past the\n"
    "                        end: the last frame); Backspace, Esc cancels\n";

// The lists and check boxes are what SaveHistory writes, and the intensity is what SaveIntensity
// writes.
const char filesSection[] =
    "Files:\n"
    "  $XDG_CONFIG_HOME/tovelix/user.reg, by default ~/.config/tovelix/user.reg:\n"
    "  the chooser's lists and check boxes, and the difference intensity.\n";

// Status 1 for a missing display is what RunChooserStep sets when the framework does not start.
// For --compare, RunCompareCommand itself returns 2 when memory runs out or the paths are not
// exactly two.
const char exitSection[] =
    "Exit status:\n"
    "  0  closed with Esc or F12, or the chooser or the size question cancelled;\n"
    "  1  nothing could be shown (no display, or the player could not start);\n"
    "  2  a bad command line.\n"
    "  With --compare, as cmp's: 0 all compared frames identical and the files\n"
    "  equally long, 1 they differ, 2 an error.\n";

// Quotes a heading of README.md, so renaming that section means changing this text as well.
const char bugsSection[] =
    "Report bugs as README.md's section \"Reporting bugs\" says: with the output of\n"
    "tovelix --version, the command line, the sequences' names and sizes in bytes,\n"
    "and what you saw against what you expected.\n";

// The order here is the order of printing, and a section left out is not shown. The entries must
// be the arrays themselves, not copies of their text, because HelpText recognises formatsSection
// by its address.
const char* const helpSections[] = {
    usageText,         aboutSection, viewerSection, formatsSection, colourSection,
    comparisonSection, keysSection,  filesSection,  exitSection,    bugsSection,
};

// The names of the formats read, the first (the default) said so, from column 25 in lines of
// 80 columns at most.
std::string PixelFormatLines() {
    // 24 spaces put the first name in column 25, in line with the descriptions of the options
    // around it.
    const std::string indent(24, ' ');
    const std::string names = PixelFormatNames();
    std::string lines;
    // A line no longer than the indent holds no name yet; both tests of line.size() against
    // indent.size() below rest on that.
    std::string line = indent;
    size_t start = 0;
    while (start < names.size()) {
        size_t end = names.find(", ", start);
        // The end is set just past the comma, so the word keeps it, and start then skips the
        // space. With "yuv420p, yv12" the separator is found at 7, end is 8, the word is
        // "yuv420p," and the next start is 9. The last name has no separator and runs to the end
        // of the string, which also ends the loop.
        end = end == std::string::npos ? names.size() : end + 1;
        std::string word = names.substr(start, end - start);
        if (start == 0) {
            // The note goes in front of the comma, turning "yuv420p," into "yuv420p (the
            // default),". A single name has no comma, so the note goes at its end.
            word.insert(word.size() - (word.back() == ',' ? 1 : 0), " (the default)");
        }
        // The 1 is the space before the word: a line of 70 takes a word of 9 to reach exactly 80,
        // but a word of 10 starts a new line. The first test keeps a word too long for any line
        // from leaving a blank indented line before it.
        if (line.size() > indent.size() && line.size() + 1 + word.size() > 80) {
            lines += line + "\n";
            line = indent;
        }
        line += (line.size() > indent.size() ? " " : "") + word;
        start = end + 1;
    }
    // The loop only stores a line when the next word does not fit, so the last one is still
    // pending and is added here.
    return lines + line + "\n";
}

}  // namespace

// Joins the sections of helpSections in order and fills in the format names on the way. The text
// is built anew at each call, so the names are those PixelFormatNames gives at that moment.
std::string HelpText() {
    std::string text;
    for (const char* section : helpSections) {
        if (!text.empty()) {
            // The section before has ended its own last line, so one more newline makes the blank
            // line. Nothing goes before the first section.
            text += '\n';
        }
        // Compares addresses, not characters: the entry in helpSections is a pointer to this same
        // array.
        if (section == formatsSection) {
            const std::string format = section;
            // The result is used without a test, so the marker must stay in formatsSection. Only
            // the first one is replaced.
            const size_t at = format.find("%s");
            // The 2 skips the marker's own two characters, so the text goes on with the layout
            // table right under the inserted names.
            text += format.substr(0, at) + PixelFormatLines() + format.substr(at + 2);
        } else {
            text += section;
        }
    }
    return text;
}
