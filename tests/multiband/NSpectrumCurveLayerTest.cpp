/*
 * Drives the spectrum curve layer with hand-made curves and recording fakes, so that each stage
 * can be checked by numbers. A graph holds averaging units by kind and level and tells its layers
 * when it dies; a renderer turns them into a power curve; the layer normalises it, converts it to
 * dB, maps it onto 0 to 1 and reads one value per pixel for the drawer. The layer's settings are
 * pointers to values owned elsewhere, and a null pointer means unbound, which is not the same as
 * bound to 0 or false. The bound variables must therefore live as long as the layer uses them.
 */
#include "multiband/analyzer/NSpectrumCurveLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TestText.h"
#include "modules/FakeGraphDrawer.h"
#include "multiband/analyzer/NCurveDrawer.h"
#include "text/format/NUnits.h"

namespace {

// Adds text recording to the fake graph drawer. The plain FakeDrawer lacks DrawText, which lets
// the paint tests cover both kinds of drawer.
class RecordingDrawer : public FakeDrawerT<NCurveDrawer> {
public:
  struct Text {
    double x, y;
    std::string text;
    uint32_t color;
  };
  void DrawText(double x, double y, const NString& text, uint32_t color) override {
    texts.push_back({x, y, Printable(text), color});
  }
  std::vector<Text> texts;
};

// Logs each request and fills the curve with kind + 1, so a curve of kind 3 reads 4 everywhere and
// can't be mistaken for a cleared one, even for kind 0.
class FakeRenderer : public NSpectrumRenderer {
public:
  void RenderSpectrum(NSpectrumGraph& graph, float* output, int32_t kind,
                      double deharmonize) override {
    // Only the graph's address is kept, for comparison; the record doesn't keep the graph alive.
    calls.push_back({&graph, kind, deharmonize});
    for (int32_t i = 0; i < kDisplayPoints; ++i)
      output[i] = static_cast<float>(kind + 1);
  }
  struct Call {
    NSpectrumGraph* graph;
    int32_t kind;
    double deharmonize;
  };
  std::vector<Call> calls;
};

// Hands the layer a fixed curve and converts power to dB.
class FakeCurveData : public NSpectrumCurveData {
public:
  // The curve is copied whether or not it is new. The result only tells the layer which
  // normalisation rule to use.
  bool UpdateCurve(float* curve) override {
    std::copy(next.begin(), next.end(), curve);
    return isNew;
  }
  void ConvertForDisplay(float* curve) override {
    // The lower bound keeps log10 away from 0: an empty point becomes -300 dB instead of minus
    // infinity.
    for (int32_t i = 0; i < kDisplayPoints; ++i)
      curve[i] = 10.0f * std::log10(std::max(curve[i], 1e-30f));
  }
  NSpectrumCurveLayer::Curve next{};
  bool isNew = true;
};

// Renders a flat curve of level; its prefilter halves the upper half.
class LevelRenderer : public NSpectrumRenderer {
public:
  // Ignores graph, kind and deharmonize, so the result of ComputeCurve depends only on level, the
  // prefilter, the gain and the decay.
  void RenderSpectrum(NSpectrumGraph&, float* output, int32_t, double) override {
    std::fill(output, output + kDisplayPoints, level);
  }
  // Works in place on the rendered curve. Treating the halves differently shows in a single curve
  // whether the prefilter ran: the first point keeps the level, the last has half of it.
  void ApplyPrefilter(float* curve) override {
    for (int32_t i = kDisplayPoints / 2; i < kDisplayPoints; ++i)
      curve[i] *= 0.5f;
  }
  float level = 1;
};

} // namespace

// Kind comes first, then level. Two units of kind 2 with a gap between them show that
// GetUnitsOfKind writes null for empty levels instead of closing up the list.
TEST(SpectrumGraph, UnitsByKindAndLevel) {
  NSpectrumGraph graph;
  graph.SetUnit(2, 3, NSpectrumAverager::Create(2));
  graph.SetUnit(2, 0, NSpectrumAverager::Create(2));
  graph.SetUnit(4, 0, NSpectrumAverager::Create(0)); // outside: ignored
  graph.SetUnit(0, 5, NSpectrumAverager::Create(0));
  const NSpectrumAverager* units[NSpectrumGraph::kLevels];
  graph.GetUnitsOfKind(2, units);
  EXPECT_EQ(units[0], graph.GetUnit(2, 0));
  EXPECT_EQ(units[3], graph.GetUnit(2, 3));
  EXPECT_TRUE(units[0] && units[3]);
  EXPECT_FALSE(units[1] || units[2] || units[4]);
  for (int32_t kind : {-1, 0, 1, 3, 4})
    for (int32_t level = -1; level <= NSpectrumGraph::kLevels; ++level)
      EXPECT_EQ(graph.GetUnit(kind, level), nullptr) << kind << " " << level;
  // Setting null empties the slot.
  graph.SetUnit(2, 3, nullptr);
  EXPECT_EQ(graph.GetUnit(2, 3), nullptr);
}

