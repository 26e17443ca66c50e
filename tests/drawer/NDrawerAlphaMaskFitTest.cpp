// The mask fitted into a rectangle: the painted rectangle and the blit that
// paints it, over sizes and placement flags, on a recording drawer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawer/NDrawer.h"
#include "drawer/RecordingDrawer.h"
#include "graphics/bitmap/NAlphaMask.h"

namespace {

std::string Text(const NRect& r) {
  std::ostringstream out;
  out << r;
  return out.str();
}

// The one recorded blit: its name and destination.
std::string Blit(const RecordingDrawer& drawer) {
  if (drawer.calls.empty()) return "";
  const std::string& call = drawer.calls.back();
  return call.substr(0, call.find(')') + 1);
}

TEST(NDrawerAlphaMaskFitTest, SizesAndFlagsGiveThePaintedRectangleAndItsBlit) {
  NAlphaMask mask;
  mask.Create(41, 41);
  mask.Fill(255);
  const NRect target{10, 20, 30, 60}; // spans 20 x 40
  const struct {
    NRect source;
    uint8_t flags;
    int32_t override_;
    const char* painted;
    const char* blit;
  } cases[] = {
      // Smaller: unscaled, centred, the odd pixel to the left and top.
      {{0, 0, 9, 9}, 0, -1, "(16,36,25,45)", "AlphaMask (16,36,25,45)"},
      {{0, 0, 10, 10}, 0, -1, "(15,35,25,45)", "AlphaMask (15,35,25,45)"},
      {{0, 0, 9, 9}, NDrawer::kFitLeft | NDrawer::kFitTop, -1, "(10,20,19,29)",
       "AlphaMask (10,20,19,29)"},
      {{0, 0, 9, 9}, NDrawer::kFitRight | NDrawer::kFitBottom, -1, "(21,51,30,60)",
       "AlphaMask (21,51,30,60)"},
      // Wider but not taller: scaled by the width.
      {{0, 0, 40, 10}, NDrawer::kFitLeft | NDrawer::kFitTop, -1, "(10,20,30,25)",
       "StretchBlt (10,20,30,25)"},
      // Taller: scaled by the height.
      {{0, 0, 10, 80}, 0, -1, "(18,20,23,60)", "StretchBlt (18,20,23,60)"},
      // Full width or height stretch that axis either way.
      {{0, 0, 9, 9}, NDrawer::kFitFullWidth | NDrawer::kFitTop, -1, "(10,20,30,29)",
       "StretchBlt (10,20,30,29)"},
      {{0, 0, 40, 10}, NDrawer::kFitFullHeight | NDrawer::kFitLeft, -1, "(10,20,30,60)",
       "StretchBlt (10,20,30,60)"},
      // The size override wins over the region's spans; a negative low half
      // falls back to them.
      {{0, 0, 9, 9}, NDrawer::kFitLeft | NDrawer::kFitTop, (5 << 16) | 5, "(10,20,14,24)",
       "StretchBlt (10,20,14,24)"},
      {{0, 0, 9, 9}, NDrawer::kFitLeft | NDrawer::kFitTop, int32_t(0x0005ffff), "(10,20,19,29)",
       "AlphaMask (10,20,19,29)"},
      // Nothing to paint.
      {{0, 0, 0, 9}, 0, -1, "(0,0,-1,-1)", ""},
      {{0, 0, 9, 9}, 0, (1 << 16) | 5, "(0,0,-1,-1)", ""},
  };
  for (const auto& c : cases) {
    RecordingDrawer drawer;
    const NRect painted = drawer.AlphaMaskFitToRect(target, mask, c.source, c.flags,
                                                    NColor(0x80ff0000u), BlendMode::AlphaBlend,
                                                    c.override_);
    EXPECT_EQ(Text(painted), c.painted) << Text(c.source) << " flags " << int{c.flags};
    EXPECT_EQ(Blit(drawer), c.blit) << Text(c.source) << " flags " << int{c.flags};
  }
}

TEST(NDrawerAlphaMaskFitTest, AnEmptyTargetPaintsNothing) {
  NAlphaMask mask;
  mask.Create(4, 4);
  mask.Fill(255);
  for (const NRect target : {NRect{5, 5, 5, 30}, NRect{5, 5, 30, 5}, NRect{5, 5, 0, 30}}) {
    RecordingDrawer drawer;
    EXPECT_EQ(Text(drawer.AlphaMaskFitToRect(target, mask, {0, 0, 3, 3}, 0, NColor(0xffffffffu),
                                             BlendMode::AlphaBlend)),
              "(0,0,-1,-1)");
    EXPECT_TRUE(drawer.calls.empty());
  }
}

TEST(NDrawerAlphaMaskFitTest, AScaledPaintStretchesTheColouredBitmapFromTheRegionAtFullAlpha) {
  NAlphaMask mask;
  mask.Create(21, 21);
  mask.Fill(255);
  RecordingDrawer drawer;
  drawer.AlphaMaskFitToRect({0, 0, 10, 10}, mask, {0, 0, 20, 20}, 0, NColor(0x80ff0000u),
                            BlendMode::AlphaBlend);
  const NBitmap* coloured = mask.GetColoredBitmap(0x80ff0000u);
  std::ostringstream expected;
  expected << "StretchBlt (0,0,10,10) " << coloured << " (0,0,20,20) 255 m"
           << static_cast<int32_t>(BlendMode::AlphaBlend);
  ASSERT_EQ(drawer.calls.size(), 1u);
  EXPECT_EQ(drawer.calls[0], expected.str());
}

} // namespace
