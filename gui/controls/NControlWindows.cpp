// Native windows of controls: creating and destroying them, showing,
// bringing to the front, hiding, closing and cancelling, modal runs, the
// host's parent window, fitting and placing on the screen. GUI thread.

#include <algorithm>

#include "core/containers/NException.h"
#include "gui/controls/NControl.h"
#include "gui/controls/NPaintHelper.h"
#include "platform/ui/NGuiOwners.h"
#include "windows/NWindowSystem.h"
#include "windows/NWindows.h"
#include "windows/NWindowsModule.h"
#include "windows/styles/NStyleBase.h"

namespace {

// Window-focus event types: 18 the owner is told, 21 the window itself.
constexpr int32_t kWindowFocusEvent = 18;
constexpr int32_t kBroughtToFrontEvent = 21;
// AttachNativeWindow raises both extents to this before rounding, so even a control of size 0 gets
// a window.
constexpr int32_t kMinimalWindowExtent = 16;

// The control's own module comes first, the shared manager serves controls without one. Callers
// check the result for null.
NWindows* WindowsOf(const NControl& control) {
  return control.GuiModule ? &control.GuiModule->GetWindows() : NWindows::GetManager();
}

int32_t RoundUpToGrid(int32_t length, int32_t grid) {
  // A length of 101 on a grid of 8 becomes 108 / 8 * 8 = 104. Grids of 0 and 1 leave the length
  // alone, which also keeps 0 out of the division.
  if (grid < 2) return length;
  const int64_t rounded = (int64_t{length} + grid - 1) / grid * grid;
  return static_cast<int32_t>(std::min<int64_t>(rounded, INT32_MAX));
}

// The innermost shown modal window owned below window; null when none.
NControl* FindShownModalBelow(NControl& window) {
  for (NControl* owned : window.OwnedWindows) {
    // The search stops at the first shown modal on a branch and does not look beneath it. Hidden
    // or plain windows are passed through to what they own.
    if (owned->Modal && owned->IsSeen()) return owned;
    if (NControl* below = FindShownModalBelow(*owned)) return below;
  }
  return nullptr;
}

NControl* InnermostShownModal(NControl& window) {
  NControl* found = nullptr;
  // Each round restarts below the modal just found, so of several stacked dialogs the last one is
  // returned.
  for (NControl* next = FindShownModalBelow(window); next; next = FindShownModalBelow(*next))
    found = next;
  return found;
}

// Keeps [low, low + length) inside [areaLow, areaHigh]: shifted back by its
// overflow, then forward to the area's start, then cut at its end.
void FitSpan(int32_t& low, int32_t& length, int32_t areaLow, int32_t areaHigh) {
  int64_t start = low, end = int64_t{low} + length - 1;
  // In an area of 0 to 1919, low 1800 with length 400 ends at 2199, 280 too far, and moves to 1520
  // uncut. Low 100 with length 2500 is shifted to -580, brought forward to 0 and cut to 1920.
  if (end > areaHigh) start -= end - areaHigh, end = areaHigh;
  if (start < areaLow) end += areaLow - start, start = areaLow;
  end = std::min<int64_t>(end, areaHigh);
  low = static_cast<int32_t>(start);
  length = static_cast<int32_t>(std::max<int64_t>(end - start + 1, 1));
}

// The module's current modal window is cleared while a loop runs and comes
// back however the run ends, unless it was destroyed meanwhile.
class ModalWindowHold : public NEventTarget {
public:
  explicit ModalWindowHold(NWindowsModule* module)
      : mModule(module), mSaved(module ? module->CurrentModalWindow : nullptr) {
    if (!mModule) return;
    mModule->CurrentModalWindow = nullptr;
    // Without this connection the destructor could put back a pointer to a window destroyed during
    // the run. Only a saved window that is an NControl can be watched.
    if (auto* saved = dynamic_cast<NControl*>(mSaved))
      saved->OnDestroy.Connect(*this, &ModalWindowHold::OnSavedDestroyed);
  }
  ~ModalWindowHold() override {
    if (mModule) mModule->CurrentModalWindow = mSaved;
  }
  ModalWindowHold(const ModalWindowHold&) = delete;
  ModalWindowHold& operator=(const ModalWindowHold&) = delete;

private:
  void OnSavedDestroyed(NControlEventData&) { mSaved = nullptr; }

