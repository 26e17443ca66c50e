// The tracker element: reading, a control's geometry and painting.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "controls/PaintedWindowFixture.h"
#include "drawer/RecordingDrawer.h"
#include "gui/controls/NControl.h"
#include "io/xml/NXmlElement.h"
#include "windows/styles/NStyleBitmap.h"
#include "windows/styles/StyleImageFixture.h"
#include "windows/textured/elements/NStyleTrackerElement.h"

namespace {

using Tracker = NStyleTrackerElement;

// Returns a reference into the set, so the tests use it both to read what an element loaded and to
// write sizes and bitmaps straight into a tracker without parsing XML.
NStyleImage& Normal(NStyleStateImages& set) {
  return set.Images[NStyleStateImages::kNormal];
}

} // namespace

// Lets the geometry test print a pointer size, such as 16x30, in its failure messages.
inline std::ostream& operator<<(std::ostream& out, NSize size) {
  return out << size.Width << 'x' << size.Height;
}

// Reads one element twice. The first pass lacks enablepointer, so the pointer set stays empty and
// resizepointerx="0" is ignored, although both are in the XML. The width of 40 given for the value
// button arrives as 60.
TEST(NStyleTrackerElementTest, ReadingTakesThePointerOnlyWhenEnabledAndWidensTheValueButton) {
  ImageStyle style;
  style.Load({{"thumb", TgaImage(10, 20, ~0u)}});
  NXmlElement element;
  ParseElement(element, R"(<tracker bordersize="3" valuebordersize="2" selectoroverlay="1"
                                    enablevaluebutton="1" resizepointerx="0">
                             <valuebutton width="40"/>
                             <pointer><normal><image id="thumb"/></normal></pointer></tracker>)");
  Tracker plain;
  plain.Read(element, style);
  EXPECT_EQ(plain.BorderSize, 3);
  EXPECT_EQ(plain.ValueBorderSize, 2);
  EXPECT_EQ(plain.SelectorOverlay, 1);
  EXPECT_TRUE(plain.EnableValueButton);
  EXPECT_EQ(Normal(plain.ValueButton).Width, 60);
  EXPECT_FALSE(plain.EnablePointer);
  EXPECT_EQ(plain.ResizePointerX, 1); // not read without the pointer
  EXPECT_TRUE(Normal(plain.Pointer).Bitmaps.empty());
  EXPECT_TRUE(Normal(plain.Image).Present); // read empty when missing

  // Only this attribute changes between the two reads. Now resizepointerx gives 0, resizepointery
  // is not in the XML and keeps its default of 1, and the pointer takes its 10 x 20 from the
  // image.
  element.SetAttribute("enablepointer", NVariant(1));
  Tracker pointed;
  pointed.Read(element, style);
  EXPECT_TRUE(pointed.EnablePointer);
  EXPECT_EQ(pointed.ResizePointerX, 0);
  EXPECT_EQ(pointed.ResizePointerY, 1);
  EXPECT_EQ(Normal(pointed.Pointer).Width, 10);
  EXPECT_EQ(Normal(pointed.Pointer).Height, 20);
}

