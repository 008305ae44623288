// SPDX-License-Identifier: Apache-2.0
#include "compare/psnr_plot.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QColor>
#include <QImage>
#include <QXmlStreamReader>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Frames with the given Y PSNRs (INFINITY: identical), U and V a little above Y, and SSIMs.
std::vector<FrameRow> Rows(const std::vector<double>& psnrY) {
    std::vector<FrameRow> rows;
    for (size_t i = 0; i < psnrY.size(); ++i) {
        FrameRow row;
        // Frame numbers start at 1, as in the tool's own figures, so row i of the vector is frame
        // i + 1.
        row.frame = static_cast<uint32_t>(i + 1);
        row.psnr[0] = psnrY[i];
        // An infinite Y makes U and V infinite too, so a row is either identical in its three
        // planes or differs in all three. A Y of 30.0 gives 30, 32 and 33 dB.
        row.psnr[1] = std::isinf(psnrY[i]) ? INFINITY : psnrY[i] + 2;
        row.psnr[2] = std::isinf(psnrY[i]) ? INFINITY : psnrY[i] + 3;
        for (int plane = 0; plane < 3; ++plane) {
            // Frames that differ get 0.90, 0.91 and 0.92 for Y, U and V, which keeps the three
            // SSIM lines apart; an identical frame gets exactly 1.
            row.ssim[plane] = std::isinf(psnrY[i]) ? 1.0 : 0.9 + 0.01 * plane;
        }
        // The flag is derived from the same test as the figures, so the two cannot contradict each
        // other.
        row.identical = std::isinf(psnrY[i]);
        rows.push_back(row);
    }
    return rows;
}

// Scans the rows once for the lowest Y PSNR. The strict comparison keeps the earliest of equal
// minima: for inf, 30.0, 36.5, inf, 33.0 the result is 30.0 at frame 2.
CompareSummary Summary(const std::vector<FrameRow>& rows, bool ssim) {
    CompareSummary summary;
    summary.a.path = "a.yuv";
    summary.b.path = "b.yuv";
    summary.ssim = ssim;
    // Infinity is not less than infinity, so an identical frame is never taken as the lowest. With
    // no finite row the value stays infinite and the frame number keeps its default.
    summary.lowestPsnrY = INFINITY;
    for (const FrameRow& row : rows) {
        if (row.psnr[0] < summary.lowestPsnrY) {
            summary.lowestPsnrY = row.psnr[0];
            summary.lowestPsnrYFrame = row.frame;
        }
    }
    return summary;
}

// One XML element of the chart, flattened out of the tree, so that a test can filter a plain list
// by class, name or group without walking parents.
struct Element {
    std::string name;
    std::string group;  // the class of the nearest enclosing <g> that has one
    std::map<std::string, std::string> attributes;
    // Text directly inside the element; text of a nested element goes to that nested one.
    std::string text;

    // A missing attribute or one that does not start with a number throws, which fails the test
    // instead of passing for a coordinate of 0.
    double Number(const char* attribute) const { return std::stod(attributes.at(attribute)); }
    // Missing and empty attributes both come back as an empty string, so callers can compare
    // classes without first asking whether there is one.
    std::string Attribute(const char* attribute) const {
        const auto found = attributes.find(attribute);
        return found == attributes.end() ? std::string() : found->second;
    }
};

// Every element of the chart, in document order.
std::vector<Element> Elements(const std::string& svg) {
    std::vector<Element> elements;
    // One entry for each <g> that is open at this point of the reading, the innermost last.
    std::vector<std::string> groups;
    // Indices into `elements` for the open tags. Pointers would not do, since push_back may move
    // the vector's storage.
    std::vector<size_t> open;
    QXmlStreamReader reader(QString::fromStdString(svg));
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            Element element;
            element.name = reader.name().toString().toStdString();
            for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                element.attributes[attribute.name().toString().toStdString()] =
                    attribute.value().toString().toStdString();
            }
            // Taken before the element's own class is pushed, so a <g> belongs to the group around
            // it and not to itself.
            element.group = groups.empty() ? std::string() : groups.back();
            if (element.name == "g") {
                const std::string own = element.Attribute("class");
                // A <g> without a class pushes the inherited name rather than nothing: every
                // closing </g> pops one entry, and the stack would run out of step otherwise.
                groups.push_back(own.empty() ? element.group : own);
            }
            open.push_back(elements.size());
            elements.push_back(element);
        } else if (token == QXmlStreamReader::Characters && !open.empty()) {
            // The reader may hand out one text in several pieces, hence the append to the
            // innermost open element.
            elements[open.back()].text += reader.text().toString().toStdString();
        } else if (token == QXmlStreamReader::EndElement) {
            // The stack of groups must shrink before the index is popped, because the index is
            // what tells whether the closing tag is a <g>.
            if (elements[open.back()].name == "g") {
                groups.pop_back();
            }
            open.pop_back();
        }
    }
    // A non-fatal check, since GoogleTest's ASSERT macros need a function returning void.
    // Malformed XML fails the test, and what was read up to the error is still returned.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return elements;
}

