// The tab set: tab spans fitted and scrolled, scrolling to a tab and the
// scroll buttons, selection by mouse, keys, state and context menu, the
// items of a description, help, and the painted row.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/controls/PaintedWindowFixture.h"
#include "controls/standard/NButton.h"
#include "controls/menus/NMenuHost.h"
#include "controls/standard/NTabSet.h"
#include "core/events/NEventQueue.h"
#include "core/containers/NVariant.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "io/xml/NXmlElement.h"
#include "windows/NInputEvent.h"

// Both names have to be defined before the include below, so that the reference helper works with
// this suite's values.
#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA CONTROLS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

struct ChangeCount : NEventTarget {
  void Changed(NControlEventData& data) {
    ++changes;
    source = data.source;
  }
  // Counts up over the whole test; each tab set made by MakeTabs reports to the same counter.
  int changes = 0;
  void* source = nullptr;
};

// Records the pop-up menus and keeps their choice callbacks.
class PopupRecorder : public NMenuHost {
public:
  // Installs itself on construction and puts the previous host back on destruction, so a test has
  // to create it before the click that opens a menu, and recorders must be destroyed in reverse
  // order of creation.
  PopupRecorder() : mPrevious(NMenuHost::Install(this)) {}
  ~PopupRecorder() override { NMenuHost::Install(mPrevious); }

  std::unique_ptr<NShownMenu> ShowPopup(NControl&, const NMenuRequest& menu,
                                        std::function<void(int32_t)> chosen) override {
    // Returns without a choice having been made. The test makes it later by calling choose with a
    // command, or with -1 for no choice.
    shown = menu;
    choose = std::move(chosen);
    ++count;
    return std::make_unique<NShownMenu>();
  }

  NMenuRequest shown;
  std::function<void(int32_t)> choose;
  int count = 0;

private:
  NMenuHost* mPrevious;
};

// Horizontal extent of a tab with both ends included: {0, 47} is 48 pixels wide.
struct Span {
  int32_t left, right;
  bool operator==(const Span&) const = default;
};

class NTabSetTest : public PaintedWindowTest {
protected:
  void SetUp() override {
    // The base set-up comes first because the lines after it write into its style. With these
    // metrics a tab takes its width plus 8, and neighbours share 2 pixels.
    PaintedWindowTest::SetUp();
    style->metrics[NTabSet::kLeftSizeMetric] = 4;
    style->metrics[NTabSet::kRightSizeMetric] = 4;
    style->metrics[NTabSet::kOverlapSizeMetric] = 2;
  }

  // A tab set of tabs of the given widths over the area 0 .. width - 1.
  NTabSet& MakeTabs(bool fit, std::vector<int32_t> widths, int32_t width = 300) {
    NControl& window = MakeWindow({width, 20});
    auto& tabs = *new NTabSet(&window, NString("Tabs"), fit);
    for (size_t i = 0; i < widths.size(); ++i) {
      tabs.AddTab(NCaptionHandle(NString::FromAnsi(std::to_string(i).c_str()), 24));
      // The width is set by hand, so expected spans rest on round numbers and not on the caption's
      // text.
      tabs.Tabs.back()->Width = widths[i];
    }
    // Set directly instead of through a layout pass. Edges are inclusive, hence width - 1 and 19
    // for an area 20 high.
    tabs.ClientRect = {0, 0, width - 1, 19};
    tabs.OnChange.Connect(counter, &ChangeCount::Changed);
    return tabs;
  }

  static std::vector<Span> Spans(NTabSet& tabs) {
    std::vector<Span> spans;
    for (int32_t i = 0; i < tabs.GetTabCount(); ++i) {
      const NRect r = tabs.GetTabRect(i);
      spans.push_back({r.Left, r.Right});
    }
    return spans;
  }

  static int32_t Route(NTabSet& tabs, int32_t type, NPoint p, int32_t key = 0) {
    NInputEvent event;
    event.type = type;
    // The point is given relative to the tab set, while OnMouse expects the total position added.
    // Key events take the same route and leave the point at zero.
    event.x = p.X + tabs.TotalPos.X;
    event.y = p.Y + tabs.TotalPos.Y;
    event.key = key;
    return tabs.OnMouse(event);
  }

  int Changes() {
    // Change events are queued, so the queue has to run before the count is read; reading
    // counter.changes directly could miss pending ones.
    NEventQueue::ProcessQueue().ExecutePending();
    return counter.changes;
  }