  NWindowsModule* mModule;
  NWindowControl* mSaved;
};

} // namespace

// The reference leads to the stored pointer itself, so assigning through it installs the creator.
// It is null until then, and AttachNativeWindow makes no paint helper.
std::unique_ptr<NPaintHelper> (*&NControl::PaintHelperCreator())(NControl& window) {
  static std::unique_ptr<NPaintHelper> (*creator)(NControl&) = nullptr;
  return creator;
}

// -- Creation --------------------------------------------------------------------

void NControl::CreateWindow(NControl* owner, const NString& title, bool appWindow, NPoint pos,
                            NSize size, bool embedded) {
  NControl* ownerWindow = owner ? owner->Window : nullptr;
  // An owner must have a native window of its own and may not be the module's root; otherwise the
  // new window is created without an owner.
  if (ownerWindow && (!ownerWindow->HasNativeWindow || ownerWindow->IsModuleRoot))
    ownerWindow = nullptr;
  if (Parent) SetParent(nullptr);
  if (ownerWindow && ownerWindow->WindowStyle) SetStyle(ownerWindow->WindowStyle);
  Window = this;
  DragMovesWindow = true;
  if (ResizableFromContent) ResizableX = ResizableY = true;
  tabstop = Modal = false;
  if (StyleElement != 0 && StyleElement != 1 && StyleElement != 23) StyleElement = 2;
  if (CaptionType == 0) CaptionType = 3;
  // A position with neither coordinate above 0 means none was given: Pos and Size both stay as
  // they are, and the size argument is ignored with it.
  if (pos.X > 0 || pos.Y > 0) {
    Pos = pos;
    if (size.Width >= 2) {
      NStyleBase* style = GetStyleInstance();
      const auto scaled = [](int32_t length) { return length < 2 ? 1 : length; };
      Size = {scaled(style ? style->ScaleX(size.Width) : size.Width),
              scaled(style ? style->ScaleY(size.Height) : size.Height)};
    }
  }
  Caption = title;
  AttachNativeWindow(ownerWindow, appWindow, embedded);
}

bool NControl::CreateEmbeddedWindow(bool appWindow, bool embedded) {
  if (HasNativeWindow) return false;
  Window = this;
  DragMovesWindow = true;
  if (ResizableFromContent) ResizableX = ResizableY = true;
  tabstop = Modal = false;
  if (StyleElement != 0 && StyleElement != 1 && StyleElement != 23) StyleElement = 2;
  AttachNativeWindow(nullptr, appWindow, embedded);
  return true;
}

void NControl::AttachNativeWindow(NControl* owner, bool appWindow, bool embedded) {
  NWindows* windows = WindowsOf(*this);
  const int32_t grid = windows ? windows->SizeGrid : 1;
  Size = {RoundUpToGrid(std::max(Size.Width, kMinimalWindowExtent), grid),
          RoundUpToGrid(std::max(Size.Height, kMinimalWindowExtent), grid)};
  if (NWindowSystem* system = GetWindowSystem())
    system->CreateNativeWindow(this, Caption, appWindow, Pos, Size, embedded);
  Embedded = embedded;
  if (!PaintHelper && PaintHelperCreator()) PaintHelper = PaintHelperCreator()(*this);
  OwnerWindow = nullptr;
  // The flags must be set before SetOwner, which hands the parent to the window system only for a
  // native window. OwnerWindow is cleared first so that SetOwner does not take the owner for
  // unchanged and return early.
  HasNativeWindow = NativeWindow = true;
  SetOwner(owner);
  visible = false;
  if (windows) windows->AddTopLevelWindow(this);
}

