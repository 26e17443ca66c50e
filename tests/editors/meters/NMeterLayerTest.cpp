/*
 * Exercises the graph layer that draws a source's history as a curve, and the level, linear and
 * signal feeds that bundle such a layer with its source. UpdateHistory takes points from the
 * source's ring into the layer's buffer, and UpdateLayout carries the look (colour, dots, alpha,
 * fill and drawing order) to the curve. A changed field therefore shows only after the matching
 * update. A feed passes its setters on only between Register and Detach.
 */
#include "editors/meters/NMeterLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/NGraphSources.h"
#include "analysis/NMeterSource.h"
#include "drawer/RecordingDrawer.h"
#include "editors/graph/NGraphEditor.h"
#include "editors/meters/MeterFixture.h"
#include "editors/meters/NGraphFeeds.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"

namespace {

class NMeterLayerTest : public MeterTest {
protected:
  NMeterLayer& Make() {
    auto* source = new NMeterSourceMulti();
    host.AddSource(source);
    auto* layer = new NMeterLayer(NString("Level"));
    layer->source = source;
    // The host holds the layer from here on, so callers get a reference and must not delete it.
    host.AddGraph(layer);
    host.Setup(2, 48000);
    return *layer;
  }
};

TEST_F(NMeterLayerTest, TheColourFollowsTheBrightnessOfTheStyle) {
  struct Case {
    uint32_t colour, reference, adapted;
  };
  // The rows fit a cap on the brightest component: 128, or the reference's own brightest where
  // that is higher. Red at 255 falls to 128 against 0x40 and to 200 against 0xC8, while 0x40 in
  // the last row is below 128 and stays. The alpha is always the colour's own, as the 0x80 rows
  // show.
  const Case cases[] = {
      {0xFFFF0000u, 0xFF404040u, 0xFF800000u}, // red on a dark style: half bright
      {0xFFFF0000u, 0xFF20C810u, 0xFFC80000u}, // on a light style: its brightest, 200
      {0x80000000u, 0xFF404040u, 0x80000000u}, // black stays black on a dark style
      {0x80000000u, 0xFFC8C8C8u, 0x80C8C8C8u}, // and turns grey on a light one
      {0xFF402010u, 0xFF101010u, 0xFF402010u}, // dark enough already
  };
  for (const Case& c : cases) {
    // The trace shows the colour in decimal: 0xFFFF0000 reads 4294901760.
    SCOPED_TRACE(std::to_string(c.colour));
    EXPECT_EQ(NMeterLayer::AdaptColor(c.colour, c.reference), c.adapted);
  }
}

TEST_F(NMeterLayerTest, UpdateLayoutHandsTheLookToTheCurveUnlessTheHostIsDisabled) {
  NMeterLayer& layer = Make();
  layer.color = 0xFFFF0000u;
  layer.dotSize = 3;
  layer.alpha = 0.25f;
  layer.UpdateLayout();
  EXPECT_TRUE(layer.curve.IsVisible());
  EXPECT_EQ(layer.curve.color, 0xFFFF0000u); // no colour reference
  // The dot size acts as a switch here: 3 gives full opacity, and 0 below gives none.
  EXPECT_EQ(layer.curve.dotOpacity, 1.0f);
  EXPECT_EQ(layer.curve.alphaFactor, 0.25f);
  layer.dotSize = 0;
  layer.UpdateLayout();
  EXPECT_EQ(layer.curve.dotOpacity, 0.0f);
  // With a reference control the curve gets the adapted colour instead of the plain one. Style
  // colour 1 is dark, so this repeats the first row of the table above: red becomes 0xFF800000.
  layer.colorReference = window;
  style->colours[1] = 0xFF404040u;
  layer.UpdateLayout();
  EXPECT_EQ(layer.curve.color, 0xFF800000u);
  host.enabled = false;
  // The layer's own visible flag is not touched; the disabled host alone hides the curve once the
  // settings are applied.
  host.ApplySettings();
  EXPECT_FALSE(layer.curve.IsVisible());
}

TEST_F(NMeterLayerTest, StoresVisibleAlphaAndColourOnlyWhenColourIsStored) {
  NMeterLayer& layer = Make();
  NXmlElement element(NString("T"));
  layer.visible = false;
  layer.alpha = 0.75f;
  layer.color = 0xFF102030u;
  // One Store method serves both directions: kWrite fills the element, and flags of 0 read it
  // back.
  layer.Store(NStoreContext(NStoreContext::kWrite, &element));
  EXPECT_TRUE(element.HasAttribute("Visible"));
  EXPECT_TRUE(element.HasAttribute("Alpha"));
  EXPECT_TRUE(element.HasAttribute("Color"));
  NMeterLayer other(NString("Other"));
  other.Store(NStoreContext(0, &element));
  EXPECT_FALSE(other.visible);
  EXPECT_FLOAT_EQ(other.alpha, 0.75f);
  EXPECT_EQ(other.color, 0xFF102030u);
  // The element still holds the colour written above, but a layer that does not store its colour
  // ignores it on reading and keeps 7.
  other.colorStored = false;
  other.color = 7;
  other.Store(NStoreContext(0, &element));
  EXPECT_EQ(other.color, 7u);
  // Going back to the defaults also sets the colour to 0, even though colorStored is off.
  other.RestoreDefaultLook();
  EXPECT_TRUE(other.visible);
  EXPECT_EQ(other.color, 0u);
}

TEST_F(NMeterLayerTest, UpdateHistoryCopiesTheSourcesRingAndResetClearsIt) {
  NMeterLayer& layer = Make();
  EXPECT_TRUE(layer.UpdateHistory(16));
  EXPECT_EQ(layer.curve.pointCount, 16);
  // The curve draws straight from the history's buffer and has no copy, so that buffer must not
  // move or go while the curve still points at it.
  EXPECT_EQ(layer.curve.points, layer.history.Items());
  layer.Reset();
  layer.UpdateHistory(16);
  for (int32_t i = 0; i < 16; ++i)
    EXPECT_EQ(layer.history[i], 0.0f);
}

TEST_F(NMeterLayerTest, FeedsAttachTheirSourceUnderTheirKind) {
  NLevelGraphFeed level;
  level.Create(NString("Level"), NString("Level"));
  level.Register(host);
  // The host looks sources up by kind, which is how each feed's source is found again.
  EXPECT_EQ(host.GetSource(NTimeGraph::kLevel), level.source);
  EXPECT_NE(dynamic_cast<NLevelGraphSource*>(level.source), nullptr);
  NLinearGraphFeed linear;
  linear.Create(NString("Value"), NString("Value"));
  linear.Register(host);
  EXPECT_EQ(host.GetSource(NTimeGraph::kValue), linear.source);
  NSignalGraphFeed signal;
  signal.Create(NString(), NString("Signal"));
  signal.Register(host);
  EXPECT_EQ(signal.meter, nullptr);
  EXPECT_EQ(host.GetSource(NTimeGraph::kWave), signal.source);
  EXPECT_FLOAT_EQ(static_cast<NMeterLayer*>(signal.layer)->fillOpacity, 0.8f);
  // Three feeds give three graphs but only two meters, because the signal feed has none.
  EXPECT_EQ(host.GetMeterCount(), 2);
  EXPECT_EQ(host.GetGraphCount(), 3);
}

TEST_F(NMeterLayerTest, AFeedsNameReachesItsMeterAndLayerOnlyOnceRegistered) {
  NLevelGraphFeed level;
  NLinearGraphFeed linear;
  NSignalGraphFeed signal;
  for (NStandardMeterGroup* feed :
       {static_cast<NStandardMeterGroup*>(&level), static_cast<NStandardMeterGroup*>(&linear),
        static_cast<NStandardMeterGroup*>(&signal)}) {
    SCOPED_TRACE(feed->kind);
    feed->Create(NString("Meter"), NString("Layer"));
    // Before Register the name is dropped, and both parts keep what Create gave them.
    feed->SetName(NString("Early"));
    if (feed->meter) {
      EXPECT_EQ(feed->meter->name, NString("Meter"));
    }
    EXPECT_EQ(feed->layer->name, NString("Layer"));
    feed->Register(host);
    feed->SetName(NString("Named"));
    if (feed->meter) {
      EXPECT_EQ(feed->meter->GetViewName(), NString("Named"));
    }
    EXPECT_EQ(feed->layer->GetViewName(), NString("Named"));
    feed->Detach();
    feed->SetName(NString("Late")); // the host's parts stay as they are
  }
  // The layers stand in order of registration, so index 2 is the signal feed's. It still says
  // "Named", since after Detach the feed no longer reaches it.
  EXPECT_EQ(host.GetGraphAt(2)->GetViewName(), NString("Named"));
  EXPECT_EQ(signal.meter, nullptr);
}

TEST_F(NMeterLayerTest, AConstantFeedsInPiecesOfSixtyFour) {
  struct Counting : NLevelGraphSource {
    // Only notes the size and does not call the base, so no level is computed.
    void FeedChannel(int32_t, const float*, int32_t count) noexcept override {
      pieces.push_back(count);
    }
    std::vector<int32_t> pieces;
  };
  NLevelGraphFeed feed;
  feed.Create(NString("Level"), NString("Level"));
  feed.Register(host);
  auto* counting = new Counting();
  host.AddSource(counting);
  host.Setup(2, 48000);
  feed.source = counting;
  feed.FeedConstant(0, 0.5f, 200);
  // 200 samples make three full pieces and a rest: 3 x 64 + 8.
  EXPECT_EQ(counting->pieces, (std::vector<int32_t>{64, 64, 64, 8}));
}

TEST_F(NMeterLayerTest, TheSignalLayerDrawsTheBandBetweenItsTwoRings) {
  NSignalGraphFeed feed;
  feed.Create(NString(), NString("Signal"));
  feed.Register(host);
  host.Setup(1, 48000);
  auto& layer = static_cast<NSignalGraphLayer&>(*feed.layer);
  ASSERT_TRUE(layer.UpdateHistory(8));
  auto& source = static_cast<NSignalGraphSourceMinMax&>(*feed.source);
  // Exactly one point's worth of samples is fed. It must be at least 2, so that the block holds
  // both the positive and the negative value.
  const int32_t perPoint = host.GetSamplesPerPoint();
  std::vector<float> block(static_cast<size_t>(perPoint), -0.5f);
  block[0] = 0.25f;
  const float* channel = block.data();
  source.ProcessBlock(&channel, perPoint, 1);
  layer.UpdateHistory(8);
  ASSERT_EQ(layer.curve.pointCount, 8);
  ASSERT_EQ(layer.peakHistory.Count(), 8);
  // The band's upper edge also points into the layer's own buffer, as the lower one does with
  // history.
  EXPECT_EQ(layer.curve.upperPoints, layer.peakHistory.Items());
  // From -0.5 to 0.25: the smallest magnitude 0, the largest 0.5.
  bool found = false;
  // Searches all points, so the test does not depend on where in the ring the fed point lands.
  for (int32_t i = 0; i < 8; ++i)
    found = found || (layer.history[i] == 0.0f && layer.peakHistory[i] == 0.5f);
  EXPECT_TRUE(found);
}

// The draw option fills the curve's area or leaves only its line; the layer
// flag paints the curve above the graph's other layers. Neither reaches the
// layer before the feed is registered.
TEST_F(NMeterLayerTest, AFeedsDrawOptionAndLayerFlagChangeWhatItsCurveDraws) {
  NLevelGraphFeed level;
  NLinearGraphFeed linear;
  NSignalGraphFeed signal;
  auto* graph = new NGraphEditor(window, NString("Graph"));
  graph->PlotRect = {0, 0, 99, 49};
  for (NStandardMeterGroup* feed :
       {static_cast<NStandardMeterGroup*>(&level), static_cast<NStandardMeterGroup*>(&linear),
        static_cast<NStandardMeterGroup*>(&signal)}) {
    SCOPED_TRACE(feed->kind);
    feed->Create(NString("Meter"), NString("Layer"));
    auto& layer = static_cast<NMeterLayer&>(*feed->layer);
    // Called too early on purpose: the layer must still be filled and not on top afterwards, and
    // the first count below must still be 8.
    feed->SetDrawOption(false);
    feed->SetLayerFlag(true);
    EXPECT_TRUE(layer.filled);
    EXPECT_FALSE(layer.onTop);
    feed->Register(host);
    host.Setup(1, 48000);
    layer.AttachToGraph(*graph);
    ASSERT_TRUE(layer.UpdateHistory(8));
    const auto fills = [&] {
      // The option and the flag change the layer; only this call brings them to the curve, so
      // curve.flags is checked after fills() has run.
      layer.UpdateLayout();
      RecordingDrawer drawer;
      layer.curve.Paint(*graph, drawer);
      int32_t count = 0, lines = 0;
      for (const std::string& call : drawer.calls) {
        count += call.rfind("FillRectangle", 0) == 0 ? 1 : 0;
        lines += call.rfind("LineToF", 0) == 0 ? 1 : 0;
      }
      // The line has to be drawn in both modes; only the area under it is optional.
      EXPECT_GT(lines, 0);
      return count;
    };
    // One filled rectangle for each of the 8 history points.
    EXPECT_EQ(fills(), 8);
    EXPECT_EQ(layer.curve.flags & NGraphLayer::kLate, 0u);
    feed->SetDrawOption(false);
    feed->SetLayerFlag(true);
    EXPECT_EQ(fills(), 0);
    EXPECT_NE(layer.curve.flags & NGraphLayer::kLate, 0u);
    feed->SetDrawOption(true);
    feed->SetLayerFlag(false);
    EXPECT_EQ(fills(), 8);
    EXPECT_EQ(layer.curve.flags & NGraphLayer::kLate, 0u);
    feed->Detach();
  }
}

} // namespace
