/*
 * Checks a panel's switch parameter together with its collapse state, its presets and its control.
 * The on/off state, the collapse state and the preset information all pass through one Store call,
 * each with its own rule for when it is written and what an absent entry means. Tests call Declare
 * first to register the fixture's panel and set its flags. State changes reach the control only
 * through the update calls, and only while a control is attached.
 */
#include "params/kinds/NPanelParameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AllocationCounter.h"
#include "tests/params/ParameterTestSupport.h"

using namespace parametertest;

namespace {

// Counts the calls made by the panel and holds one preset ID as its whole state.
class FakePresets : public NPanelPresets {
public:
  void Reload() override { ++reloads; }
  void UpdatePresetButton() override { ++buttonUpdates; }
  void StoreCurrentPresetInfo(const NStoreContext& context) override {
    // StoreText works on a copy, and only reading takes the copy back, so writing leaves the
    // current ID alone.
    NString id = current;
    context.StoreText(NXmlKey(NString("CurrentPresetID")), id, NString());
    if (!context.IsWriting()) current = id;
  }
  NString current;
  int reloads = 0;
  int buttonUpdates = 0;
};

// Enable and SetVisible go on to FakeControl, where the tests read the outcome; the switch state
// is kept here.
class FakePanelControl : public FakeControl, public NPanelControl {
public:
  void Enable(bool on) override { FakeControl::Enable(on); }
  int SetVisible(bool on) override { return FakeControl::SetVisible(on); }
  void SetOn(bool state) override { on = state; }
  bool on = false;
};

class NPanelParameterTest : public SignalTest {
protected:
  void Declare(bool state, uint8_t panelFlags = 0) {
    RegisterPanelParameter(panel, nullptr, "Panel", "panel", "", false, state);
    panel.SetPanelFlags(panelFlags);
  }
  NPanelParameter panel;
};

// The cases build on each other, as each starts from the state the one before left. NaN counts as
// off, and the infinities fall on their own side of 0.5. Four of the six cases change the state,
// which gives the four posted events.
TEST_F(NPanelParameterTest, SwitchesAtOneHalfAndReportsOnlyChanges) {
  Declare(false);
  ParameterListener posted;
  panel.ValueChangedEvent().Connect(posted, &ParameterListener::OnEvent);
  EXPECT_EQ(panel.GetKind(), 7);
  struct Case {
    double position;
    bool state;
    bool changed;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {{0.49, false, false}, {0.5, true, true},      {1.0, true, false},
                        {nan, false, true},   {INFINITY, true, true}, {-INFINITY, false, true}};
  for (const Case& c : cases) {
    // Clears the changed mark, so the check below sees only what this position did.
    panel.TakeChanged();
    EXPECT_EQ(panel.SetNormalized(c.position), c.changed) << c.position;
    EXPECT_EQ(panel.GetState(), c.state) << c.position;
    EXPECT_EQ(panel.TakeChanged(), c.changed) << c.position;
    EXPECT_EQ(panel.GetNormalized(), c.state ? 1.0 : 0.0);
    Drain();
  }
  EXPECT_EQ(posted.calls, 4);
  EXPECT_EQ(panel.GetDisplayText(0.5), NString("On"));
  EXPECT_EQ(panel.GetDisplayText(0.49), NString("Off"));
}

// An unforced store leaves out a state equal to the default, so a reader takes an absent attribute
// as the default. The state that is written has to survive both document forms.
TEST_F(NPanelParameterTest, StoresTheStateOnlyAwayFromTheDefaultOrForced) {
  Declare(false);
  NXmlElement document("settings");
  panel.Store(Writing(document), false);
  EXPECT_TRUE(document.GetAttributes().IsEmpty());
  panel.Store(Writing(document), true);
  EXPECT_TRUE(document.HasAttribute(NXmlKey(NString("#panel"))));

  NXmlElement onDocument("settings");
  panel.SetState(true);
  panel.Store(Writing(onDocument), false);
  for (Form form : {Form::kNBX, Form::kText}) {
    NXmlElement loaded;
    RoundTrip(onDocument, loaded, form);
    NPanelParameter other;
    RegisterPanelParameter(other, nullptr, "Panel", "panel", "", false, false);
    other.Store(Reading(loaded), false);
    EXPECT_TRUE(other.GetState());
    // Loading turned the state from off to on, and that counts as a change just as a set does.
    EXPECT_TRUE(other.TakeChanged());
    NXmlElement empty("settings");
    other.Store(Reading(empty), false);
    EXPECT_FALSE(other.GetState()); // absent: the default
  }
}

TEST_F(NPanelParameterTest, ReadsTheKeyFormTheDocumentUses) {
  Declare(false);
  NXmlElement older("settings");
  older.SetAttribute(NXmlKey(NString("parameterpanel")), NVariant(int8_t{1}));
  older.SetAttribute(NXmlKey(NString("parameterpanelCollapsed")), NVariant(int8_t{1}));
  panel.SetPanelFlags(NPanelParameter::kCollapsible);
  panel.Store(Reading(older), false);
  EXPECT_FALSE(panel.GetState()); // the "#" form finds nothing
  panel.Store(ReadingOld(older), false);
  EXPECT_TRUE(panel.GetState());
  EXPECT_TRUE(panel.IsCollapsed());
}

// A collapsible panel's state is left out only when it is expanded and expanded is the default.
// With kCollapsedByDefault it is written either way, even when collapsed equals the default.
TEST_F(NPanelParameterTest, CollapseState) {
  struct Case {
    uint8_t flags;
    bool collapsed;
    bool written;
  };
  const Case cases[] = {
      {NPanelParameter::kCollapsible, false, false},
      {NPanelParameter::kCollapsible, true, true},
      {NPanelParameter::kCollapsible | NPanelParameter::kCollapsedByDefault, false, true},
      {NPanelParameter::kCollapsible | NPanelParameter::kCollapsedByDefault, true, true},
      {NPanelParameter::kCollapsedByDefault, true, false}, // not collapsible: not stored
  };
  for (const Case& c : cases) {
    NPanelParameter p;
    RegisterPanelParameter(p, nullptr, "Panel", "panel", "", false, false);
    p.SetPanelFlags(c.flags);
    p.SetCollapsed(c.collapsed);
    NXmlElement document("settings");
    p.Store(Writing(document), false);
    const NXmlKey key(NString("#panelCollapsed"));
    ASSERT_EQ(document.HasAttribute(key), c.written) << int(c.flags) << c.collapsed;
    NPanelParameter loaded;
    RegisterPanelParameter(loaded, nullptr, "Panel", "panel", "", false, false);
    loaded.SetPanelFlags(c.flags);
    // Starts from the opposite state, so a match after loading comes from Store. In the first case
    // nothing was written, and the default has to replace the collapsed state.
    loaded.SetCollapsed(!c.collapsed);
    loaded.Store(Reading(document), false);
    if (c.flags & NPanelParameter::kCollapsible) {
      EXPECT_EQ(loaded.IsCollapsed(), c.collapsed);
    }
  }
  // Absent: the default collapse state.
  NPanelParameter p;
  RegisterPanelParameter(p, nullptr, "Panel", "panel", "", false, false);
  p.SetPanelFlags(NPanelParameter::kCollapsible | NPanelParameter::kCollapsedByDefault);
  NXmlElement empty("settings");
  p.Store(Reading(empty), false);
  EXPECT_TRUE(p.IsCollapsed());
}

// The preset has no collapse attribute. In an ordinary document that would restore the default,
// expanded; the mark on the preset keeps the panel as the user left it.
TEST_F(NPanelParameterTest, APresetLeavesTheCollapseState) {
  Declare(false, NPanelParameter::kCollapsible);
  panel.SetCollapsed(true);
  NXmlElement preset("preset");
  preset.SetFlags(1);
  preset.SetAttribute(NXmlKey(NString("#panel")), NVariant(int8_t{1}));
  panel.Store(Reading(preset), false);
  EXPECT_TRUE(panel.IsCollapsed());
}

TEST_F(NPanelParameterTest, PresetInfoInItsOwnSubElementRemovedWhenEmpty) {
  Declare(false);
  auto owned = std::make_unique<FakePresets>();
  // Taken before the move: the panel then owns the object, which stays at its address, so the
  // reference holds while the panel keeps its presets.
  FakePresets& presets = *owned;
  panel.SetPresets(std::move(owned));
  NXmlElement document("settings");
  panel.Store(Writing(document), false);
  EXPECT_EQ(document.FindSubItem(NString("#panelPresetManager")), nullptr);

  presets.current = NString("42");
  panel.Store(Writing(document), false);
  ASSERT_NE(document.FindSubItem(NString("#panelPresetManager")), nullptr);
  // Empties the ID so that "42" below can only come from the document.
  presets.current = NString();
  panel.Store(Reading(document), false);
  EXPECT_EQ(presets.current, NString("42"));

  panel.ReloadPresets();
  panel.UpdateControlAndPresetButton();
  EXPECT_EQ(presets.reloads, 1);
  EXPECT_EQ(presets.buttonUpdates, 1);
}

TEST_F(NPanelParameterTest, UpdatesAndForgetsItsPanelControl) {
  Declare(true);
  EXPECT_EQ(panel.UpdateControl(), 0);
  // The control is a local and the panel a fixture member that outlives it. Detach drops the
  // pointer before the control goes.
  FakePanelControl control;
  panel.AttachPanelControl(&control);
  // With a control attached, the update returns the control's own answer; without one it returns
  // 0.
  EXPECT_EQ(panel.UpdateControl(), control.answer);
  EXPECT_TRUE(control.on);
  panel.SetState(false);
  panel.SetParameterFlag(NParameter::kVisible, false);
  panel.UpdateControlAndPresetButton();
  EXPECT_FALSE(control.on);
  EXPECT_FALSE(control.visible);
  panel.Detach();
  EXPECT_EQ(panel.GetControl(), nullptr);
  // The panel is off, so an update still reaching the old control would turn this back to false.
  control.on = true;
  EXPECT_EQ(panel.UpdateControl(), 0);
  EXPECT_TRUE(control.on);
}

TEST_F(NPanelParameterTest, HostSetsAllocateNothing) {
  Declare(false);
  ParameterListener posted;
  panel.ValueChangedEvent().Connect(posted, &ParameterListener::OnEvent);
  panel.SetNormalized(1.0); // the first post may size the queue
  const int64_t blocks = allocationtest::AllocationsDuring([&] {
    // Positions run through 0, 1/6 and so on up to 1, crossing 0.5 at i % 7 == 3 and falling back
    // at the next 0. The loop therefore covers sets that change the state as well as sets that
    // don't.
    for (int i = 0; i < 1000; ++i)
      panel.SetNormalized((i % 7) / 6.0);
  });
  // Where the counter cannot see every block, a zero would prove nothing, so the check is left
  // out.
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(blocks, 0);
  }
}

} // namespace
