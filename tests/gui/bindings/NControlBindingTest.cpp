// Binding a parameter to a control: where the "PARA" record goes and how it
// is found again, edits reaching the parameter, input events passed on,
// refreshes coalesced per drain, and the editor window's parameter finder.

#include <algorithm>
#include <memory>

#include "tests/gui/InputFixture.h"
#include "params/kinds/NParameterPlain.h"
#include "plugin/children/NPluginEditorWindow.h"

namespace {

// The tag under which a slot holds the pointer to the bound parameter. kOther stands for any other
// user of a slot and must differ from it.
constexpr uint32_t kPara = NControlBinding::kParameterTag;
constexpr uint32_t kOther = MakeSlotTag("OTHR");

// Counts the refreshes a bound parameter asks for.
class CountingControl : public NControl {
public:
  using NControl::NControl;
  // The base class is not called, so a refresh only shows in the count and marks nothing for
  // repainting.
  void Refresh() override { ++refreshes; }
  int refreshes = 0;
};

// Counts a parameter's edit events and remembers the input events it sees;
// with consume it takes them.
struct ParameterLog : NEventTarget {
  void Listen(NParameterBase& parameter) {
    parameter.EditEvent().Connect(*this, &ParameterLog::Edit);
    parameter.InputEvent().Connect(*this, &ParameterLog::Input);
  }
  void Edit(NParameterEventData& data) {
    ++edits;
    edited = data.parameter;
  }
  void Input(NParameterInputData& data) {
    inputFrom = data.parameter;
    // The type is overwritten before it is logged, so a consumed event appears in inputs as -1 and
    // not as its real type. The event is reached through a pointer, so the sender sees the change
    // as well.
    if (consume) data.input->type = -1;
    inputs.push_back(data.input->type);
  }
  int edits = 0;
  NParameterBase* edited = nullptr;
  std::vector<int32_t> inputs;
  NParameterBase* inputFrom = nullptr;
  bool consume = false;
};

// An editor window shown by a control tree.
class TreeEditorWindow : public NPluginEditorWindow {
public:
  // Stores a plain pointer and never deletes it, so the control tree has to outlive the window.
  // Null is allowed and stands for an editor without controls.
  explicit TreeEditorWindow(NControl* control) : mControl(control) {}
  NControl* GetEditorControl() const override { return mControl; }

private:
  NControl* mControl;
};

class ControlBindingTest : public InputTest {
protected:
  // What a control does once the user has changed its value.
  static void PostChange(NControl& control) {
    NControlEventData data;
    data.source = &control;
    data.control = &control;
    // The event is queued and not raised at once, so nothing bound to the control reacts before
    // the next RunPosted.
    control.OnChange.Post(NEventQueue::ProcessQueue(), data);
  }
  // Writes slots directly, past the binding, in the form the binding itself uses: the tag, the
  // plain kind and the parameter's address as the data. Without a parameter the slot is taken but
  // its data is null.
  static void Fill(NControl& control, const std::vector<int32_t>& slots, uint32_t tag,
                   NParameterBase* parameter = nullptr) {
    for (int32_t slot : slots)
      control.Slots[slot] = {tag, NDataSlot::kPlain, reinterpret_cast<NSlotData*>(parameter)};
  }
  // Slots are returned in ascending order, not in the order the binding searches them, so the
  // lists a test expects have to be ascending too.
  static std::vector<int32_t> SlotsTagged(const NControl& control, uint32_t tag) {
    std::vector<int32_t> found;
    for (int32_t slot = 0; slot < NWindowControl::kSlotCount; ++slot)
      if (control.Slots[slot].tag == tag) found.push_back(slot);
    return found;
  }
};

struct SlotCase {
  const char* name;
  std::vector<int32_t> others;  // slots holding another tag
  std::vector<int32_t> earlier; // slots already holding "PARA" of another parameter
  // Every slot tagged "PARA" afterwards, ascending. The first must be the slot newly written,
  // since its kind is checked; in {3, 9} the 9 is the earlier record, left where it was.
  std::vector<int32_t> recordedIn;
};

TEST_F(ControlBindingTest, TheRecordTakesTheFirstFreeOrParaSlotFromSlotTwoOn) {
  const SlotCase cases[] = {
      {"a fresh control", {}, {}, {2}},
      {"slot 2 taken", {2}, {}, {3}},
      {"slots 2 to 6 taken", {2, 3, 4, 5, 6}, {}, {7}},
      {"after slot 15 the search wraps to 0",
       {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
       {},
       {0}},
      {"then to 1", {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {}, {1}},
      {"slot 2 holding PARA is reused", {}, {2}, {2}},
      {"a later PARA slot is reused", {2, 3}, {4}, {4}},
      {"a free slot before the PARA slot is taken first", {2}, {9}, {3, 9}},
  };
  for (const SlotCase& test : cases) {
    SCOPED_TRACE(test.name);
    NControl& window = MakeWindow();
    NControl& control = MakeChild(window, "Knob");
    NParameterPlain old, parameter;
    Fill(control, test.others, kOther);
    for (int32_t slot : test.earlier)
      Fill(control, {slot}, kPara, &old);
    parameter.AttachControl(&control.Binding);
    EXPECT_EQ(SlotsTagged(control, kPara), test.recordedIn);
    EXPECT_EQ(control.Slots[test.recordedIn[0]].kind, NDataSlot::kPlain);
    // The lookup has to use the same order as the recording. With slot 2 taken and an old record
    // in 9, the new one goes to 3, and the lookup meets 3 before 9 and so returns the new
    // parameter.
    EXPECT_EQ(control.FindBoundParameter(), &parameter);
    EXPECT_EQ(SlotsTagged(control, kOther), test.others) << "no other tag is overwritten";
    EXPECT_EQ(parameter.GetControl(), &control.Binding);
    // Clears the windows while old and parameter are still in scope, so no control outlives the
    // parameters its slots point to.
    windows.clear();
  }
}

TEST_F(ControlBindingTest, FindingSearchesSlotsTwoToFifteenThenZeroAndOne) {
  NControl& window = MakeWindow();
  NControl& control = MakeChild(window, "Knob");
  NParameterPlain first, second, third;
  EXPECT_EQ(control.FindBoundParameter(), nullptr);
  // Each record is put in a slot that is searched before those already filled: 1, then 0, then 15.
  // The earlier records stay in place, so a new answer shows the search order and not merely that
  // a record exists.
  Fill(control, {1}, kPara, &first);
  EXPECT_EQ(control.FindBoundParameter(), &first);
  Fill(control, {0}, kPara, &second);
  EXPECT_EQ(control.FindBoundParameter(), &second) << "0 comes before 1";
  Fill(control, {15}, kPara, &third);
  EXPECT_EQ(control.FindBoundParameter(), &third) << "15 comes before 0";
  Fill(control, {2}, kOther);
  EXPECT_EQ(control.FindBoundParameter(), &third) << "other tags are passed over";
}

TEST_F(ControlBindingTest, WithEverySlotTakenTheConnectionsStillHoldAndNothingIsFound) {
  NControl& window = MakeWindow();
  CountingControl& control = *new CountingControl(&window, NString("Knob"));
  // Each slot gets a tag of its own, "TG00" plus the slot number, so a record written over any of
  // them would show in the comparison below.
  for (int32_t slot = 0; slot < NWindowControl::kSlotCount; ++slot)
    Fill(control, {slot}, MakeSlotTag("TG00") + static_cast<uint32_t>(slot));
  const auto before = std::vector<NDataSlot>(control.Slots, control.Slots + 16);
  NParameterPlain parameter;
  parameter.SetBindingFlag(NParameterBase::kTakeControlEdits, true);
  ParameterLog log;
  log.Listen(parameter);
  parameter.AttachControl(&control.Binding);
  for (int32_t slot = 0; slot < NWindowControl::kSlotCount; ++slot)
    EXPECT_EQ(control.Slots[slot].tag, before[slot].tag) << slot;
  EXPECT_EQ(control.FindBoundParameter(), nullptr);
  PostChange(control);
  RunPosted();
  EXPECT_EQ(log.edits, 1);
  // The first drain applies the edit, which posts the parameter's change; this one delivers that
  // change as a refresh. Both directions work without a record, because they run over event
  // connections and the slot only serves the lookup.
  RunPosted();
  EXPECT_EQ(control.refreshes, 1);
}

struct EditCase {
  const char* name;
  uint8_t flags;
  int edits;
};

// Runs one posted change through three flag settings. edits is the expected number of edit events
// and also of refreshes, because a refresh follows only from an edit the parameter took.
TEST_F(ControlBindingTest, EditsReachSignalChangeOnlyWhenTheParameterTakesThem) {
  const EditCase cases[] = {
      {"edits taken", NParameterBase::kTakeControlEdits, 1},
      {"input only", NParameterBase::kForwardControlInput, 0},
      {"neither", 0, 0},
  };
  for (const EditCase& test : cases) {
    SCOPED_TRACE(test.name);
    NControl& window = MakeWindow();
    CountingControl& control = *new CountingControl(&window, NString("Knob"));
    NParameterPlain parameter;
    parameter.SetBindingFlag(test.flags, true);
    ParameterLog log;
    log.Listen(parameter);
    parameter.AttachControl(&control.Binding);
    PostChange(control);
    EXPECT_EQ(log.edits, 0) << "the edit waits for the queue";
    RunPosted();
    EXPECT_EQ(log.edits, test.edits);
    if (test.edits) {
      EXPECT_EQ(log.edited, &parameter);
    }
    // A second drain is needed because the change is posted while the first one applies the edit.
    RunPosted();
    EXPECT_EQ(control.refreshes, test.edits) << "an applied edit posts the change";
    // A change made elsewhere repaints the control, whatever the flags.
    parameter.SignalChange(false, false, true);
    RunPosted();
    // The outside change adds exactly one refresh to those before it: 1 + 1 = 2 when edits are
    // taken, 0 + 1 = 1 in the other two cases.
    EXPECT_EQ(control.refreshes, test.edits + 1);
    windows.clear();
  }
}

TEST_F(ControlBindingTest, ABurstOfEditsBeforeADrainRefreshesOnce) {
  NControl& window = MakeWindow();
  CountingControl& control = *new CountingControl(&window, NString("Knob"));
  NParameterPlain parameter;
  parameter.SetBindingFlag(NParameterBase::kTakeControlEdits, true);
  ParameterLog log;
  log.Listen(parameter);
  parameter.AttachControl(&control.Binding);
  for (int i = 0; i < 5; ++i)
    PostChange(control);
  // All five edits are applied one by one in this drain. Only the refreshes they ask for are
  // merged.
  RunPosted();
  EXPECT_EQ(log.edits, 5);
  RunPosted();
  // The extra drain would run any refresh still waiting, so the count of 1 below is final and not
  // just the first of several.
  RunPosted();
  EXPECT_EQ(control.refreshes, 1);
}

TEST_F(ControlBindingTest, TheDefaultRefreshRepaintsTheControl) {
  NControl& window = MakeWindow();
  MakePainted(window);
  // A plain NControl is used here because CountingControl replaces the Refresh that this test is
  // about.
  NControl& control = MakeChild(window, "Knob", {20, 20}, {30, 30});
  NParameterPlain parameter;
  parameter.AttachControl(&control.Binding);
  EXPECT_EQ(control.PendingDirty, 0);
  parameter.SignalChange(false, false, true);
  RunPosted();
  EXPECT_EQ(control.PendingDirty, 1);
  // The dirty rectangle is in the control's own coordinates with inclusive edges: a 30 by 30
  // control at (20, 20) gives 0 to 29 and not 20 to 49.
  EXPECT_EQ(control.PendingDirtyRect, (NRect{0, 0, 29, 29}));
}

TEST_F(ControlBindingTest, ForwardedInputEventsReachTheParameterWhichMayConsumeThem) {
  Probe& window = MakeInputWindow();
  Probe& knob = MakeProbe(window, "Knob", {10, 10});
  NParameterPlain parameter;
  parameter.SetBindingFlag(NParameterBase::kForwardControlInput, true);
  ParameterLog log;
  log.Listen(parameter);
  parameter.AttachControl(&knob.Binding);
  // The knob's press and release as it and the parameter see them, beside
  // the hover and focus events routing sends on the way.
  const auto knobSaw = [&](const char* entry) {
    const std::vector<std::string> entries = Entries("Knob");
    return std::count(entries.begin(), entries.end(), entry);
  };
  const auto parameterSaw = [&](int32_t type) {
    return std::count(log.inputs.begin(), log.inputs.end(), type);
  };
  // The knob starts at (10, 10), so the point (15, 15) lies inside it and the press is routed to
  // it.
  Route(window, Event(NInputEvent::kLeftDown, 15, 15));
  EXPECT_EQ(parameterSaw(NInputEvent::kLeftDown), 1);
  EXPECT_EQ(log.inputFrom, &parameter);
  EXPECT_EQ(log.edits, 0);
  EXPECT_EQ(knobSaw("Knob 0"), 1) << "the knob still handles what is passed on";

  // From here on the parameter sets each event it sees to type -1, so consumed events are counted
  // with parameterSaw(-1).
  log.consume = true;
  EXPECT_EQ(Route(window, Event(NInputEvent::kLeftUp, 15, 15)), 1);
  EXPECT_EQ(parameterSaw(-1), 1) << "the release, consumed";
  EXPECT_EQ(knobSaw("Knob 3"), 1) << "a release is passed on after the knob had it";
  // The count of "Knob 0" stays at the 1 left by the first press, because a press is offered to
  // the parameter before the knob. Route still returns 1, so a consumed event counts as handled.
  EXPECT_EQ(Route(window, Event(NInputEvent::kLeftDown, 15, 15)), 1);
  EXPECT_EQ(knobSaw("Knob 0"), 1) << "a consumed press never reaches the knob";
}

TEST_F(ControlBindingTest, InputStaysWithTheControlWithoutTheForwardFlag) {
  Probe& window = MakeInputWindow();
  Probe& knob = MakeProbe(window, "Knob", {10, 10});
  NParameterPlain parameter;
  parameter.SetBindingFlag(NParameterBase::kTakeControlEdits, true);
  ParameterLog log;
  log.Listen(parameter);
  parameter.AttachControl(&knob.Binding);
  Route(window, Event(NInputEvent::kLeftDown, 15, 15));
  // Checks for an empty log and not just a missing press, so the hover and focus events that
  // routing sends are covered too.
  EXPECT_TRUE(log.inputs.empty());
}

TEST_F(ControlBindingTest, AttachingTwiceConnectsTwiceAndKeepsOneRecord) {
  NControl& window = MakeWindow();
  CountingControl& control = *new CountingControl(&window, NString("Knob"));
  NParameterPlain parameter;
  parameter.SetBindingFlag(NParameterBase::kTakeControlEdits, true);
  ParameterLog log;
  log.Listen(parameter);
  parameter.AttachControl(&control.Binding);
  parameter.AttachControl(&control.Binding);
  // The second attach finds "PARA" already in slot 2 and writes there again, so the number of
  // records does not reveal the number of connections.
  EXPECT_EQ(SlotsTagged(control, kPara), (std::vector<int32_t>{2}));
  PostChange(control);
  RunPosted();
  // One posted change arrives over both connections and is applied twice, so a caller that
  // attaches again without need doubles each edit.
  EXPECT_EQ(log.edits, 2);
}

TEST_F(ControlBindingTest, AnotherParameterReplacesTheRecordAndTheOldConnectionsStay) {
  NControl& window = MakeWindow();
  CountingControl& control = *new CountingControl(&window, NString("Knob"));
  NParameterPlain first, second;
  first.AttachControl(&control.Binding);
  second.AttachControl(&control.Binding);
  EXPECT_EQ(control.FindBoundParameter(), &second);
  EXPECT_EQ(SlotsTagged(control, kPara), (std::vector<int32_t>{2}));
  first.SignalChange(false, false, true);
  second.SignalChange(false, false, true);
  RunPosted();
  // The first parameter still refreshes the control although the slot now names the second. Two
  // refreshes in one drain also show that merging works per parameter and not per control.
  EXPECT_EQ(control.refreshes, 2);
}

TEST_F(ControlBindingTest, DestroyingEitherSideEndsTheConnections) {
  NControl& window = MakeWindow();
  {
    CountingControl& control = *new CountingControl(&window, NString("Knob"));
    {
      // The parameter is destroyed at the end of this block while the control lives on, so the
      // change posted afterwards must not reach through a stale pointer.
      NParameterPlain parameter;
      parameter.SetBindingFlag(
          NParameterBase::kTakeControlEdits | NParameterBase::kForwardControlInput, true);
      parameter.AttachControl(&control.Binding);
    }
    PostChange(control);
    RunPosted(); // the edit has no parameter left to reach
    EXPECT_EQ(control.refreshes, 0);
  }
  auto parameter = std::make_unique<NParameterPlain>();
  auto* control = new CountingControl(&window, NString("Gone"));
  parameter->AttachControl(&control->Binding);
  // Now the other order: the control goes first and the parameter signals afterwards. Destroying
  // the control has to remove its connection, which the last check confirms on the parameter's
  // event.
  delete control;
  parameter->SignalChange(false, false, true);
  RunPosted(); // no control left to refresh
  EXPECT_FALSE(parameter->ValueChangedEvent().IsConnected());
}

TEST_F(ControlBindingTest, TheEditorWindowAnswersWithTheDeepestControlsParameter) {
  Probe& window = MakeInputWindow();
  Probe& panel = MakeProbe(window, "Panel", {100, 100}, {100, 100});
  // Positions are relative to the parent: the knob covers 110 to 129 in the window and the label
  // 150 to 169. So (115, 115) hits the knob, (105, 105) only the panel and (155, 155) the label.
  Probe& knob = MakeProbe(panel, "Knob", {10, 10}, {20, 20});
  MakeProbe(panel, "Label", {50, 50}, {20, 20});
  Probe& slider = MakeProbe(window, "Slider", {10, 10}, {30, 30});
  NParameterPlain panelParameter, knobParameter, sliderParameter;
  panelParameter.AttachControl(&panel.Binding);
  knobParameter.AttachControl(&knob.Binding);
  sliderParameter.AttachControl(&slider.Binding);
  slider.Enable(false);

  const TreeEditorWindow editor(&window);
  const struct {
    NPluginPoint point;
    NParameterBase* expected;
  } cases[] = {
      {{115, 115}, &knobParameter}, {{105, 105}, &panelParameter},
      {{155, 155}, nullptr},        // the label under the pointer shows none
      {{20, 20}, &sliderParameter}, // disabled, it still shows its parameter
      {{300, 250}, nullptr},
  };
  // Only the deepest control under the point is asked. Over the label the answer is null although
  // the panel behind it has a parameter, and (300, 250) hits nothing but the window, which has
  // none.
  for (const auto& test : cases)
    EXPECT_EQ(editor.GetBoundParameterAt(test.point), test.expected)
        << test.point.x << "," << test.point.y;
  EXPECT_EQ(TreeEditorWindow(nullptr).GetBoundParameterAt({115, 115}), nullptr);
}

} // namespace