// Rectangles include their right and bottom edges, so {0, 0, 199, 15} is 200 x 16. P is where
// value 0 lies and Q the far end, both moved inwards by the borders and half the pointer. In the
// case "button", 40 columns from 60 to 99 go to the button, the border of 2 ends the track at 57,
// and the value border of 3 gives P = 2 + 3 = 5 and Q = 57 - 3 = 54.
TEST(NStyleTrackerElementTest, GeometryPlacesTheValueRangeInsideBordersPointerAndButton) {
  // The inputs come first, up to wanted, and the expected geometry follows. In a vertical case P
  // is greater than Q, because value 0 is at the bottom: with borders 1 and 2 in rows 0 to 99, P =
  // 98 - 2 = 96 and Q = 1 + 2 = 3.
  struct Case {
    const char* what;
    bool vertical;
    NRect rect;
    int32_t border, valueBorder;
    NSize pointer; // 0 x 0: no pointer
    int32_t buttonWidth, buttonHeight;
    bool wanted;
    NRect track;
    int32_t p, q;
    NSize pointerOut;
    NRect button;
  };
  // The button rectangle expected when no button is placed: none enabled, none wanted, or one too
  // wide for the tracker, as 40 columns are in a width of 50.
  const NRect none;
  // clang-format off
  const Case cases[] = {
      {"border only", false, {0, 0, 199, 15}, 4, 0, {}, 0, 0, false,
       {4, 0, 195, 15}, 4, 195, {}, none},
      {"pointer not resized", false, {0, 0, 199, 15}, 0, 0, {10, 20}, 0, 0, false,
       {0, 0, 199, 15}, 5, 194, {10, 20}, none},
      {"pointer resized", false, {0, 0, 199, 29}, 0, 0, {10, 20}, 0, 0, false,
       {0, 0, 199, 29}, 8, 191, {16, 30}, none},
      {"button too wide", false, {0, 0, 49, 15}, 0, 0, {}, 40, 10, true,
       {0, 0, 49, 15}, 0, 49, {}, none},
      {"button", false, {0, 0, 99, 15}, 2, 3, {}, 40, 10, true,
       {2, 0, 57, 15}, 5, 54, {}, {60, 0, 99, 15}},
      {"button not wanted", false, {0, 0, 99, 15}, 0, 0, {}, 40, 10, false,
       {0, 0, 99, 15}, 0, 99, {}, none},
      {"vertical", true, {0, 0, 19, 99}, 1, 2, {}, 0, 0, false,
       {0, 1, 19, 98}, 96, 3, {}, none},
      {"vertical button least 16", true, {0, 0, 19, 99}, 0, 0, {}, 40, 10, true,
       {0, 0, 19, 83}, 83, 0, {}, {0, 84, 19, 99}},
      {"vertical pointer", true, {0, 0, 29, 99}, 0, 0, {20, 10}, 0, 0, false,
       {0, 0, 29, 99}, 91, 8, {30, 16}, none},
      {"pointer of no height", false, {0, 0, 99, 29}, 0, 0, {10, 0}, 0, 0, false,
       {0, 0, 99, 29}, 5, 94, {10, 0}, none},
  };
  // clang-format on
  for (const Case& c : cases) {
    Tracker tracker;
    tracker.Vertical = c.vertical;
    tracker.BorderSize = c.border;
    tracker.ValueBorderSize = c.valueBorder;
    // Only the width decides, so the case "pointer of no height" still has its pointer enabled. It
    // checks that a height of 0 leaves the size unscaled while half the width, 5, still moves P
    // and Q.
    tracker.EnablePointer = c.pointer.Width > 0;
    Normal(tracker.Pointer).Width = c.pointer.Width;
    Normal(tracker.Pointer).Height = c.pointer.Height;
    tracker.EnableValueButton = c.buttonWidth > 0;
    Normal(tracker.ValueButton).Width = c.buttonWidth;
    Normal(tracker.ValueButton).Height = c.buttonHeight;
    // No control is passed, so the geometry has to come from the tracker's own fields and the
    // rectangle alone.
    const Tracker::Geometry g = tracker.ComputeGeometry(nullptr, c.rect, c.wanted);
    EXPECT_EQ(g.Track, c.track) << c.what << " " << g.Track;
    EXPECT_EQ(g.P, c.p) << c.what;
    EXPECT_EQ(g.Q, c.q) << c.what;
    EXPECT_EQ(g.Pointer, c.pointerOut) << c.what << " " << g.Pointer;
    EXPECT_EQ(g.ValueButton, c.button) << c.what << " " << g.ValueButton;
  }
}

