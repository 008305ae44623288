// SPDX-License-Identifier: Apache-2.0
#include "compare/psnr_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "compare/text_escape.h"

namespace {

constexpr double kWidth = 900;
constexpr double kLeft = 64;
constexpr double kRight = 24;
constexpr double kPlotWidth = kWidth - kLeft - kRight;
constexpr double kLegendY = 46;
// The row of identical frames, above the decibel panel and apart from it: an identical plane
// has no PSNR, so no height in decibels can stand for it.
constexpr double kIdenticalTop = 60;
constexpr double kIdenticalHeight = 24;
constexpr double kPsnrTop = kIdenticalTop + kIdenticalHeight + 14;
constexpr double kPsnrHeight = 260;
constexpr double kSsimGap = 28;
constexpr double kSsimHeight = 150;
constexpr double kBottom = 48;

constexpr const char* kPlaneColours[3] = {"#1f5fbf", "#2e9e44", "#e08a00"};
constexpr const char* kPlaneNames[3] = {"Y", "U", "V"};
constexpr const char* kLowestColour = "#d02020";

// All arguments are doubles, so formats may use only floating-point conversions; frame numbers are
// therefore printed with %.0f. Results are cut at 255 characters, which is why texts of unknown
// length, such as paths, are joined to the string outside this function.
std::string Format(const char* format, double a, double b = 0, double c = 0, double d = 0) {
    char text[256];
    std::snprintf(text, sizeof(text), format, a, b, c, d);
    return text;
}

// A step of 1, 2 or 5 times a power of ten that cuts `span` into at most about `parts`.
double NiceStep(double span, double parts) {
    // The lower bound keeps the logarithm finite when the span is 0.
    const double raw = std::max(span / parts, 1e-9);
    // The power of ten at or below the raw step. A span of 20 in 6 parts gives 3.33, so the power
    // is 1; 1 and 2 are too small and the step is 5. A raw step of 7 passes all three factors and
    // becomes 10.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= raw) {
            return factor * power;
        }
    }
    return 10 * power;
}

// A value axis from `low` to `high` in steps of `step`, every label with `decimals` decimals:
// as many as the step needs, the same for all, so that 42 and 42.5 never stand side by side.
struct ValueAxis {
    double low = 0;
    double high = 1;
    double step = 1;
    int decimals = 0;
};

ValueAxis AxisAround(double low, double high, double parts) {
    ValueAxis axis;
    axis.step = NiceStep(std::max(high - low, 1e-3), parts);
    axis.low = std::floor(low / axis.step) * axis.step;
    axis.high = std::ceil(high / axis.step) * axis.step;
    // Room at both ends, so that no point sits on the panel's edge.
    if (low - axis.low < axis.step / 4) {
        axis.low -= axis.step;
    }
    if (axis.high - high < axis.step / 4) {
        axis.high += axis.step;
    }
    axis.decimals = axis.step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(axis.step) - 1e-9));
    return axis;
}

// One panel of the chart: a value axis drawn over [top, top + height].
struct Panel {
    ValueAxis axis;
    double top = 0;
    double height = 0;
    double YOf(double value) const {
        return top + height * (axis.high - value) / (axis.high - axis.low);
    }
};

// Frames 1 and `count` stand a little inside the panel, so that their marks clear its edges.
double XOf(uint32_t frame, size_t count) {
    constexpr double inset = 10;
    return count > 1 ? kLeft + inset +
                           (kPlotWidth - 2 * inset) * (frame - 1) / static_cast<double>(count - 1)
                     : kLeft + kPlotWidth / 2;
}

