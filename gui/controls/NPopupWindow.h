#pragma once
// Popup windows: a window without caption or saved state that is cancelled
// when it loses the focus while modal; and the scope that shows a control
// of a window in a popup window of its own and puts it back where it was.
// GUI thread.

#include <cstdint>

#include "drawer/NRect.h"
#include "gui/controls/NControl.h"

class NLayout;

class NPopupWindow : public NControl {
public:
  // A top-level window owned by owner's window (none for the module root).
  NPopupWindow(NControl* owner, const NString& name);
};

// The scope follows the control and its old parent: one that is destroyed
// meanwhile is forgotten, the control's return into it with it.
class NPopupScope : public NEventTarget {
public:
  // Takes control out of its parent into a shown window of its own, owned
  // by owner's window; an empty title takes the control's caption. An
  // NException ends it quietly.
  void Open(NControl* control, NControl* owner, const NString& title);
  // Puts the control back into its parent, its layout and its index there,
  // and remembers the window's rectangle for the next Open. Nothing when the
  // scope holds no control; NExceptions are swallowed.
  void Close();
  NControl* GetControl() const { return mControl; }

private:
  void OnWatchedDestroyed(NControlEventData& data);
  // The old parent still holds the layout the control came from.
  bool ParentHoldsLayout() const;

  NControl* mControl = nullptr;
  NControl* mParent = nullptr;
  NLayout* mLayout = nullptr;
  int32_t mLayoutIndex = -1;
  int32_t mCaptionType = 0;
  int32_t mControlType = 0;
  bool mWasShown = false;
  bool mWasClient = false;
  bool mHasRect = false;
  NRect mRect;
};