namespace {

// A tracker whose four sets each hold one named bitmap in their normal state.
struct PaintedTracker {
  // The bitmaps are told apart by address. Each is held by a shared_ptr, so the address kept in
  // names stays valid when the Bitmaps vector grows.
  PaintedTracker() {
    for (auto [set, name] : {std::pair{&tracker.Image, "image"},
                             {&tracker.Selector, "selector"},
                             {&tracker.ValueButton, "button"},
                             {&tracker.Pointer, "pointer"}}) {
      auto& bitmap = *Normal(*set).Bitmaps.emplace_back(std::make_shared<NStyleBitmap>());
      bitmap.Bitmap.Create(2, 2);
      Normal(*set).Present = true;
      names.emplace_back(&bitmap.Bitmap, name);
    }
    // A known starting clip; Paint below checks that the tracker restores exactly this rectangle.
    drawer.clip = {0, 0, 999, 999};
  }
  // Each blit as "name clip destination", in order; content paints as "content".
  std::vector<std::string> Paint(NWindowControl* control, double value, double second, NRect rect,
                                 bool* noPointer = nullptr) {
    // Without this the log would still hold the calls of an earlier Paint, and the tests paint
    // several times with one drawer.
    drawer.calls.clear();
    const bool result = tracker.Paint(control, drawer, style, value, second, rect, 1, true);
    if (noPointer) *noPointer = result;
    EXPECT_EQ(drawer.clip, (NRect{0, 0, 999, 999})) << "clip given back";
    std::vector<std::string> out;
    // The log is replayed with the clip in force, starting from the one set in the constructor, so
    // that each blit can be listed with the clip it was drawn under.
    std::string clip = "(0,0,999,999)";
    for (const std::string& call : drawer.calls) {
      // The 12 characters skipped are "SetClipRect " with its space, which leaves the rectangle's
      // text.
      if (call.rfind("SetClipRect ", 0) == 0) clip = call.substr(12);
      if (call.rfind("FillRectangle", 0) == 0) out.push_back("content");
      for (const auto& [bitmap, name] : names) {
        std::ostringstream address;
        address << bitmap;
        // A blit is recognised by the bitmap's address after a space. What stands between the
        // call's first space and that address is the destination. Calls that mention none of the
        // four bitmaps add nothing here.
        const size_t at = call.find(' ' + address.str());
        if (at == std::string::npos) continue;
        const size_t start = call.find(' ');
        out.push_back(name + " " + clip + " " + call.substr(start + 1, at - start - 1));
      }
    }
    return out;
  }
  Tracker tracker;
  TestStyle style;
  RecordingDrawer drawer;
  std::vector<std::pair<const NBitmap*, std::string>> names;
};

using Calls = std::vector<std::string>;

// A control that paints its own content as one filled rectangle.
class ContentControl : public NControl {
public:
  explicit ContentControl(NControl& parent) : NControl(&parent, NString("content")) {}
  void Paint(NDrawer& drawer) override {
    // The rectangle is of no matter: Paint above turns any FillRectangle call into "content",
    // which shows when the control was painted relative to the blits.
    drawer.FillRectangle({0, 0, 0, 0}, NColor(0xFF000000u), BlendMode::Copy);
  }
};

} // namespace

TEST(NStyleTrackerElementTest, TheTrackShowsAroundTheSelectorWhichFillsUpToTheValue) {
  PaintedTracker painted;
  painted.tracker.BorderSize = 4;
  EXPECT_EQ(painted.Paint(nullptr, 0.5, Tracker::kNoValue, {0, 0, 199, 15}),
            (Calls{"image (100,0,195,15) (4,0,195,15)", "selector (4,0,99,15) (4,0,195,15)"}));
  // An interval fills between its two values; the track shows on both sides.
  EXPECT_EQ(painted.Paint(nullptr, 0.25, 0.75, {0, 0, 199, 15}),
            (Calls{"image (4,0,50,15) (4,0,195,15)", "image (147,0,195,15) (4,0,195,15)",
                   "selector (51,0,146,15) (4,0,195,15)"}));
  // Vertical: value 0 at the bottom; 195 + trunc(-192 x 0.5) = 99.
  painted.tracker.Vertical = true;
  EXPECT_EQ(painted.Paint(nullptr, 0.5, Tracker::kNoValue, {0, 0, 15, 199}),
            (Calls{"image (0,4,15,98) (0,4,15,195)", "selector (0,99,15,195) (0,4,15,195)"}));
  // As an overlay the track shows under the selector too.
  painted.tracker.Vertical = false;
  painted.tracker.SelectorOverlay = 1;
  EXPECT_EQ(painted.Paint(nullptr, 0.5, Tracker::kNoValue, {0, 0, 199, 15}),
            (Calls{"image (4,0,195,15) (4,0,195,15)", "selector (4,0,99,15) (4,0,195,15)"}));
  // A value button first, at the track's end; the track ends before it.
  painted.tracker.EnableValueButton = true;
  // The button takes columns 160 to 199, and the border of 4 then ends the track at 159 - 4 = 155.
  // Value 1.0 lies at 4 + 150 = 154, one short of that end. The overlay is still on, so the track
  // is drawn in full.
  Normal(painted.tracker.ValueButton).Width = 40;
  EXPECT_EQ(painted.Paint(nullptr, 1.0, Tracker::kNoValue, {0, 0, 199, 15}),
            (Calls{"button (0,0,999,999) (160,0,199,15)", "image (4,0,155,15) (4,0,155,15)",
                   "selector (4,0,154,15) (4,0,155,15)"}));
}

using NStyleTrackerElementPaintTest = PaintedWindowTest;

