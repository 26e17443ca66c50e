/*
 * Exercises the editor side of NMultiParameter with fakes standing in for the controls, panel and
 * order list. The fakes record what they are told, and the tests compare those records with the
 * multiparameter's value and with the targets its links drive. Tests set the mode and fields first
 * and then call UpdateControls, OnButtonClick or one of the caption and menu builders, because the
 * results are read from the state at that moment. The fixture's tests share a plug-in layout of
 * three multiparameters, and the tool test builds a plug-in with one.
 */
#include <memory>
#include <string>
#include <vector>

#include "MultiParameterTestSupport.h"
#include "TestText.h"
#include "params/ToolWindowRecorder.h"
#include "plugin/state/NUndoHistory.h"
#include "text/format/NColour.h"

using namespace multitest;

namespace {

struct FakeBound : NBoundControl {
  void Enable(bool on) override { enabled = on; }
  // The result counts real changes: visible starts true, so a first SetVisible(true) returns 0,
  // which lets the panel test expect no fit.
  int SetVisible(bool on) override {
    const int changed = on != visible ? 1 : 0;
    visible = on;
    return changed;
  }
  bool enabled = false;
  bool visible = true;
};

struct FakeItemControl : NMultiParameterItemControl {
  int32_t GetItem() const override { return item; }
  // Counts a call even when the item stays the same, so a test can tell a skipped write from a
  // repeated one.
  void SetItem(int32_t value) override {
    item = value;
    ++sets;
  }
  void Invalidate() override { ++repaints; }
  int32_t item = 0;
  int sets = 0;
  int repaints = 0;
};

struct FakePanel : NMultiParameterPanel {
  void FitToContent(bool) override { ++fits; }
  int fits = 0;
};

struct FakeOrder : NItemOrderControl {
  void SetItemCount(int32_t n) override { count = n; }
  void AddItem(const NString& caption, uint32_t colour) override {
    captions.push_back(Printable(caption));
    colours.push_back(colour);
  }
  void AddBoundParameter(NParameterBase* p) override { bound.push_back(p); }
  void SetHelp(const NString& text) override { help = Printable(text); }
  void ReadValue() override { ++reads; }
  // Counts notifications from bound parameters; nothing is drawn here.
  void OnBoundValueChanged(NParameterEventData&) override { ++repaints; }
  // -1 is no possible item count, so a control that was never filled differs from one filled with
  // 0 items.
  int32_t count = -1;
  std::vector<std::string> captions;
  std::vector<uint32_t> colours;
  std::vector<NParameterBase*> bound;
  std::string help;
  int reads = 0;
  int repaints = 0;
};

// The positions a target is notified with, in order.
struct PositionRecorder : NEventTarget {
  // Reads the position while the notification runs, so two changes in a row leave two entries
  // although the parameter ends at the second.
  void OnNotify(NParameterEventData& data) { positions.push_back(data.parameter->GetNormalized()); }
  std::vector<double> positions;
};

struct MultiParameterControlsTest : parametertest::SignalTest {
  MultiPlugin plugin{3};
  // Must stay declared after plugin: members are initialised in order, and this reference is taken
  // from the finished plug-in.
  NMultiParameter& multi = plugin.Multi(0);
  double T(int i) { return plugin.Target(i).GetNormalized(); }
};

TEST_F(MultiParameterControlsTest, BoundControlsFollowEnabledVisibleAdvancedAndBypass) {
  FakeBound a, b;
  FakePanel panel;
  multi.BoundControls() = {&a, &b};
  multi.ControlPanel() = &panel;
  multi.UpdateControls();
  EXPECT_TRUE(a.enabled && b.enabled && a.visible && b.visible);
  EXPECT_EQ(panel.fits, 0); // nothing changed its visibility

  multi.Visible().SetNormalized(0);
  multi.UpdateControls();
  EXPECT_FALSE(a.visible || b.visible);
  EXPECT_EQ(panel.fits, 1); // once for the whole panel

  multi.Visible().SetNormalized(1);
  multi.GUIAdvanced() = true; // hidden and disabled until advanced controls show
  multi.UpdateControls();
  EXPECT_FALSE(a.visible || a.enabled);
  plugin.SetAdvancedControlsShown(true);
  multi.UpdateControls();
  EXPECT_TRUE(a.visible && a.enabled);

  // Bypass takes away only the visibility; the controls stay enabled, unlike the advanced case
  // above, which takes away both.
  multi.HideOnBypass() = true;
  plugin.SetBypass(true);
  multi.UpdateControls();
  EXPECT_FALSE(a.visible);
  EXPECT_TRUE(a.enabled);

  // Another multiparameter's value enables these controls.
  plugin.SetBypass(false);
  NMultiParameter& enabling = plugin.Multi(1);
  multi.EnablingMultiParameter() = &enabling;
  // 0.2 disables and 0.7 enables, so the threshold is only known to lie between them.
  enabling.Value().SetNormalized(0.2);
  multi.UpdateControls();
  EXPECT_FALSE(a.enabled);
  enabling.Value().SetNormalized(0.7);
  multi.UpdateControls();
  EXPECT_TRUE(a.enabled);
}

TEST_F(MultiParameterControlsTest, TheItemControlSelectsBanksAndSteps) {
  FakeBound control;
  FakeItemControl items;
  multi.BoundControls() = {&control};
  multi.ItemControl() = &items;
  struct Case {
    bool cyclic;
    double value;
    int32_t item;
  };
  multi.ModeField() = NMultiParameter::kBanks;
  // The expected items fit four banks. Plain, the value spans 3 steps: 1 gives item 3, and 0.5
  // gives 1.5, taken as 2. Cyclic, it spans 4 steps: 0.5 gives 2, and 1 gives 4, which wraps round
  // to 0.
  const Case cases[] = {{false, 1, 3}, {true, 1, 0}, {false, 0.5, 2}, {true, 0.5, 2}};
  for (const Case& c : cases) {
    multi.CyclicMode() = c.cyclic;
    multi.Value().GetValue().SetValue(c.value);
    multi.UpdateControls();
    EXPECT_EQ(items.item, c.item) << c.cyclic << " " << c.value;
  }
  // Without banks: the item objects' count, and a choice writes the value.
  multi.ModeField() = NMultiParameter::kNormal;
  for (int i = 0; i < 5; ++i)
    multi.ItemObjects().push_back(std::make_unique<NMultiParameterItem>());
  LoadLinks(multi, {"T1"});
  // Item 1 of the five objects stands at 1 / (5 - 1) = 0.25, and the link carries that to T1
  // within the call.
  items.item = 1;
  multi.OnItemSelected();
  EXPECT_DOUBLE_EQ(multi.GetValue(), 0.25);
  EXPECT_DOUBLE_EQ(T(0), 0.25);
  const int sets = items.sets;
  multi.UpdateControls();
  EXPECT_EQ(items.sets, sets); // written only when it differs
  EXPECT_EQ(items.item, 1);

  multi.DetachControls();
  EXPECT_TRUE(multi.BoundControls().empty());
  EXPECT_TRUE(multi.ItemObjects().empty());
  EXPECT_EQ(multi.ItemControl(), nullptr);
  multi.OnItemSelected(); // no item control: the value stays
  EXPECT_DOUBLE_EQ(multi.GetValue(), 0.25);
}

TEST_F(MultiParameterControlsTest, AButtonTogglesASwitchAtOnceOrOverItsTime) {
  LoadLinks(multi, {"T1"});
  multi.ModeField() = NMultiParameter::kSwitch;
  multi.Value().SetNormalized(0);
  // Starts from 0 by both routes, the plain set and the host's, so the first click has to go up to
  // 1.
  HostSets(multi, 0);
  multi.RefreshStepCount();
  multi.OnButtonClick();
  EXPECT_DOUBLE_EQ(multi.GetValue(), 1);
  EXPECT_DOUBLE_EQ(T(0), 1);
  multi.OnButtonClick();
  EXPECT_DOUBLE_EQ(T(0), 0);

  multi.SwitchTime().GetValue().SetValue(2);
  // RunBlock advances a movement only while IsMultiParameterLinkActive holds, so the activity is
  // worked out again after the switch time has changed.
  plugin.UpdateMultiParameterActivity();
  multi.OnButtonClick();
  EXPECT_TRUE(multi.IsSwitchMoving());
  // 750 * 64 = 48000 samples are half of the 96000 that 2 seconds take at 48000 Hz, so an even
  // movement from 0 to 1 stands at 0.5.
  for (int block = 0; block < 750; ++block) // one second of 64-sample blocks
    RunBlock(plugin, 64);
  EXPECT_NEAR(T(0), 0.5, 1e-9);
  // One block more than the remaining 48000 samples need, so the movement has surely ended and the
  // target can be compared with 1 exactly.
  for (int block = 0; block < 751; ++block)
    RunBlock(plugin, 64);
  EXPECT_DOUBLE_EQ(T(0), 1);
}

TEST_F(MultiParameterControlsTest, ARandomizerClickDrivesOneAndZeroAsOneUndoStep) {
  LoadLinks(multi, {"T1"});
  multi.ActLikeRandomizer() = true;
  // 0.3 is neither of the two driven positions, so both of them show up as changes in the
  // recorder.
  plugin.Target(0).SetNormalized(0.3);
  PositionRecorder recorder;
  plugin.Target(0).NotifyEvent().Connect(recorder, &PositionRecorder::OnNotify);
  const int32_t steps = plugin.GetUndoHistory().Count();
  multi.OnButtonClick();
  EXPECT_EQ(recorder.positions, (std::vector<double>{1, 0})); // driven with 1, then with 0
  EXPECT_DOUBLE_EQ(multi.GetValue(), 0);
  EXPECT_EQ(plugin.GetUndoHistory().Count(), steps + 1);
  // A bulk change opened by the click has to be closed again by its end; a count left above 0
  // would show here.
  EXPECT_EQ(plugin.GetBulkChangeCount(), 0);

  // A Trigger randomizer draws new link values.
  NMultiParameter& trigger = plugin.Multi(1);
  LoadLinks(trigger, {"T2"});
  trigger.ModeField() = NMultiParameter::kTrigger;
  trigger.RandomizerField() = true;
  plugin.Target(1).SetNormalized(0.123);
  trigger.OnButtonClick();
  // The drawn value is not known in advance, so the test can only ask that the target has left
  // 0.123.
  EXPECT_NE(T(1), 0.123);
  EXPECT_DOUBLE_EQ(trigger.GetValue(), 0);
}

TEST_F(MultiParameterControlsTest, AnOrderControlIsFilledFromInfo) {
  FakeOrder order;
  // Items are split at ';'. '*2' binds the second multiparameter, counted from 1, '#' gives a
  // colour as a hex number or a category name, and the text from the first tag on becomes the
  // help. The space before the first caption goes, the one before '*' stays.
  multi.Info() = NString(" Low *2 ;Mid#Dynamics;High#FF0000<b>Bands</b>");
  EXPECT_TRUE(multi.BuildOrderControl(order));
  EXPECT_EQ(order.count, 3);
  EXPECT_EQ(order.captions, (std::vector<std::string>{"Low ", "Mid", "High"}));
  // The first item has no '#', so its colour comes from its index, 0.
  EXPECT_EQ(order.colours[0], PositionColor(0, 128, 128));
  EXPECT_EQ(order.colours[1], CategoryColor(NString("Dynamics")));
  EXPECT_EQ(order.colours[2], ParseHexColor(NString("FF0000")));
  // Once the first item has a '*', an entry is added per item, null for those without a number, so
  // entries and items keep the same index.
  ASSERT_EQ(order.bound.size(), 3u);
  EXPECT_EQ(order.bound[0], &plugin.Multi(1).Value());
  EXPECT_EQ(order.bound[1], nullptr);
  EXPECT_EQ(order.bound[2], nullptr);
  EXPECT_EQ(order.help, "<b>Bands</b>");
  EXPECT_EQ(order.reads, 1);
  plugin.Multi(1).Value().SignalChange(false, false, true);
  // Runs what waits in the process queue before the count is read, so that a notification
  // delivered through it is included.
  NEventQueue::ProcessQueue().ExecutePending();
  EXPECT_EQ(order.repaints, 1);

  // Without '*' on the first item nothing is bound, and a number outside the
  // multiparameters binds nothing.
  FakeOrder unbound;
  multi.Info() = NString("A;B*1;C");
  multi.BuildOrderControl(unbound);
  EXPECT_TRUE(unbound.bound.empty());
  FakeOrder outside;
  // With three multiparameters neither 9 nor -1 names one, yet the '*' on the first item still
  // gives each item its null entry.
  multi.Info() = NString("A*9;B*-1");
  multi.BuildOrderControl(outside);
  EXPECT_EQ(outside.bound, (std::vector<NParameterBase*>{nullptr, nullptr}));
  FakeOrder empty;
  multi.Info() = NString();
  EXPECT_FALSE(multi.BuildOrderControl(empty));
  EXPECT_NE(PositionColor(1, 128, 128), PositionColor(2, 128, 128));
}

TEST_F(MultiParameterControlsTest, ItemCaptionsForStepsAndBanks) {
  std::vector<NCaptionHandle> captions;
  // slot owns the binding while BuildItemCaptions returns a plain pointer to it, so binding is
  // valid only as long as slot keeps that object.
  std::unique_ptr<NCaptionListValue> slot;
  // Steps: a count below 3 gives two captions; the index follows the value.
  multi.Value().SetNormalized(1);
  NCaptionListValue* binding = multi.BuildItemCaptions(captions, slot);
  ASSERT_NE(binding, nullptr);
  EXPECT_EQ(captions.size(), 2u);
  EXPECT_EQ(Printable(captions[1].GetText()), Printable(multi.GetValueText(1)));
  EXPECT_EQ(binding->GetIndex(), 1);
  EXPECT_EQ(binding->GetDefaultIndex(), 0);                    // the default 0.5 rounds to even
  EXPECT_EQ(multi.BuildItemCaptions(captions, slot), binding); // made once

  // The list is emptied before each build whose captions are checked, so that none from an earlier
  // call can count.
  captions.clear();
  multi.StepCount().GetValue().SetValue(5);
  multi.Value().SetNormalized(0.6); // quantised to 0.5 by the five steps
  binding = multi.BuildItemCaptions(captions, slot);
  EXPECT_EQ(captions.size(), 5u);
  // 0.6 * 4 = 2.4 rounds to step 2, and the default gives 0.5 * 4 = 2 as well.
  EXPECT_EQ(binding->GetIndex(), 2);
  EXPECT_EQ(binding->GetDefaultIndex(), 2);

  // Banks: names, check names first, "~" markup, empty; numbers in mode 7.
  captions.clear();
  multi.ModeField() = NMultiParameter::kBanks;
  multi.BankCount() = 4;
  // The name lists have to fit the four banks before BankCheckNames is indexed below.
  multi.ResizeBankNames();
  multi.BankNames() = {NString("Soft"), NString("Mid"), NString("~<b>Hard</b>"), NString()};
  multi.BankCheckNames()[1] = NString("Medium");
  multi.Value().GetValue().SetValue(1);
  binding = multi.BuildItemCaptions(captions, slot);
  ASSERT_EQ(captions.size(), 4u);
  EXPECT_EQ(Printable(captions[0].GetText()), "Soft");
  EXPECT_EQ(Printable(captions[1].GetText()), "Medium");
  // The leading '~' is dropped from the text and lives on only as the markup flag.
  EXPECT_TRUE(captions[2].IsMarkup());
  EXPECT_EQ(Printable(captions[2].GetText()), "<b>Hard</b>");
  EXPECT_EQ(Printable(captions[3].GetText()), "");
  EXPECT_EQ(binding->GetIndex(), 3);
  captions.clear();
  multi.ValueModeField() = 7;
  multi.CyclicMode() = true;
  binding = multi.BuildItemCaptions(captions, slot);
  // Captions made of numbers count from 1, so index 3 reads 4.
  EXPECT_EQ(Printable(captions[3].GetText()), "4");
  EXPECT_EQ(binding->GetIndex(), 0); // cyclic: 1 is the first bank again
}

// The menu value is made once, with an item object per entry, and shared
// until the controls are detached.
TEST_F(MultiParameterControlsTest, TheMenuValueIsMadeOnceUntilTheControlsGo) {
  multi.StepCount().GetValue().SetValue(5);
  bool made = false;
  // A value reported as made belongs to the caller. The second call returns the same pointer with
  // made false, and taking ownership of that one too would delete it twice.
  std::unique_ptr<NCaptionListValue> owned(multi.GetMenuValue(made));
  ASSERT_NE(owned, nullptr);
  EXPECT_TRUE(made);
  EXPECT_EQ(owned->GetItemCount(), 5);
  EXPECT_EQ(multi.ItemObjects().size(), 5u);
  EXPECT_EQ(multi.GetMenuValue(made), owned.get());
  EXPECT_FALSE(made);
  multi.DetachControls();
  // owned is still alive here, so a new value cannot get its address and the comparison of the
  // pointers is meaningful.
  std::unique_ptr<NCaptionListValue> again(multi.GetMenuValue(made));
  EXPECT_TRUE(made);
  EXPECT_NE(again.get(), owned.get());
  multi.DetachControls();
}

// The tools follow the unit at the end of the value's text (the value sits
// at 0.5): times get the note-length tool, frequencies from 20 Hz the piano.
TEST(MultiParameterValueToolsTest, TheUnitOfTheValueTextPicksTheTool) {
  MultiPlugin plugin{1};
  NMultiParameter& multi = plugin.Multi(0);
  multi.ValueModeField() = 9;
  // At x = 0.5 the frequency texts read 20 Hz, 19 Hz and 2.0 kHz, so the second falls just below
  // the limit and the third counts as 2000 Hz. A unit needs a number before it, and a space
  // between them: 50Hz gets no tool.
  const std::pair<const char*, const char*> cases[] = {
      {"{x*40;1} ms", "NoteToFrequency"},
      {"{x*40;0} MS", "NoteToFrequency"},
      {" ms", nullptr},
      {"{x*40;0} Hz", "Piano"},
      {"{x*38;0} Hz", nullptr},
      {"{x*4;1} kHz", "Piano"},
      {"{x*100;0} %", nullptr},
      {"{x*100;0}Hz", nullptr},
  };
  for (const auto& [expression, window] : cases) {
    SCOPED_TRACE(expression);
    multi.Expression() = NString::FromAnsi(expression);
    ToolWindowRecorder recorder;
    multi.Value().GetValue().OpenTool(StandInControl());
    const std::vector<ToolWindowCall>& calls = ToolWindowRecorder::Calls();
    if (!window) {
      EXPECT_TRUE(calls.empty());
      continue;
    }
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_STREQ(calls[0].window, window);
    EXPECT_EQ(calls[0].control, StandInControl());
    // The piano's range is the same for 20 Hz and for 2 kHz; it does not depend on the value or on
    // its unit.
    if (std::string(window) == "Piano") {
      EXPECT_EQ(calls[0].min, 20);
      EXPECT_EQ(calls[0].max, 20000);
    }
  }
}

} // namespace
