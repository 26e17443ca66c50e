// The equaliser's range bars: rows stacked, fitted, mirrored and hung from
// the top, fills and outline contrasts, the captions in one piece or a word
// a line, and the areas' lock held through the paint.

#include "editors/eq/EqRangeBarLayer.h"

#include <gtest/gtest.h>

#include <future>
#include <sstream>

#include "OverlayFixture.h"
#include "TestText.h"
#include "dsp/equalizer/NGraphAreas.h"
#include "editors/graph/GraphEditorFixture.h"
#include "params/sets/NGraphArea.h"

namespace {

class EqRangeBarLayerTest : public GraphEditorTest {
protected:
  void SetUp() override {
    GraphEditorTest::SetUp();
    // 100 pixels across from 10, 48 down from 20; the areas' values over 0 .. 1.
    graph.plot = {10, 20, 110, 68};
    areas.maximizeRows = false;
    areas.alpha = 0.5;
  }
  NGraphArea& Add(double from, double to, int32_t row, int32_t height, uint32_t colour,
                  const NString& name = NString()) {
    auto* area = new NGraphArea;
    for (NValueLogFrequency* end : {&area->min, &area->max}) {
      end->SetRange(0, 1);
      end->UpdateRange();
    }
    area->min.SetValue(from);
    area->max.SetValue(to);
    area->row = row;
    area->height = height;
    area->color = colour;
    area->name = name;
    areas.Areas().Add(area);
    return *area;
  }
  std::vector<std::string> Paint(const char* kind) {
    drawer.calls.clear();
    layer.Paint(graph, drawer);
    return drawer.Calls(kind);
  }

  NGraphAreas areas;
  EqRangeBarLayer layer{areas};
  OverlayGraph graph;
  OverlayRecorder drawer;
};

using Calls = std::vector<std::string>;

TEST_F(EqRangeBarLayerTest, RowsStackFromTheBottomAtTheRowHeight) {
  Add(0.25, 0.5, 0, 1, 0x80FF0000u);
  Add(1.0, 0.5, 1, 1, 0x80FF0000u); // ends in either order
  EXPECT_EQ(Paint("FillRectangle"), (Calls{"FillRectangle (35,48,60,68) 3fff0000 m1",
                                           "FillRectangle (60,28,110,48) 3fff0000 m1"}));
  // Hung from the top: the rows grow downwards.
  areas.fromTop = true;
  EXPECT_EQ(Paint("FillRectangle"), (Calls{"FillRectangle (35,20,60,40) 3fff0000 m1",
                                           "FillRectangle (60,40,110,60) 3fff0000 m1"}));
  // The paint is clipped to the plot and the old clip restored.
  const Calls clips = Paint("SetClipRect");
  EXPECT_EQ(clips, (Calls{"SetClipRect (10,20,110,68)", "SetClipRect (0,0,999,999)"}));
}

TEST_F(EqRangeBarLayerTest, FittedRowsFillThePlotAndMirroredOnesSwap) {
  Add(0, 0.25, 3, 1, 0x80FF0000u);
  Add(0.25, 0.5, 4, 1, 0x80FF0000u);
  areas.maximizeRows = true;
  // Rows 3 and 4 become 0 and 1, each half the 48 pixels.
  EXPECT_EQ(Paint("FillRectangle"), (Calls{"FillRectangle (10,44,35,68) 3fff0000 m1",
                                           "FillRectangle (35,20,60,44) 3fff0000 m1"}));
  areas.invertRows = true;
  EXPECT_EQ(Paint("FillRectangle"), (Calls{"FillRectangle (10,20,35,44) 3fff0000 m1",
                                           "FillRectangle (35,44,60,68) 3fff0000 m1"}));
  // Unfitted, mirroring keeps the rows in use (3 and 4) where they were.
  areas.maximizeRows = false;
  areas.rowHeight = 10;
  EXPECT_EQ(Paint("FillRectangle"), (Calls{"FillRectangle (10,18,35,28) 3fff0000 m1",
                                           "FillRectangle (35,28,60,38) 3fff0000 m1"}));
}

TEST_F(EqRangeBarLayerTest, FittingRowsThatCoverNoHeightKeepsTheRowHeight) {
  areas.maximizeRows = true;
  NGraphArea& flat = Add(0, 0.5, 2, 0, 0x80FF0000u);
  // Row 2 becomes row 0; no division by the empty span.
  EXPECT_EQ(Paint("FillRectangle"), (Calls{"FillRectangle (10,68,60,68) 3fff0000 m1"}));
  // A span below zero covers less than nothing: the same.
  flat.height = -1;
  EXPECT_EQ(Paint("FillRectangle"), (Calls{"FillRectangle (10,68,60,88) 3fff0000 m1"}));
}

TEST_F(EqRangeBarLayerTest, OnlyEnabledAreasAreShownAndAnEmptyRangeCountsAsItsStart) {
  EXPECT_TRUE(Paint("").empty()) << "no areas: not even the clip";
  NGraphArea& off = Add(0, 1, 0, 1, 0x80FF0000u);
  off.flags = 0;
  EXPECT_TRUE(Paint("FillRectangle").empty());
  NGraphArea& point = Add(0.5, 0.5, 0, 1, 0x80FF0000u);
  point.min.SetRange(0.5, 0.5);
  EXPECT_EQ(Paint("FillRectangle"), (Calls{"FillRectangle (10,48,60,68) 3fff0000 m1"}));
}

TEST_F(EqRangeBarLayerTest, StrongFillsTakeAContrastGreyAndWeakOnesTheBaseColour) {
  struct Case {
    uint32_t colour;
    double fill, outline;
    const char* fillCall;
    const char* outlineCall;
  };
  const Case cases[] = {
      // weak: ((128 + 1) * 127) >> 8 = 63, the base colour at ((255 + 1) * 255) >> 8
      {0x80FF0000u, 0.5, 1.0, "3fff0000", "ff3070c0"},
      {0x80FF0000u, 0.5, 0.5, "3fff0000", "7f3070c0"},
      // strong: a light colour outlined in black, a dark one in white
      {0xFFFFFF00u, 1.0, 1.0, "ffffff00", "ff000000"},
      {0xFF000080u, 1.0, 0.5, "ff000080", "7fffffff"},
      // the factors are held to 0 .. 1
      {0xFF000080u, 7.0, -3.0, "ff000080", "ffffff"},
  };
  Add(0, 1, 0, 1, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fillCall);
    areas.Areas()[0]->color = c.colour;
    areas.alpha = c.fill;
    areas.borderAlpha = c.outline;
    EXPECT_EQ(Paint("FillRectangle"),
              Calls{std::string("FillRectangle (10,48,110,68) ") + c.fillCall + " m1"});
    EXPECT_EQ(Paint("Rectangle"),
              Calls{std::string("Rectangle (10,48,110,68) ") + c.outlineCall + " m1"});
  }
}

