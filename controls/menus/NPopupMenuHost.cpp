/*
 * Turns a menu request into a tree of pop-up menu windows and reports the command of the chosen
 * row, as the return value of a modal run or through a callback. Both routes build the menu hidden
 * and give it the style of the owner's window before showing it. The modal route destroys its menu
 * on return; the other wraps it in an object the caller has to keep, because destroying that
 * object takes the menu away and drops the callback. A request without entries shows nothing.
 */
#include "controls/menus/NPopupMenuHost.h"

#include <utility>

#include "controls/menus/NMenuItem.h"
#include "controls/menus/NPopupMenu.h"
#include "gui/controls/NControl.h"

namespace {

NMenuItem* MakeItem(const NMenuRequest& request, size_t index) {
  const NPopupMenuItem& entry = request.items[index];
  if (index < request.captions.size() && request.captions[index].Get())
    return new NMenuItem(request.captions[index], entry.command);
  if (!entry.help.IsEmpty())
    return new NMenuItem(entry.text, entry.help, entry.icon, entry.command);
  return new NMenuItem(entry.text, entry.icon, entry.command, false);
}

void Fill(NPopupMenu& menu, const NMenuRequest& request) {
  menu.ColumnCount = request.columns;
  for (size_t i = 0; i < request.items.size(); ++i) {
    NMenuItem& item = menu.AddItem(MakeItem(request, i));
    // The enabled and subMenus lists run parallel to items and may be shorter: with five items and
    // two flags, rows 2 to 4 stay as AddItem left them.
    if (i < request.enabled.size() && request.enabled[i] == 0) item.SetEnabled(false);
    if (i < request.subMenus.size() && !request.subMenus[i].items.empty()) {
      auto* submenu = new NPopupMenu(&menu, NString());
      item.SetSubmenu(submenu, true);
      Fill(*submenu, request.subMenus[i]);
    }
  }
}

int32_t ChosenCommand(NPopupMenu& menu) {
  // The menu holds 64 bits and the host's interface passes 32; the -1 for no choice survives the
  // narrowing.
  return static_cast<int32_t>(menu.GetChosenValue());
}

// A menu shown without waiting: hands its choice on once it has closed, and
// takes the menu with it when it goes.
class NShownPopupMenu : public NShownMenu, public NEventTarget {
public:
  NShownPopupMenu(std::unique_ptr<NPopupMenu> menu, std::function<void(int32_t)> chosen)
      : mMenu(std::move(menu)), mChosen(std::move(chosen)) {
    mMenu->OnClosed.Connect(*this, &NShownPopupMenu::OnClosed);
  }
  // Disconnected before the menu goes, so a close notice still pending
  // reaches no one.
  ~NShownPopupMenu() override { DisconnectAll(); }

  void Show() { mMenu->ShowPopup(); }

private:
  // The callback may destroy this object: nothing of it is used after.
  void OnClosed(NControlEventData&) {
    if (!mChosen) return;
    // Moved to the stack so that the function outlives this object if the call destroys it. With
    // the member cleared, a second close notice stops at the test above. The argument below is
    // read before the call starts, while the menu still exists.
    const std::function<void(int32_t)> chosen = std::move(mChosen);
    mChosen = nullptr;
    chosen(ChosenCommand(*mMenu));
  }

  std::unique_ptr<NPopupMenu> mMenu;
  std::function<void(int32_t)> mChosen;
};

} // namespace

std::unique_ptr<NPopupMenu> NPopupMenuHost::BuildMenu(NControl& owner,
                                                      const NMenuRequest& request) {
  auto menu = std::make_unique<NPopupMenu>(&owner, NString());
  Fill(*menu, request);
  return menu;
}

int32_t NPopupMenuHost::RunModal(NControl& owner, const NMenuRequest& menu) {
  if (menu.items.empty()) return -1;
  const std::unique_ptr<NPopupMenu> shown = BuildMenu(owner, menu);
  shown->AdoptStyleOf(owner.Window);
  return shown->ShowModal() == NControl::kResultOk ? ChosenCommand(*shown) : -1;
}

std::unique_ptr<NShownMenu> NPopupMenuHost::ShowPopup(NControl& owner, const NMenuRequest& menu,
                                                      std::function<void(int32_t)> chosen) {
  if (menu.items.empty()) return nullptr;
  std::unique_ptr<NPopupMenu> built = BuildMenu(owner, menu);
  built->AdoptStyleOf(owner.Window);
  auto shown = std::make_unique<NShownPopupMenu>(std::move(built), std::move(chosen));
  shown->Show();
  return shown;
}

int32_t NPopupMenuHost::RunWindowAtCursor(NControl& window) {
  return window.ShowModalAtCursor();
}
