// The controls' menus on a virtual X server: shown at the pointer, a
// sub-menu opened by moving over its row, the chain closed by a click
// outside it. Skipped with a message without Xvfb.

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "tests/controls/ComboEditMenuFixture.h"
#include "controls/menus/NPopupMenu.h"
#include "controls/menus/NPopupMenuHost.h"

// The X headers last: their macros would rename names of the others.
#include "gui/X11WindowedFixture.h"
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

class X11PopupMenuHostTest : public X11WindowedTest {
protected:
  X11PopupMenuHostTest() : X11WindowedTest("the X11 menu test does not run") {}
  void SetUp() override {
    X11WindowedTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    main = &Make("Main");
    main->SetStyle(&style);
    Create(*main);
    main->ShowWindow();
  }
  void TearDown() override {
    shown.reset();
    X11WindowedTest::TearDown();
  }

  // The host's loop with the posted events run too, until done holds.
  bool RunUntil(const std::function<bool()>& done) { return X11WindowedTest::RunUntil(done, true); }
  XWindowAttributes Attributes(NControl& window) {
    XWindowAttributes attributes = {};
    NBackendWindow* native = GetBackendWindow(Native(window));
    if (!native) return attributes;
    // The backend's requests reach the server before the test's query.
    XSync(static_cast<Display*>(mConnection->GetDisplayHandle()), False);
    XSync(mDriver, False);
    XGetWindowAttributes(mDriver, ::Window(native->GetId()), &attributes);
    return attributes;
  }
  bool Mapped(NControl& window) { return Attributes(window).map_state == IsViewable; }
  void MovePointer(int32_t x, int32_t y) {
    XTestFakeMotionEvent(mDriver, 0, x, y, 0);
    XSync(mDriver, False);
  }
  NPopupMenu* ShownRoot() {
    for (NControl* window : main->OwnedWindows)
      if (auto* menu = dynamic_cast<NPopupMenu*>(window); menu && system->IsVisible(menu))
        return menu;
    return nullptr;
  }
  // A point on row index of menu, on the screen.
  static NPoint OnRow(NPopupMenu& menu, int32_t index) {
    NRect row;
    menu.GetItemRect(row, index);
    return {menu.Pos.X + (row.Left + row.Right) / 2, menu.Pos.Y + (row.Top + row.Bottom) / 2};
  }

  FramelessStyle style{log};
  NControl* main = nullptr;
  std::unique_ptr<NShownMenu> shown;
};

} // namespace

TEST_F(X11PopupMenuHostTest, AMenuAtThePointerOpensASubMenuAndAnOutsideClickClosesTheChain) {
  ASSERT_TRUE(RunUntil([&] { return Mapped(*main); }));
  // The pointer over the main window (at 100, 100 on the screen).
  MovePointer(250, 220);
  ASSERT_TRUE(RunUntil([&] { return system->GetCursorPos() == NPoint{250, 220}; }));

  NMenuRequest request;
  request.items = {{NString("Open"), NString(), -1, 1}, {NString("Recent"), NString(), -1, 2}};
  request.subMenus.resize(2);
  request.subMenus[1].items = {{NString("a"), NString(), -1, 10},
                               {NString("b"), NString(), -1, 11}};
  std::vector<int32_t> chosen;
  NPopupMenuHost host;
  shown = host.ShowPopup(*main, request, [&](int32_t command) { chosen.push_back(command); });
  ASSERT_NE(shown, nullptr);
  NPopupMenu* menu = ShownRoot();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(RunUntil([&] { return Mapped(*menu); }));
  EXPECT_EQ(menu->Pos, (NPoint{250, 220}));
  EXPECT_EQ(Attributes(*menu).x, 250);
  EXPECT_EQ(Attributes(*menu).y, 220);

  auto* recent = dynamic_cast<NPopupMenu*>(menu->GetMenuItem(1)->GetSubmenu());
  ASSERT_NE(recent, nullptr);
  const NPoint row = OnRow(*menu, 1);
  MovePointer(row.X, row.Y);
  ASSERT_TRUE(RunUntil([&] { return system->IsVisible(recent) && Mapped(*recent); }));
  EXPECT_EQ(menu->OpenedSubmenu, recent);
  EXPECT_EQ(recent->Pos.X, menu->Pos.X + menu->Size.Width);
  EXPECT_EQ(Attributes(*recent).x, recent->Pos.X);
  EXPECT_EQ(Attributes(*recent).y, recent->Pos.Y);

  // A click on the main window, left of the menus.
  MovePointer(150, 350);
  XTestFakeButtonEvent(mDriver, 1, True, 0);
  XTestFakeButtonEvent(mDriver, 1, False, 0);
  XSync(mDriver, False);
  ASSERT_TRUE(RunUntil([&] { return !chosen.empty(); }));
  EXPECT_EQ(chosen, std::vector<int32_t>{-1});
  EXPECT_FALSE(system->IsVisible(menu) || system->IsVisible(recent));
  EXPECT_TRUE(RunUntil([&] { return !Mapped(*menu) && !Mapped(*recent); }));
}

TEST_F(X11PopupMenuHostTest, AModalMenuTakesItsKeysFromTheScreen) {
  ASSERT_TRUE(RunUntil([&] { return Mapped(*main); }));
  MovePointer(250, 220);
  ASSERT_TRUE(RunUntil([&] { return system->GetCursorPos() == NPoint{250, 220}; }));
  const ::Window mainWindow = ::Window(GetBackendWindow(Native(*main))->GetId());

  // Once a window other than the main one is under the pointer (the menu,
  // shown there), Escape is typed on the screen. A run still going 30
  // seconds later is cancelled through the queue, so the test ends.
  std::atomic<bool> typed{false}, ended{false}, rescued{false};
  std::thread keys([&] {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!typed && std::chrono::steady_clock::now() < end) {
      ::Window rootWindow = 0, child = 0;
      int rootX = 0, rootY = 0, x = 0, y = 0;
      unsigned int mask = 0;
      XQueryPointer(mDriver, DefaultRootWindow(mDriver), &rootWindow, &child, &rootX, &rootY, &x,
                    &y, &mask);
      if (child != 0 && child != mainWindow) {
        const KeyCode escape = XKeysymToKeycode(mDriver, XK_Escape);
        XTestFakeKeyEvent(mDriver, escape, True, 0);
        XTestFakeKeyEvent(mDriver, escape, False, 0);
        XSync(mDriver, False);
        typed = true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    while (!ended && std::chrono::steady_clock::now() < end + std::chrono::seconds(30))
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (ended) return;
    rescued = true;
    PostMessageW(GetForegroundWindow(), WM_KEYDOWN, 27, 0);
  });
  NMenuRequest request;
  request.items = {{NString("Open"), NString(), -1, 1}};
  NPopupMenuHost host;
  const int32_t command = host.RunModal(*main, request);
  ended = true;
  keys.join();
  EXPECT_TRUE(typed);
  EXPECT_FALSE(rescued) << "the run never saw the screen's key";
  EXPECT_EQ(command, -1);
}