TEST_F(NStyleTrackerElementPaintTest, PointersFollowTheControlsContentExceptOnProgressBars) {
  PaintedTracker painted;
  NStyleTrackerElement& tracker = painted.tracker;
  tracker.EnablePointer = true;
  // With resizing off the pointer stays 10 x 20 in the 30 rows, centred from row 5 to row 24.
  tracker.ResizePointerX = tracker.ResizePointerY = 0;
  Normal(tracker.Pointer).Width = 10;
  Normal(tracker.Pointer).Height = 20;
  Normal(tracker.Image).Height = 6;
  ContentControl& control = *new ContentControl(MakeWindow());
  // Starts as true so that the check for false proves that Paint reported a pointer.
  bool noPointer = true;
  // Track 0..99: p = 5, q = 94, 0.5 at 5 + trunc(88 x 0.5) = 49; the track
  // narrowed to the image's 6 rows.
  EXPECT_EQ(painted.Paint(&control, 0.5, Tracker::kNoValue, {0, 0, 99, 29}, &noPointer),
            (Calls{"image (50,12,99,17) (0,12,99,17)", "selector (0,12,49,17) (0,12,99,17)",
                   "content", "pointer (0,0,999,999) (44,5,53,24)"}));
  EXPECT_FALSE(noPointer);
  // An interval: a pointer at each end, the second value's first.
  const Calls interval = painted.Paint(&control, 0.0, 1.0, {0, 0, 99, 29});
  // The indices below need all six calls: two track pieces, the selector, the content and two
  // pointers. Value 1.0 lies at 5 + 88 = 93, so its pointer starts at 93 - 5 = 88.
  ASSERT_EQ(interval.size(), 6u);
  EXPECT_EQ(interval[2], "selector (5,12,93,17) (0,12,99,17)");
  EXPECT_EQ(interval[4], "pointer (0,0,999,999) (88,5,97,24)");
  EXPECT_EQ(interval[5], "pointer (0,0,999,999) (0,5,9,24)");
  // No value, or one that is not a number: no fill and no pointer.
  for (double missing : {Tracker::kNoValue, std::nan("")}) {
    // The content is missing from the list too: the tracker paints it only when pointers have to
    // go on top of it.
    EXPECT_EQ(painted.Paint(&control, missing, Tracker::kNoValue, {0, 0, 99, 29}, &noPointer),
              (Calls{"image (0,12,99,17) (0,12,99,17)"}));
    EXPECT_TRUE(noPointer);
  }
  control.StyleElement = 21; // a progress bar
  // The two calls left are the track and the selector; the value is valid, so it is the control's
  // kind alone that drops the pointer.
  EXPECT_EQ(painted.Paint(&control, 0.5, Tracker::kNoValue, {0, 0, 99, 29}, &noPointer).size(), 2u);
  EXPECT_TRUE(noPointer);
}

TEST(NStyleTrackerElementTest, AHorizontalTrackerTurnedAQuarterServesAsTheVerticalOne) {
  ImageStyle style;
  style.Load({{"thumb", TgaImage(10, 20, ~0u)}, {"track", TgaImage(30, 6, ~0u)}});
  NXmlElement element;
  ParseElement(element, R"(<tracker enablepointer="1" bordersize="2">
                             <image><normal><image id="track"/></normal></image>
                             <pointer><normal><image id="thumb"/></normal></pointer></tracker>)");
  Tracker vertical;
  vertical.Vertical = true;
  vertical.Read(element, style);
  vertical.Image.MakeVertical();
  // The XML has no selector, so this also shows that a set without bitmaps can be turned.
  vertical.Selector.MakeVertical();
  vertical.Pointer.MakeVertical();
  // The pointer, now 20 x 10, across a 30-wide track: 30 x 16, as the
  // horizontal one is 16 x 30 in a 30-high track.
  const Tracker::Geometry g = vertical.ComputeGeometry(nullptr, {0, 0, 29, 199}, false);
  EXPECT_EQ(g.Pointer, (NSize{30, 16}));
  // The border of 2 leaves rows 2 to 197, and half the pointer's 16 rows comes off at each end.
  EXPECT_EQ(g.P, 197 - 8);
  EXPECT_EQ(g.Q, 2 + 8);
  // The 30 x 6 track image has had its sides exchanged, so its width is the former height.
  EXPECT_EQ(Normal(vertical.Image).Bitmaps.at(0)->Bitmap.Width, 6);
}
