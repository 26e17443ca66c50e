#pragma once
// The menu host that shows the controls' menus as pop-up menu windows: a
// request becomes an NPopupMenu over the owner (its entries or their
// captions, columns, disabled entries and sub-menus), run modally or shown
// without waiting; pop-up windows run modally at the pointer. NMenuHost::Get
// answers with it while a window backend shows the windows on a screen.
// GUI thread.

#include <cstdint>
#include <functional>
#include <memory>

#include "controls/menus/NMenuHost.h"

class NPopupMenu;

class NPopupMenuHost : public NMenuHost {
public:
  int32_t RunModal(NControl& owner, const NMenuRequest& menu) override;
  std::unique_ptr<NShownMenu> ShowPopup(NControl& owner, const NMenuRequest& menu,
                                        std::function<void(int32_t command)> chosen) override;
  int32_t RunWindowAtCursor(NControl& window) override;

  // The hidden menu of request over owner: one row per entry (its caption
  // where given, else its text, help and icon), each entry's command as the
  // row's value, disabled rows where enabled says 0, and a sub-menu below
  // every row whose entry has a sub-request with entries (owned by the row).
  static std::unique_ptr<NPopupMenu> BuildMenu(NControl& owner, const NMenuRequest& request);
};
