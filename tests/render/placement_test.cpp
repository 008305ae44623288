// SPDX-License-Identifier: Apache-2.0
#include "render/placement.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

// Checks the arithmetic that puts a picture on a page and finds the way back from a page point to
// a sample. A Placement, the scale key and the sizes go through PlacePicture, and the resulting
// rectangle is what the sample, visible part and wipe functions work from. Zoomed and Panned
// return a new Placement, which the tests feed back in to check a chain of steps. Most tests are
// tables of cases with the expected numbers worked out by hand, in page pixels or picture samples.
// The sizes below are given as picture width and height, then page width and height.
constexpr PlacementSizes k4kOnFullHd{3840, 2160, 1920, 1080};
// Two 3840-wide pictures side by side make the 7680. Fitted to the page they shrink to a quarter,
// 1920 x 540.
constexpr PlacementSizes k4kPairOnFullHd{7680, 2160, 1920, 1080};
constexpr PlacementSizes kCifOnFullHd{352, 288, 1920, 1080};
constexpr PlacementSizes kCifOnUsualPage{352, 288, 800, 600};
// Wider than the page but lower than it, so a pan can act on one axis and must be ignored on the
// other.
constexpr PlacementSizes kWideStripOnFullHd{3840, 720, 1920, 1080};

// A placement with a zoom of its own, which takes precedence over the scale key. A positive pan
// moves the picture right and down, counted in page pixels from the centred position.
Placement At(int32_t zoom, LONG panX = 0, LONG panY = 0) {
    return Placement{zoom, panX, panY};
}

struct PlaceCase {
    const char* name;
    Placement placement;
    DisplayScale scale;
    // When true, the scale keys are limited to what fits the page: 3x of 352 x 288 would be 1056 x
    // 864, so on an 800 x 600 page it becomes the fitted 733 x 600.
    bool fittedScaleKeys;
    PlacementSizes sizes;
    RECT expected;
    // The whole factor expected in the result, or 0 for a fitted rectangle. With fitted keys it is
    // 0 even where the rectangle happens to be exactly one to one.
    int32_t zoom;
};

// gtest calls this to describe the parameter in its messages; without it the struct would be shown
// as raw bytes.
void PrintTo(const PlaceCase& c, std::ostream* out) {
    *out << c.name;
}

class PlacePictureTest : public ::testing::TestWithParam<PlaceCase> {};

// Each edge is compared on its own, so a failure names the edge that moved.
TEST_P(PlacePictureTest, PutsThePictureWhereItsZoomAndPanSay) {
    const PlaceCase& c = GetParam();
    const PictureOnPage placed = PlacePicture(c.placement, c.scale, c.fittedScaleKeys, c.sizes);
    EXPECT_EQ(placed.picture.left, c.expected.left);
    EXPECT_EQ(placed.picture.top, c.expected.top);
    EXPECT_EQ(placed.picture.right, c.expected.right);
    EXPECT_EQ(placed.picture.bottom, c.expected.bottom);
    EXPECT_EQ(placed.zoom, c.zoom);
}

// The default placement has no zoom step of its own and leaves the size to the scale key. It
// differs from kZoomFit, which fits the picture whatever the key says.
const Placement byKey{};