// The grid, the value labels and the axis title of a panel, and the frame ticks below it,
// labelled only when `frameLabels`.
std::string PanelFrame(const Panel& panel, const char* title, const char* className,
                       const std::vector<uint32_t>& ticks, size_t count, bool frameLabels) {
    std::string svg = std::string("<g class=\"") + className + "\" stroke=\"#ddd\">\n";
    const int steps =
        static_cast<int>(std::lround((panel.axis.high - panel.axis.low) / panel.axis.step));
    for (int i = 0; i <= steps; ++i) {
        const double value = panel.axis.low + i * panel.axis.step;
        const double y = panel.YOf(value);
        svg += Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\"/>", kLeft, y,
                      kLeft + kPlotWidth, y);
        char label[64];
        std::snprintf(label, sizeof(label), "%.*f", panel.axis.decimals, value);
        svg += Format(
                   "<text class=\"tick\" x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\" "
                   "stroke=\"none\" fill=\"black\">",
                   kLeft - 6, y + 4) +
               label + "</text>\n";
    }
    svg += "</g>\n";
    const double middle = panel.top + panel.height / 2;
    svg += Format(
               "<text x=\"16\" y=\"%.1f\" transform=\"rotate(-90 16 %.1f)\" "
               "text-anchor=\"middle\">",
               middle, middle) +
           title + "</text>\n";

    const double bottom = panel.top + panel.height;
    svg += "<g class=\"x-axis\">\n";
    svg += Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"black\"/>\n",
                  kLeft, bottom, kLeft + kPlotWidth, bottom);
    for (const uint32_t frame : ticks) {
        const double x = XOf(frame, count);
        svg += Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"black\"/>", x,
                      bottom, x, bottom + 4);
        if (frameLabels) {
            svg += Format(
                "<text class=\"frame-tick\" x=\"%.1f\" y=\"%.1f\" "
                "text-anchor=\"middle\">%.0f</text>",
                x, bottom + 18, frame);
        }
        svg += "\n";
    }
    svg += "</g>\n";
    return svg;
}

// One line a plane through its finite values; an identical frame breaks the line, since it
// has no value on this axis. U and V get a dot at each value too when the frames are few, and
// wherever a value stands alone between breaks, so that no value goes unseen.
std::string PlaneLines(const std::vector<FrameRow>& rows, const Panel& panel, uint32_t components,
                       bool ssim) {
    const auto valueOf = [&](size_t i, PlaneComponent plane) {
        return ssim ? rows[i].ssim[plane] : rows[i].psnr[plane];
    };
    std::string svg;
    for (uint32_t k = 0; k < components; ++k) {
        const PlaneComponent plane = kComponents[k];
        std::string path;
        std::string dots;
        for (size_t i = 0; i < rows.size(); ++i) {
            const double value = valueOf(i, plane);
            if (!std::isfinite(value)) {
                continue;
            }
            const bool joined = i > 0 && std::isfinite(valueOf(i - 1, plane));
            const bool alone =
                !joined && !(i + 1 < rows.size() && std::isfinite(valueOf(i + 1, plane)));
            const double x = XOf(rows[i].frame, rows.size());
            const double y = panel.YOf(value);
            path += (joined ? "L" : "M") + Format("%.1f,%.1f ", x, y);
            if ((plane != ComponentY || ssim) && (alone || rows.size() <= 100)) {
                dots += Format("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"1.8\"/>", x, y);
            }
        }
        if (!path.empty()) {
            svg += std::string("<path class=\"line-") + kPlaneNames[plane] +
                   "\" fill=\"none\" stroke=\"" + kPlaneColours[plane] +
                   "\" stroke-width=\"1.2\" d=\"" + path + "\"/>\n";
        }
        if (!dots.empty()) {
            svg += std::string("<g fill=\"") + kPlaneColours[plane] + "\">" + dots + "</g>\n";
        }
    }
    return svg;
}

