// The band points layer's painting, recorded: guide lines, width and
// dynamic-gain handles by the edit flags, disabled and selected bands, the
// band colours, the value hint, the stored state and its replacement of the
// equaliser's bands.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EqPointsFixture.h"
#include "core/events/NEventQueue.h"
#include "drawer/RecordingDrawer.h"
#include "dsp/equalizer/NSideChainEqualizer.h"
#include "editors/eq/EqShapeGraph.h"
#include "graphics/bitmap/NBitmap.h"
#include "io/xml/NXmlElement.h"

namespace {

// Notes the shapes only, at the scale 1, with style colour 1 brightest at
// 0xC0 and colour 3 at alpha 0x80.
class ShapeDrawer : public RecordingDrawer {
public:
  ShapeDrawer() {
    width = 400;
    height = 300;
    clip = {0, 0, 399, 299};
  }
  uint32_t GetColor(int32_t i) const override {
    return i == 1 ? color1 : i == 3 ? 0x80102030u : 0xFF000000u;
  }
  int32_t ScaleX(int32_t n) const override { return n; }
  int32_t ScaleY(int32_t n) const override { return n; }
  // The shape calls, in order.
  std::vector<std::string> Shapes() const {
    std::vector<std::string> shapes;
    for (const std::string& call : calls)
      if (call.rfind("Fill", 0) == 0 || call.rfind("AlphaMask", 0) == 0 ||
          call.rfind("Rectangle", 0) == 0 || call.rfind("BitBlt", 0) == 0 ||
          call.rfind("StretchBlt", 0) == 0)
        shapes.push_back(call);
    return shapes;
  }

  uint32_t color1 = 0xFF3070C0u;
};

std::string Rect(int32_t l, int32_t t, int32_t r, int32_t b, uint32_t color) {
  std::ostringstream out;
  out << "FillRectangle " << NRect{l, t, r, b} << ' ' << NColor(color) << " m"
      << int32_t(BlendMode::AlphaBlend);
  return out.str();
}

class EqPointsPaintTest : public EqPointsTest {
protected:
  void SetUp() override {
    EqPointsTest::SetUp();
    style->metrics[41] = 255;
    style->metrics[42] = 128;
  }
  std::vector<std::string> PaintShapes() {
    drawer.calls.clear();
    layer.Paint(*editor, drawer);
    return drawer.Shapes();
  }
  // The handle shapes only: rectangles that are neither guide line.
  std::vector<std::string> Handles(NPoint p) {
    std::vector<std::string> handles;
    for (const std::string& call : PaintShapes()) {
      if (call.rfind("FillRectangle", 0) != 0) continue;
      const bool guide = call.find("," + std::to_string(p.Y) + ",") != std::string::npos &&
                         call.find("(" + std::to_string(editor->FrameRect.Left) + ",") == 0;
      if (!guide) handles.push_back(call);
    }
    return handles;
  }