// A picture is centred first: 3840 on a 1920 page starts at (1920 - 3840) / 2 = -960. The pan is
// then held to half the overhang, so 5000 counts as 960 and the left edge stops at 0. Where the
// picture is not larger than the page, as with the strip's 720 rows on 1080, the pan on that axis
// has no effect. The largest zoom makes the pair 983040 pixels wide, which puts its left edge at
// -490560.
INSTANTIATE_TEST_SUITE_P(
    Rules, PlacePictureTest,
    ::testing::Values(
        PlaceCase{"F1On4kIsCentredOneToOne",
                  byKey,
                  Scale1x,
                  false,
                  k4kOnFullHd,
                  {-960, -540, 2880, 1620},
                  1},
        PlaceCase{
            "F2OnCifIsExactlyTwice", byKey, Scale2x, false, kCifOnFullHd, {608, 252, 1312, 828}, 2},
        PlaceCase{"F4OnCifIsExactlyFourTimesAndCropped",
                  byKey,
                  Scale4x,
                  false,
                  kCifOnFullHd,
                  {256, -36, 1664, 1116},
                  4},
        PlaceCase{
            "F5FitsAsAlways", byKey, ScaleFit, false, k4kPairOnFullHd, {0, 270, 1920, 810}, 0},
        PlaceCase{"FittedKeysF3GivesTheOldRectangle",
                  byKey,
                  Scale3x,
                  true,
                  kCifOnUsualPage,
                  {33, 0, 766, 600},
                  0},
        PlaceCase{"FittedKeysF1GivesTheOldRectangle",
                  byKey,
                  Scale1x,
                  true,
                  kCifOnUsualPage,
                  {224, 156, 576, 444},
                  0},
        PlaceCase{"AZoomStepOverridesTheKey",
                  At(3),
                  Scale1x,
                  true,
                  kCifOnUsualPage,
                  {-128, -132, 928, 732},
                  3},
        PlaceCase{"ZoomFitStep",
                  At(Placement::kZoomFit),
                  Scale2x,
                  false,
                  kCifOnFullHd,
                  {300, 0, 1620, 1080},
                  0},
        PlaceCase{"PanMovesThePicture",
                  At(1, 240, -100),
                  Scale1x,
                  false,
                  k4kOnFullHd,
                  {-720, -640, 3120, 1520},
                  1},
        PlaceCase{"PanStopsAtTheLeftEdge",
                  At(1, 5000, 0),
                  Scale1x,
                  false,
                  k4kOnFullHd,
                  {0, -540, 3840, 1620},
                  1},
        PlaceCase{"PanStopsAtTheRightEdge",
                  At(1, -5000, 0),
                  Scale1x,
                  false,
                  k4kOnFullHd,
                  {-1920, -540, 1920, 1620},
                  1},
        PlaceCase{"PanStopsAtTheBottomEdge",
                  At(1, 0, -5000),
                  Scale1x,
                  false,
                  k4kOnFullHd,
                  {-960, -1080, 2880, 1080},
                  1},
        PlaceCase{"NoPanWhereThePictureIsNotLarger",
                  At(1, 100, 100),
                  Scale1x,
                  false,
                  kWideStripOnFullHd,
                  {-860, 180, 2980, 900},
                  1},
        PlaceCase{"LargestZoom",
                  At(128),
                  Scale1x,
                  false,
                  k4kPairOnFullHd,
                  {-490560, -137700, 492480, 138780},
                  128},
        PlaceCase{"NoPageNoPicture",
                  byKey,
                  Scale1x,
                  false,
                  PlacementSizes{352, 288, 0, 0},
                  {0, 0, 0, 0},
                  0}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

// The zooms the wheel goes through from fit up and back down.
std::vector<int32_t> WalkZoom(Placement start, DisplayScale scale, bool fitted,
                              const PlacementSizes& sizes, int step, int presses) {
    std::vector<int32_t> zooms;
    Placement now = start;
    for (int press = 0; press < presses; ++press) {
        // The pointer stays at the page centre, and the result becomes the next start. Once a step
        // has set a zoom, that zoom overrides the key, so the scale matters only for a start made
        // by key.
        now = Zoomed(now, scale, fitted, sizes, step, sizes.pageWidth / 2, sizes.pageHeight / 2);
        // Recorded even when the press changed nothing, so a walk that reaches its end shows the
        // last step twice.
        zooms.push_back(now.zoom);
    }
    return zooms;
}

// Fit has no fixed place among the whole factors. It is ordered by the size it gives: half size
// for the 4K picture on a full HD page, 3.75 times for the 352 x 288 one.
constexpr int32_t fit = Placement::kZoomFit;

struct StepCase {
    const char* name;
    Placement start;
    DisplayScale scale;
    bool fittedScaleKeys;
    PlacementSizes sizes;
    int step;
    // The zoom after each press. The length of this list also sets how many presses are made.
    std::vector<int32_t> expected;
};

void PrintTo(const StepCase& c, std::ostream* out) {
    *out << c.name;
}

class ZoomStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(ZoomStepTest, GoesThroughTheStepsBySize) {
    const StepCase& c = GetParam();
    EXPECT_EQ(WalkZoom(c.start, c.scale, c.fittedScaleKeys, c.sizes, c.step,
                       static_cast<int>(c.expected.size())),
              c.expected);
}

// The 352 x 288 picture fits full HD at 1080 / 288 = 3.75 times, so fit comes between 3 and 4, and
// zooming out ends at 1 instead of at fit. On the 800 x 600 page fit is about 2.08. The fitted 3x
// key already gives that size, so the next step in is 3 and the next out is 2. The 2x key gives
// 704 x 576, which fits exactly as asked, so the next step in from there is fit.
INSTANTIATE_TEST_SUITE_P(
    Steps, ZoomStepTest,
    ::testing::Values(
        StepCase{"InFromFitTo128AndNoFurther",
                 At(fit),
                 ScaleFit,
                 false,
                 k4kOnFullHd,
                 1,
                 {1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64, 96, 128, 128}},
        StepCase{"OutFrom128ToFitAndNoFurther",
                 At(128),
                 Scale1x,
                 false,
                 k4kOnFullHd,
                 -1,
                 {96, 64, 48, 32, 24, 16, 12, 8, 6, 4, 3, 2, 1, fit, fit}},
        StepCase{"FitOfASmallPictureSitsBetweenItsSizes",
                 At(3),
                 Scale1x,
                 false,
                 kCifOnFullHd,
                 1,
                 {fit, 4, 6}},
        StepCase{"OutOfASmallPictureEndsAtOneToOne",
                 At(4),
                 Scale1x,
                 false,
                 kCifOnFullHd,
                 -1,
                 {fit, 3, 2, 1, 1}},
        StepCase{"OnFromAFittedKeyRectangle", byKey, Scale3x, true, kCifOnUsualPage, 1, {3, 4}},
        StepCase{
            "BackFromAFittedKeyRectangle", byKey, Scale3x, true, kCifOnUsualPage, -1, {2, 1, 1}},
        StepCase{"OnFromAnExactKeyRectangleMeetsFitFirst",
                 byKey,
                 Scale2x,
                 true,
                 kCifOnUsualPage,
                 1,
                 {fit, 3}}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

struct KeptCase {
    const char* name;
    Placement start;
    PlacementSizes sizes;
    int step;
    // In page pixels, and it must lie over the picture both before and after the step, since both
    // lookups are asserted.
    POINT pointer;
};

void PrintTo(const KeptCase& c, std::ostream* out) {
    *out << c.name;
}

class ZoomKeepsTheSampleTest : public ::testing::TestWithParam<KeptCase> {};

TEST_P(ZoomKeepsTheSampleTest, TheSampleUnderThePointerStaysThere) {
    const KeptCase& c = GetParam();
    LONG column = -1;
    LONG row = -1;
    // The scale key is a fixed 1x here because each start carries its own zoom, which overrides
    // it.
    ASSERT_TRUE(SampleUnder(PlacePicture(c.start, Scale1x, false, c.sizes), c.sizes, c.pointer.x,
                            c.pointer.y, &column, &row));
    const Placement zoomed =
        Zoomed(c.start, Scale1x, false, c.sizes, c.step, c.pointer.x, c.pointer.y);
    // A step that left the zoom alone would keep the sample trivially and prove nothing.
    ASSERT_NE(zoomed.zoom, c.start.zoom);
    LONG after = -1;
    LONG afterRow = -1;
    ASSERT_TRUE(SampleUnder(PlacePicture(zoomed, Scale1x, false, c.sizes), c.sizes, c.pointer.x,
                            c.pointer.y, &after, &afterRow));
    EXPECT_EQ(after, column);
    EXPECT_EQ(afterRow, row);
}

// For the off-centre case the picture starts at -960, so page column 1501 shows sample 1501 + 960
// = 2461. At twice the size that sample covers pixels 4922 and 4923 of the picture, so the new
// left edge has to be -3421 or -3422. The points are kept clear of the picture's edges, where the
// pan limit would win over the pointer.
INSTANTIATE_TEST_SUITE_P(
    Points, ZoomKeepsTheSampleTest,
    ::testing::Values(KeptCase{"InAtTheCentre", At(1), k4kOnFullHd, 1, {960, 540}},
                      KeptCase{"InOffCentre", At(1), k4kOnFullHd, 1, {1501, 233}},
                      KeptCase{"InWhilePanned", At(2, 700, -300), k4kOnFullHd, 1, {77, 901}},
                      KeptCase{"OutToAPanOfItsOwn", At(8, 0, 0), k4kOnFullHd, -1, {1500, 900}},
                      KeptCase{"InAtAFarCorner", At(64, 0, 0), k4kPairOnFullHd, 1, {1919, 1079}},
                      KeptCase{"FromFitToOneToOne", At(fit), k4kPairOnFullHd, 1, {1234, 400}}),
    [](const ::testing::TestParamInfo<KeptCase>& info) { return std::string(info.param.name); });

// Near an edge the edge wins: the picture never leaves a gap at its side.
TEST(ZoomClampTest, AZoomOutNearAnEdgeStopsAtTheEdge) {
    const Placement edge = At(2, 100000, 0);  // the left edge at the page's left
    // The pointer is over sample 1900 / 2 = 950. Keeping it there at one to one would put the left
    // edge at 950 and leave a gap, so the limit pulls it back to 0.
    const Placement out = Zoomed(edge, Scale1x, false, k4kOnFullHd, -1, 1900, 540);
    EXPECT_EQ(out.zoom, 1);
    EXPECT_EQ(PlacePicture(out, Scale1x, false, k4kOnFullHd).picture.left, 0);
}

TEST(PanTest, APanPastTheEdgeIsNotOwedBack) {
    Placement moved = Panned(At(1), Scale1x, false, k4kOnFullHd, 5000, 0);
    EXPECT_EQ(PlacePicture(moved, Scale1x, false, k4kOnFullHd).picture.left, 0);
    // The pan kept after the first move has to be the limited 960, not 5000. With 5000 kept,
    // moving back by 240 would leave 4760, still past the limit, and the picture would not move.
    moved = Panned(moved, Scale1x, false, k4kOnFullHd, -240, 0);
    EXPECT_EQ(PlacePicture(moved, Scale1x, false, k4kOnFullHd).picture.left, -240);
}

// A fitted picture has no overhang, so the pan must stay 0 in the placement itself; a stored value
// could come into effect at a later zoom.
TEST(PanTest, AFittedPictureDoesNotMove) {
    const Placement moved = Panned(byKey, Scale3x, true, kCifOnUsualPage, 100, 100);
    EXPECT_EQ(moved.panX, 0);
    EXPECT_EQ(moved.panY, 0);
}

struct VisibleCase {
    const char* name;
    Placement placement;
    DisplayScale scale;
    PlacementSizes sizes;
    // In picture samples, with right and bottom one past the last sample taken.
    RECT source;
    // In page pixels. It covers the source samples whole, so it can reach a little past the page.
    RECT destination;
};

void PrintTo(const VisibleCase& c, std::ostream* out) {
    *out << c.name;
}

class VisiblePartTest : public ::testing::TestWithParam<VisibleCase> {};

TEST_P(VisiblePartTest, TakesOnlyTheSamplesThatReachThePage) {
    const VisibleCase& c = GetParam();
    // Keys are exact here, not fitted, so Scale2x means a zoom of exactly 2.
    const VisiblePart part =
        VisiblePartOf(PlacePicture(c.placement, c.scale, false, c.sizes), c.sizes);
    EXPECT_EQ(part.source.left, c.source.left);
    EXPECT_EQ(part.source.top, c.source.top);
    EXPECT_EQ(part.source.right, c.source.right);
    EXPECT_EQ(part.source.bottom, c.source.bottom);
    EXPECT_EQ(part.destination.left, c.destination.left);
    EXPECT_EQ(part.destination.top, c.destination.top);
    EXPECT_EQ(part.destination.right, c.destination.right);
    EXPECT_EQ(part.destination.bottom, c.destination.bottom);
}

// With zoom 3 and pan 100 the left edge is (1920 - 11520) / 2 + 100 = -4700. Page column 0 then
// falls in sample 4700 / 3, rounded down to 1566, which starts at -4700 + 4698 = -2. On the right,
// 6620 / 3 is rounded up to 2207, which ends at 1921. Rounding outwards this way keeps the samples
// cut by the page edge and leaves the scale at exactly 3.
INSTANTIATE_TEST_SUITE_P(Parts, VisiblePartTest,
                         ::testing::Values(VisibleCase{"CentredOneToOne",
                                                       byKey,
                                                       Scale1x,
                                                       k4kOnFullHd,
                                                       {960, 540, 2880, 1620},
                                                       {0, 0, 1920, 1080}},
                                           VisibleCase{"PartSamplesAtTheEdges",
                                                       At(3, 100, 0),
                                                       Scale1x,
                                                       k4kOnFullHd,
                                                       {1566, 900, 2207, 1260},
                                                       {-2, 0, 1921, 1080}},
                                           VisibleCase{"WholeWhenFitted",
                                                       byKey,
                                                       ScaleFit,
                                                       k4kPairOnFullHd,
                                                       {0, 0, 7680, 2160},
                                                       {0, 270, 1920, 810}},
                                           VisibleCase{"WholeWhenSmaller",
                                                       byKey,
                                                       Scale2x,
                                                       kCifOnFullHd,
                                                       {0, 0, 352, 288},
                                                       {608, 252, 1312, 828}}),
                         [](const ::testing::TestParamInfo<VisibleCase>& info) {
                             // The case name becomes part of the test name, so it must be unique
                             // within the table and made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

struct PointCase {
    const char* name;
    POINT screen;
    LONG screenWidth;
    LONG screenHeight;
    LONG pageWidth;
    LONG pageHeight;
    // May lie outside the page: a screen point beside the page gives a negative or too large
    // coordinate, not one moved to the nearest edge.
    POINT page;
};

void PrintTo(const PointCase& c, std::ostream* out) {
    *out << c.name;
}

class PagePointTest : public ::testing::TestWithParam<PointCase> {};

TEST_P(PagePointTest, FindsThePagePixelTheScreenShows) {
    const PointCase& c = GetParam();
    const POINT page = PagePointOf(c.screen.x, c.screen.y, c.screenWidth, c.screenHeight,
                                   c.pageWidth, c.pageHeight);
    EXPECT_EQ(page.x, c.page.x);
    EXPECT_EQ(page.y, c.page.y);
}

// An 800 x 600 page fits a 1920 x 1080 screen at 1.8 times, 1440 pixels wide and starting at
// column 240. Screen column 1679 is the last one showing it and gives page column 799. Column 100
// is 140 pixels to the left of the page, -77.8 page pixels, and gives -78.
INSTANTIATE_TEST_SUITE_P(
    Points, PagePointTest,
    ::testing::Values(
        PointCase{"OneToOne", {17, 1079}, 1920, 1080, 1920, 1080, {17, 1079}},
        PointCase{"UsualPageOnFullHd", {240, 0}, 1920, 1080, 800, 600, {0, 0}},
        PointCase{"UsualPageFarCorner", {1679, 1079}, 1920, 1080, 800, 600, {799, 599}},
        PointCase{"BesideTheUsualPage", {100, 500}, 1920, 1080, 800, 600, {-78, 278}}),
    [](const ::testing::TestParamInfo<PointCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

struct WipeCase {
    const char* name;
    // Written out directly instead of coming from PlacePicture, so these cases depend only on the
    // wipe functions. A zoom of 0 marks a fitted rectangle.
    PictureOnPage placed;
    LONG x;
    LONG column;  // the first column of the second picture
    LONG edge;    // where the line goes
};

class WipeColumnTest : public ::testing::TestWithParam<WipeCase> {};

// A 64 x 48 picture on a 800 x 600 page.
TEST_P(WipeColumnTest, SplitsAtTheColumnEdgeNearestTheLine) {
    const WipeCase& c = GetParam();
    const PlacementSizes sizes{64, 48, 800, 600};
    const LONG column = WipeColumnAt(c.placed, sizes, c.x);
    EXPECT_EQ(column, c.column);
    // The line goes to the edge of the chosen column, not to the x asked for, so it stands exactly
    // where one picture gives way to the other.
    EXPECT_EQ(ColumnEdgeOnPage(c.placed, sizes, column), c.edge);
}

INSTANTIATE_TEST_SUITE_P(
    Wipes, WipeColumnTest,
    ::testing::Values(WipeCase{"OneToOne", {{368, 276, 432, 324}, 1}, 400, 32, 400},
                      WipeCase{"AtTheLeftEdge", {{368, 276, 432, 324}, 1}, 368, 0, 368},
                      WipeCase{"LeftOfThePicture", {{368, 276, 432, 324}, 1}, 10, 0, 368},
                      WipeCase{"RightOfThePicture", {{368, 276, 432, 324}, 1}, 790, 64, 432},
                      WipeCase{"EightTimesRoundsDown", {{144, 108, 656, 492}, 8}, 403, 32, 400},
                      WipeCase{"EightTimesRoundsUp", {{144, 108, 656, 492}, 8}, 404, 33, 408},
                      WipeCase{"PannedPastThePage", {{-1000, 0, 3096, 3072}, 64}, 31, 16, 24},
                      WipeCase{"Fitted", {{0, 0, 800, 600}, 0}, 400, 32, 400},
                      WipeCase{"FittedRoundsToTheNearest", {{0, 0, 800, 600}, 0}, 406, 32, 400},
                      // Column 33 starts 412.5 page pixels in: page column 412 still shows
                      // column 32, 413 is the first of column 33.
                      WipeCase{"FittedEdgeBetweenPagePixels", {{0, 0, 800, 600}, 0}, 412, 33, 413},
                      WipeCase{"FittedAndCentred", {{34, 0, 766, 600}, 0}, 388, 31, 389}),
    [](const ::testing::TestParamInfo<WipeCase>& info) { return std::string(info.param.name); });

}  // namespace