// Matches the whole class attribute, not one word of a list, and keeps document order, which lets
// callers pair the result with the frames by index.
std::vector<Element> OfClass(const std::vector<Element>& elements, const std::string& name) {
    std::vector<Element> found;
    for (const Element& element : elements) {
        if (element.Attribute("class") == name) {
            found.push_back(element);
        }
    }
    return found;
}

// Digits after the point: "35.25" has its point at 2, so 5 - 2 - 1 = 2, and "30" has none, so 0.
size_t Decimals(const std::string& label) {
    const size_t point = label.find('.');
    return point == std::string::npos ? 0 : label.size() - point - 1;
}

struct TickCase {
    uint32_t frames;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type it prints.
void PrintTo(const TickCase& c, std::ostream* out) {
    *out << c.frames << " frames";
}

class FrameTickTest : public ::testing::TestWithParam<TickCase> {};

// A step below one frame labelled one frame several times (1 1 2 2 3 for three frames).
TEST_P(FrameTickTest, TicksAreWholeFramesEachLabelledOnce) {
    const uint32_t frames = GetParam().frames;
    const std::vector<uint32_t> ticks = FrameTicks(frames);
    // Fatal, because front() and back() below need an element.
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.front(), 1u);
    EXPECT_LE(ticks.back(), frames);
    // Ten steps have eleven ends, which bounds the labels however long the run is.
    EXPECT_LE(ticks.size(), 11u);
    for (size_t i = 1; i < ticks.size(); ++i) {
        // Strictly rising ticks are also distinct ones, so no frame can be labelled twice.
        EXPECT_GT(ticks[i], ticks[i - 1]);
    }
    if (frames <= 10) {
        EXPECT_EQ(ticks.size(), frames) << "every frame of a short run gets its tick";
    }
    // A flat line of 35 dB is enough here: just the number of frames matters to the frame axis.
    std::vector<double> psnr(frames, 35.0);
    const std::vector<FrameRow> rows = Rows(psnr);
    std::vector<std::string> labels;
    for (const Element& label :
         OfClass(Elements(PsnrPlotSvg(rows, Summary(rows, false))), "frame-tick")) {
        labels.push_back(label.text);
    }
    std::vector<std::string> expected;
    for (const uint32_t tick : ticks) {
        expected.push_back(std::to_string(tick));
    }
    // Comparing whole lists checks the count, the order and the text of the drawn labels against
    // FrameTicks at once.
    EXPECT_EQ(labels, expected);
}

// 10 and 11 stand on either side of the length up to which each frame must have its tick.
INSTANTIATE_TEST_SUITE_P(Counts, FrameTickTest,
                         ::testing::Values(TickCase{1}, TickCase{2}, TickCase{3}, TickCase{4},
                                           TickCase{5}, TickCase{7}, TickCase{10}, TickCase{11},
                                           TickCase{20}, TickCase{99}, TickCase{301}),
                         [](const ::testing::TestParamInfo<TickCase>& info) {
                             // GoogleTest accepts letters, digits and underscores in these names
                             // and needs them distinct; three frames give "3Frames".
                             return std::to_string(info.param.frames) + "Frames";
                         });

struct DecimalsCase {
    const char* name;
    std::vector<double> psnrY;
};

void PrintTo(const DecimalsCase& c, std::ostream* out) {
    *out << c.name;
}

class TickDecimalsTest : public ::testing::TestWithParam<DecimalsCase> {};

