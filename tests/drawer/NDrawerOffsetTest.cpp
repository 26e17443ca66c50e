/*
 * Puts an NDrawerOffset in front of a RecordingDrawer and compares the text lines that reach the
 * recorder, so a shift is checked by its numbers and not by painted pixels. The parent is declared
 * before the drawer that takes its address, and so outlives it. Destination coordinates are
 * expected to move by the offset, while source rectangles, colours and point arrays arrive as
 * given. Further tests cover the reported size, the clip rectangle, wraparound, text through
 * nested offset drawers and a null parent.
 */
#include "drawer/NDrawerOffset.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "drawer/RecordingDrawer.h"
#include "graphics/bitmap/NAlphaMask.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/fonts/NFont.h"
#include "graphics/fonts/NFontFace.h"

namespace draweroffsettest {

using Calls = std::vector<std::string>;

// How a pointer is printed is up to the library, so the expected strings are built through a
// stream, as the recorder's lines are, and not with a fixed format.
std::string Address(const void* p) {
  std::ostringstream out;
  out << p;
  return out.str();
}

// One row of the table is one operation, drawn with the offset (10,20). r = (0,1,4,5) therefore
// arrives as (10,21,14,25): 10 is added to left and right, 20 to top and bottom. A shift applied
// twice would show as (20,41,24,45).
TEST(NDrawerOffsetTest, EveryOperationReachesTheParentMovedOnce) {
  NBitmap bitmap(4, 4);
  NAlphaMask mask;
  NFont font;
  const std::string b = Address(&bitmap);
  const std::string m = Address(&mask);
  const NRect r{0, 1, 4, 5};
  const NPen pen{NColor(0xff102030u), 2, BlendMode::Add};
  const NColor c(0x80ff0000u);
  // The shift for these is expected in the separate offset argument: {3,3} becomes (13,23), while
  // the listed points stay (0,0)(5,0).
  const NPoint points[] = {{0, 0}, {5, 0}};
  const NPointD pointsD[] = {{0.5, 0}, {5, 0.25}};
  struct Case {
    std::function<void(NDrawer&)> draw;
    std::string expected;
  };
  const Case cases[] = {
      {[&](NDrawer& d) { d.SetClipRect(r); }, "SetClipRect (10,21,14,25)"},
      {[&](NDrawer& d) {
         d.PatBlt(r, bitmap, {1, 1, 2, 2}, 9, BlendMode::Copy);
       },
       "PatBlt (10,21,14,25) " + b + " (1,1,2,2) 9 m12"},
      {[&](NDrawer& d) {
         d.BitBlt(r, bitmap, {-3, -4}, 9, BlendMode::None);
       },
       "BitBlt (10,21,14,25) " + b + " (-3,-4) 9 m0"},
      {[&](NDrawer& d) {
         // The recorder does not override BitBlt2, so the line must read BitBlt: the second entry
         // ends in the first one, with the offset added once along the way.
         d.BitBlt2(r, bitmap, {-3, -4}, 9, BlendMode::None);
       },
       "BitBlt (10,21,14,25) " + b + " (-3,-4) 9 m0"},
      {[&](NDrawer& d) {
         d.AlphaMask(r, mask, {2, 3}, c, static_cast<BlendMode>(27));
       },
       "AlphaMask (10,21,14,25) " + m + " (2,3) 80ff0000 m27"},
      {[&](NDrawer& d) {
         d.AlphaMask2(r, mask, {2, 3}, c, BlendMode::Screen);
       },
       "AlphaMask (10,21,14,25) " + m + " (2,3) 80ff0000 m4"},
      {[&](NDrawer& d) {
         d.StretchBlt(r, bitmap, {0, 0, 3, 3}, 255, BlendMode::Copy);
       },
       "StretchBlt (10,21,14,25) " + b + " (0,0,3,3) 255 m12"},
      {[&](NDrawer& d) {
         // The type NRectD selects the overload that keeps fractions: 0.5 + 10 = 10.5. If the
         // base's rounding form ran instead, the line would be a StretchBlt with whole numbers.
         d.StretchBlt(NRectD{0.5, 0.5, 10.5, 10.5}, bitmap, {0, 0, 3, 3}, 1, BlendMode::Copy);
       },
       "StretchBltD (10.5,20.5,20.5,30.5) " + b + " (0,0,3,3) 1 m12"},
      {[&](NDrawer& d) {
         d.StretchBltH(r, bitmap, {0, 0, 3, 3}, 2, BlendMode::Add);
       },
       "StretchBltH (10,21,14,25) " + b + " (0,0,3,3) 2 m15"},
      {[&](NDrawer& d) {
         d.StretchBltV(r, bitmap, {0, 0, 3, 3}, 3, BlendMode::Add);
       },
       "StretchBltV (10,21,14,25) " + b + " (0,0,3,3) 3 m15"},
      {[&](NDrawer& d) {
         d.RotatedBlt(r, bitmap, {0, 0, 3, 3}, 0.5f, 4, BlendMode::Add);
       },
       "RotatedBlt (10,21,14,25) " + b + " (0,0,3,3) 0.5 4 m15"},
      {[&](NDrawer& d) {
         d.StretchBltArc(r, bitmap, {0, 0, 3, 3}, 0.25, 1.5, 5, BlendMode::Add);
       },
       "StretchBltArc (10,21,14,25) " + b + " (0,0,3,3) 0.25 1.5 5 m15"},
      {[&](NDrawer& d) {
         d.LineTo({1, 2}, pen);
       },
       "LineTo (11,22) pen ff102030 2 m15"},
      {[&](NDrawer& d) {
         d.Line(NPoint{1, 2}, NPoint{3, 4}, pen);
       },
       "Line (11,22) (13,24) pen ff102030 2 m15"},
      {[&](NDrawer& d) {
         d.LineToF({1.5, 2.25}, pen);
       },
       "LineToF (11.5,22.25) pen ff102030 2 m15"},
      {[&](NDrawer& d) {
         d.Line(NPointD{1.5, 2}, NPointD{3, 4.75}, pen);
       },
       "LineD (11.5,22) (13,24.75) pen ff102030 2 m15"},
      {[&](NDrawer& d) { d.EndLineTo(); }, "EndLineTo"},
      {[&](NDrawer& d) { d.Rectangle(r, c, BlendMode::Min); },
       "Rectangle (10,21,14,25) 80ff0000 m18"},
      {[&](NDrawer& d) {
         d.FillRectangle({0, 0, 4, 4}, c, BlendMode::Max);
       },
       "FillRectangle (10,20,14,24) 80ff0000 m19"},
      {[&](NDrawer& d) { d.FillRectangleGradient(r, c, NColor(1), 1, BlendMode::Copy); },
       "FillRectangleGradient (10,21,14,25) 80ff0000 1 1 m12"},
      {[&](NDrawer& d) { d.RoundRectangle(r, 3, c, BlendMode::Copy); },
       "RoundRectangle (10,21,14,25) 3 80ff0000 m12"},
      {[&](NDrawer& d) { d.FillRoundRectangle(r, 3, c, BlendMode::Copy); },
       "FillRoundRectangle (10,21,14,25) 3 80ff0000 m12"},
      {[&](NDrawer& d) {
         d.Circle({1, 1}, 6, c, BlendMode::Copy);
       },
       "Circle (11,21) 6 80ff0000 m12"},
      {[&](NDrawer& d) {
         d.FillCircle({1, 1}, 6, c, BlendMode::Copy);
       },
       "FillCircle (11,21) 6 80ff0000 m12"},
      {[&](NDrawer& d) {
         d.FillTriangle({0, 0}, {1, 0}, {0, 1}, c, BlendMode::Copy);
       },
       "FillTriangle (10,20) (11,20) (10,21) 80ff0000 m12"},
      {[&](NDrawer& d) {
         d.PolyLine(points, 2, pen, {3, 3});
       },
       "PolyLine [(0,0)(5,0)] pen ff102030 2 m15 (13,23)"},
      {[&](NDrawer& d) {
         d.PolyLineF(pointsD, 2, pen, {3, 3});
       },
       "PolyLineF [(0.5,0)(5,0.25)] pen ff102030 2 m15 (13,23)"},
      {[&](NDrawer& d) {
         d.FillPolygon(points, 2, c, BlendMode::Copy, {-1, 0});
       },
       "FillPolygon [(0,0)(5,0)] 80ff0000 m12 (9,20)"},
      {[&](NDrawer& d) {
         d.FillPolygon(pointsD, 1, c, BlendMode::Copy, {0, 0});
       },
       "FillPolygonD [(0.5,0)] 80ff0000 m12 (10,20)"},
      {[&](NDrawer& d) {
         // Neither a mode nor an offset is given here, yet m1 and (10,20) are expected: the short
         // form fills in alpha blending and a zero offset, to which the drawer adds its own.
         d.PaintHorizontalPolyLine(pointsD, 1, {0xff000000u, 1});
       },
       "PaintHorizontalPolyLine [(0.5,0)] brush ff000000 1 m1 (10,20)"},
      {[&](NDrawer& d) {
         d.PaintHorizontalGraph(pointsD, 1, 4.5, {0xff000000u, 1});
       },
       "PaintHorizontalGraph [(0.5,0)] 4.5 brush ff000000 1 m1 (10,20)"},
      {[&](NDrawer& d) {
         d.PaintHorizontalIntervalGraph(pointsD, pointsD, 1, {0xff000000u, 1});
       },
       "PaintHorizontalIntervalGraph [(0.5,0)] [(0.5,0)] brush ff000000 1 m1 (10,20)"},
      {[&](NDrawer& d) {
         d.SetPixel({-10, -20}, c);
       },
       "SetPixel (0,0) 80ff0000"},
  };
  for (const Case& c : cases) {
    RecordingDrawer parent;
    NDrawerOffset drawer(&parent, {10, 20});
    c.draw(drawer);
    // Compares with a list of exactly one line, so an operation forwarded twice fails, and so does
    // one that also asks the parent for its size or clip: those queries are recorded too.
    EXPECT_EQ(parent.calls, Calls{c.expected});
  }
  // The point arrays are the caller's, untouched.
  EXPECT_EQ(points[1], (NPoint{5, 0}));
}

// A width or height of 0 means no override, each axis for itself. With the recorder's 100 by 50,
// offset (10,20) leaves 90 by 30; a width of 40 replaces the 90 but not the 30. A negative offset
// enlarges the size: 100 + 5 = 105.
TEST(NDrawerOffsetTest, ReportsTheParentsSizeLessTheOffsetUnlessOverridden) {
  struct Case {
    NPoint offset;
    int32_t width, height;
    int32_t expectedWidth, expectedHeight;
  };
  const int32_t min = std::numeric_limits<int32_t>::min();
  const Case cases[] = {
      {{10, 20}, 0, 0, 90, 30},
      {{10, 20}, 40, 0, 40, 30},
      {{-5, -5}, 0, 0, 105, 55},
      {{min, 0}, 0, 7, -2147483548, 7}, // 100 - min, wrapped through uint32
  };
  for (const Case& c : cases) {
    RecordingDrawer parent;
    const NDrawerOffset drawer(&parent, c.offset, c.width, c.height);
    EXPECT_EQ(drawer.GetWidth(), c.expectedWidth);
    EXPECT_EQ(drawer.GetHeight(), c.expectedHeight);
  }
}

// Setting adds the offset, reading subtracts it. The parent's stored clip is checked in between,
// because two errors of opposite sign would cancel in the round trip.
TEST(NDrawerOffsetTest, TheClipRectangleIsTranslatedBothWays) {
  RecordingDrawer parent;
  NDrawerOffset drawer(&parent, {10, 20});
  drawer.SetClipRect(NRect{0, 0, 9, 9});
  EXPECT_EQ(parent.clip, (NRect{10, 20, 19, 29}));
  NRect clip;
  drawer.GetClipRect(clip);
  EXPECT_EQ(clip, (NRect{0, 0, 9, 9}));
  // The graph layers' form, exclusive on the right and bottom, meets the
  // same rectangle.
  EXPECT_EQ(drawer.GetClipRect().right, 10);
}

// 2147483647 + 1 is expected as -2147483648 and 2147483647 + 2 as -2147483647. Plain signed
// addition would not guarantee this, since its overflow is undefined in C++.
TEST(NDrawerOffsetTest, CoordinatesBeyondTheInt32RangeWrapAround) {
  RecordingDrawer parent;
  NDrawerOffset drawer(&parent, {std::numeric_limits<int32_t>::max(), 0});
  drawer.FillRectangle({1, 0, 2, 0}, NColor(), BlendMode::Copy);
  EXPECT_EQ(parent.calls, Calls{"FillRectangle (-2147483648,0,-2147483647,0) 0 m12"});
}

// The list of calls shows that GetState asks the parent and does not answer from a copy kept by
// the offset drawer.
TEST(NDrawerOffsetTest, StyleQueriesGoToTheParentUnchanged) {
  RecordingDrawer parent;
  NDrawerOffset drawer(&parent, {10, 20});
  drawer.GetFont(-1);
  drawer.SetState(2);
  EXPECT_EQ(drawer.GetState(), 2);
  EXPECT_EQ(parent.calls, (Calls{"GetFont -1", "SetState 2", "GetState"}));
}

// A font whose face has only a line height.
struct FontOfHeight {
  explicit FontOfHeight(int32_t lineHeight) {
    font.face = new NFontFace;
    font.face->lineHeight = lineHeight;
  }
  NFont font;
};

TEST(NDrawerOffsetTest, TextIsMovedOnceByEveryOffsetDrawerOnItsWay) {
  // At a line height of 8 no shadow is drawn, so one text call gives one line.
  FontOfHeight font(8);
  RecordingDrawer parent;
  NDrawerOffset drawer(&parent, {10, 20});
  drawer.AlignedTextOut(font.font, {0, 0, 99, 19}, NString("t"), 0x19, NColor(0xff000000u),
                        BlendMode::AlphaBlend);
  EXPECT_EQ(parent.calls, Calls{"Text (10,20,109,39) t 25 ff000000 m1"});

  // A layer painting through an offset drawer over a control's one.
  RecordingDrawer window;
  NDrawerOffset control(&window, {100, 200});
  // The two offsets add up on the way to the window: -3 + 100 = 97 and -4 + 200 = 196, so the
  // right edge 9 arrives as 106 and the bottom edge as 205.
  NDrawerOffset layer(&control, {-3, -4});
  layer.AlignedTextOut(font.font, {0, 0, 9, 9}, NString("t"), 0, NColor(0xff000000u),
                       BlendMode::AlphaBlend);
  layer.FillRectangle({0, 0, 9, 9}, NColor(), BlendMode::Copy);
  EXPECT_EQ(window.calls, (Calls{"Text (97,196,106,205) t 0 ff000000 m1",
                                 "FillRectangle (97,196,106,205) 0 m12"}));
}

TEST(NDrawerOffsetTest, WithoutAParentItDrawsAndClipsNothing) {
  // The width 30 is an override and is reported even without a parent; the height has none, and is
  // expected as 0 and not as 0 - 20.
  NDrawerOffset drawer(nullptr, {10, 20}, 30, 0);
  NBitmap bitmap(2, 2);
  FontOfHeight font(20);
  drawer.FillRectangle({0, 0, 4, 4}, NColor(), BlendMode::Copy);
  drawer.BitBlt2({0, 0, 4, 4}, bitmap, {}, 255, BlendMode::Copy);
  drawer.StretchBlt(NRectD{0, 0, 1, 1}, bitmap, {0, 0, 1, 1}, 255, BlendMode::Copy);
  drawer.AlignedTextOut(font.font, {0, 0, 9, 9}, NString("t"), 0, NColor(0xff000000u),
                        BlendMode::Copy);
  drawer.SetClipRect(NRect{0, 0, 5, 5});
  // Starts out non-empty, so a GetClipRect that left its argument alone would fail the check.
  NRect clip{1, 2, 3, 4};
  drawer.GetClipRect(clip);
  EXPECT_TRUE(clip.IsEmpty());
  EXPECT_EQ(drawer.GetWidth(), 30);
  EXPECT_EQ(drawer.GetHeight(), 0);
  EXPECT_EQ(drawer.GetColor(1), 0u);
}

} // namespace draweroffsettest
