/*
 * Puts a control into a native window of its own: either a popup built from scratch, or an
 * existing control lifted out of its parent for a while. For the second case Open records the
 * parent, layout position, style and visibility, then detaches the control and shows it; Close
 * reverses these steps from the recorded values. In between, the scope listens to OnDestroy of the
 * control and of its old parent, so that Close uses neither once it has gone.
 */
#include "gui/controls/NPopupWindow.h"

#include <algorithm>

#include "core/containers/NException.h"
#include "gui/controls/NLayout.h"
#include "windows/NWindowsModule.h"

namespace {

// The control's window as an owner; none for the module root.
NControl* OwnerWindowOf(NControl* owner) {
  return owner && !owner->Window->IsModuleRoot ? owner->Window : nullptr;
}

constexpr int32_t kMenuElement = 23;

NControl* RootOf(NControl& control) {
  // Without a module, or with a root that is no NControl, the control's own window stands in.
  NControl* root =
      control.GuiModule ? dynamic_cast<NControl*>(control.GuiModule->GetRootControl()) : nullptr;
  return root ? root : control.Window;
}

} // namespace

NPopupWindow::NPopupWindow(NControl* owner, const NString& name) : NControl(RootOf(*owner), name) {
  CreateWindow(OwnerWindowOf(owner), NString(), true, {}, {1, 1}, false);
  movetoscreencenter = autosavestate = false;
  Popup = CancelOnDeactivate = true;
  StyleDragArea = false;
  CaptionType = 0;
  Update();
  StyleElement = kMenuElement;
}

void NPopupScope::Open(NControl* control, NControl* owner, const NString& title) {
  if (!control) return;
  try {
    mParent = control->Parent;
    mCaptionType = control->CaptionType;
    mControlType = control->StyleElement;
    mLayout = control->OwnerLayout;
    // -1 means that no index is known; Close then leaves the control where AddChild puts it.
    mLayoutIndex = -1;
    if (mLayout) {
      const auto& held = mLayout->Controls;
      const auto at = std::find(held.begin(), held.end(), control);
      if (at != held.end()) mLayoutIndex = static_cast<int32_t>(at - held.begin());
    }
    mWasShown = control->visible;
    mWasClient = mParent && mParent->ClientControl == control;
    if (mWasClient) mParent->SetClientControl(nullptr);
    // Read before the detaching, so the window being left can still reset its pointer and focus
    // state and be updated below.
    NControl* oldWindow = control->Window;
    control->SetParent(nullptr);
    control->visible = true;
    control->CreateWindow(OwnerWindowOf(owner), title.IsEmpty() ? control->Caption : title, true,
                          {}, {1, 1}, false);
    if (oldWindow != control) oldWindow->ResetPointerAndFocus();
    control->ResetPointerAndFocus();
    if (mHasRect) {
      control->Pos = {mRect.Left, mRect.Top};
      // The edges of mRect are inclusive: Left 10 and Right 109 give a width of 100.
      control->Size = {mRect.Right - mRect.Left + 1, mRect.Bottom - mRect.Top + 1};
      control->FitNativeWindow();
    }
    control->Update();
    control->HelpRoot = true;
    control->savesubcontrolstate = false;
    control->ShowWindow();
    mControl = control;
    control->OnDestroy.Connect(*this, &NPopupScope::OnWatchedDestroyed);
    if (mParent) mParent->OnDestroy.Connect(*this, &NPopupScope::OnWatchedDestroyed);
    if (oldWindow != control) oldWindow->Update();
  } catch (NException&) {
  }
}

void NPopupScope::Close() {
  NControl* control = mControl;
  if (!control) return;
  // Cleared and disconnected before the work starts, so a second Close returns at once.
  mControl = nullptr;
  DisconnectAll();
  try {
    mRect = {control->Pos.X, control->Pos.Y, control->Pos.X + control->Size.Width - 1,
             control->Pos.Y + control->Size.Height - 1};
    mHasRect = true;
    control->OnHide();
    control->DestroyNativeWindow();
    control->MouseLeave();
    if (mParent) mParent->Window->MouseLeave();
    control->SetParent(mParent);
    control->CaptionType = mCaptionType;
    control->StyleElement = mControlType;
    control->Update();
    if (mLayout && ParentHoldsLayout()) {
      mLayout->AddChild(*control);
      auto& held = mLayout->Controls;
      // AddChild has appended the control, so it is moved from the end: A, C, X with index 1
      // becomes A, X, C.
      if (mLayoutIndex >= 0 && mLayoutIndex < static_cast<int32_t>(held.size())) {
        held.pop_back();
        held.insert(held.begin() + mLayoutIndex, control);
      }
    } else if (mWasClient && mParent) {
      mParent->SetClientControl(control);
    }
    control->visible = mWasShown;
    control->Window->LayoutValid = false;
    control->Window->Update();
  } catch (NException&) {
  }
}

void NPopupScope::OnWatchedDestroyed(NControlEventData& data) {
  if (data.control == mControl) {
    mControl = nullptr;
    DisconnectAll();
    return;
  }
  // The old parent has gone: the popup stays open, and Close will skip the layout and client
  // steps.
  mParent = nullptr;
  mLayout = nullptr;
  mWasClient = false;
}

bool NPopupScope::ParentHoldsLayout() const {
  return mParent && std::find(mParent->Layouts.begin(), mParent->Layouts.end(), mLayout) !=
                        mParent->Layouts.end();
}
