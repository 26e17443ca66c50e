/*
 * Exercises windows that have a native window: modal runs, popups, controls torn off into windows
 * of their own, ownership between windows, sizing at creation and embedding in a host. Most
 * windows belong to the fixture's list, while some tests hold them themselves to choose when they
 * die. The module shares the current modal window, the window list, the size grid and the quit
 * setting among them. Several tests destroy one partner of a link and check that the other forgets
 * it.
 */
#include "gui/controls/NLayout.h"
#include "tests/gui/WindowedControlFixture.h"

namespace {

TEST_F(WindowedControlTest, ShowModalAnswersTheEndCodeOrCancel) {
  struct Case {
    const char* name;
    int32_t key;
    int32_t result;
  };
  for (const Case& test : {Case{"EndModal(1)", 13, 1}, Case{"Escape", 27, 2}}) {
    SCOPED_TRACE(test.name);
    NControl& owner = Make("Owner");
    Create(owner);
    owner.ShowWindow();
    // A leftover result on the outer window, which must be back at 0 once the dialog has run.
    owner.ModalResult = 7;
    Dialog& dialog = MakeDialog("Dialog");
    Create(dialog, {200, 100}, &owner);
    // The owner also stands in as the current modal window, so that ShowModal has something to
    // save and put back.
    NWindowControl* outer = module->CurrentModalWindow = &owner;
    // Posted ahead, because ShowModal does not return before the dialog has ended; the key waits
    // in the queue for its loop.
    PostKey(dialog, test.key);
    EXPECT_EQ(dialog.ShowModal(), test.result);
    EXPECT_FALSE(dialog.Modal);
    EXPECT_FALSE(system->IsVisible(&dialog));
    EXPECT_EQ(module->CurrentModalWindow, outer);
    EXPECT_EQ(owner.ModalResult, 0);
    module->CurrentModalWindow = nullptr;
    windows.clear();
  }
  NControl& bare = Make("Bare");
  // Without a native window ShowModal answers cancel at once. No key is posted here, so a loop
  // would have nothing to end it.
  EXPECT_EQ(bare.ShowModal(), 2);
  EXPECT_FALSE(bare.Modal);
}

// A deleted modal window is no longer the module's, whether it was current
// or saved by a modal run that goes on after it.
TEST_F(WindowedControlTest, ADeletedModalWindowIsForgottenByTheModuleAndARunningLoop) {
  NControl* current = new NControl(root, NString("Current"));
  Create(*current);
  module->CurrentModalWindow = current;
  delete current;
  EXPECT_EQ(module->CurrentModalWindow, nullptr);

  // Deletes another window from inside its own modal loop, before the base class handles the key
  // and ends the run. It must see only one key down, since a second would delete the same pointer
  // again.
  class Deleting : public Dialog {
  public:
    Deleting(NControl* root, NControl* doomed) : Dialog(root, "Deleting"), mDoomed(doomed) {}
    int32_t OnMouse(NInputEvent& event) override {
      if (event.type == NInputEvent::kKeyDown) delete mDoomed;
      return Dialog::OnMouse(event);
    }

  private:
    NControl* mDoomed;
  };
  // Kept out of the fixture's list because the dialog deletes it.
  NControl* saved = new NControl(root, NString("Saved"));
  Create(*saved);
  saved->ShowWindow();
  // Current when ShowModal starts, so the run saves it. By the end it has been deleted, and null
  // must be put back instead of the old pointer.
  module->CurrentModalWindow = saved;
  windows.push_back(std::make_unique<Deleting>(root, saved));
  NControl& dialog = *windows.back();
  Create(dialog, {200, 100});
  PostKey(dialog, 13);
  EXPECT_EQ(dialog.ShowModal(), 1);
  EXPECT_EQ(module->CurrentModalWindow, nullptr);
}

// The old parent or its layout destroyed while the control is torn off: the
// control closes as a window of its own; the control destroyed: the scope is
// empty.
TEST_F(WindowedControlTest, APopupScopeForgetsAParentALayoutOrAControlThatGoes) {
  for (const char* gone : {"parent", "layout", "control"}) {
    SCOPED_TRACE(gone);
    auto parent = std::make_unique<NControl>(root, NString("Parent"));
    Create(*parent);
    parent->ShowWindow();
    NLayout& layout = *new NLayout(*parent);
    auto* child = new NControl(parent.get(), NString("Child"));
    layout.AddChild(*child);
    // Declared after the parent and therefore destroyed before it: a control that was put back
    // takes itself out of its parent, which then does not delete it a second time.
    std::unique_ptr<NControl> orphan;
    NPopupScope scope;
    scope.Open(child, parent.get(), NString("Torn off"));
    ASSERT_EQ(scope.GetControl(), child);
    if (std::string(gone) == "control") {
      delete child;
      EXPECT_EQ(scope.GetControl(), nullptr);
    } else {
      // While torn off, the child no longer belongs to the parent, so the test must own it before
      // the parent can go.
      orphan.reset(child);
      if (std::string(gone) == "parent")
        parent.reset();
      else
        parent->DeleteLayouts();
    }
    scope.Close();
    // Both exist only in the layout case: the control returns to its parent, but has no layout to
    // go back into.
    if (orphan && parent) {
      EXPECT_EQ(orphan->Parent, parent.get());
      EXPECT_EQ(orphan->OwnerLayout, nullptr);
    } else if (orphan) {
      // Its parent gone, the control stays a window of its own.
      EXPECT_EQ(orphan->Parent, nullptr);
      EXPECT_EQ(orphan->OwnerLayout, nullptr);
      EXPECT_TRUE(orphan->IsWindow());
    }
  }
}

TEST_F(WindowedControlTest, CancelEndsTheOwnedModalWindowsBeforeItself) {
  // Collects the names of the dialogs in the order they are hidden.
  std::vector<std::string> hidden;
  Dialog& main = MakeDialog("main", &hidden);
  Create(main);
  main.ShowWindow();
  Dialog& first = MakeDialog("first", &hidden);
  Dialog& second = MakeDialog("second", &hidden);
  Create(first, {100, 100}, &main);
  Create(second, {100, 100}, &main);
  first.ShowModeless();
  second.ShowModeless();
  ASSERT_EQ(main.OwnedWindows.size(), 2u);

  main.Cancel();
  // Owned windows go first, in the order they were made, and the one cancelled goes last. The
  // result 2 reaches them although they were shown modeless.
  EXPECT_EQ(hidden, (std::vector<std::string>{"first", "second", "main"}));
  EXPECT_EQ(first.ModalResult, 2);
  EXPECT_EQ(second.ModalResult, 2);
  EXPECT_FALSE(system->IsVisible(&main));
}

TEST_F(WindowedControlTest, ClosingTheLastWindowQuitsOnlyAStandAloneApplication) {
  for (const bool standAlone : {true, false}) {
    SCOPED_TRACE(standAlone);
    // The window closed below is the only one, so this setting alone decides whether a quit
    // message is posted.
    module->GetWindows().QuitOnLastWindow = standAlone;
    NControl& window = Make("Only");
    Create(window);
    window.ShowWindow();
    window.Close();
    MSG message = {};
    bool quit = false;
    // Empties the whole queue, which also keeps a quit message from the first pass out of the
    // second. The flag gathers with |= so that a later message cannot hide the quit.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
      quit |= message.message == WM_QUIT;
    EXPECT_EQ(quit, standAlone);
    windows.clear();
  }
}

TEST_F(WindowedControlTest, CreateWindowSizesFromPositionAndGrid) {
  struct Case {
    const char* name;
    NPoint pos;
    NSize size;
    int32_t grid;
    NSize expected;
  };
  // A position of (0, 0) counts as none, and the 300 x 200 asked for is not used. The grid rounds
  // up, 100 to 13 * 8 = 104, and a size of 1 is raised to 16.
  const Case cases[] = {{"no position keeps the size", {0, 0}, {300, 200}, 1, {16, 16}},
                        {"a position takes the size", {10, 10}, {300, 200}, 1, {300, 200}},
                        {"grid of 8", {10, 10}, {100, 100}, 8, {104, 104}},
                        {"tiny size", {10, 10}, {1, 1}, 1, {16, 16}}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    module->GetWindows().SizeGrid = test.grid;
    NControl& window = Make("Sized");
    // Starts at 0 to show that CreateWindow itself sets the caption type to 3.
    window.CaptionType = 0;
    window.CreateWindow(nullptr, NString("Title"), true, test.pos, test.size, false);
    EXPECT_EQ(window.Size, test.expected);
    EXPECT_TRUE(window.HasNativeWindow);
    EXPECT_FALSE(window.visible);
    EXPECT_EQ(window.CaptionType, 3);
    EXPECT_EQ(window.StyleElement, 2);
    EXPECT_TRUE(module->GetWindows().IsTopLevelWindow(&window));
    windows.clear();
  }
}

TEST_F(WindowedControlTest, AGoneWindowLeavesTheWindowListAndItsOwner) {
  NControl& owner = Make("Owner");
  Create(owner);
  auto owned = std::make_unique<NControl>(root, NString("Owned"));
  Create(*owned, {100, 100}, &owner);
  EXPECT_EQ(owned->OwnerWindow, &owner);
  ASSERT_EQ(owner.OwnedWindows.size(), 1u);
  // After the reset this is only an address to look up in the window list; the object behind it is
  // gone.
  NControl* gone = owned.get();
  owned.reset();
  EXPECT_FALSE(module->GetWindows().IsTopLevelWindow(gone));
  EXPECT_TRUE(owner.OwnedWindows.empty());
  // Here the control lives on, and losing its native window is enough to take it off the list.
  owner.DestroyNativeWindow();
  EXPECT_FALSE(module->GetWindows().IsTopLevelWindow(&owner));
  EXPECT_EQ(Native(owner), nullptr);

  // A window without its native window outlives its owner safely.
  auto first = std::make_unique<NControl>(root, NString("First"));
  Create(*first);
  auto loose = std::make_unique<NControl>(root, NString("Loose"));
  Create(*loose, {100, 100}, first.get());
  // This ends the owner link at once, so the owner can be deleted first without either side
  // reaching for the other.
  loose->DestroyNativeWindow();
  EXPECT_EQ(loose->OwnerWindow, nullptr);
  first.reset();
  loose.reset();
}

TEST_F(WindowedControlTest, FitNativeWindowMovesAndCutsAWindowLargerThanTheWorkArea) {
  // The work area is 1920 x 1040.
  NControl& window = Make("Large");
  Create(window, {400, 300});
  window.Pos = {1700, 100};
  // 2000 is wider than the area's 1920, so the width is cut and the window moves to x 0; the
  // height of 300 fits and stays.
  window.Size = {2000, 300};
  window.FitNativeWindow();
  EXPECT_EQ(window.Pos, (NPoint{0, 100}));
  EXPECT_EQ(window.Size, (NSize{1920, 300}));
  EXPECT_EQ(system->GetRect(&window), (NRect{0, 100, 1919, 399}));

  // A smaller window is left where it is; the grid still rounds it.
  module->GetWindows().SizeGrid = 10;
  // Only the size counts: 401 is rounded up to 410, and although 1700 + 410 passes the right edge
  // at 1920, the window is not moved.
  window.Pos = {1700, 100};
  window.Size = {401, 300};
  window.FitNativeWindow();
  EXPECT_EQ(window.Pos, (NPoint{1700, 100}));
  EXPECT_EQ(window.Size, (NSize{410, 300}));
}

TEST_F(WindowedControlTest, APopupUnderAnAnchorNearTheBottomOpensAboveTheEdge) {
  NControl& main = Make("Main");
  Create(main, {400, 300});
  main.ShowWindow();
  NControl& anchor = *new NControl(&main, NString("Anchor"));
  // Placed by hand, relative to the main window.
  anchor.TotalPos = {100, 280};
  anchor.Size = {50, 20};
  system->SetPosition(&main, {100, 800});
  ::SetCursorPos(300, 900);
  // Given the main window as parent, a popup still becomes a window of its own, so the fixture's
  // list has to own it.
  NPopupWindow& popup = *new NPopupWindow(&main, NString("Popup"));
  windows.emplace_back(&popup);
  popup.SetFixedSize({120, 200});
  popup.PlaceAtCursor(anchor, true);
  // Centred on the anchor, not on the cursor at 300: 100 + 100 + 25 - 60 = 165. Below the anchor
  // it would start at 800 + 280 + 20 = 1100, past the area's end, so it is pushed up to 1040 - 200
  // = 840.
  EXPECT_EQ(popup.Pos, (NPoint{100 + 100 + 25 - 60, 1040 - 200}));
  EXPECT_LE(popup.Pos.Y + popup.Size.Height, 1040);
}

TEST_F(WindowedControlTest, APopupWindowHasNoCaptionNoStateAndCancelsOnDeactivation) {
  NControl& main = Make("Main");
  Create(main);
  NPopupWindow& popup = *new NPopupWindow(&main, NString("Popup"));
  windows.emplace_back(&popup);
  EXPECT_TRUE(popup.HasNativeWindow);
  EXPECT_EQ(popup.OwnerWindow, &main);
  EXPECT_EQ(popup.CaptionType, 0);
  EXPECT_EQ(popup.StyleElement, 23);
  EXPECT_TRUE(popup.CancelOnDeactivate);
  EXPECT_TRUE(popup.Popup);
  EXPECT_FALSE(popup.autosavestate || popup.movetoscreencenter || popup.StyleDragArea);
}

TEST_F(WindowedControlTest, APopupScopePutsTheControlBackAtItsLayoutIndex) {
  NControl& main = Make("Main");
  Create(main);
  main.ShowWindow();
  NLayout& layout = *new NLayout(main);
  NControl* children[4];
  for (int32_t i = 0; i < 4; ++i) {
    children[i] = new NControl(&main, NString("Child"));
    layout.AddChild(*children[i]);
  }
  NControl& third = *children[2];
  // Values that must survive the time as a window: Close has to bring both back.
  third.CaptionType = 1;
  third.StyleElement = 8;

  NPopupScope scope;
  scope.Open(&third, &main, NString("Torn off"));
  ASSERT_EQ(scope.GetControl(), &third);
  EXPECT_TRUE(third.IsWindow());
  EXPECT_TRUE(third.HasNativeWindow);
  EXPECT_TRUE(system->IsVisible(&third));
  EXPECT_EQ(third.OwnerWindow, &main);
  // The layout lets go of the control while it is torn off, so the scope has to remember index 2;
  // adding it at the end would put it at 3.
  EXPECT_EQ(layout.Controls.size(), 3u);

  scope.Close();
  EXPECT_EQ(scope.GetControl(), nullptr);
  EXPECT_EQ(third.Parent, &main);
  EXPECT_EQ(third.Window, &main);
  EXPECT_FALSE(third.HasNativeWindow);
  EXPECT_EQ(third.CaptionType, 1);
  EXPECT_EQ(third.StyleElement, 8);
  ASSERT_EQ(layout.Controls.size(), 4u);
  EXPECT_EQ(layout.Controls[2], &third);
  EXPECT_FALSE(module->GetWindows().IsTopLevelWindow(&third));
  scope.Close(); // an empty scope does nothing
}

TEST_F(WindowedControlTest, AHostParentTakesTheWindowAsItsChildAndDetachingLeavesIt) {
  const WNDCLASSEXW hostClass = {sizeof(WNDCLASSEXW),
                                 0,
                                 &DefWindowProcW,
                                 0,
                                 0,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 u"Host",
                                 nullptr};
  RegisterClassExW(&hostClass);
  HWND host = CreateWindowExW(0, u"Host", u"", WS_VISIBLE, 300, 300, 800, 600, nullptr, nullptr,
                              nullptr, nullptr);
  NControl& editor = Make("Editor");
  editor.Size = {320, 200};
  ASSERT_TRUE(editor.CreateEmbeddedWindow(false, true));
  // A second creation is refused while the first native window exists.
  EXPECT_FALSE(editor.CreateEmbeddedWindow(false, true));
  editor.SetHostParent(host, 0);
  EXPECT_TRUE(editor.HasHostParent);
  EXPECT_EQ(GetParent(Native(editor)), host);
  // The client area equals the control's Size, so embedding adds no frame around the 320 x 200.
  RECT client = {};
  GetClientRect(Native(editor), &client);
  EXPECT_EQ(client.right, 320);
  EXPECT_EQ(client.bottom, 200);

  editor.SetHostParent(nullptr, 0);
  EXPECT_FALSE(editor.HasHostParent);
  EXPECT_EQ(GetParent(Native(editor)), nullptr);
  // Detaching must leave the host's window alone; the test made it and destroys it itself.
  EXPECT_TRUE(IsWindow(host));
  DestroyWindow(host);
}

} // namespace