// The link runs both ways: a layer that dies leaves the graph's listener list, and a graph that
// dies clears the pointer in its layers. Either may therefore go first.
TEST(SpectrumGraph, LayersAndGraphsForgetEachOther) {
  auto graph = std::make_unique<NSpectrumGraph>();
  NSpectrumCurveLayer kept;
  {
    NSpectrumCurveLayer gone;
    kept.SetGraph(graph.get());
    gone.SetGraph(graph.get());
    gone.SetGraph(graph.get()); // listed once
    EXPECT_EQ(graph->GetListenerCount(), 2);
  }
  EXPECT_EQ(graph->GetListenerCount(), 1);
  // The layer outlives its graph here. Without the notice it would keep a dangling pointer, and
  // the Render call below would follow it.
  graph.reset();
  EXPECT_EQ(kept.GetGraph(), nullptr);
  // Starts at 5 so that the zeros expected afterwards must have been written by Render.
  std::vector<float> out(kDisplayPoints, 5.0f);
  FakeRenderer renderer;
  kept.renderer = &renderer;
  kept.Render(out.data()); // no graph: cleared, nothing rendered
  EXPECT_EQ(out, std::vector<float>(kDisplayPoints, 0.0f));
  EXPECT_TRUE(renderer.calls.empty());
}

TEST(SpectrumCurveLayer, RenderSlots) {
  NSpectrumGraph graph;
  FakeRenderer renderer;
  NSpectrumCurveLayer layer;
  layer.SetGraph(&graph);
  layer.renderer = &renderer;
  layer.kind = 3;
  std::vector<float> out(kDisplayPoints);
  layer.Render(out.data());
  double amount = 0.75;
  // The layer keeps the address of amount and reads it when rendering, so the second call passes
  // 0.75 while the first, still unbound, passed 0.
  layer.processor.deharmonize = &amount;
  layer.Render(out.data());
  ASSERT_EQ(renderer.calls.size(), 2u);
  EXPECT_EQ(renderer.calls[0].graph, &graph);
  EXPECT_EQ(renderer.calls[0].kind, 3);
  EXPECT_EQ(renderer.calls[0].deharmonize, 0.0); // unbound
  EXPECT_EQ(renderer.calls[1].deharmonize, 0.75);
  EXPECT_EQ(out[1023], 4.0f);

  // The comparison layer copies its stored curve and leaves the renderer alone, even with a
  // renderer and a graph set. The call count below therefore stays at 2.
  NComparisonCurveLayer comparison;
  comparison.renderer = &renderer;
  comparison.SetGraph(&graph);
  comparison.stored[7] = 0.5f;
  comparison.Render(out.data());
  EXPECT_EQ(out[7], 0.5f);
  EXPECT_EQ(out[8], 0.0f);
  EXPECT_EQ(renderer.calls.size(), 2u);
}

