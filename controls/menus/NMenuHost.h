#pragma once
// What the controls ask of the GUI's menus: a context menu run modally, a
// menu shown without waiting that reports its choice later, and a pop-up
// window of item buttons run modally at the pointer. One host serves the
// process. Until one is installed, the pop-up menu host
// (controls/menus/NPopupMenuHost.h) serves while a window backend shows the
// windows on a screen; without a backend every menu closes without a
// choice, so nothing headless ever waits for a user.
// GUI thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "params/values/NCaptionHandle.h"
#include "plugin/children/NPluginEditorWindow.h"

class NControl;

// A menu to show: its entries in order and, where given, the caption of each
// entry (parallel to the entries; shown instead of the entry's text).
struct NMenuRequest {
  std::vector<NPopupMenuItem> items;
  std::vector<NCaptionHandle> captions;
  // Entries are laid out in this many columns.
  int32_t columns = 1;

  // -- Entry states ----------------------------------------------------------
  // Parallel to the entries where given: 0 shows the entry disabled, and a
  // disabled entry cannot be chosen. Empty: every entry is enabled.
  std::vector<uint8_t> enabled;

  // -- Sub-menus -------------------------------------------------------------
  // Parallel to the entries where given: an entry whose sub-request has
  // entries opens that menu beside it instead of being chosen.
  std::vector<NMenuRequest> subMenus;
};

// A menu shown without waiting. Destroying it closes the menu; its choice
// callback never runs afterwards.
class NShownMenu {
public:
  virtual ~NShownMenu() = default;
};

class NMenuHost {
public:
  virtual ~NMenuHost() = default;

  // Shows the context menu under owner and waits; the chosen entry's command,
  // -1 when the menu closed without a choice.
  virtual int32_t RunModal(NControl& owner, const NMenuRequest& menu);
  // Shows the menu under owner without waiting; chosen runs later with the
  // chosen entry's command, or -1 when it closed without one. Null when no
  // menu was shown (chosen never runs then).
  virtual std::unique_ptr<NShownMenu> ShowPopup(NControl& owner, const NMenuRequest& menu,
                                                std::function<void(int32_t command)> chosen);
  // Lays the pop-up window out, runs it modally at the pointer
  // (NControl::ShowModalAtCursor) and answers its result code; 2 when it was
  // cancelled, as the headless host answers without showing it.
  virtual int32_t RunWindowAtCursor(NControl& window);

  // The host in force: the installed one; else the pop-up menu host while a
  // window backend is set, the headless one without.
  static NMenuHost& Get();
  // Installs a host (null restores the headless one); returns the previous.
  static NMenuHost* Install(NMenuHost* host);
};
