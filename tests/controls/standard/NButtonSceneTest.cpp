// The scenes of the buttons and check boxes: the check box in each of its
// states and looks, and a dialog's Ok/Cancel row with its bold default
// button, painted by their window's painter through the software drawer,
// written as PNGs under the build folder and compared with the committed
// references.

#include <gtest/gtest.h>

#include "tests/controls/PaintedWindowFixture.h"
#include "controls/standard/NButton.h"
#include "controls/standard/NCheckBox.h"
#include "controls/standard/NDialogButtons.h"
#include "controls/standard/NStaticText.h"
#include "drawer/NDrawer.h"
#include "drawer/software/NDrawerToNBitmap.h"

// Both names have to be defined before SceneReference.h is included, so that it sees the folders
// of the control tests.
#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA CONTROLS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

constexpr int32_t kBox = 12;
// The box takes the pixels 2 to 13, so 18 leaves four free columns before the caption starts.
constexpr int32_t kBoxSpace = 18;

// Coordinates include their last pixel, so a rectangle from Top to Top is one pixel high. The
// corners are covered twice, which is invisible with an opaque colour but would show as darker
// dots with a translucent one.
void Frame(NDrawer& drawer, const NRect& r, NColor colour) {
  drawer.FillRectangle({r.Left, r.Top, r.Right, r.Top}, colour, BlendMode::AlphaBlend);
  drawer.FillRectangle({r.Left, r.Bottom, r.Right, r.Bottom}, colour, BlendMode::AlphaBlend);
  drawer.FillRectangle({r.Left, r.Top, r.Left, r.Bottom}, colour, BlendMode::AlphaBlend);
  drawer.FillRectangle({r.Right, r.Top, r.Right, r.Bottom}, colour, BlendMode::AlphaBlend);
}

// The scene style, which also paints what a style paints for buttons (a
// face, darker while pressed or selected, in a frame) and check boxes (a box
// left of the caption with the state's mark, round for radio buttons).
class ButtonSceneStyle : public SceneStyle {
public:
  using SceneStyle::SceneStyle;

  // The room taken from the left here has to match what AddBorders adds. A caption 60 pixels wide
  // makes a check box of 78, whose content then runs from 18 to 77, again 60 pixels.
  void GetContentRects(const NWindowControl* control, NRect& frame, NRect& content) override {
    frame = {0, 0, control->GetWidth() - 1, control->GetHeight() - 1};
    content = frame;
    if (control->StyleElement == NCheckBox::kElementCheckBox) content.Left += kBoxSpace;
  }
  int32_t AddBorders(const NWindowControl* control, bool vertical, int32_t length) override {
    if (vertical) return length;
    if (control->StyleElement == NCheckBox::kElementCheckBox) return length + kBoxSpace;
    if (control->StyleElement == NButton::kElementButton) return length + 16;
    return length;
  }
  void PaintControl(NWindowControl* control, NDrawer& drawer) override {
    // The area comes from the drawer's size and starts at its origin, so the drawer passed in has
    // to cover just the control being painted.
    const NRect area = {0, 0, drawer.GetWidth() - 1, drawer.GetHeight() - 1};
    const bool pressed = (control->GetStateFlags() & NControl::kStatePressed) != 0;
    switch (control->StyleElement) {
    case NButton::kElementButton:
      drawer.FillRectangle(area, NColor(pressed ? 0xFFB8C4D8u : 0xFFE4E8EEu),
                           BlendMode::AlphaBlend);
      Frame(drawer, area, NColor(0xFF707888u));
      break;
    case NCheckBox::kElementCheckBox:
      // The cast is unchecked and rests on the style element alone. A control that is not an
      // NCheckBox must not carry kElementCheckBox, or PaintBox would read members it does not
      // have.
      PaintBox(static_cast<NCheckBox&>(static_cast<NControl&>(*control)), drawer, area);
      break;
    default:
      SceneStyle::PaintControl(control, drawer);
    }
  }

private:
  // The box is centred vertically: in a control 18 pixels high, top is (18 - 12) / 2 = 3 and the
  // box covers rows 3 to 14. A state image replaces frame and mark together, hence the early
  // return. The square mark is inset by 3 on each side and so measures 6 by 6.
  static void PaintBox(NCheckBox& box, NDrawer& drawer, const NRect& area) {
    const int32_t top = (area.Bottom + 1 - kBox) / 2;
    const NRect outer = {2, top, 2 + kBox - 1, top + kBox - 1};
    const int32_t state = box.GetCheckState();
    // The box's own image of the state, where it has one, else the mark.
    if (const NCaptionHandle* image = box.GetStateImage(state)) {
      image->Get()->Paint(*image, drawer, outer);
      return;
    }
    const NColor mark(state == NCheckBox::kGrayed ? 0xFFA0A0A0u : 0xFF3070C0u);
    if (box.BoxFlags & NCheckBox::kRadioButton) {
      const NPoint centre = {outer.Left + kBox / 2, outer.Top + kBox / 2};
      drawer.FillCircle(centre, kBox / 2, NColor(0xFFFFFFFFu), BlendMode::AlphaBlend);
      drawer.Circle(centre, kBox / 2, NColor(0xFF707888u), BlendMode::AlphaBlend);
      if (state != NCheckBox::kOff) drawer.FillCircle(centre, 3, mark, BlendMode::AlphaBlend);
      return;
    }
    drawer.FillRectangle(outer, NColor(0xFFFFFFFFu), BlendMode::AlphaBlend);
    Frame(drawer, outer, NColor(0xFF707888u));
    if (state != NCheckBox::kOff)
      drawer.FillRectangle({outer.Left + 3, outer.Top + 3, outer.Right - 3, outer.Bottom - 3}, mark,
                           BlendMode::AlphaBlend);
  }
};