void NControl::SetOwner(NControl* ownerControl) {
  NControl* owner = ownerControl ? ownerControl->Window : nullptr;
  if (owner == OwnerWindow) return;
  if (OwnerWindow) std::erase(OwnerWindow->OwnedWindows, this);
  OwnerWindow = owner;
  NWindows* windows = WindowsOf(*this);
  // The owner is remembered in any case, but lists this window only while it is registered as a
  // top-level window itself. Showing, closing and destroying with the owner all go by that list.
  if (owner && windows && windows->IsTopLevelWindow(owner)) owner->OwnedWindows.push_back(this);
  AdoptStyleOf(owner);
  NWindowSystem* system = GetWindowSystem();
  if (HasNativeWindow && system) system->SetParentWindow(this, owner, KeepOwnerRelation);
}

void NControl::SetHostParent(void* hostWindow, int32_t options) {
  (void)options;
  NWindowSystem* system = GetWindowSystem();
  if (!HasNativeWindow || !system) return;
  system->AttachToHostWindow(this, static_cast<HWND>(hostWindow));
  HasHostParent = hostWindow != nullptr;
}

void NControl::DestroyOwnedWindows() {
  NWindowSystem* system = GetWindowSystem();
  // A copy is walked because DestroyNativeWindow erases each window from OwnedWindows.
  const std::vector<NControl*> owned = OwnedWindows;
  for (NControl* window : owned) {
    if (window->InModalLoop) {
      // Hiding cleared its modal flag already: the loop is ended directly.
      window->DestroyOwnedWindows();
      if (system) system->PostRequest(window, kResultCancel);
      continue;
    }
    window->OnHide();
    window->ShowWithOwner = false;
    window->DestroyNativeWindow();
  }
}

NBackendWindowKind NControl::GetWindowKind() const {
  if (Popup) return NBackendWindowKind::kPopupMenu;
  return OwnerWindow || Modal ? NBackendWindowKind::kDialog : NBackendWindowKind::kNormal;
}

NString NControl::GetProductName() const {
  if (!GuiModule) return NString();
  const NString product = GuiModule->GetProductName();
  return product.IsEmpty() ? GuiModule->GetModuleName() : product;
}

void NControl::DestroyNativeWindow() {
  if (!HasNativeWindow) return;
  DestroyOwnedWindows();
  // From here on the methods that check HasNativeWindow do nothing for this window, and a second
  // destroy returns at once. The owned windows had to go before, while this one was still intact.
  HasNativeWindow = NativeWindow = false;
  if (NWindows* windows = WindowsOf(*this)) windows->RemoveTopLevelWindow(this);
  // Out of the owner's list, the owner is forgotten too: the owner may go
  // first, and nothing would tell this window.
  if (OwnerWindow) std::erase(OwnerWindow->OwnedWindows, this);
  OwnerWindow = nullptr;
  if (NWindowSystem* system = GetWindowSystem()) system->DestroyNativeWindow(this);
}

// -- Showing and activating ------------------------------------------------------

void NControl::ShowWindow() {
  NWindowSystem* system = GetWindowSystem();
  if (!HasNativeWindow || !system) return;
  ShowWithOwner = visible = true;
  {
    UpdateHold hold(*this);
    const NRect rect = system->GetRect(this);
    if (!rect.IsEmpty()) Pos = {rect.Left, rect.Top};
  }
  RelayoutWindow();
  // The first control in the TabNext chain that can take the focus gets it, starting with the
  // window itself. The walk ends at a null link or when it is back at the start.
  if (!FocusedControl) {
    NControl* control = this;
    do {
      if (control->CanFocus()) {
        control->SetFocus();
        break;
      }
      control = control->TabNext;
    } while (control && control != this);
  }
  system->Show(this);
  // Owned windows hidden along with this one come back, while Close and the end of a modal run
  // clear ShowWithOwner to keep theirs hidden. Each brings itself to the front, so this window's
  // own BringToFront has to come last.
  const std::vector<NControl*> owned = OwnedWindows;
  for (NControl* window : owned)
    if (window->ShowWithOwner) window->ShowWindow();
  BringToFront();
}

