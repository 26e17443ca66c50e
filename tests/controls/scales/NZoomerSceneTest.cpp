// The scene of the zoomers: a horizontal one zoomed into the middle of its
// range and a vertical one at its start, each with its scroll bar and all
// four buttons, painted by their window's painter through the software
// drawer, written as a PNG under the build folder and compared with the
// committed reference.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "tests/controls/PaintedWindowFixture.h"
#include "controls/standard/NButton.h"
#include "controls/scales/NScrollBar.h"
#include "controls/scales/NZoomer.h"
#include "drawer/NDrawer.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "graphics/bitmap/NAlphaMask.h"
#include "gui/descriptions/NStandardNames.h"

#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA CONTROLS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

constexpr int32_t kIconSide = 9;

void FrameRect(NDrawer& drawer, const NRect& r, NColor colour) {
  drawer.FillRectangle({r.Left, r.Top, r.Right, r.Top}, colour, BlendMode::AlphaBlend);
  drawer.FillRectangle({r.Left, r.Bottom, r.Right, r.Bottom}, colour, BlendMode::AlphaBlend);
  drawer.FillRectangle({r.Left, r.Top, r.Left, r.Bottom}, colour, BlendMode::AlphaBlend);
  drawer.FillRectangle({r.Right, r.Top, r.Right, r.Bottom}, colour, BlendMode::AlphaBlend);
}

// The scene style, which also paints scroll bars (a track between two arrow
// boxes, the thumb where ComputeThumb puts it) and gives the zoomer's icons
// as plain masks: plus, minus, a hollow square and a padlock.
class ZoomerSceneStyle : public SceneStyle {
public:
  explicit ZoomerSceneStyle(std::vector<std::string>& log) : SceneStyle(log) {
    MakeIcon(mPlus, [](int32_t x, int32_t y) { return x == 4 || y == 4; });
    MakeIcon(mMinus, [](int32_t, int32_t y) { return y == 4; });
    MakeIcon(mSquare, [](int32_t x, int32_t y) { return x == 0 || x == 8 || y == 0 || y == 8; });
    MakeIcon(mLock, [](int32_t x, int32_t y) {
      const bool shackle = y < 4 && ((x == 2 || x == 6) || (y == 0 && x > 2 && x < 6));
      return shackle || (y >= 4 && x >= 1 && x <= 7);
    });
  }

  NAlphaMask& GetIcon(int32_t index) override {
    if (index == StdIconFromName(NString("zoomin"))) return mPlus;
    if (index == StdIconFromName(NString("zoomout"))) return mMinus;
    if (index == StdIconFromName(NString("zoomdefault"))) return mSquare;
    return mLock;
  }
  // A scroll bar is kThickness across and holds its arrows and a thumb along.
  NSize GetOuterSize(const NWindowControl* control, NSize content, int32_t kind) override {
    if (!IsBar(control)) return SceneStyle::GetOuterSize(control, content, kind);
    const int32_t along =
        2 * GetScrollBarArrowLength(control) + GetScrollBarMinThumbLength(control);
    const bool across = control->StyleElement == NScrollBar::kHorizontalElement;
    return {std::max(content.Width, across ? along : kThickness),
            std::max(content.Height, across ? kThickness : along)};
  }
  void PaintControl(NWindowControl* control, NDrawer& drawer) override {
    if (IsBar(control))
      PaintBar(static_cast<NScrollBar&>(static_cast<NControl&>(*control)), drawer);
    else
      SceneStyle::PaintControl(control, drawer);
  }

private:
  static constexpr int32_t kThickness = 14;

  static bool IsBar(const NWindowControl* control) {
    return control->StyleElement == NScrollBar::kHorizontalElement ||
           control->StyleElement == NScrollBar::kVerticalElement;
  }
  template <class Shape>
  static void MakeIcon(NAlphaMask& mask, Shape shape) {
    mask.Create(kIconSide, kIconSide);
    for (int32_t y = 0; y < kIconSide; ++y)
      for (int32_t x = 0; x < kIconSide; ++x) mask.Row(y)[x] = shape(x, y) ? 255 : 0;
  }

