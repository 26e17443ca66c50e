// The menu host over pop-up menu windows: the menus it builds from requests,
// a modal run driven through the headless modal loop, a menu shown without
// waiting, and when NMenuHost::Get answers with it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/controls/ComboEditMenuFixture.h"
#include "controls/menus/NPopupMenu.h"
#include "controls/menus/NPopupMenuHost.h"
#include "gui/ControlFixture.h"
#include "platform/ui/NWindowBackend.h"

namespace {

// Runs one step each time a key posted to its window is dispatched, so a
// modal run can be driven by menus that only exist once it has started.
class Script : public NControl {
public:
  using NControl::NControl;
  int32_t OnMouse(NInputEvent& event) override {
    if (event.type != NInputEvent::kKeyDown || steps.empty()) return NControl::OnMouse(event);
    const std::function<void()> step = steps.front();
    steps.erase(steps.begin());
    step();
    return 1;
  }
  std::vector<std::function<void()>> steps;
};

// A window backend whose windows show nowhere.
class OffscreenBackend : public NWindowBackend {
public:
  std::vector<NBackendMonitor> GetMonitors() const override {
    return {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96}};
  }
  std::unique_ptr<NBackendWindow> CreateBackendWindow(int32_t, int32_t) override { return nullptr; }
  int GetDescriptor() const override { return -1; }
  int32_t PumpOnce() override { return 0; }
  void MovePointer(int32_t, int32_t) override {}
};

class NPopupMenuHostTest : public ComboEditMenuTest {
protected:
  void SetUp() override {
    ComboEditMenuTest::SetUp();
    script = &Make<Script>("Script");
    Create(*script);
  }
  void TearDown() override {
    SetWindowBackend(nullptr);
    ComboEditMenuTest::TearDown();
  }

  // Queues steps to run one by one inside the next modal run; a menu still
  // open after them fails the test and is cancelled, so the run ends.
  void Plan(std::vector<std::function<void()>> steps) {
    steps.push_back([this] {
      if (ShownMenus().empty()) return;
      ADD_FAILURE() << "the menu stayed open";
      Key(*ShownMenus().back(), 27);
    });
    for (auto& step : steps) {
      script->steps.push_back(std::move(step));
      PostKey(*script, 'S');
    }
  }
  // The shown chain of the menu the host made over main, root first.
  std::vector<NPopupMenu*> ShownMenus() {
    std::vector<NPopupMenu*> shown;
    for (NControl* window : main->OwnedWindows)
      if (auto* menu = dynamic_cast<NPopupMenu*>(window); menu && Shown(*menu))
        for (NComboEditMenu* link = menu; link; link = link->OpenedSubmenu)
          shown.push_back(static_cast<NPopupMenu*>(link));
    return shown;
  }
  NPopupMenu& ShownRoot() {
    const std::vector<NPopupMenu*> shown = ShownMenus();
    EXPECT_FALSE(shown.empty());
    return *shown.front();
  }

  // "Open" (7), "Save" (8, disabled) and "Recent" (9) with "a" (20) and
  // "b" (21) below it; "Save" shows a caption of its own.
  static NMenuRequest Request() {
    NMenuRequest request;
    request.items = {{NString("Open"), NString("a <i>file</i>"), 30, 7},
                     {NString("Save"), NString(), 30, 8},
                     {NString("Recent"), NString(), -1, 9}};
    request.captions = {NCaptionHandle(), NCaptionHandle(NString("Save as"), 8)};
    request.enabled = {1, 0, 1};
    request.subMenus.resize(3);
    request.subMenus[2].items = {{NString("a"), NString(), -1, 20},
                                 {NString("b"), NString(), -1, 21}};
    request.columns = 2;
    return request;
  }

  Script* script = nullptr;
  NPopupMenuHost host;
};

std::string RowText(NPopupMenu& menu, int32_t row) {
  return Text(menu.GetMenuItem(row)->Caption.GetText());
}

} // namespace

TEST_F(NPopupMenuHostTest, TheMenuShowsTheRequestsEntriesCaptionsStatesColumnsAndSubMenus) {
  const NMenuRequest request = Request();
  const std::unique_ptr<NPopupMenu> menu = NPopupMenuHost::BuildMenu(*main, request);
  ASSERT_EQ(menu->GetCount(), 3);
  EXPECT_FALSE(Shown(*menu));
  EXPECT_EQ(menu->ColumnCount, 2);
  EXPECT_EQ(RowText(*menu, 0),
            Text(MakeMenuRowMarkup(NString("Open"), NString("a <i>file</i>"), 30)));
  EXPECT_EQ(RowText(*menu, 1), "Save as");
  EXPECT_EQ(RowText(*menu, 2), Text(BuildMenuItemRowMarkup(NString("Recent"), -1, false)));
  const std::vector<int64_t> values = {7, 8, 9};
  const std::vector<bool> enabled = {true, false, true};
  for (int32_t row = 0; row < 3; ++row) {
    EXPECT_EQ(menu->GetMenuItem(row)->Value, values[row]);
    EXPECT_EQ(menu->GetMenuItem(row)->IsEnabled(), enabled[row]);
  }
  EXPECT_EQ(menu->GetMenuItem(0)->GetSubmenu(), nullptr) << "an empty sub-request opens nothing";
  auto* recent = dynamic_cast<NPopupMenu*>(menu->GetMenuItem(2)->GetSubmenu());
  ASSERT_NE(recent, nullptr);
  ASSERT_EQ(recent->GetCount(), 2);
  EXPECT_EQ(recent->GetMenuItem(1)->Value, 21);
  EXPECT_EQ(recent->ColumnCount, 1);
}