std::string Legend(uint32_t components, bool lowest) {
    std::string svg = "<g class=\"legend\">\n";
    double x = kLeft;
    for (uint32_t k = 0; k < components; ++k) {
        const PlaneComponent plane = kComponents[k];
        svg += Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke-width=\"3\" ",
                      x, kLegendY - 4, x + 22, kLegendY - 4);
        svg += std::string("stroke=\"") + kPlaneColours[plane] + "\"/>";
        svg += Format("<text x=\"%.1f\" y=\"%.1f\">", x + 28, kLegendY) + kPlaneNames[plane] +
               "</text>\n";
        x += 60;
    }
    svg += Format("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"3.5\" fill=\"white\" ", x + 6, kLegendY - 4);
    svg += std::string("stroke=\"") + kPlaneColours[ComponentY] + "\"/>";
    svg += Format("<text x=\"%.1f\" y=\"%.1f\">identical</text>\n", x + 16, kLegendY);
    x += 90;
    if (lowest) {
        svg += Format("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"5\" fill=\"none\" stroke-width=\"2\" ",
                      x + 6, kLegendY - 4);
        svg += std::string("stroke=\"") + kLowestColour + "\"/>";
        svg += Format("<text x=\"%.1f\" y=\"%.1f\">lowest Y</text>\n", x + 16, kLegendY);
    }
    svg += "</g>\n";
    return svg;
}

std::string FrameTitle(const FrameRow& row, uint32_t components) {
    std::string title = Format("frame %.0f:", row.frame);
    for (uint32_t k = 0; k < components; ++k) {
        const PlaneComponent plane = kComponents[k];
        title += std::string(" ") + kPlaneNames[plane] + " " +
                 (std::isinf(row.psnr[plane]) ? std::string("identical")
                                              : Format("%.2f dB", row.psnr[plane]));
    }
    return title;
}

}  // namespace

std::vector<uint32_t> FrameTicks(uint32_t count) {
    std::vector<uint32_t> ticks;
    if (count == 0) {
        return ticks;
    }
    // Whole frames only: a step below one would label one frame twice.
    const uint32_t step = static_cast<uint32_t>(std::max(1.0, NiceStep(count, 10)));
    ticks.push_back(1);
    for (uint32_t frame = step; frame <= count; frame += step) {
        if (frame > 1) {
            ticks.push_back(frame);
        }
    }
    return ticks;
}