  ChangeCount counter;
};

TEST_F(NTabSetTest, TabSpansFittedAndScrolled) {
  NTabSet& fitted = MakeTabs(true, {40, 60, 20});
  // The spare 300 - 120 = 180 pixels are shared equally, 60 per tab, not in proportion to width:
  // the right edges lie 120 = 60 + 60 and 80 = 20 + 60 apart. The last edge, 301, passes the
  // area's last pixel, 299, by the overlap of 2.
  EXPECT_EQ(Spans(fitted), (std::vector<Span>{{0, 101}, {99, 221}, {219, 301}}));
  NTabSet& scrolled = MakeTabs(false, {40, 60, 20});
  // Unfitted tabs keep their own size: 40 + 8 = 48 gives 0 to 47, the next starts at 48 - 2 = 46,
  // and the third at 46 + 68 - 2 = 112.
  EXPECT_EQ(Spans(scrolled), (std::vector<Span>{{0, 47}, {46, 113}, {112, 139}}));
  scrolled.Scroll = 30;
  EXPECT_EQ(Spans(scrolled), (std::vector<Span>{{-30, 17}, {16, 83}, {82, 109}}));
  // Neighbours overlap: the point belongs to the first tab holding it.
  EXPECT_EQ(scrolled.TabAt({16, 5}), 0);
  EXPECT_EQ(scrolled.TabAt({18, 5}), 1);
  EXPECT_EQ(scrolled.TabAt({200, 5}), -1);
  NTabSet& none = MakeTabs(true, {});
  // With no tabs, the whole client area is returned for index 0.
  EXPECT_EQ(none.GetTabRect(0), none.ClientRect);
}

TEST_F(NTabSetTest, NaturalSizeFitsAllTabsOrTheWidestOne) {
  for (bool fit : {true, false}) {
    SCOPED_TRACE(fit);
    NControl& window = MakeWindow();
    auto& tabs = *new NTabSet(&window, NString("Tabs"), fit);
    for (const char* text : {"One", "Second tab", "3"})
      tabs.AddTab(NCaptionHandle(NString::FromAnsi(text), 24));
    int32_t width = 0, height = 0;
    tabs.GetExtraSize(width, height);
    const int32_t a = tabs.Tabs[0]->Width, b = tabs.Tabs[1]->Width, c = tabs.Tabs[2]->Width;
    ASSERT_GT(b, a);
    ASSERT_GT(a, c);
    // A fitted row needs all three tabs with 8 pixels of padding each, less two overlaps of 2. A
    // scrolling row needs room only for its widest tab, as the others can be scrolled to.
    EXPECT_EQ(width, fit ? a + b + c + 3 * 8 - 2 * 2 : b + 8);
    EXPECT_GT(height, 0);
    EXPECT_EQ(tabs.LeftButton->visible, !fit);
    int32_t bits = -1;
    tabs.GetResizableDirections(bits);
    EXPECT_EQ(bits, fit ? 0 : 3);
  }
  NTabSet& none = MakeTabs(false, {});
  // Start values other than 0 show that the call writes zeros for an empty set instead of leaving
  // its arguments alone.
  int32_t width = 5, height = 5;
  none.GetExtraSize(width, height);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  EXPECT_FALSE(none.LeftButton->visible);
}

