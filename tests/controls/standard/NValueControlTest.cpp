/*
 * Checks the value control without real menus or dialogs: operations change a bound value, and the
 * tests read back the value, the shown text and the number of change events. Fakes record the
 * menus, windows and text requests that the control opens, and the test plays the user by setting
 * a result beforehand or by calling the stored callback afterwards. Further tests cover the value
 * bar, the saved window state and reading from a description. Values are often locals that the
 * control only points to, so several tests clear the windows before such a value goes.
 */
#include "controls/standard/NValueControl.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "tests/controls/ValueControlFixture.h"
#include "controls/menus/NItemMenu.h"
#include "core/containers/NException.h"
#include "drawer/RecordingDrawer.h"
#include "gui/descriptions/NGuiDescriptionType.h"
#include "io/xml/NXmlElement.h"
#include "params/values/NValueDouble.h"
#include "params/values/NValueInt.h"

namespace {

// The prefix decides the grouping. "Filter " with its space makes entries that share the first
// word, while "Filter" makes "Filter1", "Filter2" and so on, each a word of its own.
std::vector<std::string> Numbered(const char* prefix, int32_t count) {
  std::vector<std::string> texts;
  for (int32_t i = 1; i <= count; ++i)
    texts.push_back(prefix + std::to_string(i));
  return texts;
}

// Reads a caption's text as a standard string, so that a failed comparison prints it.
std::string TextOf(const NCaptionHandle& caption) {
  NString text;
  caption.GetText(text);
  return Text(text);
}

// The two fakes answer in place of a user. Unless a test sets a command or a result, a menu closes
// without a choice.
class ValueControlOperationsTest : public ValueControlTest {
protected:
  NValueDouble gain{NValueRef<double>(0.5), 0.0, 1.0};
  FakeMenuHost menus;
  FakeValueDialogs dialogs;
};

// -- Without a value ---------------------------------------------------------------

TEST_F(ValueControlOperationsTest, WithoutAValueTheControlShowsNothingAndOnlyResetsRunTheEvent) {
  // Without a value these operations return quietly: no event, no dialog, no popup. A reset is
  // different, since it runs the change event even though there is nothing to reset.
  auto& control = MakeControl<NValueControl>();
  EXPECT_EQ(Shown(control), "");
  control.Step(5);
  control.SetNormalized(0.3);
  control.TapTempo(true);
  control.TapTempo(false);
  control.SelectRelativeItem(1);
  control.EditAsText(false);
  control.ShowItemMenu();
  EXPECT_EQ(changes.changes, 0);
  EXPECT_TRUE(dialogs.requests.empty());
  EXPECT_TRUE(menus.popups.empty());

  EXPECT_FALSE(control.ResetOrShowMenu(nullptr));
  EXPECT_EQ(changes.changes, 1);
  // Any other click does not open the menu without a value.
  NInputEvent right;
  EXPECT_FALSE(control.ResetOrShowMenu(&right));
  EXPECT_TRUE(menus.modal.empty());
  EXPECT_EQ(changes.changes, 2);

  menus.command = NValueControl::kDefaultValueCommand;
  // The result tells whether a command was chosen, not whether a value changed, so it is true here
  // although the control has no value.
  EXPECT_TRUE(control.ShowContextMenu());
  ASSERT_EQ(menus.modal.size(), 1u);
  ASSERT_EQ(menus.modal[0].items.size(), 1u); // no help text: no "Help"
  EXPECT_EQ(changes.changes, 3);
}

// -- Context menu -----------------------------------------------------------------------

TEST_F(ValueControlOperationsTest, TheContextMenuOffersTheDefaultValueAndHelp) {
  // The help text set next is what adds the second item, "Help". A control without one offers
  // "Default value" alone.
  auto& control = MakeControl<NValueControl>(&gain);
  control.SetHelp(NString("The band's gain."));
  gain.SetValue(0.8);
  // The fake has no command yet, which stands for closing the menu. The call returns false and the
  // value stays at 0.8.
  EXPECT_FALSE(control.ShowContextMenu()); // closed without a choice
  EXPECT_DOUBLE_EQ(gain.GetValue(), 0.8);
  ASSERT_EQ(menus.modal.size(), 1u);
  const std::vector<NPopupMenuItem>& items = menus.modal[0].items;
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(Text(items[0].text), "Default value");
  EXPECT_EQ(Text(items[0].help), "Resets the parameter to its default value.");
  EXPECT_EQ(items[0].icon, 116);
  EXPECT_EQ(items[0].command, 1);
  EXPECT_EQ(Text(items[1].text), "Help");
  EXPECT_EQ(Text(items[1].help), "Displays information about the parameter.");
  EXPECT_EQ(items[1].icon, 30);
  EXPECT_EQ(items[1].command, 2);

  menus.command = NValueControl::kDefaultValueCommand;
  EXPECT_TRUE(control.ShowContextMenu());
  EXPECT_DOUBLE_EQ(gain.GetValue(), 0.5);
  EXPECT_EQ(changes.changes, 1);

  // Ctrl alone resets without a menu, any other click opens it.
  gain.SetValue(0.8);
  NInputEvent click;
  // The event's modifiers also hold the button's bit, which must not count as another key: Ctrl
  // with the right button is still Ctrl alone. Ctrl with Shift is not, so it opens the third menu.
  click.modifiers = kModifierControl | kModifierRightButton;
  EXPECT_TRUE(control.ResetOrShowMenu(&click));
  EXPECT_DOUBLE_EQ(gain.GetValue(), 0.5);
  EXPECT_EQ(menus.modal.size(), 2u);
  click.modifiers = kModifierControl | kModifierShift;
  // True because the fake still answers with the default value command set above.
  EXPECT_TRUE(control.ResetOrShowMenu(&click));
  EXPECT_EQ(menus.modal.size(), 3u);
}

// -- Text, interval and operations ---------------------------------------------------

TEST_F(ValueControlOperationsTest, AnIntervalShowsBothTextsAndUncrossesItsValues) {
  // The values are put in the wrong order, 0.8 and 0.2. Where they may cross, the text update
  // leaves them. Otherwise it exchanges them and runs the change event once, so updating the text
  // can itself change values.
  NValueDouble lower(NValueRef<double>(0.2), 0.0, 1.0);
  NValueDouble upper(NValueRef<double>(0.8), 0.0, 1.0);
  NControl& window = MakeInputWindow();
  auto& interval = *new NValueControl(&window, NString("Interval"), &lower, false, &upper, false);
  changes.Listen(interval);
  for (const bool mayCross : {true, false}) {
    SCOPED_TRACE(mayCross);
    if (!mayCross) interval.ValueFlags &= ~NValueControl::kValuesMayCross;
    if (mayCross) interval.ValueFlags |= NValueControl::kValuesMayCross;
    lower.SetValue(0.8), upper.SetValue(0.2);
    const int32_t before = changes.changes;
    interval.UpdateText();
    EXPECT_DOUBLE_EQ(lower.GetValue(), mayCross ? 0.8 : 0.2);
    EXPECT_DOUBLE_EQ(upper.GetValue(), mayCross ? 0.2 : 0.8);
    EXPECT_EQ(changes.changes, before + (mayCross ? 0 : 1));
    // Built from the values after the update, so the text has to show the exchanged pair and not
    // the one set before.
    EXPECT_EQ(Shown(interval), Text(lower.GetValueText()) + " .. " + Text(upper.GetValueText()));
    EXPECT_EQ(interval.GetDisplayCaption().GetAlignment(), 25);
  }
}

TEST_F(ValueControlOperationsTest, OperationsChangeTheValueAndRunTheChangeEvent) {
  // The control is compared with its value after each operation, so a change that left the old
  // text on show would fail. Four steps are 4 * 0.00025 = 0.001, hence 0.501. A position of 1.7 is
  // limited to 1 and one that is not a number becomes 0.
  auto& control = MakeControl<NValueControl>(&gain);
  EXPECT_EQ(Shown(control), Text(gain.GetValueText()));
  // A step of 0 runs no event, but setting a position runs one even when the value stays the same.
  // A value of type double has no items to select, so that case does nothing.
  const struct {
    const char* name;
    std::function<void()> operation;
    double value;
    int32_t events;
  } cases[] = {
      {"step 0", [&] { control.Step(0); }, 0.5, 0},
      {"step 4", [&] { control.Step(4); }, 0.501, 1},
      {"position 1.7", [&] { control.SetNormalized(1.7); }, 1.0, 1},
      {"position NaN", [&] { control.SetNormalized(std::numeric_limits<double>::quiet_NaN()); },
       0.0, 1},
      {"unchanged position", [&] { control.SetNormalized(0.5); }, 0.5, 1},
      {"no items", [&] { control.SelectRelativeItem(1); }, 0.5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gain.SetValue(0.5);
    // The value was set behind the control's back, so the text is brought up to date before the
    // events are counted.
    control.UpdateText();
    const int32_t before = changes.changes;
    c.operation();
    EXPECT_NEAR(gain.GetValue(), c.value, 1e-12);
    EXPECT_EQ(changes.changes - before, c.events);
    EXPECT_EQ(Shown(control), Text(gain.GetValueText()));
  }
}

// Selecting past either end goes round. With ten items, 0 - 1 gives 9, where the remainder
// operator of C++ would leave -1, and 3 - 23 = -20 gives 0. A delta of 0 still runs the change
// event.
TEST_F(ValueControlOperationsTest, SelectRelativeItemWrapsAsATrueModulo) {
  NValueInt items(NValueRef<int32_t>(0), 0, 9);
  auto& control = MakeControl<NValueControl>(&items);
  const struct {
    int32_t from, delta, to;
  } cases[] = {{9, 1, 0}, {0, -1, 9}, {3, -23, 0}, {3, 27, 0}, {5, -1005, 0}, {4, 0, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " " + std::to_string(c.delta));
    items.SetValue(c.from);
    const int32_t before = changes.changes;
    control.SelectRelativeItem(c.delta);
    EXPECT_EQ(items.GetValue(), c.to);
    EXPECT_EQ(changes.changes, before + 1);
  }
  // A range of one item is the smallest divisor: whatever the step, the result is that item again.
  NValueInt single(NValueRef<int32_t>(7), 7, 7);
  control.SetValue(&single, false);
  control.SelectRelativeItem(1);
  EXPECT_EQ(single.GetValue(), 7);
}

// -- Value bar -----------------------------------------------------------------------------

TEST_F(ValueControlOperationsTest, TheValueBarSpansFromTheOriginToThePosition) {
  // The client is 60 by 30 pixels with its edges included. At 0.25 the horizontal bar runs from
  // the left to x = 15. The vertical one grows from the bottom, so it starts at y = 22 and ends at
  // 29.
  auto& control = MakeControl<NValueControl>(&gain);
  control.ClientRect = {0, 0, 59, 29};
  // Paints into a recorder and returns the arguments of the first filled rectangle, or "none" if
  // nothing was filled.
  const auto barOf = [&] {
    RecordingDrawer drawer;
    control.Paint(drawer);
    // Finding the name at position 0 is a test for the start of the text, and 14 is the length of
    // "FillRectangle " with its space.
    for (const std::string& call : drawer.calls)
      if (call.rfind("FillRectangle ", 0) == 0) return call.substr(14);
    return std::string("none");
  };
  gain.SetValue(0.25);
  EXPECT_EQ(barOf(), "(0,0,15,29) 0 m1");
  control.ValueFlags &= ~NValueControl::kHorizontalBar;
  EXPECT_EQ(barOf(), "(0,22,59,29) 0 m1");
  // With an alpha of 0 the bar is left out altogether and not drawn as an invisible rectangle.
  control.ValueButtonAlpha = 0;
  EXPECT_EQ(barOf(), "none");
  EXPECT_TRUE(control.TextEffect); // switched off only while the caption paints
}

// -- Text entry --------------------------------------------------------------------------

TEST_F(ValueControlOperationsTest, EditAsTextAsksWithTheCompanionsNameAndTakesTheEntry) {
  NValueDouble upper(NValueRef<double>(0.75), 0.0, 1.0);
  NControl& window = MakeInputWindow();
  auto& control = *new NValueControl(&window, NString("Value"), &gain, false, &upper, false);
  // Needed further down: the entry "7" takes the lower value to 1.0, above the upper one at 0.75.
  // Without this flag the text update would exchange the two, and the check for 1.0 would fail.
  control.ValueFlags |= NValueControl::kValuesMayCross;
  changes.Listen(control);
  NLabel label(&window, NString("GainLabel"), NCaptionHandle(NString("Gain"), 24));
  // The companion's text becomes part of the prompt, as "Enter new value : Gain". Without a
  // companion the prompt ends before the colon.
  control.Companion = &label;

  NWindows& manager = module->GetWindows();
  // Puts the busy cursor on first, to show that the dialog opens with the normal one and that the
  // earlier mode comes back afterwards.
  manager.BeginWaitCursor();
  control.EditAsText(false);
  EXPECT_EQ(dialogs.cursorModes, std::vector<int32_t>{-1}); // the normal cursor meanwhile
  EXPECT_EQ(manager.GetCursorMode(), 1);                    // and the busy one again
  manager.EndWaitCursor();
  ASSERT_EQ(dialogs.requests.size(), 1u);
  const NValueEditRequest& lower = dialogs.requests[0];
  EXPECT_EQ(dialogs.parents[0], &control);
  EXPECT_EQ(Text(lower.windowName), "ValueByText");
  EXPECT_EQ(Text(lower.prompt), "Enter new value : Gain");
  EXPECT_EQ(Text(lower.text), Text(gain.GetValueText()));
  EXPECT_EQ(lower.option, 1);
  EXPECT_EQ(lower.type, &gain.GetTypeInfo());
  EXPECT_TRUE(lower.atCursor);
  // Calls the stored callback as if the user had confirmed the text. It can be called again, which
  // the next entry uses.
  dialogs.confirmed(NString("0.25"));
  EXPECT_DOUBLE_EQ(gain.GetValue(), 0.25);
  EXPECT_EQ(changes.changes, 1);
  dialogs.confirmed(NString("7")); // validated into the range
  EXPECT_DOUBLE_EQ(gain.GetValue(), 1.0);

  control.Companion = nullptr;
  // True asks for the upper value. This request has another window name and prompt, and does not
  // open at the cursor.
  control.EditAsText(true);
  EXPECT_EQ(dialogs.closed, 1); // the first dialog went
  const NValueEditRequest& maximum = dialogs.requests[1];
  EXPECT_EQ(Text(maximum.windowName), "EditDialog");
  EXPECT_EQ(Text(maximum.prompt), "Enter new maximum value");
  EXPECT_FALSE(maximum.atCursor);
  dialogs.confirmed(NString("0.5"));
  EXPECT_DOUBLE_EQ(upper.GetValue(), 0.5);

  delete &control;
  EXPECT_EQ(dialogs.closed, 2); // the control's dialog goes with it
}

// -- Item menus --------------------------------------------------------------------------

TEST_F(ValueControlOperationsTest, ItemMenusPickAPlainMenuOrTheSectionedWindow) {
  // One shared first word brings the sectioned window at 20 entries, but not at 19. A " # " in a
  // text brings it even for two entries. Entries with a different word each stay in a plain menu,
  // which takes a second column for 70 entries.
  const struct {
    const char* name;
    std::vector<std::string> texts;
    bool sectionedAllowed;
    bool sectioned;
    int32_t columns;
  } cases[] = {
      {"19 entries of one group", Numbered("Filter ", 19), true, false, 1},
      {"20 entries of one group", Numbered("Filter ", 20), true, true, 0},
      {"20 entries, sectioning off", Numbered("Filter ", 20), false, false, 1},
      {"20 entries of many groups", Numbered("Filter", 20), true, false, 1},
      {"a separator in a short list", {"Low # One", "Two"}, true, true, 0},
      {"70 entries", Numbered("Item", 70), true, false, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    menus.popups.clear(), menus.windows.clear();
    // The list lives for one pass only and the control points to its value. That is why the
    // windows are cleared at the end of the pass, before the list goes.
    TextList list(c.texts);
    auto& control = MakeControl<NValueControl>(&list.value);
    // With the flag cleared even 20 entries of one group use the plain menu.
    if (!c.sectionedAllowed) control.ValueFlags &= ~NValueControl::kSectionedItemMenu;
    control.ShowItemMenu();
    EXPECT_EQ(menus.windows.size(), c.sectioned ? 1u : 0u);
    ASSERT_EQ(menus.popups.size(), c.sectioned ? 0u : 1u);
    if (!c.sectioned) {
      EXPECT_EQ(menus.popups[0].columns, c.columns);
      EXPECT_EQ(menus.popups[0].items.size(), c.texts.size());
    }
    windows.clear();
  }
}

// An integer of huge range would make an entry per number: past what a
// screen shows no item menu or grid opens; the largest one still does.
TEST_F(ValueControlOperationsTest, HugeItemRangesOpenNoItemMenu) {
  // The full range holds 2^32 numbers, a count that does not fit in 32 bits, so the limit has to
  // hold without an overflowing subtraction.
  NValueInt huge(NValueRef<int32_t>(0), INT32_MIN, INT32_MAX);
  // Both ends count: 0 to 1024 makes 1025 items, one too many, while 1 to 1024 makes exactly the
  // 1024 that are still allowed.
  NValueInt wide(NValueRef<int32_t>(0), 0, 1024);
  NValueInt largest(NValueRef<int32_t>(0), 1, 1024);
  // With 0 columns the menu is chosen from the entries, with 4 the grid opens. Both ways have to
  // respect the limit.
  for (int32_t columns : {0, 4}) {
    SCOPED_TRACE(columns);
    menus.popups.clear(), menus.windows.clear();
    for (NValueInt* value : {&huge, &wide}) {
      auto& control = MakeControl<NValueControl>(value);
      control.ItemColumns = columns;
      control.ShowItemMenu();
    }
    EXPECT_TRUE(menus.popups.empty());
    EXPECT_TRUE(menus.windows.empty());
    auto& control = MakeControl<NValueControl>(&largest);
    control.ItemColumns = columns;
    control.ShowItemMenu();
    // The menu and the grid are recorded in different lists, so the sum covers both passes.
    EXPECT_EQ(menus.popups.size() + menus.windows.size(), 1u);
    windows.clear();
  }
}

TEST_F(ValueControlOperationsTest, APlainItemMenuShowsTheCurrentItemBoldAndSelectsTheChoice) {
  // The second argument is the current index, so "Mid" starts out as the selected item.
  TextList list({"Low", "", "Mid", "High"}, 2);
  auto& control = MakeControl<NValueControl>(&list.value);
  control.Window->LayoutActive = true; // updates allowed: the new item shows at once
  control.ShowItemMenu();
  ASSERT_EQ(menus.popups.size(), 1u);
  const NMenuRequest& menu = menus.popups[0];
  ASSERT_EQ(menu.items.size(), 3u); // the empty item is left out
  // Commands are item indexes, not places in the menu. "Mid" comes second because the empty item
  // is skipped, but keeps its index 2, so a choice needs no conversion.
  EXPECT_EQ(menu.items[1].command, 2);
  EXPECT_EQ(menu.captions[1].Get()->FontIndex, 1);
  EXPECT_EQ(menu.captions[1].Get()->ColorIndex, 2);
  EXPECT_NE(menu.captions[0].Get()->FontIndex, 1);

  // A result of -1 means closed without a choice: the selection stays and no event runs.
  menus.choose(-1);
  EXPECT_EQ(list.value.GetIndex(), 2);
  EXPECT_EQ(changes.changes, 0);
  menus.choose(3);
  EXPECT_EQ(list.value.GetIndex(), 3);
  EXPECT_EQ(changes.changes, 1);
  EXPECT_EQ(Shown(control), "High");

  control.ShowItemMenu();
  EXPECT_EQ(menus.closedPopups, 1); // a new menu replaces the old one
  // Destroying the control's window closes the menu that is still open, so no later choice can
  // reach a control that is gone.
  windows.clear();
  EXPECT_EQ(menus.closedPopups, 2);
}

// With separators, the part before "#" is the title and the part after it the button, both without
// outer spaces. "Plain" has no separator and goes under an empty title, and " # " gives no button
// at all.
TEST_F(ValueControlOperationsTest, TheSectionedWindowTitlesItsSectionsAndReturnsTheItem) {
  const struct {
    const char* name;
    std::vector<std::string> texts;
    std::vector<std::string> titles;
    std::vector<std::string> buttons;
  } cases[] = {
      {"separators",
       {"Low # One", "Low # Two", "  High #  Three ", "Plain", " # "},
       {"Low", "High", ""},
       {"One", "Two", "Three", "Plain"}},
      {"groups",
       {"Filter Band 1", "Filter Band 2", "Filter Band 3", "Filter Band 4", "Filter Band 5",
        "Filter Band 6", "Filter Band 7", "Filter Band 8", "Filter Band 9", "Filter Band 10",
        "Drive Stage 1", "Drive Stage 2", "Drive stage 3", "Drive Stage 4", "Drive Stage 5",
        "Drive Stage 6", "Drive Stage 7", "Drive Stage 8", "Drive Stage 9", "Solo"},
       {"Filter", "Drive", "Solo"},
       {"Band 1",  "Band 2",  "Band 3",  "Band 4",  "Band 5",  "Band 6",        "Band 7",
        "Band 8",  "Band 9",  "Band 10", "Stage 1", "Stage 2", "Drive stage 3", "Stage 4",
        "Stage 5", "Stage 6", "Stage 7", "Stage 8", "Stage 9", "Solo"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    menus.windows.clear();
    TextList list(c.texts);
    auto& control = MakeControl<NValueControl>(&list.value);
    // Window results are the item's index plus 100, so 102 selects index 2.
    menus.windowResult = 102;
    control.ShowItemMenu();
    ASSERT_EQ(menus.windows.size(), 1u);
    const FakeMenuHost::Window& seen = menus.windows[0];
    EXPECT_EQ(seen.name, "ValueMenu");
    EXPECT_EQ(seen.titles, c.titles);
    EXPECT_EQ(seen.buttons, c.buttons);
    EXPECT_EQ(seen.results[0], 100);
    EXPECT_EQ(list.value.GetIndex(), 2);
    EXPECT_EQ(changes.changes, 1);
    windows.clear();
    // The event counter belongs to the fixture, and the check above expects exactly one event in
    // each case.
    changes.changes = 0;
  }
}

// A column count replaces the choice between menu and sections with a grid, even for five short
// entries.
TEST_F(ValueControlOperationsTest, ItemColumnsOfferAGridOfButtons) {
  TextList list({"A", "B", "", "D", "E"});
  auto& control = MakeControl<NValueControl>(&list.value);
  control.SetItemColumns(2);
  menus.windowResult = 2; // cancelled
  control.ShowItemMenu();
  ASSERT_EQ(menus.windows.size(), 1u);
  EXPECT_EQ(menus.windows[0].buttons, (std::vector<std::string>{"A", "B", "D", "E"}));
  // The empty third item gets no button, but its number 102 stays unused, so the later buttons
  // still map to their own items: 104 is index 4, "E".
  EXPECT_EQ(menus.windows[0].results, (std::vector<int32_t>{100, 101, 103, 104}));
  EXPECT_EQ(list.value.GetIndex(), 0);
  EXPECT_EQ(changes.changes, 0);
  // The cancelling result of 2 lies below the 100 where items begin, so it could not be taken for
  // index 2.
  menus.windowResult = 104;
  control.ShowItemMenu();
  EXPECT_EQ(list.value.GetIndex(), 4);
  EXPECT_EQ(changes.changes, 1);
}

// -- Window state ---------------------------------------------------------------------------

TEST_F(ValueControlOperationsTest, TheWindowStateKeepsTheValues) {
  NValueDouble upper(NValueRef<double>(0.75), 0.0, 1.0);
  NControl& window = MakeInputWindow();
  auto& control = *new NValueControl(&window, NString("Value"), &gain, false, &upper, false);
  int32_t loaded = 0;
  // A local class cannot use the test's local variable directly, so it counts through a pointer
  // that is set before the event is connected.
  struct : NEventTarget {
    int32_t* count;
    void On(NControlEventData&) { ++*count; }
  } listener;
  listener.count = &loaded;
  control.OnStateLoaded.Connect(listener, &decltype(listener)::On);

  NXmlElement state(NString("Value"));
  gain.SetValue(0.25);
  EXPECT_TRUE(control.SaveWindowState(state));
  ASSERT_NE(state.FindSubItem(NString("Value")), nullptr);
  EXPECT_EQ(state.FindSubItem(NString("MaxValue")), nullptr); // at its default: left out

  // Both values are moved away from what was saved, so that neither check can pass by chance.
  // Lower comes back from the state. Upper has no entry there, and loading takes that as its
  // default of 0.75.
  gain.SetValue(0.9), upper.SetValue(0.1);
  control.LoadWindowState(state);
  EXPECT_DOUBLE_EQ(gain.GetValue(), 0.25);
  EXPECT_DOUBLE_EQ(upper.GetValue(), 0.75);
  // One event for the whole load, although two values changed.
  EXPECT_EQ(loaded, 1);

  // A reset sets the default of 0.5, not the saved 0.25, and it reports through the same event as
  // a load.
  control.ResetWindowState();
  EXPECT_DOUBLE_EQ(gain.GetValue(), 0.5);
  EXPECT_EQ(loaded, 2);
}

TEST_F(ValueControlOperationsTest, ALoadedSelectionWinsOverTheStoredValue) {
  NValueInt items(NValueRef<int32_t>(0), 0, 9);
  auto& control = MakeControl<NValueControl>(&items);
  NXmlElement state(NString("Value"));
  // The element holds both an item index and a stored value that disagree, 4 and 7, so the result
  // shows which one is used.
  state.SetAttribute("selected", NVariant(int32_t{4}));
  state.AddSubItem(NString("Value")).SetAttribute("value", NVariant(NString("7")));
  control.LoadWindowState(state);
  EXPECT_EQ(items.GetValue(), 4);

  NXmlElement plain(NString("Value"));
  plain.SetAttribute("value", NVariant(NString("6"))); // no "Value": the element itself
  control.LoadWindowState(plain);
  EXPECT_EQ(items.GetValue(), 6);
}

// -- Description ----------------------------------------------------------------------------

std::unique_ptr<NValue> MakeTestDouble(NXmlElement& element) {
  auto value = std::make_unique<NValueDouble>(NValueRef<double>(0.0), 0.0, 1.0);
  value->ReadSettings(element);
  return value;
}

TEST_F(ValueControlOperationsTest, TheDescriptionGivesTheControlItsOwnValues) {
  // The creators are shared by the whole test program and not by this fixture, so the entry has to
  // be taken out again.
  ASSERT_TRUE(NGuiDescriptionCreators::Install(NString("double"), &MakeTestDouble));
  struct Uninstall {
    // Installing an empty creator removes the entry. Doing it in a destructor covers the early
    // returns of the ASSERT checks as well.
    ~Uninstall() {
      NGuiDescriptionCreators::Install(NString("double"), NGuiDescriptionType::ValueCreator{});
    }
  } uninstall;
  auto& control = MakeControl<NValueControl>();
  NXmlElement element(NString("valuecontrol"));
  NXmlElement& value = element.AddSubItem(NString("value"));
  value.SetAttribute("type", NVariant(NString("double")));
  value.SetAttribute("value", NVariant(NString("0.3")));
  NXmlElement& maximum = element.AddSubItem(NString("maxvalue"));
  maximum.SetAttribute("type", NVariant(NString("double")));
  maximum.SetAttribute("value", NVariant(NString("0.9")));
  control.ReadAttributes(element);
  ASSERT_NE(control.GetValue(), nullptr);
  ASSERT_NE(control.GetUpperValue(), nullptr);
  EXPECT_NEAR(control.GetValue()->GetNormalized(), 0.3, 1e-12);
  // The mask compares two bits at once, 2 and 4, and both have to be set after both values were
  // created.
  EXPECT_EQ(control.ValueFlags & 6, 6);

  NXmlElement untyped(NString("valuecontrol"));
  untyped.AddSubItem(NString("value"));
  // Caught by hand instead of with EXPECT_THROW, because the message is checked too. The
  // ADD_FAILURE line is reached only if nothing was thrown.
  try {
    control.ReadAttributes(untyped);
    ADD_FAILURE() << "no exception";
  } catch (const NException& exception) {
    EXPECT_EQ(Text(exception.GetMessage()), "Could not find required attribute (type).");
  }
  // The failed read does not keep the earlier value: the control is left without one, not with a
  // pointer to something deleted.
  EXPECT_EQ(control.GetValue(), nullptr); // the owned values went
}

// Without installed menus and dialogs nothing waits for a user.
TEST_F(ValueControlTest, HeadlessMenusAndDialogsCloseWithoutAChoice) {
  // Twenty entries with the same first word are what it takes to reach the sectioned window.
  // Starting at item 3 makes an unwanted selection of the first item show up.
  TextList list(Numbered("Filter ", 20), 3);
  auto& control = MakeControl<NValueControl>(&list.value);
  EXPECT_FALSE(control.ShowContextMenu());
  control.ShowItemMenu(); // the sectioned window
  control.ValueFlags &= ~NValueControl::kSectionedItemMenu;
  control.ShowItemMenu(); // the plain menu
  control.SetItemColumns(4);
  control.ShowItemMenu(); // the grid
  control.EditAsText(false);
  EXPECT_EQ(list.value.GetIndex(), 3);
  EXPECT_EQ(changes.changes, 0);
}

// -- Entries ----------------------------------------------------------------------------------

TEST(NItemMenu, EntriesCollectVisibleItemsWithTheirFirstWord) {
  TextList list({"Band Low", "", "Solo"}, 2);
  const NItemMenuEntries entries = CollectItemMenuEntries(list.value, 2);
  // The empty text is left out, so two entries remain, yet "Solo" keeps item number 2 and not its
  // place 1 in the list. A text of a single word is its own group.
  ASSERT_EQ(entries.entries.size(), 2u);
  EXPECT_FALSE(entries.separatorMode);
  EXPECT_EQ(Text(entries.entries[0].group), "Band");
  EXPECT_EQ(entries.entries[1].item, 2);
  EXPECT_EQ(Text(entries.entries[1].group), "Solo");
  EXPECT_EQ(TextOf(entries.entries[1].caption), "Solo");
}

} // namespace