TEST_P(TickDecimalsTest, EveryAxisLabelsItsTicksWithOneNumberOfDecimals) {
    const std::vector<FrameRow> rows = Rows(GetParam().psnrY);
    // The summary asks for SSIM so that the chart has both of the axes looked at below.
    const std::vector<Element> elements = Elements(PsnrPlotSvg(rows, Summary(rows, true)));
    for (const char* axis : {"y-axis", "ssim-axis"}) {
        std::vector<std::string> labels;
        for (const Element& element : elements) {
            // Both axes use the class "tick", so the enclosing group is needed to tell their
            // labels apart.
            if (element.group == axis && element.Attribute("class") == "tick") {
                labels.push_back(element.text);
            }
        }
        // Fatal, since one label would agree with itself and front() needs at least one.
        ASSERT_GE(labels.size(), 2u) << axis;
        for (const std::string& label : labels) {
            // Labels such as 30 and 32.5 on one axis have 0 and 1 decimals and fail here.
            EXPECT_EQ(Decimals(label), Decimals(labels.front())) << axis << ": " << label;
            EXPECT_NO_THROW(std::stod(label)) << axis << ": " << label;
        }
    }
}

// The finite Y values span 19.2, 0.7, 0.04 and 1.8 dB, so the step between ticks has to change its
// scale; the last case adds infinite values, which must not reach the axis.
INSTANTIATE_TEST_SUITE_P(
    Ranges, TickDecimalsTest,
    ::testing::Values(DecimalsCase{"WideRange", {25.0, 31.7, 44.2}},
                      DecimalsCase{"NarrowRangeOfHalfDecibels", {41.9, 42.2, 42.6}},
                      DecimalsCase{"TenthsOfADecibel", {38.01, 38.03, 38.05}},
                      DecimalsCase{"WithIdenticalFrames", {INFINITY, 33.3, INFINITY, 35.1}}),
    [](const ::testing::TestParamInfo<DecimalsCase>& info) {
        return std::string(info.param.name);
    });

// An identical frame has no PSNR: it goes in the row above the panel, never at a height a
// reader would take for decibels.
TEST(PsnrPlotTest, IdenticalFramesSitInTheirOwnRowAboveTheDecibels) {
    const std::vector<FrameRow> rows = Rows({INFINITY, 30.0, 36.5, INFINITY, 33.0});
    const std::string svg = PsnrPlotSvg(rows, Summary(rows, false));
    const std::vector<Element> elements = Elements(svg);
    const std::vector<Element> row = OfClass(elements, "identical-row");
    ASSERT_EQ(row.size(), 1u);
    const double rowTop = row[0].Number("y");
    // SVG's y grows downwards, so the bottom of the row is the larger number and "higher" means
    // smaller throughout this test.
    const double rowBottom = rowTop + row[0].Number("height");
    double highestTick = INFINITY;
    for (const Element& element : elements) {
        if (element.group == "y-axis" && element.name == "line") {
            highestTick = std::min(highestTick, element.Number("y1"));
        }
        if (element.Attribute("class") == "tick") {
            EXPECT_EQ(element.text.find("identical"), std::string::npos);
        }
    }
    EXPECT_LT(rowBottom, highestTick) << "the row overlaps the decibel panel";
    const std::vector<Element> points = OfClass(elements, "frame");
    // Fatal, because the loop below pairs points[i] with rows[i] and needs one point for each row.
    ASSERT_EQ(points.size(), rows.size());
    const std::vector<Element> identicalUV = OfClass(elements, "identical");
    EXPECT_EQ(identicalUV.size(), 4u) << "U and V of frames 1 and 4";
    for (size_t i = 0; i < rows.size(); ++i) {
        const double y = points[i].Number("cy");
        const bool inRow = y > rowTop && y < rowBottom;
        // Checked both ways: an identical frame lies inside the row, and one with decibels lies
        // outside it.
        EXPECT_EQ(inRow, std::isinf(rows[i].psnr[0])) << "frame " << rows[i].frame;
    }
    for (const Element& mark : identicalUV) {
        EXPECT_GT(mark.Number("cy"), rowTop);
        EXPECT_LT(mark.Number("cy"), rowBottom);
    }
    bool legendSaysIdentical = false;
    for (const Element& element : elements) {
        legendSaysIdentical |= element.group == "legend" && element.text == "identical";
    }
    EXPECT_TRUE(legendSaysIdentical);
    EXPECT_EQ(svg.find("<script"), std::string::npos);
    EXPECT_EQ(OfClass(elements, "lowest").size(), 1u);
}

