// The caption panel: which standard buttons a window shows, the custom
// caption buttons with their clicks and spacers, the double-click rules,
// the documentation shortcuts, and the panel's life with its control.

#include <span>
#include <string>
#include <vector>

#include "CaptionFixture.h"
#include "controls/standard/NButton.h"
#include "gui/captions/NCaptionButton.h"
#include "gui/controls/NLayout.h"

namespace {

// The names of the panel's row in placing order, hidden ones left out.
std::vector<std::string> Row(const NCaptionPanel& panel) {
  // Reads the panel's last layout, which holds the button row. A visible child without a name is
  // reported as "spacer", so button names must not be empty for a row to read correctly.
  std::vector<std::string> names;
  for (const NControl* child : panel.Layouts.back()->Controls)
    if (child->visible) names.push_back(child->Name.IsEmpty() ? "spacer" : Text(child->Name));
  return names;
}

// Makes a plain item, not a switch, with the caption "I". The order is an int8_t, so it must lie
// between -128 and 127; items with lower values are placed first.
NCaptionButton& AddItem(NControl& window, const char* name, int8_t order = 0) {
  auto* item = new NCaptionButton(NString::FromAnsi(name), NCaptionHandle(NString("I"), 24), false,
                                  NSwitchState());
  item->Order = order;
  window.AddLayer(item);
  return *item;
}

// Counts its item's clicks.
struct ClickCounter : NEventTarget {
  // Remembers the source of the latest click, by which a test can tell that the event names the
  // item and not the button that was pressed.
  void OnClick(NControlEventData& data) {
    ++clicks;
    source = data.source;
  }
  int32_t clicks = 0;
  void* source = nullptr;
};

TEST_F(CaptionTest, TheStandardButtonsFollowTheWindowAndItsOwners) {
  struct Case {
    const char* note;
    // A plain function pointer, which the lambdas below convert to because they capture nothing;
    // what a case changes must come through its two arguments.
    void (*prepare)(CaptionWindow& window, CaptionWindow& owner);
    std::vector<std::string> row;
  };
  const Case cases[] = {
      {"a plain window",
       [](CaptionWindow&, CaptionWindow&) {},
       {"Dummy", "Minimize", "Maximize", "Close"}},
      {"in a host",
       [](CaptionWindow& w, CaptionWindow&) { w.HasHostParent = true; },
       {"Dummy", "Maximize", "Close"}},
      {"a modal window of a window in a host",
       [](CaptionWindow& w, CaptionWindow& owner) {
         // This case and the next differ in Modal alone. The owner's host takes Minimize away from
         // a modal window, while a modeless one with the same owner keeps it.
         owner.HasHostParent = true;
         w.Modal = true;
         w.OwnerWindow = &owner;
       },
       {"Dummy", "Maximize", "Close"}},
      {"a modeless window of a window in a host",
       [](CaptionWindow& w, CaptionWindow& owner) {
         owner.HasHostParent = true;
         w.OwnerWindow = &owner;
       },
       {"Dummy", "Minimize", "Maximize", "Close"}},
      {"sizable only horizontally",
       [](CaptionWindow& w, CaptionWindow&) { w.ResizableY = false; },
       {"Dummy", "Minimize", "Close"}},
      {"collapsible",
       [](CaptionWindow& w, CaptionWindow&) { w.collapsable = true; },
       {"Dummy", "Collapse", "Minimize", "Maximize", "Close"}},
      {"collapsed",
       [](CaptionWindow& w, CaptionWindow&) {
         // Collapsing hides Maximize as well, while Collapse stays in the row so that the window
         // can be opened again.
         w.collapsable = true;
         w.SetCollapsed(true);
       },
       {"Dummy", "Collapse", "Minimize", "Close"}},
      {"a set without Close and Minimize",
       [](CaptionWindow& w, CaptionWindow&) { w.HelpFlags = 0x02; },
       {"Dummy", "Maximize"}},
  };
  for (const Case& c : cases) {
    CaptionWindow& owner = MakeWindow("Owner");
    CaptionWindow& window = MakeWindow();
    c.prepare(window, owner);
    NCaptionHolder& holder = Attach(window);
    EXPECT_EQ(Row(*holder.Panel), c.row) << c.note;
    EXPECT_TRUE(holder.Panel->visible) << c.note;
    // Cut before the windows are destroyed, so that no window is left pointing at an owner that
    // has already gone.
    window.OwnerWindow = nullptr;
    windows.clear();
  }
}

TEST_F(CaptionTest, APanelWithACaptionShowsOnlyTheButtonsOfAControl) {
  CaptionWindow& window = MakeWindow();
  NControl& panel = *new NControl(&window, NString("Panel"));
  panel.StyleElement = NTexturedStyle::kPanel;
  panel.CaptionType = 2;
  panel.collapsable = true;
  // Gives the panel frame a strip 20 high, for the caption panel to lie in.
  style->PanelFrame.Normal.CaptionHeight = style->PanelFrame.Normal.CaptionImageHeight = 20;
  NCaptionHolder& holder = Attach(panel);
  // Of the standard buttons only Collapse appears, though the panel has a caption type as the
  // windows do: the others act on a window and not on a control inside one.
  EXPECT_EQ(Row(*holder.Panel), (std::vector<std::string>{"Dummy", "Collapse"}));

  // Without a caption type the panel is hidden; a control without a strip
  // gets none.
  panel.CaptionType = 0;
  // The return value counts newly made buttons, so 0 means that none was added. The existing panel
  // is hidden and its holder stays, which is why the earlier reference can still be read.
  EXPECT_EQ(style->AttachCaptionPanel(&panel), 0);
  EXPECT_FALSE(holder.Panel->visible);
  NControl& plain = *new NControl(&window, NString("Plain"));
  plain.StyleElement = NTexturedStyle::kButton;
  plain.CaptionType = 2;
  style->AttachCaptionPanel(&plain);
  EXPECT_EQ(NCaptionHolder::Find(plain), nullptr);
}

TEST_F(CaptionTest, ThePanelLiesInTheStripAndRefreshesWithoutNewButtons) {
  CaptionWindow& window = MakeWindow();
  // Three new buttons: Minimize, Maximize and Close. The Dummy entry of the row is not counted.
  EXPECT_EQ(style->AttachCaptionPanel(&window), 3);
  NCaptionHolder& holder = *NCaptionHolder::Find(window);
  NCaptionPanel& panel = *holder.Panel;
  EXPECT_EQ(panel.Pos, (NPoint{4, 2}));
  // The window is 300 wide and its strip 24 high; the side borders of 4 and 6 leave 290, the top
  // and bottom borders of 2 leave 20.
  EXPECT_EQ(panel.Size, (NSize{300 - 4 - 6, 24 - 2 - 2}));
  NButton* close = holder.Close;

  // The second attach must pick up both changes, the new width and the host, while it keeps the
  // buttons it has. The panel becomes 490 wide.
  window.Size = {500, 200};
  window.HasHostParent = true;
  EXPECT_EQ(style->AttachCaptionPanel(&window), 0) << "existing buttons are reused";
  EXPECT_EQ(holder.Close, close);
  EXPECT_EQ(panel.Size.Width, 500 - 4 - 6);
  // Minimize is hidden and not deleted, so the holder still counts three buttons and the pointer
  // stays usable.
  EXPECT_FALSE(Shown(holder.Minimize));
  EXPECT_EQ(holder.ButtonCount, 3);
}

TEST_F(CaptionTest, CustomButtonsComeByOrderAndTheFirstGetsNoSpacer) {
  CaptionWindow& window = MakeWindow();
  // Takes all standard buttons out of the row, which leaves Dummy and the custom items.
  window.HelpFlags = 0;
  NCaptionButton& late = AddItem(window, "Late", 10);
  NCaptionButton& first = AddItem(window, "First", -100);
  NCaptionButton& middle = AddItem(window, "Middle");
  first.ButtonFlags2 |= NCaptionButton::kSpacerAfter;
  middle.ButtonFlags2 |= NCaptionButton::kSpacerAfter;
  late.ButtonFlags &= ~NCaptionButton::kVisible;
  NCaptionHolder& holder = Attach(window);
  // The items were added as 10, -100, 0 and appear by order: First, then Middle; Late is missing
  // because its visible flag is off. First asked for a spacer too, but the leading item gets none,
  // so the one spacer in the row is Middle's.
  EXPECT_EQ(Row(*holder.Panel), (std::vector<std::string>{"Dummy", "First", "Middle", "spacer"}));
  ASSERT_NE(first.Button, nullptr);
  EXPECT_EQ(style->GetCaptionButton(first), first.Button);
  EXPECT_EQ(first.Button->StyleElement, NTexturedStyle::kCaptionButton);
  // The alpha of an item's button as long as the item does not ask for full alpha.
  EXPECT_EQ(static_cast<NButton*>(first.Button)->CaptionAlpha, 180);

  // Once the first goes, the middle one leads and loses its spacer.
  first.ButtonFlags &= ~NCaptionButton::kVisible;
  middle.ButtonFlags2 |= NCaptionButton::kFullAlpha;
  Attach(window);
  EXPECT_EQ(Row(*holder.Panel), (std::vector<std::string>{"Dummy", "Middle", "spacer"}));
}

TEST_F(CaptionTest, AnItemClickStoresTheStateAndRunsTheItemsEventOnce) {
  CaptionWindow& window = MakeWindow();
  uint8_t outside = 0;
  auto* toggle = new NCaptionButton(NString("Toggle"), NCaptionHandle(NString("T"), 24), true,
                                    NSwitchState::Bind(outside));
  window.AddLayer(toggle);
  NCaptionButton& plain = AddItem(window, "Plain");
  // Turned on beforehand, so that the final check for off shows that the click wrote the state and
  // does not just repeat a default.
  plain.State.Set(true);
  ClickCounter counter;
  toggle->OnClick.Connect(counter, &ClickCounter::OnClick);
  plain.OnClick.Connect(counter, &ClickCounter::OnClick);
  Attach(window);

  // The item has a button only after the panel was attached, so the pointer is read here and not
  // earlier.
  auto& button = static_cast<NButton&>(*toggle->Button);
  button.Click({});
  // Click puts its event in the queue, and the item's own event runs when the queue is worked off;
  // checking before this call would be too early.
  RunPosted();
  EXPECT_EQ(counter.clicks, 1);
  EXPECT_EQ(counter.source, toggle);
  EXPECT_EQ(outside, 1) << "the bound byte takes the switched state";
  EXPECT_EQ(toggle->State.HasValue, 1);

  // A button that is no switch reports off.
  static_cast<NButton&>(*plain.Button).Click({});
  RunPosted();
  EXPECT_EQ(counter.clicks, 2);
  EXPECT_FALSE(plain.State.IsOn());
}

TEST_F(CaptionTest, CloseAsksTheWindowFirst) {
  CaptionWindow& window = MakeWindow();
  NButton& close = *Attach(window).Close;
  // The window refuses: it is asked once, and no cancel follows. When it agrees on the second
  // click, the cancel comes through.
  window.closes = false;
  close.Click({});
  RunPosted();
  EXPECT_EQ(window.queries, 1);
  EXPECT_EQ(window.cancels, 0);
  window.closes = true;
  close.Click({});
  RunPosted();
  EXPECT_EQ(window.cancels, 1);
}

TEST_F(CaptionTest, MinimizeTakesTheModalChainDown) {
  CaptionWindow& owner = MakeWindow("Owner");
  CaptionWindow& dialog = MakeWindow("Dialog");
  dialog.Modal = true;
  // The owner link together with Modal forms the chain. Both windows are minimized, the dialog
  // first and its owner after it.
  dialog.OwnerWindow = &owner;
  Attach(dialog).Minimize->Click({});
  RunPosted();
  EXPECT_EQ(system->minimized, (std::vector<NWindowControl*>{&dialog, &owner}));
  // Removes the link before the windows are destroyed, so the dialog holds no pointer to a dead
  // owner.
  dialog.OwnerWindow = nullptr;
}

TEST_F(CaptionTest, ADoubleClickOnTheCaptionFollowsTheWindowsKind) {
  struct Case {
    const char* note;
    bool collapsible;
    bool sizableY;
    bool maximized;
    uint8_t keys;
    int32_t maximizes;
    int32_t restores;
    bool collapsed;
    bool fitted;
  };
  // The rules by precedence: a collapsible window collapses even when it is maximized and sizable;
  // a window not sizable in height is fitted to its content; the rest maximize or restore, and
  // Ctrl adds the fit to the restore.
  const Case cases[] = {
      {"maximizable: maximizes", false, true, false, 0, 1, 0, false, false},
      {"maximized: restores", false, true, true, 0, 0, 1, false, false},
      {"Ctrl held: restores and fits", false, true, true, kModifierControl, 0, 1, false, true},
      {"sizable only horizontally: fits", false, false, false, 0, 0, 0, false, true},
      {"collapsible: collapses", true, true, true, 0, 0, 0, true, false},
  };
  for (const Case& c : cases) {
    CaptionWindow& window = MakeWindow();
    // The large minimum height makes a fit visible: the window reaches 400 only if it was fitted,
    // which the check on Size.Height relies on.
    window.MinClientSize = {100, 400}; // taller than the window
    window.collapsable = c.collapsible;
    window.ResizableY = c.sizableY;
    // The system object serves all cases, so its state and counters are set anew in every round;
    // counts left from an earlier case would spoil the comparison.
    system->maximized = c.maximized;
    system->modifiers = c.keys;
    system->maximizes = system->restores = 0;
    NCaptionPanel& panel = *Attach(window).Panel;
    // The panel's double-click, as routing posts it.
    NControlEventData data;
    data.control = &panel;
    // Posted and not called directly, so the handler runs from the queue in RunPosted.
    panel.DoubleClicked.Post(NEventQueue::ProcessQueue(), data);
    RunPosted();
    EXPECT_EQ(system->maximizes, c.maximizes) << c.note;
    EXPECT_EQ(system->restores, c.restores) << c.note;
    EXPECT_EQ(window.IsCollapsed(), c.collapsed) << c.note;
    EXPECT_EQ(window.Size.Height >= 400, c.fitted) << c.note;
    windows.clear();
  }
}

TEST_F(CaptionTest, ARoutedDoubleClickOnTheTextAreaReachesTheCaption) {
  CaptionWindow& window = MakeWindow();
  window.collapsable = true;
  window.LayoutActive = true;
  // No attach call here: realigning the tree with an active layout has to make the panel by
  // itself, which the next line checks.
  window.RealignTree();
  ASSERT_NE(NCaptionHolder::Find(window), nullptr);
  NInputEvent event;
  event.source = &window;
  event.type = NInputEvent::kLeftDoubleClick;
  // A point inside the panel, which starts at (4, 2) below the window's corner. The event goes in
  // at the window, so routing has to find the text area.
  event.x = 20, event.y = 10;
  EXPECT_EQ(window.RouteEvent(event), 1);
  RunPosted();
  EXPECT_TRUE(window.IsCollapsed());
}

TEST_F(CaptionTest, CtrlShiftOnTheCaptionRunsTheDocumentationTools) {
  int32_t manuals = 0, screenshots = 0;
  ControlServices().exportManual = [&](NControl&) { ++manuals; };
  ControlServices().saveScreenshot = [&](NControl&) { ++screenshots; };
  CaptionWindow& window = MakeWindow();
  NCaptionHolder& holder = Attach(window);
  NControlEventData data;
  data.control = holder.Close;
  NInputEvent press;
  press.type = NInputEvent::kLeftDown;

  // The same three gestures are tried first with Ctrl alone. Comparing the sum with 0 covers both
  // tools, as neither counter can go below zero.
  system->modifiers = kModifierControl;
  holder.Close->OnLeftPress.ExecuteImmediately(data);
  holder.Panel->TextArea->OnMouse(press);
  holder.Panel->TextArea->OnRightClick.ExecuteImmediately(data);
  EXPECT_EQ(manuals + screenshots, 0) << "Ctrl alone does nothing";

  system->modifiers = kModifierControl | kModifierShift;
  holder.Close->OnLeftPress.ExecuteImmediately(data);
  holder.Panel->TextArea->OnMouse(press);
  EXPECT_EQ(manuals, 2) << "a press on a button or the text area exports the manual";
  holder.Panel->TextArea->OnRightClick.ExecuteImmediately(data);
  EXPECT_EQ(screenshots, 1) << "a right click on the text area saves a screenshot";
}

TEST_F(CaptionTest, TheControlBaseMeasuresThePanelWithTheWindow) {
  CaptionWindow& window = MakeWindow();
  window.Caption = NString("A caption of some length");
  window.ResizableFromContent = false;
  // Far smaller than the caption, so the minimum width checked below has to come from the caption
  // and not from the window's present size.
  window.Size = {10, 10};
  window.ComputeLayout();
  NCaptionHolder* holder = NCaptionHolder::Find(window);
  ASSERT_NE(holder, nullptr);
  const int32_t text = holder->Panel->TextArea->GetTextAreaWidth();
  EXPECT_GT(text, 8 + 50);
  const NSize caption = style->GetCaptionSize(&window);
  // The text area, three buttons and the strip's side borders.
  EXPECT_GT(caption.Width, text + 4 + 6);
  EXPECT_GE(window.MinSize.Width, caption.Width);
  // The caption normally adds the window's border height to the strip's 24; with the background
  // running under the caption, the strip's height is all that counts.
  EXPECT_EQ(caption.Height, 24 + style->GetElementBorder(NTexturedStyle::kWindow, 0).Height);
  style->WindowFrame.Normal.BackgroundUnderCaption = true;
  EXPECT_EQ(style->GetCaptionSize(&window).Height, 24);
}

TEST_F(CaptionTest, DetachingFreesThePanelItsButtonsAndTheSlots) {
  CaptionWindow& window = MakeWindow();
  NCaptionButton& item = AddItem(window, "Item");
  item.ButtonFlags2 |= NCaptionButton::kSpacerAfter;
  Attach(window);
  // Counted with the panel attached. Detaching lowers it by exactly one, because the buttons hang
  // below the panel and not directly below the window.
  const size_t children = window.Children.size();
  style->DetachCaptionPanel(&window);
  EXPECT_EQ(NCaptionHolder::Find(window), nullptr);
  EXPECT_EQ(NCaptionItemSlot::Find(item), nullptr);
  // The item itself belongs to the window and survives the panel, so its pointer must be cleared
  // or it would lead to a deleted button.
  EXPECT_EQ(item.Button, nullptr);
  EXPECT_EQ(window.Children.size(), children - 1);
  style->DetachCaptionPanel(&window); // nothing left to free

  // Attached again, and the style's resources let go through the control base.
  Attach(window);
  EXPECT_NE(item.Button, nullptr);
  window.StyleResources = true;
  // The release through the control base has to leave the same state as the direct detach above:
  // no holder, and no button on the item.
  window.ReleaseStyleResources();
  EXPECT_EQ(NCaptionHolder::Find(window), nullptr);
  EXPECT_EQ(item.Button, nullptr);
}

TEST_F(CaptionTest, APanelDeletedWithItsControlsChildrenIsMadeAgain) {
  CaptionWindow& window = MakeWindow();
  NCaptionButton& item = AddItem(window, "Item");
  NCaptionHolder& holder = Attach(window);
  // Deletes the panel without going through the style. The holder stays, and its pointers and the
  // item's are nulled, so the next attach sees that the panel is missing.
  window.DestroyChildren(0);
  EXPECT_EQ(holder.Panel, nullptr);
  EXPECT_EQ(holder.Close, nullptr);
  EXPECT_EQ(item.Button, nullptr);
  // Four buttons are new: the three standard ones and the item's. The holder reference from before
  // is filled again.
  EXPECT_EQ(style->AttachCaptionPanel(&window), 4);
  EXPECT_NE(holder.Panel, nullptr);
  EXPECT_NE(item.Button, nullptr);
  // The window goes with its panel still attached.
  windows.clear();
}

} // namespace