std::string PsnrPlotSvg(const std::vector<FrameRow>& rows, const CompareSummary& summary) {
    const size_t count = rows.size();
    // Gray has Y alone: no line, legend entry or mark stands for U and V.
    const uint32_t components = MeasuredComponentCount(summary.format);
    double low = INFINITY;
    double high = -INFINITY;
    double ssimLow = 1;
    for (const FrameRow& row : rows) {
        for (uint32_t k = 0; k < components; ++k) {
            const PlaneComponent plane = kComponents[k];
            if (std::isfinite(row.psnr[plane])) {
                low = std::min(low, row.psnr[plane]);
                high = std::max(high, row.psnr[plane]);
            }
            ssimLow = std::min(ssimLow, row.ssim[plane]);
        }
    }
    if (std::isinf(low)) {
        low = 40;
        high = 60;
    }
    Panel psnr;
    psnr.axis = AxisAround(low, high, 6);
    psnr.top = kPsnrTop;
    psnr.height = kPsnrHeight;
    Panel ssim;
    if (summary.ssim) {
        ssim.axis = AxisAround(ssimLow, 1, 4);
        ssim.axis.high = std::min(ssim.axis.high, 1.0);
        ssim.top = kPsnrTop + kPsnrHeight + kSsimGap;
        ssim.height = kSsimHeight;
    }
    const double plotBottom = summary.ssim ? ssim.top + ssim.height : psnr.top + psnr.height;
    const double height = plotBottom + kBottom;
    const std::vector<uint32_t> ticks = FrameTicks(static_cast<uint32_t>(count));
    const std::string planes = components == 1 ? "Y" : "Y, U and V";
    const std::string what = planes + (summary.ssim ? " PSNR and SSIM" : " PSNR");

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += Format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
        "viewBox=\"0 0 %.0f %.0f\" font-family=\"sans-serif\" font-size=\"12\">\n",
        kWidth, height, kWidth, height);
    const std::string title =
        what + " per frame: " + XmlText(summary.a.path) + " against " + XmlText(summary.b.path);
    svg += "<title>" + title + "</title>\n";
    svg += Format("<rect x=\"0\" y=\"0\" width=\"%.0f\" height=\"%.0f\" fill=\"white\"/>\n", kWidth,
                  height);
    svg += Format("<text x=\"%.0f\" y=\"24\" font-size=\"14\">", kLeft) + title + "</text>\n";
    const bool lowestShown = summary.lowestPsnrYFrame != 0 && !std::isinf(summary.lowestPsnrY);
    svg += Legend(components, lowestShown);

    // The row of identical frames: its own band with its own label, one mark a plane (Y, U, V
    // top to bottom) for each frame in which that plane is identical.
    svg += Format(
        "<rect class=\"identical-row\" x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" "
        "height=\"%.1f\" fill=\"#f4f4f4\" stroke=\"#ddd\"/>\n",
        kLeft, kIdenticalTop, kPlotWidth, kIdenticalHeight);
    svg += Format(
        "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\" font-style=\"italic\">"
        "identical</text>\n",
        kLeft - 6, kIdenticalTop + kIdenticalHeight / 2 + 4);

    svg += PanelFrame(psnr, "PSNR (dB)", "y-axis", ticks, count, !summary.ssim);
    svg += PlaneLines(rows, psnr, components, false);
    if (summary.ssim) {
        svg += PanelFrame(ssim, "SSIM", "ssim-axis", ticks, count, true);
        svg += PlaneLines(rows, ssim, components, true);
    }
    svg += Format("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">frame</text>\n",
                  kLeft + kPlotWidth / 2, height - 8);

    // One point a frame for Y, on its line or in the identical row, with the frame's figures
    // as its tooltip; U's and V's identical frames get a mark in the row too.
    const double radius = count > 100 ? 1.2 : 2.5;
    svg += "<g class=\"frames\">\n";
    for (const FrameRow& row : rows) {
        const double x = XOf(row.frame, count);
        for (uint32_t k = 1; k < components; ++k) {
            const PlaneComponent plane = kComponents[k];
            if (std::isinf(row.psnr[plane])) {
                svg += Format(
                           "<circle class=\"identical\" cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\" "
                           "fill=\"white\" stroke=\"",
                           x, kIdenticalTop + 6 + 6 * plane, radius) +
                       kPlaneColours[plane] + "\"/>\n";
            }
        }
        const bool identical = std::isinf(row.psnr[ComponentY]);
        const double y = identical ? kIdenticalTop + 6 : psnr.YOf(row.psnr[ComponentY]);
        svg += Format("<circle class=\"frame\" cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\" ", x, y, radius);
        svg += std::string(identical ? "fill=\"white\" stroke=\"" : "fill=\"") +
               kPlaneColours[ComponentY] + "\"><title>" + FrameTitle(row, components) +
               "</title></circle>\n";
    }
    svg += "</g>\n";

    if (lowestShown) {
        const double x = XOf(summary.lowestPsnrYFrame, count);
        const double y = psnr.YOf(summary.lowestPsnrY);
        svg += Format(
            "<circle class=\"lowest\" cx=\"%.1f\" cy=\"%.1f\" r=\"6\" fill=\"none\" "
            "stroke-width=\"2\" ",
            x, y);
        svg += std::string("stroke=\"") + kLowestColour + "\"/>\n";
        // The label on the side with room for it.
        const bool leftward = x > kLeft + kPlotWidth * 0.7;
        svg += Format("<text x=\"%.1f\" y=\"%.1f\" ", leftward ? x - 10 : x + 10,
                      y + 16 > psnr.top + psnr.height ? y - 10 : y + 16);
        svg += std::string("fill=\"") + kLowestColour + "\" " +
               (leftward ? "text-anchor=\"end\">" : "text-anchor=\"start\">");
        svg += Format("lowest: %.2f dB at frame %.0f</text>\n", summary.lowestPsnrY,
                      summary.lowestPsnrYFrame);
    }
    svg += "</svg>\n";
    return svg;
}
