// The equaliser's response curves as graph layers: the mapping of the
// frequency and level ranges, the per-column points with their clamp, the
// area and line, the clip, band curves, and a scene of channel and band
// curves compared with its reference.

#include "editors/eq/EqShapeGraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "drawer/RecordingDrawer.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "dsp/equalizer/NEqualizer.h"

// Both names must be defined above the include of SceneReference.h, since a macro defined after it
// would not exist while that header is read.
#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA EDITORS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

// These numbers go straight to section.filter.Setup as the filter type, so they must keep agreeing
// with the filter's own numbering.
constexpr int32_t kPeak = 0;
constexpr int32_t kLowShelf = 2;
constexpr int32_t kHighShelf = 3;
constexpr int32_t kHighPass = 5;

// A plot from (10, 20) to (110, 80), inclusive, with a view.
struct FakeGraph : NGraphControl {
  // area includes its right and bottom edges while this rectangle excludes them, hence the added
  // 1: columns 10 to 110 are returned as 10 to 111.
  NDrawRect GetRect() const override {
    return {area.Left, area.Top, area.Right + 1, area.Bottom + 1};
  }
  NRect GetGraphArea() const override { return area; }
  // The default ranges carry no axis of their own. The mapping that the tests expect comes from
  // the layer's limits and from the view.
  NGraphValueRange GetHorizontalRange() const override { return {}; }
  NGraphValueRange GetVerticalRange() const override { return {}; }
  NGraphView GetView() const override { return view; }
  void RepaintLayer(NGraphLayer&) override {}
  void RemoveLayer(NGraphLayer&) override {}

  NRect area{10, 20, 110, 80};
  // Tests write to this directly. The layer takes a changed view over only in Update, so each
  // change is followed by one.
  NGraphView view;
};

// Keeps the points of the area and the line beside the recorded calls.
struct CurveDrawer : RecordingDrawer {
  // Every style index gives opaque black, so any other colour in a recorded pen must have come
  // from the layer's own color.
  uint32_t GetColor(int32_t) const override { return 0xFF000000u; }
  void PaintHorizontalGraph(const NDrawPoint* p, int32_t n, double base, const NDrawPen& brush,
                            BlendMode mode, NPoint offset) override {
    // The base class still records the call, which keeps the order of area, line and clip changes
    // in calls.
    RecordingDrawer::PaintHorizontalGraph(p, n, base, brush, mode, offset);
    // Each call replaces the stored points, but a paint that draws no area leaves those of the
    // previous paint in place. The same holds for line.
    area.assign(p, p + n);
    areaBase = base;
    areaColour = brush.color;
  }
  void PaintHorizontalPolyLine(const NDrawPoint* p, int32_t n, const NDrawPen& pen, BlendMode mode,
                               NPoint offset) override {
    RecordingDrawer::PaintHorizontalPolyLine(p, n, pen, mode, offset);
    line.assign(p, p + n);
    linePen = pen;
  }
  using NDrawer::PaintHorizontalGraph;
  using NDrawer::PaintHorizontalPolyLine;

  std::vector<NDrawPoint> area, line;
  double areaBase = 0;
  uint32_t areaColour = 0;
  NDrawPen linePen;
};

// Appends one filter section owned by band and switches it on per channel, left being index 0 and
// right index 1. The filter is set up with the sample rate the equaliser has at this moment, so
// SetSampleRate has to come first.
void AddSection(NEqualizer& eq, EqBand* band, int32_t type, double gain, double hz, double q,
                bool left = true, bool right = true) {
  // The old count is the new section's index: with two sections present, index becomes 2 and
  // cascadeCount 3.
  const int32_t index = eq.cascadeCount++;
  // The array has to be resized before the element is referenced, since cascade[index] does not
  // exist until then. Starting from a cascadeCount of 0, this also cuts the array back to a single
  // section.
  eq.cascade.SetCount(index + 1, true);
  EqFilterSection& section = eq.cascade[index];
  section.filter.Setup(type, gain, hz, eq.sampleRate, q);
  section.enabled[0] = left;
  section.enabled[1] = right;
  section.band = band;
}

