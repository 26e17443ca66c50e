// The skinned push button: its two frames and the pressed one, the click a
// left release posts with its position, and the preset display on it,
// which shows the current preset over the button and opens the presets on
// a click.

#include "controls/skin/NSkinButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkinFixture.h"
#include "controls/skin/NSkinPresetDisplay.h"
#include "modular/product/NPluginPresetsWindow.h"
#include "modular/product/PresetFilesFixture.h"
#include "modular/product/ShownPresetsWindows.h"
#include "windows/NInputEvent.h"

namespace {

// Collects the clicks of the buttons it listens to, in order of arrival, as positions relative to
// the button.
struct Clicks : NEventTarget {
  void Listen(NSkinButton& button) { button.OnClicked.Connect(*this, &Clicks::OnClicked); }
  void OnClicked(NControlEventData& data) {
    EXPECT_EQ(data.source, data.control);
    positions.push_back(data.pos);
  }
  std::vector<NPoint> positions;
};

NInputEvent MouseEvent(int32_t type, NPoint point) {
  NInputEvent event;
  event.type = type;
  event.x = point.X;
  event.y = point.Y;
  return event;
}

class SkinButtonTest : public SkinControlTest {
protected:
  // The image is 60 rows high, so two stacked frames have 30 rows each and the second begins at
  // source row 30.
  void SetUp() override {
    SkinControlTest::SetUp();
    pair = &images.Add("pair", 40, 60);
  }
  template <class Button = NSkinButton, class... Args>
  Button& Read(const std::string& attributes, Args&... args) {
    documents.push_back(ParseSkinXml("<gui><control " + attributes + "/></gui>"));
    Button& button = *new Button(window, NString("Button"), args...);
    button.ReadSkin(SkinControlElement(*documents.back()), images.Source());
    // Size is known only once ReadSkin has run, so the placing must follow it. The offset (30, 40)
    // makes window and button positions differ.
    Place(button, {30, 40}, button.Size);
    clicks.Listen(button);
    return button;
  }
  // The source rows of the frames the button paints.
  static std::vector<int32_t> PaintedRows(NSkinKnob& button) {
    // The drawer records its calls, and the source row of a blit tells which frame was taken: 0
    // for the first, 30 for the second.
    SkinDrawer drawer;
    button.Paint(drawer);
    std::vector<int32_t> rows;
    for (const SkinCall& call : drawer.Of("BitBlt"))
      rows.push_back(call.sourcePos.Y);
    return rows;
  }
  static void Pending() { NEventQueue::ProcessQueue().ExecutePending(); }

  std::vector<std::unique_ptr<NXmlElement>> documents;
  const NBitmap* pair = nullptr;
  Clicks clicks;
};

TEST_F(SkinButtonTest, TheSecondOfTwoFramesShowsWhilePressedAndAWholeImageFrameInBothStates) {
  NSkinButton& button = Read("image='pair'");
  EXPECT_EQ(button.Size, (NSize{40, 30}));
  EXPECT_EQ(PaintedRows(button), std::vector<int32_t>{0});
  button.LeftPressed = true;
  EXPECT_EQ(PaintedRows(button), std::vector<int32_t>{30});

  // A height of 60 takes the whole image as one frame, so there is no second one left for the
  // pressed state.
  NSkinButton& single = Read("image='pair' height='60'");
  EXPECT_EQ(single.Size, (NSize{40, 60}));
  EXPECT_EQ(PaintedRows(single), std::vector<int32_t>{0});
  single.LeftPressed = true;
  EXPECT_EQ(PaintedRows(single), std::vector<int32_t>{0});
}

TEST_F(SkinButtonTest, TheReleaseClicksAtItsPositionAndARightClickGoesToTheControlBase) {
  NSkinButton& button = Read("image='pair'");
  NInputEvent press = MouseEvent(NInputEvent::kLeftDown, {35, 45});
  EXPECT_EQ(button.OnMouse(press), 1);
  Pending();
  EXPECT_TRUE(clicks.positions.empty()) << "a press alone clicks nothing";

  NInputEvent release = MouseEvent(NInputEvent::kLeftUp, {35, 47});
  EXPECT_EQ(button.OnMouse(release), 1);
  EXPECT_TRUE(clicks.positions.empty()) << "posted, not called";
  Pending();
  // The event carries window coordinates and the click is relative to the button: 35 - 30 = 5 and
  // 47 - 40 = 7.
  EXPECT_EQ(clicks.positions, std::vector<NPoint>{(NPoint{5, 7})});

  for (int32_t type : {NInputEvent::kRightDown, NInputEvent::kRightUp}) {
    NInputEvent right = MouseEvent(type, {35, 47});
    // Each call gets its own copy, so a change that one makes to the event cannot affect the
    // other. The qualified call skips the button's override.
    NInputEvent same = right;
    EXPECT_EQ(button.OnMouse(right), button.NControl::OnMouse(same)) << type;
  }
  Pending();
  EXPECT_EQ(clicks.positions.size(), 1u);
}

// -- The preset display ---------------------------------------------------------

class SkinPresetDisplayTest : public SkinButtonTest {
protected:
  NSkinPresetDisplay& Display(const std::string& attributes) {
    return Read<NSkinPresetDisplay>("image='pair' " + attributes, plugin);
  }
  // A left release is enough to post a click, with no press before it. The point (31, 41) is (1,
  // 1) on the button.
  void Click(NSkinButton& button) {
    NInputEvent release = MouseEvent(NInputEvent::kLeftUp, {31, 41});
    button.OnMouse(release);
    Pending();
  }