void NControl::BringToFront() {
  NWindowSystem* system = GetWindowSystem();
  if (!HasNativeWindow || !system) return;
  if (OwnerWindow) {
    NInputEvent told;
    told.source = OwnerWindow;
    told.type = kWindowFocusEvent;
    told.other = this;
    OwnerWindow->RouteEvent(told);
    OwnerWindow->MouseLeave();
    MouseLeave();
  }
  NWindowControl* modal = GuiModule ? GuiModule->CurrentModalWindow : nullptr;
  // The module's current modal window takes the activation in place of any other. The owner above
  // has been told by then, even though this window does not become active.
  if (modal && modal != this) {
    system->Activate(modal);
    return;
  }
  if (!modal) {
    NControl* top = this;
    // The climb stops at a modal window or at the topmost owner. If a main window owns a tool
    // window and a shown modal dialog, bringing the tool window forward climbs to the main window,
    // finds the dialog and activates that.
    if (!top->Modal)
      while (top->OwnerWindow && !top->Modal)
        top = top->OwnerWindow;
    NControl* inner = InnermostShownModal(*top);
    if (inner && inner != this) {
      system->Activate(inner);
      return;
    }
  }
  system->Activate(this);
  NInputEvent front;
  front.source = this;
  front.type = kBroughtToFrontEvent;
  RouteEvent(front);
  Active = true;
}

// -- Hiding, closing, cancelling ---------------------------------------------------

void NControl::Close() {
  const std::vector<NControl*> owned = OwnedWindows;
  for (NControl* window : owned)
    window->Close();
  // The owned windows are closed even when this one is already hidden, but then no owner is
  // raised, no quit is posted and NotifyClosed is not called.
  if (!visible) return;
  OnHide();
  ShowWithOwner = false;
  if (OwnerWindow) OwnerWindow->BringToFront();
  NWindows* windows = WindowsOf(*this);
  NWindowSystem* system = GetWindowSystem();
  // Asked only after OnHide, so that this window no longer counts as visible when it was the last
  // one.
  if (windows && system && windows->QuitOnLastWindow && !windows->IsAnyWindowVisible())
    system->PostQuit();
  NotifyClosed();
}

void NControl::Cancel() {
  const std::vector<NControl*> owned = OwnedWindows;
  for (NControl* window : owned)
    window->Cancel();
  if (!Modal) return Close();
  NWindowSystem* system = GetWindowSystem();
  if (!HasNativeWindow || !system) return;
  // A window inside ShowModal is not closed here: the posted request ends its loop, and ShowModal
  // does the hiding. A modeless modal has no loop, so it stores the result and closes at once.
  if (!ModelessModal) return system->PostRequest(this, kResultCancel);
  ModalResult = kResultCancel;
  Close();
}

void NControl::EndModal(int32_t code) {
  NWindowSystem* system = GetWindowSystem();
  if (!HasNativeWindow || !system) return;
  // Takes the same two ways as Cancel, but a window that is not modal also keeps the code in
  // ModalResult before it closes.
  if (Modal && !ModelessModal) return system->PostRequest(this, code);
  ModalResult = code;
  Close();
}

void NControl::OnCloseRequest(NControlEventData& data) {
  (void)data;
  if (QueryClose()) Cancel();
}

// -- Modal runs --------------------------------------------------------------------