// Starts each test with three enabled bands at 48 kHz, of which only Band(1) has a filter: a 9 dB
// bell at 1 kHz. The curve shows channel 0 of that equaliser.
class EqShapeCurveTest : public testing::Test {
protected:
  void SetUp() override {
    // The bands must exist before GetBands() is indexed here and in Band().
    eq.SetBandCount(3);
    eq.UpdateBands(false);
    eq.SetSampleRate(2, 48000);
    for (int32_t i = 0; i < 3; ++i)
      eq.GetBands()[i].enabled = true;
    AddSection(eq, &Band(1), kPeak, 9, 1000, 1.0);
    curve.ShowEqualizer(eq, 0);
    curve.color = 0xFF2080C0u;
    // This clip is larger than the plot on all sides, so unless a test narrows it, all 101 columns
    // are painted.
    drawer.clip = {0, 0, 199, 99};
  }
  EqBand& Band(int32_t i) { return eq.GetBands()[i]; }
  // Update comes first so that Paint works with the graph's present area and view. Only the call
  // log is cleared; the stored area and line points survive until the next matching draw call.
  void Paint(EqShapeCurve& layer) {
    layer.Update(graph);
    drawer.calls.clear();
    layer.Paint(graph, drawer);
  }

  // Declared before curve, and so destroyed after it, because the curve goes on referring to the
  // equaliser it shows.
  NEqualizer eq;
  EqShapeCurve curve;
  FakeGraph graph;
  CurveDrawer drawer;
};

TEST_F(EqShapeCurveTest, MappingOfTheFrequencyAxisAndTheLevelRange) {
  curve.Update(graph);
  // Rows grow downwards, so the lowest level lands on the bottom row, 80, and the highest on the
  // top row, 20.
  EXPECT_DOUBLE_EQ(curve.ToPixelX(EqShapeGraphScaled::kXMin), 10);
  EXPECT_DOUBLE_EQ(curve.ToPixelX(EqShapeGraphScaled::kXMax), 110);
  EXPECT_DOUBLE_EQ(curve.ToPixelY(-24), 80);
  EXPECT_DOUBLE_EQ(curve.ToPixelY(24), 20);
  EXPECT_DOUBLE_EQ(curve.FromPixelX(60),
                   (EqShapeGraphScaled::kXMin + EqShapeGraphScaled::kXMax) / 2);

  // The level axis is read from the equaliser at Update. With -60 to 20 dB and the lower half of
  // the view, the visible part is -60 to -60 + 0.5 * 80 = -20 dB.
  eq.levelScale.min = -60;
  eq.levelScale.max = 20;
  // The fields are X start, X end, Y start and Y end as fractions of the whole axis. Starting X at
  // 0.5 puts the axis midpoint, 2.801 or about 632 Hz as a base-10 logarithm, on the plot's left
  // column.
  graph.view = {0.5, 1, 0, 0.5};
  curve.Update(graph);
  EXPECT_DOUBLE_EQ(curve.ToPixelX(2.8010299956639813), 10) << "the view's X start";
  EXPECT_DOUBLE_EQ(curve.ToPixelY(-60), 80);
  EXPECT_DOUBLE_EQ(curve.ToPixelY(-20), 20) << "the view's Y end";

  // With both flags off the view is ignored although it is still zoomed, so the full axis and the
  // full -60 to 20 dB range fill the plot again.
  curve.flags &=
      ~(NGraphLayer::kHorizontalRangeFromControl | NGraphLayer::kVerticalRangeFromControl);
  curve.Update(graph);
  EXPECT_DOUBLE_EQ(curve.ToPixelX(EqShapeGraphScaled::kXMin), 10)
      << "without the flags, the whole range";
  EXPECT_DOUBLE_EQ(curve.ToPixelY(20), 20);
}

TEST_F(EqShapeCurveTest, OnePointPerColumnAreaThenLineInsideTheClip) {
  drawer.clip = {30, 0, 199, 50}; // cuts the plot's left part and bottom
  Paint(curve);
  ASSERT_EQ(drawer.line.size(), 81u) << "columns 30 to 110, inclusive";
  EXPECT_EQ(drawer.line, drawer.area);
  // Recomputes each point from its column: pixel to logarithmic frequency, then to decibels, then
  // back to a row. This ties the painted line to the curve's public conversions.
  for (size_t i = 0; i < drawer.line.size(); ++i) {
    const NDrawPoint& p = drawer.line[i];
    EXPECT_EQ(p.x, 30 + double(i));
    EXPECT_DOUBLE_EQ(p.y, curve.ToPixelY(curve.GetResponseDb(curve.FromPixelX(p.x))));
  }
  // The argument is the base-10 logarithm of the frequency, so 3 stands for 1000 Hz.
  EXPECT_NEAR(curve.GetResponseDb(3), 9, 0.01) << "the bell's peak at 1 kHz";
  EXPECT_EQ(drawer.areaBase, 50) << "the 0 dB row";
  // 0.4 * 255 = 102 = 0x66 replaces the alpha byte, while the colour bytes stay those of
  // curve.color.
  EXPECT_EQ(drawer.areaColour, 0x662080C0u) << "the fill alpha 0.4 of 255";
  EXPECT_EQ(drawer.linePen.color, 0xFF2080C0u);
  EXPECT_EQ(drawer.linePen.width, 4) << "a width of 2 or more is scaled";
  // The clip cut to the plot, and restored after the line.
  const std::vector<std::string> expected = {"SetClipRect (30,20,110,50)",
                                             "SetClipRect (30,0,199,50)"};
  // Other draw calls are filtered out, leaving only the clip changes. The first is the
  // intersection of the clip (30, 0, 199, 50) with the plot (10, 20, 110, 80), the second the
  // drawer's former clip.
  std::vector<std::string> clips;
  for (const std::string& call : drawer.calls)
    if (call.rfind("SetClipRect", 0) == 0) clips.push_back(call);
  EXPECT_EQ(clips, expected);
  EXPECT_LT(drawer.calls.back().find("SetClipRect"), std::string::npos) << "restored last";
}