// Step 1 by the bindings: which reference divides the curve, if any.
TEST(SpectrumCurveLayer, NormalizesByPeakOrMaximum) {
  struct Case {
    const char* name;
    bool isNew;
    int normalizeAbove0; // -1 unbound
    int usePeakMax;      // -1 unbound
    bool peakBound;
    float peak;
    float expectedAt0; // curve[0] = 4 (the maximum), after the step
  };
  // The curve's maximum is 4 and the peak mostly 8, so the result names the divisor: 4 / 8 = 0.5
  // by the peak, 4 / 4 = 1 by the maximum, 4 when nothing is divided. An old curve is divided only
  // if normalizeAbove0 is on and the reference exceeds 1. A reference of 0 acts as 1e-4, hence 4 /
  // 1e-4 = 40000.
  const Case cases[] = {
      {"new, by the peak", true, -1, -1, true, 8.0f, 0.5f},
      {"new, by the maximum", true, -1, -1, false, 0.0f, 1.0f},
      {"new, peak switched off", true, 1, 0, true, 8.0f, 1.0f},
      {"old, above 1", false, 1, 1, true, 8.0f, 0.5f},
      {"old, at most 1 stays", false, 1, 1, true, 0.5f, 4.0f},
      {"old, not above 0", false, 0, 1, true, 8.0f, 4.0f},
      {"new, tiny reference", true, -1, -1, true, 0.0f, 40000.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NSpectrumCurveLayer layer;
    bool above = c.normalizeAbove0 == 1, peakMax = c.usePeakMax == 1;
    // For -1 the pointer stays null. The first case shows that an unbound usePeakMax counts as on
    // once a peak is bound.
    if (c.normalizeAbove0 >= 0) layer.processor.normalizeAbove0 = &above;
    if (c.usePeakMax >= 0) layer.processor.usePeakMax = &peakMax;
    if (c.peakBound) layer.processor.commonMaximum = &c.peak;
    layer.GetCurve().fill(1.0f);
    layer.GetCurve()[0] = 4.0f;
    layer.NormalizeCurve(c.isNew);
    EXPECT_FLOAT_EQ(layer.GetCurve()[0], c.expectedAt0);
    // The stored maximum has to follow the division. Point 0 stays the largest, so both values
    // agree.
    EXPECT_FLOAT_EQ(layer.GetCurveMaximum(), c.expectedAt0);
  }
}

// A level maps to (level - bottom) / -bottom, held to 0..1. With the bottom at -120, -60 gives 60
// / 120 = 0.5, while 6 and -200 are held to the ends. With the default of -80, the same -60 gives
// 20 / 80 = 0.25.
TEST(SpectrumCurveLayer, MapsTheLevelRangeOntoZeroToOne) {
  NSpectrumCurveLayer layer;
  NSpectrumCurveLayer::Curve in{}, out{};
  const float values[] = {-120, -60, 0, 6, -200, NAN};
  std::copy(std::begin(values), std::end(values), in.begin());
  float bottom = -120.0f;
  layer.bottomLevel = &bottom;
  layer.MapToUnitRange(in.data(), out.data());
  EXPECT_FLOAT_EQ(out[0], 0.0f);
  EXPECT_FLOAT_EQ(out[1], 0.5f);
  EXPECT_FLOAT_EQ(out[2], 1.0f);
  EXPECT_FLOAT_EQ(out[3], 1.0f);
  EXPECT_FLOAT_EQ(out[4], 0.0f);
  EXPECT_TRUE(out[5] >= 0.0f && out[5] <= 1.0f); // not a number still lands on the graph
  layer.bottomLevel = nullptr;                   // without an analyzer: -80 dB
  layer.MapToUnitRange(in.data(), out.data());
  EXPECT_FLOAT_EQ(out[1], 0.25f);
  EXPECT_FLOAT_EQ(out[4], 0.0f);
}

// ReadPixel takes a position x from 0 to 1 and the number e of display points a pixel spans. Up to
// one point it interpolates between neighbours; above that it takes the largest point in the span,
// so a narrow peak isn't lost when many points share a pixel.
TEST(SpectrumCurveLayer, PixelRules) {
  NSpectrumCurveLayer::Curve y{};
  // A sawtooth: each value is the last digit of its index over 10, so the expected number tells
  // which points were read.
  for (int32_t i = 0; i < kDisplayPoints; ++i)
    y[i] = static_cast<float>(i % 10) / 10.0f;
  // Higher than every sawtooth value, so 0.95 appears only when the span includes point 500.
  y[500] = 0.95f;
  struct Case {
    double x, e;
    float expected;
  };
  const Case cases[] = {
      {100.5 / 1023, 1.0, 0.05f}, // interpolated between 100 and 101
      {101.0 / 1023, 0.2, 0.1f},  // on a point
      {1.0, 1.0, 0.3f},           // j held to 1022: the last point
      {-0.5, 1.0, 0.0f},          // j held to 0
      {108.0 / 1023, 2.0, 0.9f},  // the larger of 108 and 109
      {110.0 / 1023, 3.0, 0.1f},  // 110 and 111, not 109
      {497.0 / 1023, 8.0, 0.95f}, // 493 to 501 holds 500
      {492.0 / 1023, 8.0, 0.9f},  // 488 to 496
      {0.0, 400.0, 0.9f},         // the span held to the curve
      {1.0, 4000.0, 0.95f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(NSpectrumCurveLayer::ReadPixel(y.data(), c.x, c.e), c.expected, 1e-6)
        << c.x * 1023 << " " << c.e;
}

// Of the six peaks the two smallest, 0.5 at 100 and 0.55 at 950, are dropped, and the rest come
// back by falling height, not by position.
TEST(SpectrumCurveLayer, AtMostFourPeakLabelsLargestFirst) {
  NSpectrumCurveLayer::Curve y{};
  y.fill(0.05f);
  // Six peaks; 300 is symmetric (no offset), 700 leans to its right.
  const struct {
    int32_t bin;
    float value;
  } peaks[] = {{100, 0.5f}, {300, 0.9f}, {500, 0.7f}, {700, 0.8f}, {900, 0.6f}, {950, 0.55f}};
  for (auto p : peaks) {
    y[p.bin] = p.value;
    y[p.bin - 1] = y[p.bin + 1] = p.value - 0.2f;
  }
  // Raises the right neighbour from 0.6 to 0.75, which pulls the refined position of this peak
  // above 700, though by no more than half a point.
  y[701] = 0.75f;
  y[1] = y[1022] = 1.0f; // outside the searched bins
  const std::vector<NPeakLabel> labels = NSpectrumCurveLayer::FindPeakLabels(y.data());
  ASSERT_EQ(labels.size(), 4u);
  const int32_t order[] = {300, 700, 500, 900};
  for (int k = 0; k < 4; ++k)
    EXPECT_NEAR(labels[k].position * 1023, order[k], 0.5) << k;
  EXPECT_DOUBLE_EQ(labels[0].position, 300.0 / 1023);
  EXPECT_GT(labels[1].position * 1023, 700.0);
  for (const NPeakLabel& label : labels) {
    EXPECT_GE(label.frequency, 20.0);
    EXPECT_LE(label.frequency, 20000.0);
    EXPECT_EQ(Printable(label.frequencyText), Printable(FormatFrequency(label.frequency)));
  }
  // The axis is logarithmic over three decades from 20 Hz: point 300 is at 10^(1.301 + 0.880),
  // about 152 Hz.
  EXPECT_NEAR(labels[0].frequency, std::pow(10.0, 1.3010299956639813 + 3.0 * 300 / 1023), 1e-6);

  // Nothing above 1e-10, or only peaks under a tenth of the maximum.
  NSpectrumCurveLayer::Curve flat{};
  EXPECT_TRUE(NSpectrumCurveLayer::FindPeakLabels(flat.data()).empty());
  // 0.05 is below a tenth of the maximum 1.0, so only the peak at 600 gets a label.
  flat[400] = 0.05f;
  flat[600] = 1.0f;
  ASSERT_EQ(NSpectrumCurveLayer::FindPeakLabels(flat.data()).size(), 1u);
}

// The weighted sum of red, green and blue is compared with 2^23. Blue 0x00347F gives 38469 * 52 +
// 7471 * 127 = 2949205, below it, so the text is white; yellow gives 58064 * 255 = 14806320, so it
// is black. The label's alpha is the second argument.
TEST(SpectrumCurveLayer, LabelsAreWhiteOnDarkAndBlackOnLight) {
  struct Case {
    uint32_t color;
    uint32_t expected;
  };
  const Case cases[] = {
      {0xFF00347Fu, 0x80FFFFFFu}, // the blue curve
      {0xFFBF5000u, 0x80FFFFFFu}, // the orange: 19595 * 191 + 38469 * 80 below 2^23
      {0xFF808080u, 0x80FFFFFFu}, // 65535 * 128 = 2^23 - 128
      {0xFF818181u, 0x80000000u}, // 65535 * 129, above
      {0x00FFFF00u, 0x80000000u}, // yellow; the curve's alpha plays no part
  };
  for (const Case& c : cases)
    EXPECT_EQ(NSpectrumCurveLayer::LabelColor(c.color, 0x80), c.expected) << std::hex << c.color;
}

// Binds a layer to a 100 x 50 pixel control. The curve's maximum is already 1, so normalising
// leaves it unchanged and the background stays at exactly -60 dB, half of the 120 dB range.
class CurvePaint : public ::testing::Test {
protected:
  void SetUp() override {
    control.rect = {10, 20, 110, 70}; // 100 x 50 pixels
    control.horizontal = {NSpectrumCurveLayer::kLogMinFrequency,
                          NSpectrumCurveLayer::kLogMaxFrequency};
    layer.data = &data;
    layer.bottomLevel = &bottom;
    layer.color = 0xC000347Fu;
    layer.alphaFactor = 0.5f;
    data.next.fill(1e-6f); // -60 dB after normalising by the maximum below
    data.next[512] = 1.0f;
    // Equal neighbours keep the peak symmetric, so its label sits exactly at point 512.
    data.next[511] = data.next[513] = 0.25f;
  }
  // Through the graph layer's paint slot.
  void Paint(NCurveDrawer& drawer) { static_cast<NGraphLayer&>(layer).Paint(control, drawer); }

  FakeGraphControl control;
  RecordingDrawer drawer;
  FakeCurveData data;
  NSpectrumCurveLayer layer;
  float bottom = -120.0f;
};

TEST_F(CurvePaint, DrawsTheAreaUnderTheCurveInsideTheClip) {
  // Overlaps only the left half of the control, whose x runs from 10 to 110. The layer must draw
  // within 10 to 60 and then put this clip back.
  drawer.clip = {0, 0, 60, 200};
  Paint(drawer);
  ASSERT_EQ(drawer.clipsSet.size(), 2u);
  EXPECT_EQ(drawer.clipsSet[0].left, 10);
  EXPECT_EQ(drawer.clipsSet[0].right, 60);
  EXPECT_EQ(drawer.clipsSet[0].top, 20);
  EXPECT_EQ(drawer.clipsSet[1].left, 0); // restored
  EXPECT_EQ(drawer.clipsSet[1].bottom, 200);
  ASSERT_EQ(drawer.calls.size(), 1u);
  const auto& fill = drawer.calls[0];
  EXPECT_EQ(fill.what, "fill");
  EXPECT_EQ(fill.color, 0x6000347Fu); // alpha 0xC0 x 0.5
  EXPECT_EQ(fill.base, 70.0);
  // One point per pixel column of the control, including the 50 columns the clip hides.
  ASSERT_EQ(fill.points.size(), 100u);
  EXPECT_EQ(fill.points[0].x, 10.0);
  EXPECT_NEAR(fill.points[0].y, 70 - 0.5 * 50, 1e-3); // -60 dB of -120: half way
  // About ten display points per pixel: the peak's pixel reads its maximum.
  EXPECT_NEAR(fill.points[50].y, 20.0, 1e-3);
  EXPECT_TRUE(drawer.texts.empty()); // labels are off
  EXPECT_EQ(layer.GetPixels().size(), 100u);
}

TEST_F(CurvePaint, NothingOutsideTheClip) {
  // Begins at x = 200, right of the control's edge at 110. With no overlap the layer returns
  // before it touches the clip.
  drawer.clip = {200, 0, 300, 100};
  Paint(drawer);
  EXPECT_TRUE(drawer.clipsSet.empty());
  EXPECT_TRUE(drawer.calls.empty());
}

TEST_F(CurvePaint, PeakLabelsOnlyForTheCurveItself) {
  layer.peakLabels = true;
  Paint(drawer);
  ASSERT_EQ(drawer.texts.size(), 1u);
  const RecordingDrawer::Text& text = drawer.texts[0];
  EXPECT_EQ(text.color, 0x60FFFFFFu); // on the dark blue, at the layer's opacity
  // The label stands at the peak's own position, 10 + 100 * 512 / 1023 = 60.05, not at a whole
  // pixel.
  EXPECT_NEAR(text.x, 10 + 100 * 512.0 / 1023, 1e-9);
  EXPECT_NEAR(text.y, 20.0, 1e-3);
  const double hertz = std::pow(10.0, NSpectrumCurveLayer::kLogMinFrequency + 3.0 * 512 / 1023);
  NString expected = FormatFrequency(hertz);
  expected.Append(NString(u"\n")).Append(FrequencyToNoteName(hertz));
  EXPECT_EQ(text.text, Printable(expected));

  drawer.texts.clear();
  int32_t viewType = 1;
  // With view type 1 the labels go but the curve is still drawn. The layer reads the variable at
  // each paint, so setting it to 0 below is enough to switch back.
  layer.processor.viewType = &viewType;
  Paint(drawer);
  EXPECT_TRUE(drawer.texts.empty());
  EXPECT_FALSE(drawer.calls.empty());

  // A drawer without text draws the curve alone.
  viewType = 0;
  // With labels on and view type 0, only the drawer's type can suppress them. The label list must
  // end up empty too, not left over from an earlier paint.
  FakeDrawer plain;
  static_cast<NGraphLayer&>(layer).Paint(control, plain);
  EXPECT_EQ(plain.calls.size(), 1u);
  EXPECT_TRUE(layer.GetLabels().empty());
}

// The curve the common maximum comes from: rendered, prefiltered, decayed
// when "Decay" is bound (the kept curve falls by its square root per update
// and rises to each new one), then processed.
TEST(SpectrumCurveLayer, ComputeCurveWithAndWithoutDecay) {
  NSpectrumGraph graph;
  LevelRenderer renderer;
  NSpectrumCurveLayer layer;
  layer.SetGraph(&graph);
  layer.renderer = &renderer;
  // About 6.02 dB, a factor of 2 on the curve: level 4 gives a maximum of 8, and 4 * 0.5 * 2 = 4
  // in the prefiltered half.
  const double gain = 20 * std::log10(2.0);
  layer.processor.gain = &gain;

  renderer.level = 4;
  EXPECT_FLOAT_EQ(layer.ComputeCurve(), 8.0f);
  EXPECT_FLOAT_EQ(layer.GetCurve()[kDisplayPoints - 1], 4.0f);
  renderer.level = 1;
  EXPECT_FLOAT_EQ(layer.ComputeCurve(), 2.0f); // no decay: the new curve alone

  const double decay = 0.25;
  layer.decay = &decay;
  // The decay works on the curve before the gain: the kept values are 4, 2, 1, 8 and the gain
  // doubles each one afterwards. Were the gain kept as well, it would be applied again at every
  // update.
  const float expected[][2] = {
      // the maximum and the upper half after each update, levels 4, 1, 1, 8
      {8.0f, 4.0f}, // rises to the new curve at once
      {4.0f, 2.0f}, // 4 x 0.5 over the new 1
      {2.0f, 1.0f}, // 2 x 0.5 = 1 ties the new one
      {16.0f, 8.0f},
  };
  // The order matters, since each update starts from the curve the previous one kept.
  const float levels[] = {4, 1, 1, 8};
  for (int32_t k = 0; k < 4; ++k) {
    renderer.level = levels[k];
    EXPECT_FLOAT_EQ(layer.ComputeCurve(), expected[k][0]) << k;
    EXPECT_FLOAT_EQ(layer.GetCurve()[kDisplayPoints - 1], expected[k][1]) << k;
    EXPECT_FLOAT_EQ(layer.GetCurveMaximum(), expected[k][0]) << k;
  }
}

// The curve's ranges are 0..1 whatever they were, follow the zoom and map
// onto the graph area (y upwards).
TEST(SpectrumCurveLayer, UpdateMapsUnitRangesUnderTheZoom) {
  class ZoomedControl : public FakeGraphControl {
  public:
    NRect GetGraphArea() const override { return {10, 20, 110, 70}; }
    NGraphView GetView() const override { return view; }
    NGraphView view;
  };
  struct Case {
    NGraphView view;
    double xAtLeft, xAtRight, yAtBottom, yAtTop;
  };
  const Case cases[] = {{{0, 1, 0, 1}, 0, 1, 0, 1},
                        {{0.25, 0.75, 0, 0.5}, 0.25, 0.75, 0, 0.5},
                        {{0, 0.5, 0.5, 1}, 0, 0.5, 0.5, 1}};
  for (const Case& c : cases) {
    ZoomedControl control;
    control.view = c.view;
    NSpectrumCurveLayer layer;
    // Starts from wrong ranges and without the range flags, so the checks pass only if Update sets
    // them itself.
    layer.xMax = 5;
    layer.yMin = -3;
    layer.flags = NGraphLayer::kVisible;
    layer.Update(control);
    EXPECT_EQ(layer.xMin, 0);
    EXPECT_EQ(layer.xMax, 1);
    EXPECT_EQ(layer.yMin, 0);
    EXPECT_EQ(layer.yMax, 1);
    EXPECT_NE(layer.flags & NGraphLayer::kHorizontalRangeFromControl, 0u);
    EXPECT_NE(layer.flags & NGraphLayer::kVerticalRangeFromControl, 0u);
    EXPECT_NEAR(layer.ToPixelX(c.xAtLeft), 10, 1e-9);
    EXPECT_NEAR(layer.ToPixelX(c.xAtRight), 110, 1e-9);
    EXPECT_NEAR(layer.ToPixelY(c.yAtBottom), 70, 1e-9);
    // Pixel y grows downwards, so the top of the view maps to the smaller value, 20.
    EXPECT_NEAR(layer.ToPixelY(c.yAtTop), 20, 1e-9);
    EXPECT_NEAR(layer.FromPixelX(60), (c.xAtLeft + c.xAtRight) / 2, 1e-9);
  }
}
