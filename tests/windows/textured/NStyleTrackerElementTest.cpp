// The tracker element: reading, a control's geometry and painting.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "drawer/RecordingDrawer.h"
#include "io/NXmlElement.h"
#include "windows/styles/NStyleBitmap.h"
#include "windows/styles/StyleImageFixture.h"
#include "windows/textured/elements/NStyleTrackerElement.h"

namespace {

using Tracker = NStyleTrackerElement;

NStyleImage& Normal(NStyleStateImages& set) {
  return set.Images[NStyleStateImages::kNormal];
}

} // namespace

inline std::ostream& operator<<(std::ostream& out, NSize size) {
  return out << size.Width << 'x' << size.Height;
}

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

  element.SetAttribute("enablepointer", NVariant(1));
  Tracker pointed;
  pointed.Read(element, style);
  EXPECT_TRUE(pointed.EnablePointer);
  EXPECT_EQ(pointed.ResizePointerX, 0);
  EXPECT_EQ(pointed.ResizePointerY, 1);
  EXPECT_EQ(Normal(pointed.Pointer).Width, 10);
  EXPECT_EQ(Normal(pointed.Pointer).Height, 20);
}

TEST(NStyleTrackerElementTest, GeometryPlacesTheValueRangeInsideBordersPointerAndButton) {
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
  const NRect none;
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
  for (const Case& c : cases) {
    Tracker tracker;
    tracker.Vertical = c.vertical;
    tracker.BorderSize = c.border;
    tracker.ValueBorderSize = c.valueBorder;
    tracker.EnablePointer = c.pointer.Width > 0;
    Normal(tracker.Pointer).Width = c.pointer.Width;
    Normal(tracker.Pointer).Height = c.pointer.Height;
    tracker.EnableValueButton = c.buttonWidth > 0;
    Normal(tracker.ValueButton).Width = c.buttonWidth;
    Normal(tracker.ValueButton).Height = c.buttonHeight;
    const Tracker::Geometry g = tracker.ComputeGeometry(nullptr, c.rect, c.wanted);
    EXPECT_EQ(g.Track, c.track) << c.what << " " << g.Track;
    EXPECT_EQ(g.P, c.p) << c.what;
    EXPECT_EQ(g.Q, c.q) << c.what;
    EXPECT_EQ(g.Pointer, c.pointerOut) << c.what << " " << g.Pointer;
    EXPECT_EQ(g.ValueButton, c.button) << c.what << " " << g.ValueButton;
  }
}