TEST_F(EqShapeCurveTest, AboveNyquistAndBelowTheRangeLandOnTheLowerEdge) {
  // The rate is changed before the section is added because AddSection sets its filter up from it.
  eq.SetSampleRate(2, 8000); // Nyquist at 4 kHz
  // Drops the bell from SetUp: the next AddSection starts again at index 0 and overwrites it.
  eq.cascadeCount = 0;
  AddSection(eq, &Band(0), kHighPass, 0, 2000, 0.7071);
  Paint(curve);
  ASSERT_EQ(drawer.line.size(), 101u);
  for (const NDrawPoint& p : drawer.line) {
    const double x = curve.FromPixelX(p.x);
    // log10(4000) is about 3.6. Below x = 2, which is 100 Hz, the curve is more than four octaves
    // under the cutoff and thus beneath the -24 dB edge, so the clamp holds it on the bottom row.
    if (x >= std::log10(4000.0) || x < 2) {
      EXPECT_EQ(p.y, 80) << "above Nyquist, or far down the 2 kHz high-pass, at " << x;
    }
    // Applies to the columns between as well: no point may leave the plot through its bottom.
    EXPECT_LE(p.y, 80);
  }
}

TEST_F(EqShapeCurveTest, AlphasSwitchTheAreaAndTheLine) {
  // Tiny but not zero, which shows that the area is skipped below a small threshold and not just
  // at exactly 0.
  curve.fillAlpha = 1e-11f;
  curve.lineWidth = 1;
  Paint(curve);
  EXPECT_TRUE(drawer.area.empty());
  EXPECT_EQ(drawer.linePen.width, 1) << "a width of 1 is not scaled";
  curve.fillAlpha = 0.5f;
  curve.lineAlpha = 0;
  // Without this the points of the first paint would still be stored, and an omitted line could
  // not be told from a painted one.
  drawer.line.clear();
  Paint(curve);
  EXPECT_TRUE(drawer.line.empty());
  // 0.5 * 255 = 127.5 is cut down to 127, which is 0x7F.
  EXPECT_EQ(drawer.areaColour, 0x7F2080C0u);
}

TEST_F(EqShapeCurveTest, NothingOutsideTheClip) {
  // The clip begins at column 150 and the plot ends at 110, so they share no column.
  drawer.clip = {150, 0, 199, 99};
  Paint(curve);
  EXPECT_TRUE(drawer.line.empty() && drawer.area.empty());
  // The sample rate still being 0 shows that Paint returned before it copied anything from the
  // equaliser.
  EXPECT_EQ(curve.snapshot.sampleRate, 0) << "no snapshot taken";
  // The clip was not touched either, so there was nothing to restore.
  for (const std::string& call : drawer.calls)
    EXPECT_NE(call.rfind("SetClipRect", 0), 0u) << call;
}

TEST_F(EqShapeCurveTest, BandCurvesShowTheirBandAloneOrZeroDecibels) {
  AddSection(eq, &Band(2), kHighShelf, -6, 5000, 0.7071);
  EqShapeCurve band;
  // ShowBand receives only the band, so the equaliser has to be assigned separately before it.
  band.equalizer = &eq;
  band.ShowBand(Band(2));
  EXPECT_EQ(band.fillAlpha, 0.3f);
  EXPECT_EQ(band.channel, 0);
  Paint(band);
  // The equaliser holds two sections by now, but the snapshot takes just the one whose band is
  // Band(2).
  ASSERT_EQ(band.snapshot.used, 1);
  // 4.2 is about 15.8 kHz, well above the 5 kHz corner, where the shelf has reached its full gain.
  // The 2 below is 100 Hz, far under it.
  EXPECT_NEAR(band.GetResponseDb(4.2), -6, 0.1);
  EXPECT_NEAR(band.GetResponseDb(2), 0, 0.01) << "the bell of band 1 is not in it";

  // Muting leaves the curve in place as a flat line on row 50, the middle of the -24 to 24 dB
  // range, rather than removing it.
  Band(2).mute = true;
  Paint(band);
  for (const NDrawPoint& p : drawer.line)
    EXPECT_EQ(p.y, 50) << "a muted band shows 0 dB";
}