class NButtonSceneTest : public PaintedWindowTest {
protected:
  // The window receives a bare pointer to the style, which the fixture owns. A second call in one
  // test would destroy the style that the first window still uses. Fonts and metrics are set
  // before SetStyle, because taking the style lays the window out again.
  NControl& MakeStyledWindow(NSize size) {
    NControl& window = MakeWindow(size);
    scene = std::make_unique<ButtonSceneStyle>(log);
    scene->OpenFonts(-11);
    scene->metrics[0] = 4;
    scene->metrics[46] = 255;
    window.SetStyle(scene.get());
    window.Size = size; // the new style's relayout forgot it
    return window;
  }
  // The layout runs before anything is painted. The bitmap is filled with an opaque ground first,
  // since the scene's shapes are blended onto what is already there.
  void PaintScene(NControl& window, NBitmap& bitmap) {
    Layout(window);
    bitmap.Create(window.Size.Width, window.Size.Height);
    bitmap.Fill(0xFFF4F4F0u);
    NDrawerToNBitmap drawer(&bitmap);
    Paint(window, drawer);
  }

  std::unique_ptr<ButtonSceneStyle> scene;
};

NCaptionHandle Caption(const char* text) {
  return NCaptionHandle(NString::FromAnsi(text), NCaptionHandle::kCentred);
}

TEST_F(NButtonSceneTest, CheckBoxStatesPaintAsTheReferenceShows) {
  NControl& window = MakeStyledWindow({200, 108});
  struct Box {
    const char* text;
    uint8_t state;
    uint8_t flags;
  };
  const Box boxes[] = {{"Off", 0, 0},
                       {"On", 1, 0},
                       {"Grayed", 2, NCheckBox::kThreeState},
                       {"Radio off", 0, NCheckBox::kRadioButton},
                       {"Radio on", 1, NCheckBox::kRadioButton}};
  // Boxes 18 pixels high stand 20 apart, so the fifth starts at 84 and ends at 101, inside the
  // window's 108 rows. A row added here needs a taller window and a new reference.
  int32_t y = 4;
  for (const Box& b : boxes) {
    NCheckBox& box =
        *new NCheckBox(&window, NString::FromAnsi(b.text), Caption(b.text), NBoolBinding(b.state));
    box.BoxFlags = b.flags;
    box.Pos = {8, y};
    box.Size = {120, 18};
    y += 20;
  }
  NBitmap bitmap;
  PaintScene(window, bitmap);
  ExpectSceneMatchesReference("check-box-states", bitmap, 8, 40);
}

TEST_F(NButtonSceneTest, AnOkCancelRowPaintsAsTheReferenceShows) {
  NControl& window = MakeStyledWindow({200, 64});
  NStaticText& text = *new NStaticText(&window, NString("Question"), Caption("Apply the change?"));
  text.Pos = {8, 6};
  text.Size = {180, 18};
  // Only the question is placed by hand. The buttons get no position here, so a change in how the
  // row is arranged shows up as a difference from the reference.
  AddOkCancelButtons(window, 0, nullptr, NCaptionHandle(), NCaptionHandle());
  NBitmap bitmap;
  PaintScene(window, bitmap);
  ExpectSceneMatchesReference("ok-cancel-row", bitmap, 8, 40);
}

} // namespace
