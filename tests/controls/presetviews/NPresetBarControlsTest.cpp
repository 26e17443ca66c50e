// A preset manager's bar on a control: its buttons are caption buttons among
// the control's layers, their clicks reach the manager, and the bar goes
// with the control.

#include "controls/presetviews/NPresetBarControls.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestText.h"
#include "controls/presetviews/NPresetControlHost.h"
#include "gui/ControlFixture.h"
#include "presets/manager/NPresetManager.h"
#include "presets/presetable/NStorePresetable.h"

namespace {

// Loading a preset writes its Level into this object, so the tests tell from the number which
// preset was loaded.
class Knob : public NStorePresetable {
public:
  void Store(const NStoreContext& context) override { context.StoreDouble("Level", level, 0.0); }
  double level = 0;
};

class NPresetBarControlsTest : public ControlTest {
protected:
  // Writes the preset file into the fake home folder and then points the manager at the store of
  // the same name.
  void UseStore(const char* name, const std::string& xml) {
    std::filesystem::create_directories(FakeHomeEnvironment::gUser);
    // The stream is a temporary that closes at the end of this statement, so the whole text is on
    // disk before SetTarget runs.
    std::ofstream(FakeHomeEnvironment::gUser + "/" + name + ".presets", std::ios::binary) << xml;
    manager.SetTarget(&knob, NString::FromAnsi(name), nullptr, NString());
  }
  // Finds a bar button by its name among the owner's layers. It returns a reference, so a missing
  // button throws with that name instead of yielding null.
  static NPresetCaptionButton& Shown(NControl& owner, const char* name) {
    for (NControlLayer* layer : owner.Layers)
      if (auto* button = dynamic_cast<NPresetCaptionButton*>(layer))
        if (Printable(button->Name) == name) return *button;
    throw std::runtime_error(name);
  }
  // Raises the click event directly and synchronously, without mouse input or hit testing. The
  // control may be null, which stands for a click that names no control.
  static void Click(NCaptionButton& button, NControl* control) {
    NControlEventData data;
    data.control = control;
    button.OnClick.ExecuteImmediately(data);
  }