TEST_F(EqRangeBarLayerTest, ACaptionWhoseFirstWordFitsIsDrawnWholeElseAWordALine) {
  drawer.font = &style->normal;
  drawer.fontIndex = EqRangeBarLayer::kCaptionFont;
  const int32_t lowWidth = style->normal.GetTextWidth(NString("Low"));
  // A bar exactly one pixel wider than "Low" (0 .. 1 over 100 pixels).
  const double wide = (lowWidth + 1.25) / 100.0;
  Add(0, wide, 0, 1, 0x80FF0000u, NString("Low mids"));
  std::ostringstream whole;
  whole << "Text (11,49," << 10 + lowWidth + 1 - 1 << ",67) Low mids 9 ff3070c0 m1";
  EXPECT_EQ(Paint("Text"), Calls{whole.str()});
  // One pixel narrower and the first word no longer fits.
  areas.Areas()[0]->max.SetValue((lowWidth + 0.5) / 100.0);
  std::ostringstream broken;
  broken << "Text (-989,49," << 10 + lowWidth + 999 << ",67) Low\\u000Amids 9 ff3070c0 m1";
  EXPECT_EQ(Paint("Text"), Calls{broken.str()});
  // Without a space the word is centred over the bar, free to reach out.
  areas.Areas()[0]->name = NString("Presence");
  areas.Areas()[0]->max.SetValue(1);
  EXPECT_EQ(Paint("Text"), Calls{"Text (-989,49,1109,67) Presence 9 ff3070c0 m1"});
  // No font: no caption.
  drawer.font = nullptr;
  EXPECT_TRUE(Paint("Text").empty());
}

// The areas' lock is held through the paint: another thread cannot take it
// while a bar is filled.
struct LockProbe : OverlayRecorder {
  void FillRectangle(const NRect& r, NColor c, BlendMode m) override {
    OverlayRecorder::FillRectangle(r, c, m);
    taken = std::async(std::launch::async, [this] {
              const bool entered = lock->Acquire(false, true, false);
              if (entered) lock->Release(true);
              return entered;
            }).get();
  }
  NCriticalSection* lock = nullptr;
  bool taken = true;
};

TEST_F(EqRangeBarLayerTest, TheAreasLockIsHeldWhilePainting) {
  Add(0, 1, 0, 1, 0x80FF0000u);
  LockProbe probe;
  probe.lock = &areas.GetLock();
  layer.Paint(graph, probe);
  EXPECT_FALSE(probe.taken);
  EXPECT_TRUE(areas.GetLock().Acquire(false, true, false));
  areas.GetLock().Release(true);
}

} // namespace