// Five tabs of 60 + 8 in 150 pixels: 3 fit, less the overlaps.
TEST_F(NTabSetTest, ScrollingBringsTabsIntoViewAndDrivesTheButtons) {
  NTabSet& tabs = MakeTabs(false, {60, 60, 60, 60, 60}, 150);
  // The enabled flags are read only after UpdateButtons, which brings them in line with the
  // current Scroll.
  const auto buttons = [&] {
    tabs.UpdateButtons();
    return std::pair<bool, bool>(bool{tabs.LeftButton->enabled}, bool{tabs.RightButton->enabled});
  };
  EXPECT_EQ(buttons(), std::pair(false, true));
  tabs.ScrollToTab(2);
  EXPECT_EQ(tabs.GetTabRect(2).Right, 149);
  // Tabs start 68 - 2 = 66 pixels apart, so tab 2 ends at 2 * 66 + 67 = 199 and needs a scroll of
  // 50 to end on the area's last pixel, 149.
  EXPECT_EQ(tabs.Scroll, 2 * 66 + 67 - 149);
  tabs.ScrollToTab(4);
  EXPECT_EQ(tabs.GetTabRect(4).Right, 149);
  EXPECT_EQ(buttons(), std::pair(true, false));
  // Scrolling back to a tab on the left puts its left edge at the area's.
  tabs.ScrollToTab(1);
  EXPECT_EQ(tabs.GetTabRect(1).Left, 0);
  NControlEventData data;
  tabs.OnScrollLeft(data);
  EXPECT_EQ(tabs.Scroll, 0);
  tabs.OnScrollLeft(data);
  EXPECT_EQ(tabs.Scroll, 0);
  EXPECT_EQ(buttons(), std::pair(false, true));
  // Right: the tab after the last one seen, one step at a time.
  tabs.OnScrollRight(data);
  EXPECT_EQ(tabs.GetTabRect(3).Right, 149);
  tabs.OnScrollRight(data);
  tabs.OnScrollRight(data);
  EXPECT_EQ(tabs.GetTabRect(4).Right, 149);
  // No space is left after the last tab once the area widens.
  tabs.ClientRect.Right = 199;
  tabs.ScrollToTab(4);
  EXPECT_EQ(tabs.GetTabRect(4).Right, 199);

  // Neither an empty row nor a single tab wider than the area may keep an old offset: the
  // 408-pixel tab cannot fit in 100 pixels, so its left edge is the one brought into view.
  for (int32_t count : {0, 1}) {
    NTabSet& few = MakeTabs(false, std::vector<int32_t>(static_cast<size_t>(count), 400), 100);
    few.Scroll = 50;
    few.ScrollToTab(0);
    EXPECT_EQ(few.Scroll, 0) << count;
  }
  NTabSet& fitted = MakeTabs(true, {60, 60, 60, 60, 60}, 150);
  fitted.ScrollToTab(4);
  EXPECT_EQ(fitted.Scroll, 0);
  fitted.UpdateButtons();
  EXPECT_FALSE(fitted.LeftButton->visible);
  EXPECT_FALSE(fitted.RightButton->visible);
}

TEST_F(NTabSetTest, MouseAndKeysSelectNeighboursAndPostOnlyChanges) {
  NTabSet& tabs = MakeTabs(false, {40, 60, 20});
  // Tab 1 covers 46 to 113, so x = 60 hits it. Selection happens on the press; the release only
  // clears Pressed.
  EXPECT_EQ(Route(tabs, NInputEvent::kLeftDown, {60, 5}), 1);
  EXPECT_EQ(tabs.GetSelectedIndex(), 1);
  EXPECT_EQ(tabs.Pressed, 1);
  EXPECT_EQ(tabs.Hover, 1);
  EXPECT_EQ(Changes(), 1);
  EXPECT_EQ(counter.source, &tabs);
  Route(tabs, NInputEvent::kLeftUp, {60, 5});
  EXPECT_EQ(tabs.Pressed, -1);

  // The selected tab again, and a press past the last tab, change nothing;
  // the press still moves the hover.
  Route(tabs, NInputEvent::kLeftDown, {60, 5});
  Route(tabs, NInputEvent::kLeftDown, {250, 5});
  EXPECT_EQ(tabs.GetSelectedIndex(), 1);
  EXPECT_EQ(tabs.Hover, -1);
  EXPECT_EQ(Changes(), 1);

  struct Case {
    int32_t key, from, to;
  } cases[] = {{0x27, 1, 2}, {0x27, 2, 2}, {0x25, 2, 1}, {0x25, 1, 0}, {0x25, 0, 0}};
  int expected = 1;
  for (const Case& c : cases) {
    ASSERT_EQ(tabs.GetSelectedIndex(), c.from);
    EXPECT_EQ(Route(tabs, NInputEvent::kKeyDown, {}, c.key), 1);
    EXPECT_EQ(Route(tabs, NInputEvent::kKeyUp, {}, c.key), 1);
    EXPECT_EQ(tabs.GetSelectedIndex(), c.to);
    // Adds 1 only when the row really moves the selection, so a key at an end must not post.
    expected += c.from != c.to;
    EXPECT_EQ(Changes(), expected) << c.key << " from " << c.from;
  }
  NCursor* custom = nullptr;
  // The keys left tab 0 selected. Tab 1, under x = 60, shows the link cursor, while the selected
  // tab, under x = 10, keeps the base control's.
  EXPECT_EQ(tabs.GetCursorShape({60, 5}, custom), NTabSet::kCursorLink);
  EXPECT_EQ(tabs.GetCursorShape({10, 5}, custom), tabs.NControl::GetCursorShape({10, 5}, custom));
  NInputEvent key;
  key.type = NInputEvent::kKeyDown;
  key.key = 0x27;
  EXPECT_EQ(tabs.OnWindowEvent(nullptr, key), 0);
}