  Knob knob;
  // Declared after knob and so destroyed before it, because SetTarget gave the manager the knob's
  // address.
  NPresetManager manager;
};

TEST_F(NPresetBarControlsTest, BarButtonsBecomeCaptionButtonsOfTheOwner) {
  UseStore("guibar", "<r><preset name=\"Warm\" Level=\"0.5\"/></r>");
  NControl& owner = MakeWindow();
  NPresetBarControls& bar = NPresetBarControls::For(owner);
  EXPECT_EQ(&NPresetBarControls::For(owner), &bar) << "one bar per control";
  manager.CreatePresetBar(bar, 1, true, true);
  manager.CreateClipboardButtons(bar);
  owner.Realign();

  // Each row reads name, image index, text and order, with a final mark when a spacer follows the
  // button. Random, for example, has image 112, no text, order -97 and a spacer, which gives
  // "Random:112::-97:end".
  std::vector<std::string> rows;
  for (NControlLayer* layer : owner.Layers) {
    auto* button = dynamic_cast<NPresetCaptionButton*>(layer);
    // The control's layers may include others besides the bar's buttons, and those are skipped.
    if (button == nullptr) continue;
    const NCaption& caption = *button->Caption.Get();
    rows.push_back(Printable(button->Name) + ":" + std::to_string(caption.ImageIndex) + ":" +
                   Printable(caption.Text) + ":" + std::to_string(button->Order) +
                   ((button->ButtonFlags2 & NCaptionButton::kSpacerAfter) ? ":end" : ""));
    EXPECT_EQ(button->Owner, &owner);
    EXPECT_EQ(button->Help, button->GetRecord().help);
  }
  // The orders keep their sequence past the byte.
  EXPECT_EQ(rows,
            (std::vector<std::string>{"Presets:111:Presets:-100", "Previous:9::-99", "Next:8::-98",
                                      "Random:112::-97:end", "Copy:63::-91", "Paste:64::-91:end"}));
  EXPECT_EQ(Shown(owner, "Presets").MaxWidth, 320);
}

TEST_F(NPresetBarControlsTest, ClicksReachTheManagerWithTheClickedControl) {
  UseStore("guiclick", "<r><preset name=\"Warm\" Level=\"0.5\"/><preset name=\"Cold\" "
                       "Level=\"0.25\"/></r>");
  NControl& owner = MakeWindow();
  // The bar sits on owner while the click names this child, so the parent reported by the event
  // shows which of the two was used.
  NControl& clicked = MakeChild(owner, "clicked");
  manager.CreatePresetBar(NPresetBarControls::For(owner), 1, true, true);
  void* parent = nullptr;
  // A local struct cannot capture the test's variables, so it writes through a pointer that is set
  // before the listener is connected.
  struct Listener : NEventTarget {
    void** into = nullptr;
    void On(NPresetBarClick& click) { *into = click.parent; }
  } listener;
  listener.into = &parent;
  NPresetCaptionButton& next = Shown(owner, "Next");
  next.GetRecord().Clicked.Connect(listener, &Listener::On);

  // No preset is loaded yet, so Next goes to the first one, Warm, and the level rises from 0 to
  // 0.5. The click after it moves on to Cold with 0.25.
  Click(next, &clicked);
  EXPECT_EQ(knob.level, 0.5);
  EXPECT_EQ(parent, &clicked);
  EXPECT_EQ(Printable(Shown(owner, "Presets").Caption.Get()->Text), "Warm")
      << "the Presets button names the loaded preset";
  Click(next, nullptr);
  EXPECT_EQ(knob.level, 0.25);
  EXPECT_EQ(parent, &owner) << "without a control the owner is the parent";
}

TEST_F(NPresetBarControlsTest, AManagerWithoutStoreDisablesEveryButton) {
  manager.SetTarget(&knob, NString(), nullptr, NString());
  NControl& owner = MakeWindow();
  NPresetBarControls& bar = NPresetBarControls::For(owner);
  manager.CreatePresetBar(bar, 1, true, true);
  manager.CreateClipboardButtons(bar);
  manager.UpdatePresetButton();
  for (NControlLayer* layer : owner.Layers) {
    if (auto* button = dynamic_cast<NPresetCaptionButton*>(layer)) {
      EXPECT_EQ(button->ButtonFlags & NCaptionButton::kEnabled, 0) << Printable(button->Name);
    }
  }
  int clicks = 0;
  struct Counter : NEventTarget {
    int* count = nullptr;
    void On(NPresetBarClick&) { ++*count; }
  } counter;
  counter.count = &clicks;
  Shown(owner, "Copy").GetRecord().Clicked.Connect(counter, &Counter::On);
  // Click raises the event whatever the button's state, so it is the handling of the click that
  // has to notice the cleared enabled flag and keep the record's event silent.
  Click(Shown(owner, "Copy"), &owner);
  EXPECT_EQ(clicks, 0) << "a disabled button raises nothing";
}

TEST_F(NPresetBarControlsTest, TheBarGoesWithItsOwner) {
  UseStore("guigone", "<r><preset name=\"Warm\"/></r>");
  NControl& owner = MakeWindow();
  manager.CreatePresetBar(NPresetBarControls::For(owner), 1, true, true);
  ASSERT_NE(manager.GetPresetButton(), nullptr);
  // Destroys the owner together with its bar while the manager lives on. The manager has to drop
  // its pointer to the Presets button by itself.
  windows.clear();
  EXPECT_EQ(manager.GetPresetButton(), nullptr);
  manager.UpdatePresetButton(); // finds no bar and does nothing
}

// The clipboard buttons on a control that goes first: the manager forgets
// them, and the next update of the bar touches only the living buttons.
TEST_F(NPresetBarControlsTest, ButtonsOnAControlDestroyedFirstAreForgotten) {
  manager.SetTarget(&knob, NString(), nullptr, NString());
  NControl& presetsOwner = MakeWindow();
  // The buttons are spread over three windows: Presets on the first, the clipboard pair on the
  // second and Random on the third.
  manager.CreatePresetBar(NPresetBarControls::For(presetsOwner), 1, false, false);
  manager.CreateClipboardButtons(NPresetBarControls::For(MakeWindow()));
  manager.CreateRandomButton(NPresetBarControls::For(MakeWindow()), true, false);
  // Keeps the first window and destroys the other two, so the manager outlives some of its buttons
  // while the Presets button remains.
  windows.resize(1);
  manager.UpdatePresetButton();
  EXPECT_EQ(Shown(presetsOwner, "Presets").ButtonFlags & NCaptionButton::kEnabled, 0);
  windows.clear();
  EXPECT_EQ(manager.GetPresetButton(), nullptr);
}

TEST_F(NPresetBarControlsTest, CtrlOnPresetsLoadsARandomPresetElseTheWindowOpens) {
  // With a single preset in the store the random pick has one possible result, so the level must
  // become 0.25.
  UseStore("guictrl", "<r><preset name=\"Only\" Level=\"0.25\"/></r>");
  NPresetControlHost host;
  // Install returns the host that was set before. It has to be put back at the end, because this
  // host is a local object and would otherwise stay installed after its destruction.
  NPresetHostControl* previous = NPresetHostControl::Install(&host);
  NControl& owner = MakeWindow();
  owner.HasNativeWindow = true;
  manager.CreatePresetBar(NPresetBarControls::For(owner), 1, true, true);
  system->modifiers = kModifierControl;
  Click(Shown(owner, "Presets"), &owner);
  EXPECT_EQ(knob.level, 0.25);
  EXPECT_EQ(manager.GetPresetsWindow(), nullptr);
  // Releasing Ctrl is the only change between the two clicks, so the modifier alone decides
  // between loading a preset and opening the window.
  system->modifiers = 0;
  Click(Shown(owner, "Presets"), &owner);
  EXPECT_NE(manager.GetPresetsWindow(), nullptr);
  NPresetHostControl::Install(previous);
}

} // namespace