int32_t NControl::ShowModal() {
  NWindowSystem* system = GetWindowSystem();
  if (!HasNativeWindow || !system) return kResultCancel;
  // Lives until the method returns, so the earlier modal window is put back only after the owner
  // has been brought to the front below.
  const ModalWindowHold hold(GuiModule);
  Modal = true;
  ModelessModal = false;
  const bool cancelOnDeactivate = CancelOnDeactivate;
  // Off while the window is shown, so that a change of activation during ShowWindow cannot cancel
  // the dialog before its loop runs. The caller's setting returns right after.
  CancelOnDeactivate = false;
  ModalResult = 0;
  ShowWindow();
  CancelOnDeactivate = cancelOnDeactivate;
  ResultCode = 0;
  InModalLoop = true;
  struct LoopEnd {
    NControl& window;
    ~LoopEnd() {
      window.InModalLoop = false;
      // A ResultCode other than 0 replaces ModalResult; with 0 a ModalResult set during the loop
      // stands. As a destructor this also runs when the loop is left by an exception.
      if (window.ResultCode != 0) window.ModalResult = window.ResultCode;
      window.ResultCode = 0;
    }
  };
  {
    const LoopEnd end{*this};
    // The owner of the code beneath may go on another thread: it ends the
    // loop as the user's cancel would.
    const NGuiModalLoop loop([this, system] { system->PostRequest(this, kResultCancel); });
    system->RunMessageLoop(this);
  }
  // Cleared before OnHide and before the owner comes forward, otherwise BringToFront could still
  // take this window for a shown modal and activate it instead of the owner.
  ShowWithOwner = Modal = false;
  OnHide();
  if (OwnerWindow) {
    OwnerWindow->ModalResult = 0;
    OwnerWindow->BringToFront();
  }
  return ModalResult;
}

void NControl::ShowModeless() {
  // Both flags together mark a modal window without a loop, which EndModal and Cancel then close
  // directly. The method returns at once, and the result is found later in ModalResult.
  Modal = ModelessModal = true;
  ModalResult = 0;
  const bool cancelOnDeactivate = CancelOnDeactivate;
  CancelOnDeactivate = false;
  ShowWindow();
  CancelOnDeactivate = cancelOnDeactivate;
}

int32_t NControl::ShowModalAtCursor() {
  // The layout has to come first, because PlaceOnScreen needs the final Size to keep the window
  // inside the work area.
  ComputeLayout();
  PlaceOnScreen(GetScreenCursorPos());
  return ShowModal();
}

// -- Screen geometry ---------------------------------------------------------------

void NControl::FitNativeWindow() {
  int32_t expected = 0;
  // A call made while another is still fitting this window returns at once, so resizing cannot
  // recurse through here. Release reopens the guard on each way out.
  if (!FitGuard.compare_exchange_strong(expected, 1)) return;
  struct Release {
    std::atomic<int32_t>& guard;
    ~Release() { guard.store(0); }
  } release{FitGuard};
  NWindowSystem* system = GetWindowSystem();
  if (!HasNativeWindow || !system) return;
  const NSize before = Size;
  NPoint pos = Pos;
  NSize size = Size;
  NWindows* windows = WindowsOf(*this);
  if (!windows || !windows->ScreenFitExempt) {
    NRect area;
    system->GetWorkArea(area, this);
    const int64_t areaWidth = int64_t{area.Right} - area.Left + 1;
    const int64_t areaHeight = int64_t{area.Bottom} - area.Top + 1;
    // Only a window larger than the work area in some direction is moved and cut. One that fits
    // but hangs over an edge stays where the user put it.
    if (!area.IsEmpty() && (size.Width > areaWidth || size.Height > areaHeight)) {
      FitSpan(pos.X, size.Width, area.Left, area.Right);
      FitSpan(pos.Y, size.Height, area.Top, area.Bottom);
    }
  }
  const int32_t grid = windows ? windows->SizeGrid : 1;
  size = {RoundUpToGrid(size.Width, grid), RoundUpToGrid(size.Height, grid)};
  Pos = pos;
  Size = size;
  // The rectangle includes its last pixel: position 100 and width 300 give a right edge of 399.
  system->SetRect(this, {pos.X, pos.Y, pos.X + size.Width - 1, pos.Y + size.Height - 1});
  OnResize(before, Size);
  if (Size != before) Update();
}