  void PaintBar(NScrollBar& bar, NDrawer& drawer) {
    const int32_t arrow = GetScrollBarArrowLength(&bar);
    bar.ComputeThumb(arrow, GetScrollBarMinThumbLength(&bar));
    const bool across = bar.IsHorizontal();
    const int32_t length = bar.GetAxisLength();
    const int32_t thickness = across ? bar.Size.Height : bar.Size.Width;
    // Rectangles given along the axis from a to b, inset across.
    const auto span = [&](int32_t a, int32_t b, int32_t inset) {
      return across ? NRect{a, inset, b, thickness - 1 - inset}
                    : NRect{inset, a, thickness - 1 - inset, b};
    };
    drawer.FillRectangle(span(0, length - 1, 0), NColor(0xFFE0E4EAu), BlendMode::AlphaBlend);
    const NColor face(bar.enabled ? 0xFF5A6478u : 0xFFB0B6C0u);
    for (const bool first : {true, false}) {
      const NRect box = first ? span(0, arrow - 1, 0) : span(length - arrow, length - 1, 0);
      drawer.FillRectangle(box, NColor(0xFFC8CED8u), BlendMode::AlphaBlend);
      FrameRect(drawer, box, NColor(0xFF8890A0u));
      PaintArrow(drawer, box, across, first, face);
    }
    drawer.FillRectangle(span(bar.ThumbStart, bar.ThumbEnd, 2), face, BlendMode::AlphaBlend);
  }
  static void PaintArrow(NDrawer& drawer, const NRect& box, bool across, bool first,
                         NColor colour) {
    const int32_t cx = (box.Left + box.Right) / 2, cy = (box.Top + box.Bottom) / 2;
    const int32_t sign = first ? -1 : 1;
    if (across)
      drawer.FillTriangle({cx + 3 * sign, cy}, {cx - 2 * sign, cy - 4}, {cx - 2 * sign, cy + 4},
                          colour, BlendMode::AlphaBlend);
    else
      drawer.FillTriangle({cx, cy + 3 * sign}, {cx - 4, cy - 2 * sign}, {cx + 4, cy - 2 * sign},
                          colour, BlendMode::AlphaBlend);
  }

  NAlphaMask mPlus, mMinus, mSquare, mLock;
};

class NZoomerSceneTest : public PaintedWindowTest {
protected:
  std::unique_ptr<ZoomerSceneStyle> scene;
};

TEST_F(NZoomerSceneTest, ZoomersWithTheirBarsAndButtonsPaintAsTheReferenceShows) {
  NControl& window = MakeWindow({240, 200});
  scene = std::make_unique<ZoomerSceneStyle>(log);
  scene->OpenFonts(-11);
  window.SetStyle(scene.get());
  window.Size = {240, 200}; // the new style's relayout forgot it

  const int32_t all = NZoomer::kZoomIn | NZoomer::kZoomOut | NZoomer::kZoomDefault |
                      NZoomer::kZoomLock;
  NZoomer& across = *new NZoomer(&window, NString("Across"), NZoomer::kHorizontal, 0.0, 1.0,
                                 all, 0.1);
  across.SetRange(0.0, 1.0, 0.3, 0.25, false);
  across.Pos = {8, 8};
  across.Size = {224, 18};
  NZoomer& down = *new NZoomer(&window, NString("Down"), 0, 0.0, 10.0, all, 0.5);
  down.SetRange(0.0, 10.0, 0.0, 4.0, false);
  down.Pos = {8, 34};
  down.Size = {18, 158};

  Layout(window);
  NBitmap bitmap;
  bitmap.Create(240, 200);
  bitmap.Fill(0xFFF4F4F0u);
  NDrawerToNBitmap drawer(&bitmap);
  Paint(window, drawer);
  ExpectSceneMatchesReference("zoomers", bitmap, 8, 40);
}

} // namespace
