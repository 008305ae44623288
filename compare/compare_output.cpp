// SPDX-License-Identifier: Apache-2.0
#include "compare/compare_output.h"

#include <cmath>
#include <string>

#include "compare/text_escape.h"

namespace {

// Indexed like the figures arrays: the three planes, then the whole frame. "all" appears only in
// the summary's names, such as average_psnr_all; the frame rows leave it out and write plain
// "psnr".
const char* const kPlaneNames[4] = {"y", "u", "v", "all"};

// The figures a summary's format has, indexed as FrameRow's: U and V are not measured in gray.
struct Measured {
    // Asks about the layout once, so that each figure after it costs a plain test.
    explicit Measured(const SequenceFormat& format) : chroma(MeasuresChroma(format)) {}
    // Luma and the whole frame are there for each layout, so a gray format still fills the Y and
    // whole columns and leaves out just the two between them.
    bool operator[](int k) const { return chroma || k == ComponentY || k == kWhole; }
    bool chroma;
};

// The number formatting that all three forms share. Infinity is caught before snprintf, so its
// spelling does not depend on the C library; the sign is not looked at. The decimal point is the
// one of the C numeric locale, and csv and json both need it to be a point: a comma would split a
// csv cell in two.
std::string Number(double value, int decimals) {
    if (std::isinf(value)) {
        return "inf";
    }
    // snprintf cuts a longer text at 63 characters rather than write past the end.
    char text[64];
    std::snprintf(text, sizeof(text), "%.*f", decimals, value);
    return text;
}

// json has no infinity: it is written as the string "inf".
std::string JsonNumber(double value, int decimals) {
    // Just the infinite case carries quotes; a finite figure stays a bare json number, so a reader
    // has to accept both a number and a string under the same key.
    return std::isinf(value) ? "\"inf\"" : Number(value, decimals);
}

// A figure of a plane the layout has, or what stands for one it has not.
std::string TextFigure(bool measured, double value, int decimals) {
    // The dash keeps the column filled, so the figures after it stay under their headings.
    return measured ? Number(value, decimals) : "-";
}
// The cell is empty but its comma is still written by the caller, so a gray row has as many cells
// as the header has names.
std::string CsvFigure(bool measured, double value, int decimals) {
    return measured ? Number(value, decimals) : "";
}
// null says the plane does not exist, which differs from "inf", a plane that was measured and
// found identical.
std::string JsonFigure(bool measured, double value, int decimals) {
    return measured ? JsonNumber(value, decimals) : "null";
}

// A field of a csv row: quoted when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& text) {
    // A plain field goes out as it is. The path a,b.yuv becomes "a,b.yuv" in quotes and still
    // counts as one cell.
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        // Inside a quoted field a quote is written twice; a single one would end the field early.
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

// The name is passed to %s and added to a std::string, and neither may be given a null pointer. A
// layout and depth without a name therefore give an empty text.
const char* PixelFormatName(const SequenceFormat& format) {
    const char* name = PixelFormatNameOf(format.layout, format.bitDepth);
    return name != nullptr ? name : "";
}

// How the layout stores its samples, in words: "planar 4:2:2", "semi-planar 4:2:0, V first",
// "gray, luma alone", "planar 4:4:4, big-endian".
std::string LayoutText(const SequenceFormat& format) {
    // The words are put together from the layout's table row: storage and subsampling first, then
    // a suffix for V before U and one for big-endian. The two suffixes are tested independently,
    // so a layout can get both.
    const PixelFormatRow& row = LayoutRow(format.layout);
    std::string text;
    // Gray has no chroma, so there is no subsampling to name.
    if (row.storage == ChromaNone) {
        text = "gray, luma alone";
    } else {
        text = row.storage == ChromaSemiPlanar ? "semi-planar "
               : row.storage == ChromaPacked   ? "packed "
                                               : "planar ";
        text += ChromaSubsamplingText(format.layout);
    }
    if (row.order == ChromaOrderVU) {
        text += ", V first";
    }
    if (row.endianness == SamplesBigEndian) {
        text += ", big-endian";
    }
    return text;
}

// ---- text

void WriteTextFrames(std::FILE* out, const std::vector<FrameRow>& rows, const Measured& measured,
                     bool ssim) {
    // The widths here (6, 11, 7, and 8 for SSIM) are repeated in the row loop below and must
    // change together. They are minimum widths: a longer figure shifts the rest of its row but is
    // not cut.
    std::fprintf(out, "%6s %11s %11s %11s %7s %7s %7s %7s", "frame", "MSE Y", "MSE U", "MSE V",
                 "PSNR Y", "PSNR U", "PSNR V", "PSNR");
    if (ssim) {
        std::fprintf(out, " %8s %8s %8s %8s", "SSIM Y", "SSIM U", "SSIM V", "SSIM");
    }
    std::fputc('\n', out);
    for (const FrameRow& row : rows) {
        std::fprintf(out, "%6u", row.frame);
        // MSE is shown for the planes alone; the whole frame's MSE is written in csv and json but
        // not in text.
        for (const PlaneComponent k : kComponents) {
            std::fprintf(out, " %11s", TextFigure(measured[k], row.mse[k], 3).c_str());
        }
        // Four figures this time: the last, for the whole frame, falls under the plain "PSNR"
        // heading.
        for (int k = 0; k < 4; ++k) {
            std::fprintf(out, " %7s", TextFigure(measured[k], row.psnr[k], 2).c_str());
        }
        if (ssim) {
            for (int k = 0; k < 4; ++k) {
                std::fprintf(out, " %8s", TextFigure(measured[k], row.ssim[k], 6).c_str());
            }
        }
        std::fputc('\n', out);
    }
}

// One labelled row of the summary's table. The widths, 24 for the label and 9 a figure, match the
// heading row that WriteTextSummary prints with an empty label.
void WriteTextFigures(std::FILE* out, const char* label, const double values[4],
                      const Measured& measured, int decimals) {
    std::fprintf(out, "%-24s", label);
    for (int k = 0; k < 4; ++k) {
        std::fprintf(out, " %9s", TextFigure(measured[k], values[k], decimals).c_str());
    }
    std::fputc('\n', out);
}

// Prints nothing when the lengths agree and neither file ends in a partial frame. The notes are
// independent, so more than one can appear.
void WriteLengthNotes(std::FILE* out, const CompareSummary& s) {
    if (s.a.frames != s.b.frames) {
        std::fprintf(out,
                     "frame counts differ:     %s has %llu, %s has %llu; the first %u compared\n",
                     s.a.path.c_str(), static_cast<unsigned long long>(s.a.frames),
                     s.b.path.c_str(), static_cast<unsigned long long>(s.b.frames), s.compared);
    }
    for (const SequenceLength* length : {&s.a, &s.b}) {
        // With oneFile set, only A's note is written. The frame named is the one after the last
        // whole one: 10 whole frames and 500 bytes more read as "ends 500 bytes into frame 11".
        if (length->partialBytes > 0 && !(length == &s.b && s.oneFile)) {
            std::fprintf(
                out, "partial frame:           %s ends %llu bytes into frame %llu (not compared)\n",
                length->path.c_str(), static_cast<unsigned long long>(length->partialBytes),
                static_cast<unsigned long long>(length->frames + 1));
        }
    }
    // The case the notes above cannot explain: equal frame counts and equal leftover bytes, yet
    // lengthsAgree is false. Differing counts or leftovers are left to those notes.
    if (s.a.frames == s.b.frames && s.a.partialBytes == s.b.partialBytes && !s.lengthsAgree) {
        std::fprintf(out, "partial frames differ:   the bytes after frame %llu are not the same\n",
                     static_cast<unsigned long long>(s.a.frames));
    }
}

void WriteTextSummary(std::FILE* out, const CompareSummary& s) {
    // A y4m header gives the whole format; a raw file's name or the options give its size, and
    // the layout is theirs or the usual one.
    const char* name = PixelFormatNameOf(s.format.layout, s.format.bitDepth);
    // The null is tested here rather than through PixelFormatName, whose empty text would leave
    // the description in brackets after nothing.
    const std::string layout = name != nullptr
                                   ? std::string(name) + " (" + LayoutText(s.format) + ")"
                                   : LayoutText(s.format);
    // The std::string on the right makes this a comparison of characters, never of two pointers.
    std::fprintf(out, "format:                  %ux%u %s, %u bits (%s from %s)\n", s.format.width,
                 s.format.height, layout.c_str(), s.format.bitDepth,
                 s.sizeFrom == std::string("header") ? "format" : "size", s.formatSource.c_str());
    // Frames are told by pair: with a negative offset, frame 1 is the first of A with a partner.
    if (s.frameOffset != 0) {
        // The side that is ahead gets the " + n". An offset of 3 pairs frame k of A with frame k +
        // 3 of B; an offset of -2 pairs frame k + 2 of A with frame k of B. The temporary strings
        // behind c_str() live until the whole fprintf call is done.
        const int offset = static_cast<int>(s.frameOffset);
        std::fprintf(
            out, "frame offset:            B %+d frame%s (frame k is %s frame k%s, %s frame k%s)\n",
            offset, offset == 1 || offset == -1 ? "" : "s", s.a.path.c_str(),
            offset < 0 ? (" + " + std::to_string(-offset)).c_str() : "", s.b.path.c_str(),
            offset > 0 ? (" + " + std::to_string(offset)).c_str() : "");
    }
    std::fprintf(out, "frames compared:         %u\n", s.compared);
    std::fprintf(out, "frames identical:        %u\n", s.identical);
    // Frames are numbered from 1 in the output, which leaves 0 free to mean that no frame differs.
    if (s.firstDiffering != 0) {
        std::fprintf(out, "first differing frame:   %u\n", s.firstDiffering);
    } else {
        std::fprintf(out, "first differing frame:   none\n");
    }
    // Both a missing frame number and an infinite value end in "inf", so "at frame" is printed
    // only beside a finite figure.
    if (s.lowestPsnrYFrame != 0 && !std::isinf(s.lowestPsnrY)) {
        std::fprintf(out, "lowest Y PSNR:           %.2f dB at frame %u\n", s.lowestPsnrY,
                     s.lowestPsnrYFrame);
    } else {
        std::fprintf(out, "lowest Y PSNR:           inf\n");
    }
    const Measured measured(s.format);
    std::fprintf(out, "%-24s %9s %9s %9s %9s\n", "", "Y", "U", "V", "whole");
    WriteTextFigures(out, "average PSNR (dB):", s.averagePsnr, measured, 2);
    WriteTextFigures(out, "PSNR of average MSE:", s.psnrOfAverageMse, measured, 2);
    if (s.ssim) {
        WriteTextFigures(out, "average SSIM:", s.averageSsim, measured, 6);
    }
    // The note explains how the average is taken, which matters only once at least one compared
    // frame differs.
    if (s.compared > s.identical) {
        std::fprintf(out, "(average PSNR: the mean over the frames in which that plane differs)\n");
    }
    WriteLengthNotes(out, s);
}

// ---- csv

void WriteCsvFrames(std::FILE* out, const std::vector<FrameRow>& rows, const Measured& measured,
                    bool ssim) {
    // The names must keep the order of the loops below: four MSE, four PSNR, then four SSIM if
    // asked for. Unlike the text table, this one has the whole frame's MSE.
    std::fprintf(out, "frame,mse_y,mse_u,mse_v,mse,psnr_y,psnr_u,psnr_v,psnr");
    if (ssim) {
        std::fprintf(out, ",ssim_y,ssim_u,ssim_v,ssim");
    }
    std::fputc('\n', out);
    for (const FrameRow& row : rows) {
        std::fprintf(out, "%u", row.frame);
        for (int k = 0; k < 4; ++k) {
            std::fprintf(out, ",%s", CsvFigure(measured[k], row.mse[k], 6).c_str());
        }
        for (int k = 0; k < 4; ++k) {
            std::fprintf(out, ",%s", CsvFigure(measured[k], row.psnr[k], 4).c_str());
        }
        if (ssim) {
            for (int k = 0; k < 4; ++k) {
                std::fprintf(out, ",%s", CsvFigure(measured[k], row.ssim[k], 6).c_str());
            }
        }
        std::fputc('\n', out);
    }
}

// The names and the values grow side by side in two strings, so a column is added by extending
// both at the same point. They are printed together at the end as two lines.
void WriteCsvSummary(std::FILE* out, const CompareSummary& s) {
    std::string header =
        "width,height,pix_fmt,bit_depth,size_from,path_a,path_b,frames_a,frames_b,partial_bytes_a,"
        "partial_bytes_b,compared,identical,first_differing,lowest_psnr_y,lowest_psnr_y_frame";
    // The order follows the header text above, cell by cell. Only the paths go through CsvField,
    // as they can hold a comma or a quote. A frame number of 0 becomes an empty cell.
    std::string row = std::to_string(s.format.width) + "," + std::to_string(s.format.height) + "," +
                      PixelFormatName(s.format) + "," + std::to_string(s.format.bitDepth) + "," +
                      s.sizeFrom + "," + CsvField(s.a.path) + "," + CsvField(s.b.path) + "," +
                      std::to_string(s.a.frames) + "," + std::to_string(s.b.frames) + "," +
                      std::to_string(s.a.partialBytes) + "," + std::to_string(s.b.partialBytes) +
                      "," + std::to_string(s.compared) + "," + std::to_string(s.identical) + "," +
                      (s.firstDiffering != 0 ? std::to_string(s.firstDiffering) : "") + "," +
                      Number(s.lowestPsnrY, 4) + "," +
                      (s.lowestPsnrYFrame != 0 ? std::to_string(s.lowestPsnrYFrame) : "");
    const Measured measured(s.format);
    for (int k = 0; k < 4; ++k) {
        header += std::string(",average_psnr_") + kPlaneNames[k];
        row += "," + CsvFigure(measured[k], s.averagePsnr[k], 4);
    }
    for (int k = 0; k < 4; ++k) {
        header += std::string(",psnr_of_average_mse_") + kPlaneNames[k];
        row += "," + CsvFigure(measured[k], s.psnrOfAverageMse[k], 4);
    }
    // The SSIM columns are left out altogether when SSIM was not measured, whereas a plane that
    // gray lacks keeps its columns with empty cells.
    if (s.ssim) {
        for (int k = 0; k < 4; ++k) {
            header += std::string(",average_ssim_") + kPlaneNames[k];
            row += "," + CsvFigure(measured[k], s.averageSsim[k], 6);
        }
    }
    // These come after the optional SSIM columns, so their place moves: lengths_agree is column 25
    // without SSIM and 29 with it. A reader should go by the names.
    header += ",lengths_agree,frame_offset";
    row += s.lengthsAgree ? ",true" : ",false";
    row += "," + std::to_string(s.frameOffset);
    std::fprintf(out, "%s\n%s\n", header.c_str(), row.c_str());
}

// ---- json

void WriteJsonFigures(std::FILE* out, const char* name, const double values[4],
                      const Measured& measured, int decimals) {
    // Starts with the comma that ends the member before it, so something must already stand in the
    // object, and the writer before it must not add a comma of its own.
    std::fprintf(out, ",\n    \"%s\": {", name);
    for (int k = 0; k < 4; ++k) {
        std::fprintf(out, "%s\"%s\": %s", k > 0 ? ", " : "", kPlaneNames[k],
                     JsonFigure(measured[k], values[k], decimals).c_str());
    }
    std::fputc('}', out);
}

// Writes the "summary" member with no comma after it, so it has to be the last one in the outer
// object.
void WriteJsonSummary(std::FILE* out, const CompareSummary& s) {
    // The strings from JsonString are placed without quotes in the format, while pix_fmt has its
    // quotes written here. An empty sizeFromPath becomes null, not an empty string.
    std::fprintf(out,
                 "  \"summary\": {\n    \"width\": %u,\n    \"height\": %u,\n    \"pix_fmt\": "
                 "\"%s\",\n    \"bit_depth\": %u,\n    \"size_from\": %s,\n"
                 "    \"size_from_path\": %s,\n",
                 s.format.width, s.format.height, PixelFormatName(s.format), s.format.bitDepth,
                 JsonString(s.sizeFrom).c_str(),
                 s.sizeFromPath.empty() ? "null" : JsonString(s.sizeFromPath).c_str());
    std::fprintf(out,
                 "    \"a\": {\"path\": %s, \"frames\": %llu, \"partial_bytes\": %llu},\n"
                 "    \"b\": {\"path\": %s, \"frames\": %llu, \"partial_bytes\": %llu},\n",
                 JsonString(s.a.path).c_str(), static_cast<unsigned long long>(s.a.frames),
                 static_cast<unsigned long long>(s.a.partialBytes), JsonString(s.b.path).c_str(),
                 static_cast<unsigned long long>(s.b.frames),
                 static_cast<unsigned long long>(s.b.partialBytes));
    std::fprintf(out, "    \"compared\": %u,\n    \"identical\": %u,\n", s.compared, s.identical);
    std::fprintf(out, "    \"first_differing\": %s,\n",
                 s.firstDiffering != 0 ? std::to_string(s.firstDiffering).c_str() : "null");
    // No comma at the end: WriteJsonFigures, called next, begins with one.
    std::fprintf(out, "    \"lowest_psnr_y\": %s,\n    \"lowest_psnr_y_frame\": %s",
                 JsonNumber(s.lowestPsnrY, 4).c_str(),
                 s.lowestPsnrYFrame != 0 ? std::to_string(s.lowestPsnrYFrame).c_str() : "null");
    const Measured measured(s.format);
    WriteJsonFigures(out, "average_psnr", s.averagePsnr, measured, 4);
    WriteJsonFigures(out, "psnr_of_average_mse", s.psnrOfAverageMse, measured, 4);
    if (s.ssim) {
        WriteJsonFigures(out, "average_ssim", s.averageSsim, measured, 6);
    }
    // Closes the summary object, again starting with the comma that the figures left out.
    std::fprintf(out, ",\n    \"lengths_agree\": %s,\n    \"frame_offset\": %d\n  }\n",
                 s.lengthsAgree ? "true" : "false", static_cast<int>(s.frameOffset));
}

// Ends with a comma after the array, so another member must follow; WriteComparison always writes
// the summary next.
void WriteJsonFrames(std::FILE* out, const std::vector<FrameRow>& rows, const Measured& measured,
                     bool ssim) {
    std::fprintf(out, "  \"frames\": [");
    // "psnr_y" ... "psnr": the whole frame's key has no plane.
    const auto key = [](const char* figure, int k) {
        return std::string(figure) + (k < kWhole ? std::string("_") + kPlaneNames[k] : "");
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        const FrameRow& row = rows[i];
        // The comma goes before each object but the first, since json allows none after the last.
        std::fprintf(out, "%s\n    {\"frame\": %u", i > 0 ? "," : "", row.frame);
        for (int k = 0; k < 4; ++k) {
            std::fprintf(out, ", \"%s\": %s", key("mse", k).c_str(),
                         JsonFigure(measured[k], row.mse[k], 6).c_str());
        }
        for (int k = 0; k < 4; ++k) {
            std::fprintf(out, ", \"%s\": %s", key("psnr", k).c_str(),
                         JsonFigure(measured[k], row.psnr[k], 4).c_str());
        }
        if (ssim) {
            for (int k = 0; k < 4; ++k) {
                std::fprintf(out, ", \"%s\": %s", key("ssim", k).c_str(),
                             JsonFigure(measured[k], row.ssim[k], 6).c_str());
            }
        }
        std::fputc('}', out);
    }
    // With no rows the bracket closes at once, giving "frames": [].
    std::fprintf(out, "%s],\n", rows.empty() ? "" : "\n  ");
}

}  // namespace

// Picks the writer for the form asked for. csv gives either the frames or the summary, so that the
// output stays one table under one header; json and text give the summary in both cases and put
// the frames before it unless summaryOnly is set. The rows are not looked at when it is. Results
// of the writes are not returned: a failure shows only in the stream's own error state.
void WriteComparison(std::FILE* out, CompareFormat format, bool summaryOnly,
                     const std::vector<FrameRow>& rows, const CompareSummary& summary) {
    switch (format) {
        case CompareFormatCsv:
            if (summaryOnly) {
                WriteCsvSummary(out, summary);
            } else {
                WriteCsvFrames(out, rows, Measured(summary.format), summary.ssim);
            }
            break;
        case CompareFormatJson:
            std::fprintf(out, "{\n");
            if (!summaryOnly) {
                WriteJsonFrames(out, rows, Measured(summary.format), summary.ssim);
            }
            WriteJsonSummary(out, summary);
            std::fprintf(out, "}\n");
            break;
        // Text, and also any value that is not one of the two above.
        default:
            if (!summaryOnly) {
                WriteTextFrames(out, rows, Measured(summary.format), summary.ssim);
                std::fputc('\n', out);
            }
            WriteTextSummary(out, summary);
            break;
    }
}