  ShownViews views;
  PresetDialogScript dialogs;
  TestFolder folder;
  // Declared after folder because it is built from its path. Members are destroyed in reverse
  // order, so the folder outlives the plugin.
  presetfiles::PresetPlugin plugin{folder / "docs"};
};

TEST_F(SkinPresetDisplayTest, TheNameShowsOverTheButtonInTheTemplatesColourAndCase) {
  plugin.SetName(presetfiles::Text("Low"));
  NSkinPresetDisplay& display = Display("color='204060' uppercase='1'");
  SkinDrawer drawer;
  display.Paint(drawer);
  ASSERT_EQ(drawer.calls.size(), 2u);
  EXPECT_EQ(drawer.calls[0].source, pair);
  // The text is the second call, so it lies over the image and not under it.
  const SkinCall& name = drawer.calls[1];
  EXPECT_EQ(name.op, "Text");
  EXPECT_EQ(name.text, "LOW");
  // The edges are inclusive, so 40 by 30 pixels end at 39 and 29.
  EXPECT_EQ(name.rect, (NRect{0, 0, 39, 29}));
  EXPECT_EQ(name.flags, 1 | 8 | 16) << "centred on one line";
  // The attribute gives six digits, and the colour drawn has full alpha in front of them.
  EXPECT_EQ(name.colour, 0xFF204060u);
  EXPECT_EQ(name.font, &display.FontTemplate.font);

  plugin.SetName(NString());
  SkinDrawer empty;
  display.Paint(empty);
  EXPECT_EQ(empty.Of("Text").size(), 0u);

  // A system the definition does not declare shows the button alone.
  NSkinPresetDisplay& unknown = Display("presetid='Other'");
  SkinDrawer button;
  EXPECT_NO_THROW(unknown.Paint(button));
  ASSERT_EQ(button.calls.size(), 1u);
  EXPECT_EQ(button.calls[0].source, pair);
}

TEST_F(SkinPresetDisplayTest, AClickIsTheButtonsAndThenOpensOrRandomisesItsSystem) {
  NSkinPresetDisplay& display = Display("");
  Click(display);
  EXPECT_EQ(clicks.positions, std::vector<NPoint>{(NPoint{1, 1})});
  EXPECT_EQ(views.created, 1);
  EXPECT_NE(plugin.GetPresetsWindow(), nullptr);

  // Alt held: a declared system is randomised instead of opened.
  NSkinPresetDisplay& drive = Display("presetid='Drive'");
  EXPECT_EQ(Utf8Of(drive.GetRules().GetSystemId()), "Drive");
  MakePainted(*window); // the keys are read from the window's system
  system->modifiers = kModifierAlt | kModifierControl;
  bool moved = false;
  // A random value can equal the old one, so a single click proves little. Up to eight are tried,
  // and the loop stops at the first change.
  for (int run = 0; run < 8 && !moved; ++run) {
    const double before = plugin.Value(3);
    Click(drive);
    moved = plugin.Value(3) != before;
  }
  EXPECT_TRUE(moved);
  // This is still the one view from the first display's click: the clicks with Alt held opened
  // none.
  EXPECT_EQ(views.created, 1);
}

} // namespace