  ShapeDrawer drawer;
};

TEST_F(EqPointsPaintTest, AnEmptyLayerDrawsNothing) {
  Make(0);
  EXPECT_TRUE(PaintShapes().empty());
  EXPECT_EQ(lock.sharedHolds, 0);
}

TEST_F(EqPointsPaintTest, AnEnabledBandShowsGuidesWidthHandlesAndItsDiscUnderTheSharedLock) {
  Make(1);
  EqBand& band = Place(0, 3, 6);
  band.dynamicOn = true; // the equaliser's edit flags show no dynamic-gain handles
  band.dynamicGain = 12;
  const std::vector<std::string> shapes = PaintShapes();
  const NPoint p{int32_t(std::round(layer.ToPixelX(3))), int32_t(std::round(layer.ToPixelY(6)))};
  const NRect& frame = editor->FrameRect;
  // Colour 1's brightest channel 0xC0 rescales band 0's (60, 0, 120).
  const uint32_t point = 0xFF6000C0u, guide = 0x803070C0u;
  // Width 0.8746 stands round(0.8746 x 40 + 18) = 53 pixels off.
  const int32_t left = p.X - 53, right = p.X + 53;
  const std::vector<std::string> expected = {
      Rect(frame.Left, p.Y, p.X, p.Y, guide),
      Rect(p.X, frame.Top, p.X, frame.Bottom, guide),
      Rect(left + 1, p.Y - 1, p.X - 8, p.Y + 1, point),
      Rect(left - 1, p.Y - 3, left + 1, p.Y + 3, point),
      Rect(p.X + 8, p.Y - 1, right - 1, p.Y + 1, point),
      Rect(right - 1, p.Y - 3, right + 1, p.Y + 3, point),
      "FillCircle (" + std::to_string(p.X) + "," + std::to_string(p.Y) + ") 8 ff6000c0 m" +
          std::to_string(int32_t(BlendMode::AlphaBlend)),
  };
  EXPECT_EQ(shapes, expected);
  EXPECT_EQ(lock.sharedHolds, 1);
  EXPECT_EQ(lock.exclusiveHolds, 0);
  EXPECT_EQ(lock.depth, 0);
}

TEST_F(EqPointsPaintTest, ADisabledSelectedBandKeepsItsRingAtAFifthOfTheAlpha) {
  Make(1);
  Place(0, 3, 0).enabled = false;
  Band(0).selected = true;
  const std::vector<std::string> shapes = PaintShapes();
  ASSERT_EQ(shapes.size(), 2u);
  // Alpha (255 x 51) >> 8 = 50; the ring takes ((50 + 1) x 60) >> 8 = 11.
  EXPECT_EQ(shapes[0].rfind("AlphaMask", 0), 0u);
  EXPECT_NE(shapes[0].find(" b6000c0 "), std::string::npos) << shapes[0];
  EXPECT_NE(shapes[1].find(" 326000c0 "), std::string::npos) << shapes[1];
}

TEST_F(EqPointsPaintTest, WidthHandlesFollowTheEditFlagsAndTheType) {
  Make(1);
  struct Case {
    uint8_t flags;
    int32_t type;
    double width;
    int32_t left, right; // distances, -1 for none
  };
  const Case cases[] = {
      {0x7E, 0, 0.5, 38, 38},  // both sides at round(0.5 x 40 + 18)
      {0xFE, 0, 0.5, 18, 18},  // one way, exactly 0.5: both at near
      {0xFE, 0, 0.25, 38, -1}, // below 0.5: the left one, 58 - 0.25 x 80
      {0xFE, 0, 0.75, -1, 38}, // above: the right one, 0.25 x 80 + 18
      {0x9E, 0, 0.75, 48, -1}, // one way with only the left side allowed
      {0x7E, 6, 0.5, -1, -1},  // LowPass6 has none
      {0x76, 0, 0.5, -1, -1},  // without 0x08 none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.flags} << " " << c.type << " " << c.width);
    layer.editFlags = c.flags;
    Place(0, 3, 0, c.type).width = c.width;
    const NPoint p = {int32_t(std::round(layer.ToPixelX(3))),
                      int32_t(std::round(layer.ToPixelY(0)))};
    std::vector<std::string> ticks;
    for (const std::string& call : Handles(p))
      if (call.find("," + std::to_string(p.Y - 3) + ",") != std::string::npos)
        ticks.push_back(call);
    std::vector<std::string> expected;
    if (c.left >= 0)
      expected.push_back(Rect(p.X - c.left - 1, p.Y - 3, p.X - c.left + 1, p.Y + 3, 0xFF6000C0u));
    if (c.right >= 0)
      expected.push_back(Rect(p.X + c.right - 1, p.Y - 3, p.X + c.right + 1, p.Y + 3, 0xFF6000C0u));
    EXPECT_EQ(ticks, expected);
  }
}

TEST_F(EqPointsPaintTest, GainHandlesFollowTheEditFlagsAndTheGainsSign) {
  Make(1);
  struct Case {
    uint8_t flags;
    double gain;
    int32_t up, down; // distances, -1 for none
  };
  const Case cases[] = {
      {0x07, 0, 38, 38},   // both at round((0 / 48 + 0.5) x 40 + 18)
      {0x47, 0, 18, 18},   // by sign, no gain: both at near
      {0x47, 12, 38, -1},  // positive: the upper one, 0.25 x 80 + 18
      {0x47, -12, -1, 38}, // negative: the lower one, 58 - 0.25 x 80
      {0x43, -12, 28, -1}, // only the upper side allowed: at d
      {0x06, 12, -1, -1},  // without 0x01 none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.flags} << " " << c.gain);
    layer.editFlags = c.flags;
    EqBand& band = Place(0, 3, 0);
    band.dynamicOn = true;
    band.dynamicGain = c.gain;
    const NPoint p = {int32_t(std::round(layer.ToPixelX(3))),
                      int32_t(std::round(layer.ToPixelY(0)))};
    std::vector<std::string> ticks;
    for (const std::string& call : Handles(p))
      if (call.find("(" + std::to_string(p.X - 3) + ",") != std::string::npos)
        ticks.push_back(call);
    std::vector<std::string> expected;
    if (c.up >= 0)
      expected.push_back(Rect(p.X - 3, p.Y - c.up - 1, p.X + 3, p.Y - c.up + 1, 0xFF6000C0u));
    if (c.down >= 0)
      expected.push_back(Rect(p.X - 3, p.Y + c.down - 1, p.X + 3, p.Y + c.down + 1, 0xFF6000C0u));
    EXPECT_EQ(ticks, expected);
  }
}

TEST_F(EqPointsPaintTest, BandColoursComeFromTheTableAtTheBrightnessOfStyleColourOne) {
  const uint32_t table[] = {0xFF3C0078u, 0xFF000F3Cu, 0xFF007878u, 0xFF003C0Fu, 0xFF3C7800u,
                            0xFF3C2D00u, 0xFF780002u, 0xFF3C002Du, 0xFF3C0078u, 0xFF000F3Cu};
  for (int32_t i = 0; i < 10; ++i) {
    EXPECT_EQ(EqPointsLayer::BandColor(i), table[i]) << i;
    EXPECT_EQ(EqPointsLayer::BandColor(i + 10), table[i]) << i;
  }
  Make(1);
  Place(0, 3, 0);
  layer.displayFlags = EqPointsLayer::kShowPoints;
  layer.editFlags = 0;
  const struct {
    uint32_t color1;
    const char* disc;
  } cases[] = {{0xFF000000u, "ff190032"}, {0xFFFFFFFFu, "ff6400c8"}, {0xFF3070C0u, "ff6000c0"}};
  for (const auto& c : cases) {
    drawer.color1 = c.color1;
    const std::vector<std::string> shapes = PaintShapes();
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_NE(shapes[0].find(c.disc), std::string::npos) << shapes[0];
  }
}

TEST_F(EqPointsPaintTest, TheValueHintShowsTheDraggedBandWithTheLinesItsTypeCarries) {
  NGraphEditor& graph = Make(1);
  layer.editFlags = EqPointsLayer::kEqualizerEditFlags | EqPointsLayer::kGainHandles;
  EqBand& band = Place(0, 3, 0);
  band.dynamicOn = true;
  band.dynamicGain = 1.5;
  const NString point = graph.FormatPoint(3, 0);
  struct Case {
    int32_t type;
    std::string lines;
  };
  const Case cases[] = {{0, "\nQ 0.71\nDynamic gain +1.50 dB"}, {6, ""}, {4, "\nQ 0.71"}};
  for (const Case& c : cases) {
    band.type = c.type;
    ASSERT_EQ(Mouse(NInputEvent::kLeftDown, At(0)), 1);
    graph.HoverText = NString();
    PaintShapes();
    EXPECT_EQ(Text(graph.HoverText), Text(point) + c.lines) << c.type;
    // The editor's pointer sits on the dragged band.
    EXPECT_EQ(graph.MousePos, (NPoint{int32_t(std::round(layer.ToPixelX(3))),
                                      int32_t(std::round(layer.ToPixelY(0)))}));
    Mouse(NInputEvent::kLeftUp, At(0));
  }
  graph.HoverText = NString();
  PaintShapes();
  EXPECT_TRUE(graph.HoverText.IsEmpty());
}

TEST_F(EqPointsPaintTest, ABandsBitmapTakesThePlaceOfTheDiscAndSetsTheRadius) {
  Make(1);
  layer.editFlags = 0;
  layer.displayFlags = EqPointsLayer::kShowPoints;
  NBitmap icon;
  icon.Create(20, 12);
  EqBand& band = Place(0, 3, 0);
  band.bitmap = &icon;
  const NPoint p{int32_t(std::round(layer.ToPixelX(3))), int32_t(std::round(layer.ToPixelY(0)))};
  std::vector<std::string> shapes = PaintShapes();
  ASSERT_EQ(shapes.size(), 1u);
  std::ostringstream blit;
  blit << "BitBlt " << NRect{p.X - 10, p.Y - 6, p.X + 9, p.Y + 5};
  EXPECT_EQ(shapes[0].rfind(blit.str(), 0), 0u) << shapes[0];
  EXPECT_EQ(layer.scaledRadius, 10);           // half the width, for the hit tests too
  EXPECT_EQ(layer.HitPoint(p.X + 14, p.Y), 0); // within 3/2 of it
  // A double-density picture is stretched to half its pixels; a disabled
  // band's at a fifth of the alpha.
  icon.PixelScale = 2;
  band.enabled = false;
  shapes = PaintShapes();
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(shapes[0].rfind("StretchBlt", 0), 0u) << shapes[0];
  EXPECT_NE(shapes[0].find(" 50 "), std::string::npos) << shapes[0];
  EXPECT_EQ(layer.scaledRadius, 5);
  // A picture without pixels leaves the disc.
  NBitmap empty;
  band.bitmap = &empty;
  shapes = PaintShapes();
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(shapes[0].rfind("FillCircle", 0), 0u) << shapes[0];
}

TEST_F(EqPointsPaintTest, TextsOfWidthAndDynamicGain) {
  Make(1);
  EqBand& band = Band(0);
  EXPECT_EQ(Text(layer.GetWidthText(band)), "Q 0.71");
  band.width = 1;
  EXPECT_EQ(Text(layer.GetWidthText(band)), "Q 0.05");
  band.dynamicGain = -3.256;
  EXPECT_EQ(Text(layer.GetDynamicGainText(band)), "Dynamic gain -3.26 dB");
}

// -- Stored state ----------------------------------------------------------------------

// Counts the rebinds and checks that every band the equaliser has is alive.
class CheckingBinding : public NEqualizerBandBinding {
public:
  void BindBands() override {
    ++binds;
    bandsAtBind = equalizer->GetBands().Count();
    lockedAtBind = lock && lock->depth > 0;
  }
  NEqualizer* equalizer = nullptr;
  EqNotingLock* lock = nullptr;
  bool lockedAtBind = false;
  int32_t binds = 0;
  int32_t bandsAtBind = -1;
};

TEST_F(EqPointsPaintTest, LoadingReplacesTheBandsAndEverythingThatPointedAtThemInOneHold) {
  NSideChainEqualizer sideChain;
  sideChain.lock = &lock;
  sideChain.SetSampleRate(2, 48000);
  sideChain.SetBandCount(2);
  sideChain.UpdateBands(true);
  CheckingBinding binding;
  binding.equalizer = &sideChain;
  binding.lock = &lock;
  sideChain.SetBandBinding(&binding);
  EqPointsLayer points;
  points.AttachEqualizer(sideChain);

  // Three points, one beyond the X range.
  NXmlElement state(NString("graph0"));
  const double xs[] = {2, 3, 9};
  for (double x : xs) {
    EqBand band;
    band.x = x;
    band.y = 1;
    band.Store(NStoreContext(NStoreContext::kWrite, &state.AddSubItem(NString("point"))));
  }
  sideChain.Update();
  const EqBand* old = &sideChain.GetBands()[0];
  const int32_t shared = lock.sharedHolds;
  points.LoadState(state);

  // One exclusive hold, which the rebuild re-enters; nothing shared.
  EXPECT_EQ(lock.sharedHolds, shared);
  EXPECT_TRUE(binding.lockedAtBind);
  EXPECT_EQ(lock.depth, 0);
  NEqBandList& bands = sideChain.GetBands();
  ASSERT_EQ(bands.Count(), 3);
  EXPECT_EQ(sideChain.GetBandCount(), 3);
  EXPECT_DOUBLE_EQ(bands[2].x, NEqualizer::kLogFrequencyMax);
  EXPECT_EQ(binding.binds, 1);
  EXPECT_EQ(binding.bandsAtBind, 3);
  // The curves and the rebuilt sections name only the new bands.
  for (int32_t i = 0; i < 3; ++i) {
    ASSERT_NE(points.GetBandCurve(i), nullptr);
    EXPECT_EQ(points.GetBandCurve(i)->soloBand, &bands[i]) << i;
    EXPECT_EQ(bands[i].owner, &sideChain);
  }
  ASSERT_GT(sideChain.cascadeCount, 0);
  for (int32_t i = 0; i < sideChain.cascade.Count(); ++i) {
    const EqBand* owner = sideChain.cascade[i].band;
    EXPECT_NE(owner, old);
    if (owner) {
      EXPECT_TRUE(owner == &bands[0] || owner == &bands[1] || owner == &bands[2]);
    }
  }

  // Saved again, the points come back in order.
  NXmlElement saved(NString("graph0"));
  EXPECT_TRUE(points.StoreState(saved));
  int32_t count = 0;
  NXmlSubItemIterator items;
  for (items.Begin(saved, NString("point")); items.Next();)
    ++count;
  EXPECT_EQ(count, 3);

  // One point: the surplus curves let go of the bands they showed.
  NXmlElement one(NString("graph0"));
  EqBand single;
  single.Store(NStoreContext(NStoreContext::kWrite, &one.AddSubItem(NString("point"))));
  points.LoadState(one);
  ASSERT_EQ(bands.Count(), 1);
  EXPECT_EQ(points.GetBandCurve(0)->soloBand, &bands[0]);
  EXPECT_EQ(points.GetBandCurve(1), nullptr);
  EXPECT_EQ(binding.binds, 2);
  sideChain.SetBandBinding(nullptr);
}

TEST_F(EqPointsPaintTest, ADocumentThatFailsHalfWayLeavesTheBands) {
  Make(2);
  Place(0, 2, 3);
  NXmlElement state(NString("graph0"));
  state.AddSubItem(NString("point")).SetAttribute(NString("X"), NVariant(3.0));
  // A harmonic item as an inner element without its "value".
  state.AddSubItem(NString("point")).AddSubItem(NString("Harmonics")).AddSubItem(NString("Item3"));
  EXPECT_THROW(layer.LoadState(state), NException);
  ASSERT_EQ(eq.GetBands().Count(), 2);
  EXPECT_DOUBLE_EQ(Band(0).x, 2);
  EXPECT_EQ(lock.depth, 0);
}

} // namespace