TEST(PsnrPlotTest, SsimGetsItsOwnPanelOnlyWhenMeasured) {
    const std::vector<FrameRow> rows = Rows({30.0, 31.0, 32.0});
    for (const bool ssim : {false, true}) {
        const std::vector<Element> elements = Elements(PsnrPlotSvg(rows, Summary(rows, ssim)));
        size_t ssimTicks = 0;
        size_t lines = 0;
        for (const Element& element : elements) {
            // Counts the text elements of the SSIM axis; without the measurement there must be
            // none at all.
            ssimTicks += element.group == "ssim-axis" && element.name == "text" ? 1 : 0;
            lines += element.name == "path" ? 1 : 0;
        }
        EXPECT_EQ(ssimTicks > 0, ssim);
        // Three lines in one panel, and six once the SSIM panel repeats them.
        EXPECT_EQ(lines, ssim ? 6u : 3u) << "Y, U and V in each panel";
    }
}

// The chart as a picture, as a PNG made of it shows it: the legend's three colours and the
// row of identical frames are there to be seen, not only in the file's text.
TEST(PsnrPlotTest, RenderedChartShowsTheLegendAndTheIdenticalRow) {
    // A missing converter fails the test rather than skipping it, so the picture cannot go
    // unchecked unnoticed.
    ASSERT_EQ(std::system("command -v rsvg-convert > /dev/null"), 0)
        << "scripts/setup tests installs librsvg2-bin";
    std::string folder = "/tmp/tovelix-plot-XXXXXX";
    // mkdtemp writes the unique name over the X's in place, so it needs the string's own buffer,
    // and `folder` holds the real path afterwards.
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::vector<FrameRow> rows = Rows({INFINITY, 30.0, 36.5, INFINITY, 33.0});
    const std::string svg = PsnrPlotSvg(rows, Summary(rows, true));
    const std::string svgPath = folder + "/chart.svg";
    const std::string pngPath = folder + "/chart.png";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the converter reads it.
    std::ofstream(svgPath) << svg;
    ASSERT_EQ(std::system(("rsvg-convert -o " + pngPath + " " + svgPath).c_str()), 0);
    // The constructor loads the whole picture, which is why the folder can go before the result is
    // checked.
    QImage image(QString::fromStdString(pngPath));
    std::filesystem::remove_all(folder);
    ASSERT_FALSE(image.isNull());

    // Each channel may be off by up to 39, since smoothing blends a thin line with what lies
    // behind it.
    const auto near = [](QColor seen, const std::string& wanted) {
        const QColor colour(QString::fromStdString(wanted));
        return std::abs(seen.red() - colour.red()) < 40 &&
               std::abs(seen.green() - colour.green()) < 40 &&
               std::abs(seen.blue() - colour.blue()) < 40;
    };
    // Whether a pixel of `colour` is in the box.
    const auto shows = [&](double left, double top, double right, double bottom,
                           const std::string& colour) {
        // Both ends are included after cutting to whole pixels. The chart's coordinates are used
        // as pixel positions directly, which holds as long as the picture is made at one pixel a
        // unit.
        for (int y = static_cast<int>(top); y <= static_cast<int>(bottom); ++y) {
            for (int x = static_cast<int>(left); x <= static_cast<int>(right); ++x) {
                if (near(image.pixelColor(x, y), colour)) {
                    return true;
                }
            }
        }
        return false;
    };
    const std::vector<Element> elements = Elements(svg);
    size_t swatches = 0;
    for (const Element& element : elements) {
        if (element.group == "legend" && element.name == "line") {
            ++swatches;
            // One unit is added above and below, so that a thin horizontal line is found whichever
            // pixel row it falls in.
            EXPECT_TRUE(shows(element.Number("x1"), element.Number("y1") - 1, element.Number("x2"),
                              element.Number("y1") + 1, element.Attribute("stroke")))
                << "no legend swatch of " << element.Attribute("stroke");
        }
    }
    // Without this count the loop would pass on a legend with no swatches.
    EXPECT_EQ(swatches, 3u);
    // at() throws when the row is missing, where an index would read past the end.
    const Element row = OfClass(elements, "identical-row").at(0);
    const double left = row.Number("x");
    const double top = row.Number("y");
    const double right = left + row.Number("width");
    const double bottom = top + row.Number("height");
    // One unit is kept off each edge, so the colour has to be found inside the band and not on its
    // border.
    EXPECT_TRUE(shows(left + 1, top + 1, right - 1, bottom - 1, row.Attribute("fill")))
        << "the row's band is not drawn";
    for (const Element& mark : OfClass(elements, "identical")) {
        const double x = mark.Number("cx");
        const double y = mark.Number("cy");
        EXPECT_TRUE(shows(x - 4, y - 4, x + 4, y + 4, mark.Attribute("stroke")))
            << "no identical mark at " << x << "," << y;
    }
}

}  // namespace
