#include "startup/help_text.h"

const char usageText[] =
    "usage: tovelix [-s WxH] [--pix-fmt FMT] [--] [SEQUENCE1 [SEQUENCE2]]\n"
    "       tovelix --compare [--ssim] [--summary] [--format text|csv|json] [--plot FILE.svg]\n"
    "               [-s WxH] [--pix-fmt FMT] [--] SEQUENCE1 SEQUENCE2\n"
    "       tovelix --help | --version\n";

const char licenceText[] =
    "Copyright (C) 2026-2027 the Tovelix developers.\n"
    "License Apache-2.0: <https://www.apache.org/licenses/LICENSE-2.0>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

namespace {

const char aboutSection[] =
    "Shows a raw YUV 4:2:0 sequence full screen, or two side by side to compare them by eye,\n"
    "one frame at a time or played at a chosen rate. Without a sequence on the command line,\n"
    "a chooser offers the paths used last. A path holding * or ? that reaches tovelix\n"
    "unexpanded (quoted for the shell) is matched by tovelix itself, the matches taken in\n"
    "name order without regard to case.\n";

const char optionsSection[] =
    "Options (before the paths; they apply to both sequences):\n"
    "  -s, --size WxH     picture size, 2 to 16384 each way, odd sizes too (1920x1080)\n"
    "      --pix-fmt FMT  sample layout, spelt as ffmpeg spells it (-pix_fmt FMT too):\n"
    "                     yuv420p (8-bit planar, the default), yv12 (its chroma planes\n"
    "                     swapped), nv12, nv21 (interleaved chroma), yuv420p10le,\n"
    "                     yuv420p12le, yuv420p16le (planar, little-endian)\n"
    "  -h, --help         show this text and exit\n"
    "      --version      show the version and exit\n"
    "  --                 end of the options: what follows is a path, even '-x.cif'\n";

const char namingSection[] =
    "Size, layout and rate of a sequence, the first rule that applies:\n"
    "  1. the options above;\n"
    "  2. the extension: .cif is 352x288, .qcif 176x144;\n"
    "  3. the file name, without regard to case:\n"
    "     - a size WIDTHxHEIGHT, with x, X or * between, not inside a longer run of digits\n"
    "       (BasketballDrive_1920x1080_50.yuv, clip-1280X720.yuv);\n"
    "     - a named size: qcif, cif, 4cif, 720p, 1080p, 2160p, also inside a word\n"
    "       (foreman_cif.yuv, Kimono1080p24.yuv); sd (720x576), hd (1920x1080), uhd and 4k\n"
    "       (3840x2160) only as whole words;\n"
    "     - a depth: 8bit, 10bit, 12bit, 16bit (10-bit too) or 10b, or a layout named as\n"
    "       for --pix-fmt (foreman_cif_yuv420p10le.yuv); a name holding another of\n"
    "       ffmpeg's pixel formats (yuv422p, yuyv422, gray, rgb24) is refused;\n"
    "     - a rate: a number right after the size (_1920x1080_50_, 1080p50; a usual rate\n"
    "       a hundredfold too: _5994 is 59.94, 1080p2398 23.98) or one with fps or Hz\n"
    "       (_60fps, 59.94fps): playback starts at that many frames a second, rounded\n"
    "       (1 to 100), instead of 10;\n"
    "  4. otherwise tovelix asks: CIF or QCIF.\n"
    "  The second sequence takes the size and layout of the first; when its own name or\n"
    "  extension says another size (unless -s gives it), the first is shown alone.\n";

const char keysSection[] =
    "Keys:\n"
    "  Esc, F12           close\n"
    "  Space              play or stop\n"
    "  Home, End          first frame, last frame\n"
    "  Left, Right        previous frame, next frame (wrapping around)\n"
    "  Up, Down           rate up or down by one frame a second (0 to 100; Up from 0 plays)\n"
    "  F1, F2, F3, F4     size 1x, 2x, 3x, 4x\n"
    "  F5                 fit to the screen\n"
    "  F6                 next view: colour, luma, chroma, luma difference\n"
    "  keypad +, -        difference view brighter or darker (shift 0 to 7)\n"
    "  T                  info line on or off\n"
    "  P                  with two sequences: the PSNR of the frame pair on the screen\n"
    "                     under the info line, on or off\n"
    "  S                  save the picture as shown (current view and frame, both\n"
    "                     sequences, own size, no info line) as NAME_fFRAME_VIEW.png in\n"
    "                     the start folder, or in $XDG_PICTURES_DIR when that is not\n"
    "                     writable; the path goes to standard output\n";

const char compareSection[] =
    "Comparing two sequences (--compare; no window, no display needed):\n"
    "  For every frame up to the shorter sequence, the MSE and PSNR of Y, U and V and the\n"
    "  PSNR of the whole frame (inf for identical planes), then a summary: the format used,\n"
    "  frames compared and identical, the first differing frame, the lowest Y PSNR, the\n"
    "  average PSNRs and the PSNR of the average MSE. Size and layout are found as above\n"
    "  (the naming rules); where the viewer would ask, the comparison fails instead.\n"
    "      --ssim         SSIM of each plane and the frame too, as ffmpeg's ssim filter\n"
    "      --summary      the summary alone\n"
    "      --format F     text (aligned columns, the default), csv (a header row, then a row\n"
    "                     a frame), json (one object with \"frames\" and \"summary\")\n"
    "      --plot FILE    also write a chart of the Y PSNR of every frame (SVG)\n"
    "  Examples:\n"
    "    tovelix --compare orig_1920x1080.yuv coded_1920x1080.yuv\n"
    "    tovelix --compare --ssim --format csv -s 1280x720 a.yuv b.yuv > figures.csv\n"
    "    tovelix --compare --summary --format json --plot psnr.svg a_cif.yuv b_cif.yuv\n";

const char filesSection[] =
    "Files:\n"
    "  The chooser's lists and check boxes and the difference intensity are kept in\n"
    "  $XDG_CONFIG_HOME/tovelix/user.reg (~/.config/tovelix/user.reg when it is unset).\n";

const char exitSection[] =
    "Exit status:\n"
    "  0  closed with Esc or F12, or the chooser or the size question was cancelled\n"
    "  1  nothing could be shown: no display, or the player could not start (the reason\n"
    "     is shown in a box, and on standard error)\n"
    "  2  a bad command line\n"
    "  With --compare, as cmp: 0 every compared frame identical and the files equally long,\n"
    "  1 they differ, 2 an error (said in one line on standard error).\n";

const char* const helpSections[] = {
    usageText,   aboutSection,   optionsSection, namingSection,
    keysSection, compareSection, filesSection,   exitSection,
};

}  // namespace

std::string HelpText() {
    std::string text;
    for (const char* section : helpSections) {
        if (!text.empty()) {
            text += '\n';
        }
        text += section;
    }
    return text;
}
