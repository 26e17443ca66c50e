/*
 * Checks the buttons that a preset manager puts on its owner's bar, and the copying and pasting of
 * settings through the clipboard. The manager hands its buttons to a fake bar, a test clicks them
 * by name, and the outcome is read from the bar's records or from the object being controlled. A
 * fake host supplies the modifier keys, which have to be set before the click or copy that is to
 * see them. Where presets are needed, the store file is written before a manager is bound to it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "PresetStoreFixture.h"
#include "core/FakeHomeEnvironment.h"
#include "platform/ui/NClipboard.h"
#include "platform/ui/NClipboardBackend.h"
#include "presets/manager/NPresetHostControl.h"
#include "presets/manager/NPresetManager.h"
#include "presets/presetable/NStorePresetable.h"

namespace {

namespace fs = std::filesystem;

// The owner control: keeps the buttons and records what the manager asks.
class FakeBar : public NPresetBarView {
public:
  // The bar takes ownership. The returned reference stays valid while the vector grows, because
  // the buttons live on the heap and only their pointers move.
  NPresetBarButton& AddButton(std::unique_ptr<NPresetBarButton> button) override {
    buttons.push_back(std::move(button));
    return *buttons.back();
  }
  // Keeps the caption as it reads at the moment of the call, so a test can compare the whole
  // sequence of captions.
  void UpdateButton(NPresetBarButton& button) override {
    updates.push_back(Printable(button.captionText));
  }
  void ShowPresetsWindow(NPresetManager&, void*) override { ++windowsShown; }

  // Counts matches from zero: nth drops only when the name fits, so Named("Random", 1) passes over
  // the first "Random" and returns the second. A missing button throws, which ends the test
  // instead of handing back a null.
  NPresetBarButton& Named(const char* name, int nth = 0) {
    for (auto& b : buttons)
      if (Printable(b->name) == name && nth-- == 0) return *b;
    throw std::runtime_error(name);
  }

  std::vector<std::unique_ptr<NPresetBarButton>> buttons;
  std::vector<std::string> updates;
  int windowsShown = 0;
};

// Puts itself in place as the host for its own lifetime and restores the previous one afterwards,
// so modifier keys set in one test do not reach the next.
class FakeHost : public NPresetHostControl {
public:
  FakeHost() { mPrevious = Install(this); }
  ~FakeHost() override { Install(mPrevious); }
  uint32_t GetModifierKeys(void*) override { return keys; }
  void RelayoutAndUpdate(void*) override { ++relayouts; }
  uint32_t keys = 0;
  int relayouts = 0;

private:
  NPresetHostControl* mPrevious = nullptr;
};

// An object whose preset is its Store of one setting.
class Knob : public NStorePresetable {
public:
  void Store(const NStoreContext& context) override { context.StoreDouble("Level", level, 0.0); }
  bool LoadPresetInfo(NXmlElement& element) override {
    // Counted before the base class reads the element, so a load that the base class refuses would
    // still show.
    ++loads;
    lastWasEmpty = element.GetAttributes().IsEmpty() && element.GetSubItems().IsEmpty();
    return NStorePresetable::LoadPresetInfo(element);
  }
  double level = 0;
  int loads = 0;
  bool lastWasEmpty = false;
};

void WriteStore(const char* store, const std::string& xml) {
  const std::string path = FakeHomeEnvironment::gUser + "/" + store + ".presets";
  fs::create_directories(FakeHomeEnvironment::gUser);
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before a manager reads it.
  std::ofstream(path, std::ios::binary) << xml;
}

TEST(NPresetBar, ButtonsCarryTheirCaptionsOrdersAndGroups) {
  FakeBar bar;
  NPresetManager manager;
  manager.CreatePresetBar(bar, 1, true, true);
  manager.CreateClipboardButtons(bar);
  manager.CreateRandomButton(bar, true, true);
  // One row per button, as name:icon:caption:order with ":end" for the last of a group.
  // "Previous:9::157" is icon 9, no caption, order 157.
  std::vector<std::string> rows;
  for (auto& b : bar.buttons) {
    rows.push_back(Printable(b->name) + ":" + std::to_string(b->icon) + ":" +
                   Printable(b->captionText) + ":" + std::to_string(b->order) +
                   (b->endOfGroup ? ":end" : ""));
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"Presets:111:Presets:156", "Previous:9::157",
                                            "Next:8::158", "Random:112::159:end", "Copy:63::165",
                                            "Paste:64::165:end", "Random:0:Random:166:end"}));
  NPresetBarButton& presets = bar.Named("Presets");
  EXPECT_EQ(presets.maxWidth, 320);
  EXPECT_EQ(presets.secondWidth, 100);
  // Two buttons are called "Random". Index 1 is the one from CreateRandomButton, which was called
  // last.
  EXPECT_EQ(bar.Named("Random", 1).alignment, NPresetBarButton::kCentred);
  EXPECT_EQ(Printable(bar.Named("Next").help),
            "<name><img icon=righttriangle> Right arrow</name> button loads the next preset.");
}

TEST(NPresetBar, PresetsButtonNamesTheCurrentPreset) {
  WriteStore("barnames", "<r><preset name=\"Warm\"/><preset v=\"1\"/></r>");
  FakeBar bar;
  Knob knob;
  NPresetManager manager;
  manager.SetTarget(&knob, NString("barnames"), nullptr, NString());
  manager.CreatePresetBar(bar, 1, true, true);
  // With no current preset the first step lands on "Warm", the second on the preset that has no
  // name.
  bar.Named("Next").Click(nullptr);
  bar.Named("Next").Click(nullptr); // the unnamed preset shows the default caption
  EXPECT_EQ(bar.updates, (std::vector<std::string>{"Warm", "Presets"}));
  for (auto& b : bar.buttons)
    EXPECT_TRUE(b->enabled);

  // With 0 as the second argument the Presets button starts with an empty caption, and loading a
  // named preset does not ask the bar to update it.
  FakeBar iconOnly;
  NPresetManager quiet;
  quiet.SetTarget(&knob, NString("barnames"), nullptr, NString());
  quiet.CreatePresetBar(iconOnly, 0, true, true);
  EXPECT_EQ(Printable(iconOnly.Named("Presets").captionText), "");
  iconOnly.Named("Next").Click(nullptr);
  EXPECT_TRUE(iconOnly.updates.empty());
}

TEST(NPresetBar, ManagerWithoutStoreDisablesTheBarAndRefusesTheClipboard) {
  FakeBar bar;
  Knob knob;
  NPresetManager manager;
  // The empty store name is what makes this manager unusable; it still has a target.
  manager.SetTarget(&knob, NString(), nullptr, NString());
  manager.CreatePresetBar(bar, 1, true, true);
  manager.CreateClipboardButtons(bar);
  manager.UpdatePresetButton();
  for (auto& b : bar.buttons)
    EXPECT_FALSE(b->enabled) << Printable(b->name);
  EXPECT_FALSE(manager.ClipboardCopy(nullptr));
  EXPECT_FALSE(manager.ClipboardPaste(nullptr));
  // Click is called directly, past the disabled state, and must still open no window.
  bar.Named("Presets").Click(nullptr);
  EXPECT_EQ(bar.windowsShown, 0);
}

TEST(NPresetBar, PresetsClickShowsTheWindowOrWithCtrlLoadsARandomPreset) {
  // With a single preset the random choice can only be this one, and 0.25 is exact in binary, so
  // the level can be compared with EXPECT_EQ.
  WriteStore("barclick", "<r><preset name=\"Only\" Level=\"0.25\"/></r>");
  FakeHost host;
  FakeBar bar;
  Knob knob;
  NPresetManager manager;
  manager.SetTarget(&knob, NString("barclick"), nullptr, NString());
  manager.CreatePresetBar(bar, 1, true, true);
  manager.CreateRandomButton(bar, false, true);
  bar.Named("Presets").Click(nullptr);
  EXPECT_EQ(bar.windowsShown, 1);
  EXPECT_EQ(knob.loads, 0);
  host.keys = NPresetHostControl::kControl;
  bar.Named("Presets").Click(nullptr);
  EXPECT_EQ(knob.loads, 1);
  EXPECT_EQ(knob.level, 0.25);
  // The randomizer button makes a setting; one preset leaves nothing to cross.
  struct Counter : NEventTarget {
    int count = 0;
    void On(NEventData&) { ++count; }
  } applied;
  manager.RandomizerApplied.Connect(applied, &Counter::On);
  bar.Named("Random", 1).Click(nullptr);
  EXPECT_EQ(applied.count, 1);
  // The load count stays at 1 from the Ctrl click: applying the randomizer here does not go
  // through LoadPresetInfo.
  EXPECT_EQ(knob.loads, 1);
}

TEST(NPresetBar, DestroyedPresetsButtonDetachesTheBarEitherWay) {
  // Declared outside the inner block so that the bar outlives the manager.
  FakeBar bar;
  Knob knob;
  {
    NPresetManager manager;
    manager.SetTarget(&knob, NString("bardestroy"), nullptr, NString());
    manager.CreatePresetBar(bar, 1, true, true);
    // First order of destruction: the buttons go while the manager lives, and it must drop its
    // pointer to the Presets button.
    bar.buttons.clear();
    EXPECT_EQ(manager.GetPresetButton(), nullptr);
    manager.UpdatePresetButton(); // does nothing
    // A second set of buttons for the opposite order, in which the manager is destroyed at the end
    // of this block.
    manager.CreatePresetBar(bar, 1, false, false);
  }
  // The manager went first: clicks and destruction reach no one.
  bar.Named("Presets").Click(nullptr);
  bar.buttons.clear();
}

TEST(NClipboardCopyPaste, BothFormsRestoreTheSettings) {
  FakeHost host;
  // Without Alt the text starts with "$", with Alt it is an XML document; the paste must tell the
  // two apart by itself.
  for (const bool alt : {false, true}) {
    host.keys = alt ? NPresetHostControl::kAlt : 0;
    Knob from;
    from.level = 0.75;
    NPresetManager copier;
    copier.SetTarget(&from, NString("knob"), nullptr, NString());
    ASSERT_TRUE(copier.ClipboardCopy(nullptr));
    const std::string text = Printable(NClipboard::GetText());
    EXPECT_EQ(text.substr(0, alt ? 5 : 1), alt ? "<?xml" : "$") << text;
    EXPECT_EQ(text.find("name="), std::string::npos); // settings only

    // A fresh object at level 0, bound to a different store name, so 0.75 can only have come
    // through the clipboard.
    Knob to;
    NPresetManager paster;
    paster.SetTarget(&to, NString("another"), nullptr, NString());
    int loaded = 0;
    struct Counter : NEventTarget {
      int* count;
      void On(NEventData&) { ++*count; }
    } counter;
    counter.count = &loaded;
    paster.PresetLoaded.Connect(counter, &Counter::On);
    ASSERT_TRUE(paster.ClipboardPaste(nullptr));
    EXPECT_EQ(to.level, 0.75);
    EXPECT_EQ(loaded, 1);
  }
}

TEST(NClipboardCopyPaste, EmptyAndUnreadableClipboards) {
  Knob knob;
  knob.level = 0.5;
  NPresetManager manager;
  manager.SetTarget(&knob, NString("knob"), nullptr, NString());
  NClipboard::PutText(NString());
  EXPECT_TRUE(manager.ClipboardPaste(nullptr)); // the target takes the empty element
  EXPECT_TRUE(knob.lastWasEmpty);
  EXPECT_EQ(knob.loads, 1);
  // A clipboard without text raises "No data present in clipboard. ", which
  // the paste catches.
  NMemoryClipboard::Get().Empty();
  EXPECT_FALSE(manager.ClipboardPaste(nullptr));
  // The failed paste must also leave the clipboard closed.
  EXPECT_FALSE(NMemoryClipboard::Get().IsOpen());
  for (const char* text : {"not a document", "$!!!!", "<a><b></a>", "$eJw="}) {
    NClipboard::PutText(NString::FromAnsi(text));
    EXPECT_FALSE(manager.ClipboardPaste(nullptr)) << text;
  }
  // Still the one load from the empty text: the unreadable texts never got as far as the target.
  EXPECT_EQ(knob.loads, 1);
}

} // namespace