TEST_F(NTabSetTest, SelectionFollowsASharedBindingAndStaysClamped) {
  NTabSet& tabs = MakeTabs(false, {40, 60, 20});
  int32_t owner = 7;
  tabs.SelectTab(NIntBinding(&owner), true);
  EXPECT_EQ(owner, 2) << "the shared value is clamped and written back";
  EXPECT_EQ(tabs.GetSelectedIndex(), 2);
  // Writing to the bound variable moves the selection without a call to the tab set: -4 reads as
  // tab 0, and no further change event is posted.
  owner = -4;
  EXPECT_EQ(tabs.GetSelectedIndex(), 0);
  EXPECT_EQ(Changes(), 1);
  NTabSet& none = MakeTabs(false, {});
  none.SelectTab(2, true);
  // Without tabs the selection stays 0 even when 2 is asked for, and nothing is posted, so the
  // shared count is still 1.
  EXPECT_EQ(none.Selection.Get(), 0);
  EXPECT_EQ(Changes(), 1);
}

TEST_F(NTabSetTest, WindowStateSelectsTheStoredTabClamped) {
  NTabSet& tabs = MakeTabs(false, {40, 60, 20});
  struct Case {
    const char* stored;
    int32_t selected;
  } cases[] = {{"1", 1}, {"9", 2}, {"-3", 0}, {nullptr, 0}};
  for (const Case& c : cases) {
    NXmlElement state(NString("Tabs"));
    if (c.stored) state.SetAttribute("selected", NVariant(NString::FromAnsi(c.stored)));
    tabs.LoadWindowState(state);
    EXPECT_EQ(tabs.GetSelectedIndex(), c.selected) << (c.stored ? c.stored : "absent");
    NXmlElement saved(NString("Tabs"));
    // Saving writes the clamped index, not the text that was loaded: after "9" the state holds 2.
    EXPECT_TRUE(tabs.SaveWindowState(saved));
    ASSERT_TRUE(saved.HasAttribute("selected"));
    EXPECT_EQ(saved.GetAttribute().ToInt(), c.selected);
  }
  EXPECT_EQ(Changes(), 0) << "loaded state posts nothing";
  NTabSet& none = MakeTabs(false, {});
  NXmlElement state(NString("Tabs"));
  state.SetAttribute("selected", NVariant(int32_t{3}));
  none.LoadWindowState(state);
  EXPECT_EQ(none.Selection.Get(), 0);
  NXmlElement saved(NString("Tabs"));
  none.SaveWindowState(saved);
  EXPECT_EQ(saved.GetAttributeText("selected", NString()), NString("0"));
}

TEST_F(NTabSetTest, ContextMenuListsTabsOnlyWhileTheRowScrolls) {
  // Has to exist before the first click, so that menus reach it and not the host installed
  // earlier.
  PopupRecorder menus;
  NTabSet& fitted = MakeTabs(true, {40, 60, 20});
  Route(fitted, NInputEvent::kRightDown, {10, 5});
  Route(fitted, NInputEvent::kRightUp, {10, 5});
  EXPECT_EQ(menus.count, 0);

  NTabSet& tabs = MakeTabs(false, {40, 60, 20});
  EXPECT_EQ(Route(tabs, NInputEvent::kRightDown, {10, 5}), 1);
  EXPECT_EQ(Route(tabs, NInputEvent::kRightUp, {10, 5}), 1);
  ASSERT_EQ(menus.count, 1);
  ASSERT_EQ(menus.shown.items.size(), 3u);
  EXPECT_EQ(menus.shown.items[1].text, NString("1"));
  // An item's command is its tab's index, which is the number the choice callback takes.
  EXPECT_EQ(menus.shown.items[2].command, 2);
  EXPECT_EQ(menus.shown.captions[2].GetText(), NString("2"));
  ASSERT_TRUE(tabs.ContextMenu);
  // Choosing the selected tab still posts; no choice posts nothing.
  menus.choose(0);
  EXPECT_EQ(Changes(), 1);
  menus.choose(-1);
  EXPECT_EQ(Changes(), 1);
  menus.choose(2);
  EXPECT_EQ(tabs.GetSelectedIndex(), 2);
  EXPECT_EQ(Changes(), 2);
}

