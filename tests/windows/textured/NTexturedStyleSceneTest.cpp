// Every element kind of the built-in style painted by the textured style in
// its states (normal, focused, pointer over, pressed, disabled) at scale 1.0
// and, through the per-window copy, at 1.5; written as a PNG under the build
// folder and compared with the committed reference.

#include <gtest/gtest.h>

#include "TexturedStyleFixture.h"
#include "drawer/NDrawerOffset.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "windows/styles/NStyleAssets.h"

#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA CONTROLS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

using Style = NTexturedStyle;

std::unique_ptr<NResourceLibrary> BuiltInStyleLibrary() {
  NResourceLibrary builtIn;
  builtIn.LoadFromMemory(kBuiltInStyleAssets.builtInLibrary.data,
                         kBuiltInStyleAssets.builtInLibrary.size);
  auto library = std::make_unique<NResourceLibrary>();
  library->Load(builtIn.FindResource(NString("nstyle")).GetStream());
  return library;
}

struct Row {
  int32_t element;
  NSize size; // at scale 1.0
};

const Row kRows[] = {
    {Style::kButton, {84, 24}},  {Style::kCaptionButton, {24, 20}}, {Style::kCheckBox, {84, 20}},
    {Style::kEdit, {84, 22}},    {Style::kValue, {84, 20}},         {Style::kSelector, {84, 20}},
    {Style::kTabSet, {84, 24}},  {Style::kMenuBar, {84, 20}},       {Style::kPanel, {84, 30}},
    {Style::kControl, {84, 30}}, {Style::kMenu, {84, 30}},          {Style::kHScrollBar, {84, 12}},
    {Style::kTracker, {84, 20}}, {Style::kProgressBar, {84, 14}},   {Style::kKnob, {40, 40}},
    {Style::kRotator, {40, 40}},
};
const uint8_t kStates[] = {1, 3, 5, 9, 0};

// The rows of element kinds, one column per state, from top at style's scale.
int32_t PaintBlock(Style& style, NDrawer& drawer, int32_t top) {
  const int32_t gap = style.ScaleX(8);
  int32_t y = top;
  for (const Row& row : kRows) {
    const NSize size{style.ScaleX(row.size.Width), style.ScaleY(row.size.Height)};
    int32_t x = gap;
    for (uint8_t flags : kStates) {
      StyledControl control;
      control.StyleElement = row.element;
      control.WindowSize = size;
      control.Flags = flags;
      NDrawerOffset at(&drawer, {x, y}, size.Width, size.Height);
      at.SetClipRect(NRect{0, 0, size.Width - 1, size.Height - 1});
      style.PaintControl(&control, at);
      x += size.Width + gap;
    }
    y += size.Height + gap;
  }
  return y;
}

TEST_F(TexturedStyleTest, BuiltInElementsInTheirStatesAtOneAndAHalf) {
  Style style;
  style.SetResources(BuiltInStyleLibrary());
  style.ReadStyle(nullptr);
  ScaledControl dense(1.5);
  auto* copy = dynamic_cast<Style*>(style.GetForWindow(&dense));
  ASSERT_NE(copy, &style);

  NBitmap scene;
  scene.Create(712, 1310);
  scene.Fill(0xFFE8EAEEu);
  NDrawerToNBitmap drawer(&scene);
  const int32_t middle = PaintBlock(style, drawer, 8);
  PaintBlock(*copy, drawer, middle + 8);
  ExpectSceneMatchesReference("textured-style-elements", scene, 8, 40);
}

} // namespace