void NControl::PlaceOnScreen(NPoint point) {
  NWindowSystem* system = GetWindowSystem();
  if (!system) return;
  NRect area;
  system->GetWorkAreaAt(area, &point);
  int64_t x = point.X, y = point.Y;
  // At x 1800 with width 400 and a right edge of 1919 the window starts at 1920 - 400 = 1520. The
  // left and top limits are applied last, so a window too large for the area keeps its upper left
  // corner visible.
  x = std::min<int64_t>(x + Size.Width - 1, area.Right) - Size.Width + 1;
  y = std::min<int64_t>(y + Size.Height - 1, area.Bottom) - Size.Height + 1;
  const NPoint placed{static_cast<int32_t>(std::max<int64_t>(x, area.Left)),
                      static_cast<int32_t>(std::max<int64_t>(y, area.Top))};
  if (HasNativeWindow) system->SetPosition(this, placed);
  if (!HasNativeWindow || visible) Pos = placed;
}

void NControl::PlaceAtCursor(NControl& anchor, bool below) {
  movetoscreencenter = savewindowpos = false;
  ComputeLayout();
  LayoutValid = true;
  NWindowSystem* system = GetWindowSystem();
  NControl& anchorWindow = *anchor.Window;
  if (!system || !anchorWindow.HasNativeWindow) return;
  const NPoint screen = system->GetCursorPos();
  const NPoint inside = system->GetCursorPosInWindow(&anchorWindow);
  // The same cursor read on the screen and in the window gives the window's origin: 700 on the
  // screen and 200 inside put it at 500. The anchor's TotalPos is then added to that.
  const int64_t originX = int64_t{screen.X} - inside.X, originY = int64_t{screen.Y} - inside.Y;
  NRect area;
  system->GetWorkArea(area, &anchorWindow);
  int64_t y = originY + anchor.TotalPos.Y + (below ? anchor.Size.Height : 0);
  // A window that would pass the bottom is moved up, even over its anchor, instead of being cut.
  // The size is cut further down only if the area is too small for it.
  if (y + Size.Height > int64_t{area.Bottom} + 1) y = int64_t{area.Bottom} + 1 - Size.Height;
  y = std::max<int64_t>(y, area.Top);
  int64_t x = originX + anchor.TotalPos.X + anchor.Size.Width / 2 - Size.Width / 2;
  if (x + Size.Width > int64_t{area.Right} + 1) x = int64_t{area.Right} + 1 - Size.Width;
  x = std::max<int64_t>(x, area.Left);
  Pos = {static_cast<int32_t>(x), static_cast<int32_t>(y)};
  Size = {static_cast<int32_t>(std::min<int64_t>(Size.Width, int64_t{area.Right} + 1 - x)),
          static_cast<int32_t>(std::min<int64_t>(Size.Height, int64_t{area.Bottom} + 1 - y))};
  FitNativeWindow();
}

NPoint NControl::GetScreenCursorPos() {
  NWindowSystem* system = GetWindowSystem();
  return system ? system->GetCursorPos() : NPoint{};
}

NSize NControl::GetWorkAreaSize() {
  NWindowSystem* system = GetWindowSystem();
  if (!system) return {};
  NRect area;
  if (Window->HasNativeWindow)
    system->GetWorkArea(area, Window);
  else
    system->GetWorkAreaAt(area, nullptr);
  NStyleBase* style = GetStyleInstance();
  // The result is in unscaled units: a work area 1920 wide at scale 1.5 gives 1280. A missing
  // style or a scale of 0 or less counts as 1.
  const double scale = style && style->GetScale() > 0 ? style->GetScale() : 1.0;
  return {static_cast<int32_t>((int64_t{area.Right} - area.Left + 1) / scale),
          static_cast<int32_t>((int64_t{area.Bottom} - area.Top + 1) / scale)};
}
