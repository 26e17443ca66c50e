// The scene of the selectors: a row of four cells with a hovered cell
// tinted, and a grid of five cells in three columns, each current cell in
// the mirrored gradient of the style's depth, painted by their
// window's painter through the software drawer, written as a PNG under the
// build folder and compared with the committed reference.

#include <gtest/gtest.h>

#include <memory>

#include "tests/controls/PaintedWindowFixture.h"
#include "controls/standard/NSelector.h"
#include "drawer/NDrawer.h"
#include "drawer/software/NDrawerToNBitmap.h"

#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA CONTROLS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

// The scene style with a framed white ground under each selector.
class SelectorSceneStyle : public SceneStyle {
public:
  using SceneStyle::SceneStyle;

  void PaintControl(NWindowControl* control, NDrawer& drawer) override {
    if (control->StyleElement != NSelector::kElementSelector) {
      SceneStyle::PaintControl(control, drawer);
      return;
    }
    const NRect area = {0, 0, drawer.GetWidth() - 1, drawer.GetHeight() - 1};
    drawer.FillRectangle(area, NColor(0xFFFFFFFFu), BlendMode::AlphaBlend);
    drawer.Rectangle(area, NColor(0xFF8890A0u), BlendMode::AlphaBlend);
  }
};

class NSelectorSceneTest : public PaintedWindowTest {
protected:
  NSelector& MakeSelector(NControl& window, const char* name, std::initializer_list<const char*> cells,
                          NPoint pos, NSize size) {
    auto& selector = *new NSelector(&window, NString::FromAnsi(name));
    for (const char* cell : cells) selector.AddItem(NCaptionHandle(NString::FromAnsi(cell), 24));
    selector.Pos = pos;
    selector.Size = size;
    return selector;
  }
  std::unique_ptr<SelectorSceneStyle> scene;
};

TEST_F(NSelectorSceneTest, RowAndGridSelectorsPaintAsTheReferenceShows) {
  NControl& window = MakeWindow({240, 120});
  scene = std::make_unique<SelectorSceneStyle>(log);
  scene->OpenFonts(-11);
  scene->metrics[34] = 60;
  window.SetStyle(scene.get());
  window.Size = {240, 120}; // the new style's relayout forgot it

  NSelector& row = MakeSelector(window, "Row", {"Off", "Low", "Mid", "High"}, {8, 8}, {224, 24});
  NSelector& grid = MakeSelector(window, "Grid", {"A", "B", "C", "D", "E"}, {8, 44}, {150, 68});
  grid.Grid = true;
  grid.Columns = 3;

  Layout(window);
  row.SetCurrentIndex(2, false);
  row.HoverIndex = 1;
  grid.SetCurrentIndex(4, false);
  Layout(window);
  NBitmap bitmap;
  bitmap.Create(240, 120);
  bitmap.Fill(0xFFF4F4F0u);
  NDrawerToNBitmap drawer(&bitmap);
  Paint(window, drawer);
  ExpectSceneMatchesReference("selectors", bitmap, 8, 40);
}

} // namespace
