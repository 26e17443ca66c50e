// The scene of the piano: a stretched two-octave keyboard with its
// highlighted and hovered keys, and one of three octaves low in its control
// with two mark sets and an own first octave label, painted by their
// window's painter through the software drawer, written as a PNG under the
// build folder and compared with the committed reference.

#include <gtest/gtest.h>

#include "tests/controls/PaintedWindowFixture.h"
#include "controls/editing/NPianoControl.h"
#include "drawer/software/NDrawerToNBitmap.h"

#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA CONTROLS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

class NPianoControlSceneTest : public PaintedWindowTest {};

TEST_F(NPianoControlSceneTest, KeysMarksAndLabelsPaintAsTheReferenceShows) {
  NControl& window = MakeWindow({352, 204});
  style->OpenFonts(-10);

  NPianoControl& plain = *new NPianoControl(&window, NString("Plain"), NPianoControl::kStretched);
  plain.KeyCount = 25;
  plain.FirstOctave = 3;
  plain.SetHighlightedKey(4, false);
  plain.HoveredKey = 9;
  plain.Pos = {8, 8};
  plain.Size = {336, 64};

  NPianoControl& marked = *new NPianoControl(&window, NString("Marked"), NPianoControl::kStretched);
  marked.KeyCount = 37;
  marked.KeyboardHeight = 60;
  std::vector<uint8_t> marks(37, 0), second(37, 0);
  for (const int32_t key : {0, 4, 7, 30})
    marks[key] = 1;
  for (const int32_t key : {7, 10, 13, 30})
    second[key] = 1;
  marked.SetOwnedMarks(marks);
  marked.SetOwnedSecondMarks(second);
  marked.OctaveLabels = {NString("Bass")};
  marked.Pos = {8, 80};
  marked.Size = {336, 116}; // the keyboard height and the base 56

  Layout(window);
  NBitmap bitmap;
  bitmap.Create(352, 204);
  bitmap.Fill(0xFFF4F4F0u);
  NDrawerToNBitmap drawer(&bitmap);
  Paint(window, drawer);
  EXPECT_EQ(marked.Size.Height, 116);
  ExpectSceneMatchesReference("piano", bitmap, 8, 40);
}

} // namespace