TEST_F(NTabSetTest, DescriptionItemsBecomeTabs) {
  NControl& window = MakeWindow();
  auto& tabs = *new NTabSet(&window, NString("Tabs"), true);
  NXmlElement element(NString("tabset"));
  // The attribute overrides the true given to the constructor; without it, as for the bare set
  // below, the constructor's choice stands.
  element.SetAttribute("fitallbuttons", NVariant(false));
  NXmlElement& items = element.AddSubItem(NString("items"));
  items.AddSubItem(NString("item")).SetAttribute("text", NVariant(NString("Mix")));
  // Only children named "item" become tabs, so this one is passed over and "Bands" gets index 1.
  items.AddSubItem(NString("other")).SetAttribute("text", NVariant(NString("Skipped")));
  items.AddSubItem(NString("item")).SetAttribute("text", NVariant(NString("Bands")));
  tabs.ReadAttributes(element);
  EXPECT_FALSE(tabs.FitAllTabs);
  ASSERT_EQ(tabs.GetTabCount(), 2);
  EXPECT_EQ(tabs.Tabs[1]->Caption.GetText(), NString("Bands"));

  auto& bare = *new NTabSet(&window, NString("Bare"), true);
  NXmlElement empty(NString("tabset"));
  bare.ReadAttributes(empty);
  EXPECT_TRUE(bare.FitAllTabs);
  EXPECT_EQ(bare.GetTabCount(), 0);
  // Reading is not free of side effects: it adds an empty "items" element to a description that
  // has none.
  EXPECT_NE(empty.FindSubItem(NString("items")), nullptr);
}

TEST_F(NTabSetTest, HelpNamesTheControlAndItsInput) {
  NTabSet& tabs = MakeTabs(true, {});
  NXmlElement help(NString("help"));
  tabs.ExportHelp(help);
  EXPECT_EQ(help.GetAttributeText("controlname", NString()), NString("Tab-set"));
  EXPECT_EQ(help.GetAttributeText("control", NString()),
            NString("Tab-set is typically used wherever there is too much to edit, but not "
                    "enough space to display it all. It can be also used to switch between "
                    "possible alternatives."));
  ASSERT_EQ(help.CountSubItems(NString("controlitem")), 4);
  const NXmlElement* first = help.FindSubItem(NString("controlitem"));
  EXPECT_EQ(first->GetValue().ToString(),
            NString("<control>Left mouse button</control> selects a tab."));
}

TEST_F(NTabSetTest, RowsPaintAsTheReferenceShows) {
  NControl& window = MakeWindow({240, 50});
  const auto make = [&](const char* name, bool fit, NPoint pos, int32_t width) -> NTabSet& {
    auto& tabs = *new NTabSet(&window, NString::FromAnsi(name), fit);
    for (const char* text : {"Input", "Bands", "Output", "Settings"})
      tabs.AddTab(NCaptionHandle(NString::FromAnsi(text), 24));
    tabs.Pos = pos;
    tabs.Size = {width, 18};
    // Keeps the given size through the layout passes; 140 pixels is meant to be too narrow for the
    // four tabs.
    tabs.AutoSize = false;
    return tabs;
  };
  NTabSet& fitted = make("Fitted", true, {10, 4}, 220);
  NTabSet& scrolled = make("Scrolled", false, {10, 28}, 140);
  // The first pass gives the tab sets their areas before a tab is selected; the second takes in
  // the new selection and hover before painting.
  Layout(window);
  fitted.SelectTab(1, false);
  scrolled.SelectTab(3, false);
  fitted.Hover = 2;
  Layout(window);
  NBitmap scene;
  scene.Create(240, 50);
  scene.Fill(0xFFF4F4F0u);
  NDrawerToNBitmap drawer(&scene);
  Paint(window, drawer);
  // Makes sure the picture really covers a scrolled row: selecting the last tab must have moved
  // it.
  EXPECT_GT(scrolled.Scroll, 0);
  ExpectSceneMatchesReference("tab-sets", scene, 8, 40);
}

} // namespace