TEST(EqShapeCurve, AnEqualizerWithoutSectionsShowsZeroDecibels) {
  NEqualizer eq;
  eq.SetSampleRate(2, 44100);
  EqShapeCurve curve;
  curve.ShowEqualizer(eq, 1);
  EXPECT_EQ(curve.channel, 1);
  // ShowEqualizer sets a stronger fill than ShowBand, which uses 0.3.
  EXPECT_EQ(curve.fillAlpha, 0.4f);
  FakeGraph graph;
  CurveDrawer drawer;
  drawer.clip = {0, 0, 199, 99};
  curve.Update(graph);
  curve.Paint(graph, drawer);
  ASSERT_EQ(drawer.line.size(), 101u);
  for (const NDrawPoint& p : drawer.line)
    EXPECT_EQ(p.y, curve.FromPixelX(p.x) < std::log10(22050.0) ? 50 : 80) << p.x;
}

// The layers' colours from the style (index 1), their own colours over it.
class SceneDrawer : public NDrawerToNBitmap {
public:
  using NDrawerToNBitmap::NDrawerToNBitmap;
  uint32_t GetColor(int32_t) const override { return 0xFFFFFFFFu; }
};

TEST(EqShapeCurve, ChannelAndBandCurvesPaintAsTheReferenceShows) {
  NEqualizer eq;
  eq.SetBandCount(3);
  eq.UpdateBands(false);
  eq.SetSampleRate(2, 48000);
  EqBand& low = eq.GetBands()[0];
  EqBand& middle = eq.GetBands()[1];
  EqBand& high = eq.GetBands()[2];
  low.enabled = middle.enabled = high.enabled = true;
  AddSection(eq, &low, kLowShelf, 8, 120, 0.7071);
  // Being on the left only, this dip makes the two channel curves part around 1.5 kHz; otherwise
  // they would cover each other.
  AddSection(eq, &middle, kPeak, -10, 1500, 2.0, true, false); // the left channel only
  AddSection(eq, &high, kHighShelf, 5, 8000, 0.7071);
  // The low cut lives outside the cascade and belongs to no band, so it can bend only the channel
  // curves. Its rate is passed by hand and has to match the SetSampleRate call above.
  eq.lowCut[0].Setup(kHighPass, 0, 30, 48000, 0.7071);
  eq.lowCutCount = 1;
  eq.lowCutActive = true;

  FakeGraph graph;
  // Leaves a border of 8 pixels on each side of the 320 x 200 bitmap.
  graph.area = {8, 8, 311, 191};
  const uint32_t bandColours[] = {0xFFE05030u, 0xFF40B040u, 0xFF9050E0u};
  EqShapeCurve bands[3];
  for (int32_t i = 0; i < 3; ++i) {
    bands[i].equalizer = &eq;
    bands[i].ShowBand(eq.GetBands()[i]);
    bands[i].color = bandColours[i];
    bands[i].lineWidth = 1;
    // One Update per curve is enough here, since the graph's area and view stay the same until the
    // painting.
    bands[i].Update(graph);
  }
  EqShapeCurve left, right;
  left.ShowEqualizer(eq, 0);
  left.color = 0xFFF0F0F0u;
  right.ShowEqualizer(eq, 1);
  right.color = 0xFF40C8F0u;
  left.Update(graph);
  right.Update(graph);

  NBitmap scene;
  scene.Create(320, 200);
  // The background must be laid before the curves, because their translucent areas blend with what
  // is already there.
  scene.Fill(0xFF182028u);
  SceneDrawer drawer(&scene);
  drawer.SetClipRect(NRect{0, 0, 319, 199});
  // The bands' own curves beneath, the channels over them.
  for (EqShapeCurve& band : bands)
    band.Paint(graph, drawer);
  left.Paint(graph, drawer);
  right.Paint(graph, drawer);
  ExpectSceneMatchesReference("eq-curves", scene, 8, 40);
}

} // namespace