TEST_F(NPopupMenuHostTest, AModalRunAnswersTheChosenCommandOrMinusOne) {
  struct Case {
    const char* name;
    std::vector<std::function<void()>> steps;
    int32_t command;
  };
  const auto choose = [this](int32_t row) {
    return [this, row] {
      NPopupMenu& menu = *ShownMenus().back();
      menu.SetCurrentItem(row, true);
      Key(menu, 13);
    };
  };
  const auto openRecent = [this] { Hover(ShownRoot(), 2); };
  const auto outside = [this] {
    NControl& other = Make("Other");
    Create(other);
    other.ShowWindow();
  };
  const auto escape = [this] { Key(*ShownMenus().back(), 27); };
  // The main window, under the menus, takes no input while they show.
  const auto clickMain = [this] {
    SendMessageW(Native(*main), WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(5, 5));
  };
  const std::vector<Case> cases = {
      {"first row", {choose(0)}, 7},
      {"in the sub-menu", {openRecent, choose(1)}, 21},
      {"escape in the sub-menu", {openRecent, escape}, -1},
      {"another window in front", {openRecent, outside}, -1},
      {"a click on the main window", {openRecent, clickMain}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Plan(c.steps);
    EXPECT_EQ(host.RunModal(*main, Request()), c.command);
    EXPECT_TRUE(ShownMenus().empty());
    system->ProcessPendingMessages();
    Drain();
    EXPECT_TRUE(script->steps.empty());
  }
  EXPECT_EQ(host.RunModal(*main, NMenuRequest()), -1) << "an empty request shows nothing";
}

TEST_F(NPopupMenuHostTest, AShownMenuHandsOnItsChoiceOnceAndGoesWithItsHolder) {
  std::vector<int32_t> chosen;
  std::unique_ptr<NShownMenu> shown =
      host.ShowPopup(*main, Request(), [&](int32_t command) { chosen.push_back(command); });
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(ShownMenus().size(), 1u);
  Hover(ShownRoot(), 2);
  ASSERT_EQ(ShownMenus().size(), 2u);
  NPopupMenu& recent = *ShownMenus().back();
  recent.SetCurrentItem(0, true);
  Key(recent, 13);
  EXPECT_TRUE(chosen.empty()) << "the choice waits for the close notice";
  system->ProcessPendingMessages();
  Drain();
  EXPECT_EQ(chosen, std::vector<int32_t>{20});
  EXPECT_TRUE(ShownMenus().empty());

  // The holder may drop the menu from inside the callback.
  shown = host.ShowPopup(*main, Request(), [&](int32_t command) {
    chosen.push_back(command);
    shown.reset();
  });
  Key(ShownRoot(), 27);
  system->ProcessPendingMessages();
  Drain();
  EXPECT_EQ(chosen, (std::vector<int32_t>{20, -1}));
  EXPECT_EQ(shown, nullptr);

  // A click on the window below closes it.
  shown = host.ShowPopup(*main, Request(), [&](int32_t command) { chosen.push_back(command); });
  Hover(ShownRoot(), 2);
  PostMessageW(Native(*main), WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(5, 5));
  system->ProcessPendingMessages();
  Drain();
  EXPECT_EQ(chosen, (std::vector<int32_t>{20, -1, -1}));
  EXPECT_TRUE(ShownMenus().empty());

  // Dropped while shown: it closes and its callback never runs.
  shown = host.ShowPopup(*main, Request(), [&](int32_t command) { chosen.push_back(command); });
  shown.reset();
  system->ProcessPendingMessages();
  Drain();
  EXPECT_TRUE(ShownMenus().empty());
  EXPECT_EQ(chosen.size(), 3u);
  EXPECT_EQ(host.ShowPopup(*main, NMenuRequest(), [&](int32_t) {}), nullptr);
}

TEST_F(NPopupMenuHostTest, APopupWindowRunsModallyAtThePointer) {
  ::SetCursorPos(300, 200);
  Dialog& window = MakeDialog("Items");
  Create(window, {120, 80});
  PostKey(window, 13);
  EXPECT_EQ(host.RunWindowAtCursor(window), 1);
  EXPECT_EQ(window.Pos.X, 300);
  EXPECT_EQ(window.Pos.Y, 200);
}

TEST_F(NPopupMenuHostTest, TheHostInForceIsThePopupMenusOnlyWhileABackendShowsWindows) {
  EXPECT_EQ(dynamic_cast<NPopupMenuHost*>(&NMenuHost::Get()), nullptr);
  EXPECT_EQ(NMenuHost::Get().RunModal(*main, Request()), -1);
  OffscreenBackend backend;
  SetWindowBackend(&backend);
  EXPECT_NE(dynamic_cast<NPopupMenuHost*>(&NMenuHost::Get()), nullptr);
  NMenuHost installed;
  NMenuHost* previous = NMenuHost::Install(&installed);
  EXPECT_EQ(&NMenuHost::Get(), &installed);
  NMenuHost::Install(previous);
  SetWindowBackend(nullptr);
  EXPECT_EQ(dynamic_cast<NPopupMenuHost*>(&NMenuHost::Get()), nullptr);
}
