/*
 * Builds an SVG line chart of Y PSNR per frame as one string. The finite values are scanned first
 * to fix the decibel range and its step, from which two lambdas map frame numbers and decibels to
 * picture coordinates. The elements are then appended in drawing order, so later ones lie on top:
 * background, axes, line, points and last the mark on the lowest frame. An infinite PSNR stands
 * for an identical frame and is kept out of the range.
 */
#include "compare/psnr_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "compare/text_escape.h"

namespace {

constexpr double kWidth = 900;
constexpr double kHeight = 420;
constexpr double kLeft = 64;
constexpr double kRight = 24;
constexpr double kTop = 40;
constexpr double kBottom = 48;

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

}  // namespace

std::string PsnrPlotSvg(const std::vector<FrameRow>& rows, const CompareSummary& summary) {
    double low = INFINITY;
    double high = -INFINITY;
    for (const FrameRow& row : rows) {
        if (!std::isinf(row.psnr[0])) {
            low = std::min(low, row.psnr[0]);
            high = std::max(high, row.psnr[0]);
        }
    }
    // Still infinite when there are no rows or every frame is identical; the chart then gets a
    // plain 40 to 60 dB range.
    if (std::isinf(low)) {
        low = 40;
        high = 60;
    }
    // A span of at least 1 dB keeps a nearly flat curve from being blown up; the step is then 0.2.
    const double yStep = NiceStep(std::max(high - low, 1.0), 6);
    // Room below the lowest point, and a step above the highest for the identical frames.
    double axisLow = std::floor(low / yStep) * yStep;
    // A lowest point closer than a quarter step to the bottom line gets one more step below it.
    // For 40 to 60 dB the step is 5, so the axis starts at 35.
    if (low - axisLow < yStep / 4) {
        axisLow -= yStep;
    }
    // The extra step keeps finite points off the top edge, which yOf gives to identical frames.
    // The 40 to 60 dB range ends at 65.
    const double axisHigh = std::ceil(high / yStep) * yStep + yStep;
    const double plotWidth = kWidth - kLeft - kRight;
    const double plotHeight = kHeight - kTop - kBottom;
    const size_t count = rows.size();
    // Frames count from 1: the first lies at x = 64 and the last at 876. A single frame is put in
    // the middle, as count - 1 would be a division by 0.
    const auto xOf = [&](uint32_t frame) {
        return count > 1 ? kLeft + plotWidth * (frame - 1) / static_cast<double>(count - 1)
                         : kLeft + plotWidth / 2;
    };
    // SVG's y grows downwards, so high values get small coordinates: axisHigh maps to 40 and
    // axisLow to 372.
    const auto yOf = [&](double psnr) {
        if (std::isinf(psnr)) {
            return kTop;
        }
        return kTop + plotHeight * (axisHigh - psnr) / (axisHigh - axisLow);
    };

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += Format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
        "viewBox=\"0 0 %.0f %.0f\" font-family=\"sans-serif\" font-size=\"12\">\n",
        kWidth, kHeight, kWidth, kHeight);
    // The paths pass through XmlText because a file name may hold characters that mean something
    // in XML, such as & or <.
    svg += "<title>Y PSNR per frame: " + XmlText(summary.a.path) + " against " +
           XmlText(summary.b.path) + "</title>\n";
    svg += Format("<rect x=\"0\" y=\"0\" width=\"%.0f\" height=\"%.0f\" fill=\"white\"/>\n", kWidth,
                  kHeight);
    svg += "<text x=\"" + Format("%.0f", kLeft) +
           "\" y=\"24\" font-size=\"14\">Y PSNR per frame: " + XmlText(summary.a.path) +
           " against " + XmlText(summary.b.path) + "</text>\n";

    // The decibel axis, with a grid line at each step.
    svg += "<g class=\"y-axis\" stroke=\"#ddd\">\n";
    // Adding a fractional step such as 0.2 repeatedly gathers rounding errors; the small margin
    // keeps the top grid line from being dropped.
    for (double db = axisLow; db <= axisHigh + yStep / 1000; db += yStep) {
        const double y = yOf(db);
        svg += Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\"/>", kLeft, y,
                      kLeft + plotWidth, y);
        svg += Format(
            "<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\" stroke=\"none\" "
            "fill=\"black\">%g</text>\n",
            kLeft - 6, y + 4, db);
    }
    svg += "</g>\n";
    svg += Format(
        "<text x=\"16\" y=\"%.1f\" transform=\"rotate(-90 16 %.1f)\" "
        "text-anchor=\"middle\">Y PSNR (dB)</text>\n",
        kTop + plotHeight / 2, kTop + plotHeight / 2);

    // The frame axis.
    const double frameStep = NiceStep(std::max<double>(static_cast<double>(count), 1.0), 10);
    svg += "<g class=\"x-axis\">\n";
    svg += Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"black\"/>\n",
                  kLeft, kTop + plotHeight, kLeft + plotWidth, kTop + plotHeight);
    // The first tick is at frame 1 and the next at the step itself, so labels fall on round
    // numbers: 250 frames have a step of 50 and ticks at 1, 50, 100 and so on to 250.
    for (double frame = 1; frame <= static_cast<double>(count);
         frame = frame == 1 && frameStep > 1 ? frameStep : frame + frameStep) {
        const double x = xOf(static_cast<uint32_t>(frame));
        svg += Format("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"black\"/>", x,
                      kTop + plotHeight, x, kTop + plotHeight + 4);
        svg += Format("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%.0f</text>\n", x,
                      kTop + plotHeight + 18, frame);
    }
    svg += "</g>\n";
    svg += Format("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">frame</text>\n",
                  kLeft + plotWidth / 2, kHeight - 8);

    // The line, then one point a frame; identical frames on the top edge, drawn hollow.
    if (count > 1) {
        svg += "<polyline fill=\"none\" stroke=\"#1f5fbf\" stroke-width=\"1\" points=\"";
        for (const FrameRow& row : rows) {
            svg += Format("%.1f,%.1f ", xOf(row.frame), yOf(row.psnr[0]));
        }
        svg += "\"/>\n";
    }
    // Long sequences get smaller points, as they lie closer together.
    const double radius = count > 400 ? 1 : 2.5;
    svg += "<g class=\"frames\">\n";
    for (const FrameRow& row : rows) {
        const bool identical = std::isinf(row.psnr[0]);
        svg += Format("<circle class=\"frame\" cx=\"%.1f\" cy=\"%.1f\" r=\"%.1f\" ", xOf(row.frame),
                      yOf(row.psnr[0]), radius);
        svg += identical ? "fill=\"white\" stroke=\"#1f5fbf\">" : "fill=\"#1f5fbf\">";
        // A title inside the circle is what a browser shows as a tooltip. Identical frames get a
        // word, since their value is infinite.
        svg += "<title>" + Format("frame %.0f: ", row.frame) +
               (identical ? std::string("identical") : Format("%.2f dB", row.psnr[0])) +
               "</title></circle>\n";
    }
    svg += "</g>\n";

    // Frames count from 1, so 0 means that there is no lowest frame; an infinite lowest value gets
    // no mark either.
    if (summary.lowestPsnrYFrame != 0 && !std::isinf(summary.lowestPsnrY)) {
        const double x = xOf(summary.lowestPsnrYFrame);
        const double y = yOf(summary.lowestPsnrY);
        svg += Format(
            "<circle class=\"lowest\" cx=\"%.1f\" cy=\"%.1f\" r=\"6\" fill=\"none\" "
            "stroke=\"#d02020\" stroke-width=\"2\"/>\n",
            x, y);
        // The label on the side with room for it.
        const bool leftward = x > kLeft + plotWidth * 0.7;
        svg += Format("<text x=\"%.1f\" y=\"%.1f\" fill=\"#d02020\" ", leftward ? x - 10 : x + 10,
                      y + 16 > kTop + plotHeight ? y - 10 : y + 16);
        svg += leftward ? "text-anchor=\"end\">" : "text-anchor=\"start\">";
        svg += Format("lowest: %.2f dB at frame %.0f</text>\n", summary.lowestPsnrY,
                      summary.lowestPsnrYFrame);
    }
    svg += "</svg>\n";
    return svg;
}
