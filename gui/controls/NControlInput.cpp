// Input routing: keys walk the focus path down to the focused control and
// back up; mouse events go along the capture path or to the deepest eligible
// control under the pointer. Routing keeps the pressed flags, the capture,
// hover and focus paths, and posts the click and shortcut events.

#include "gui/controls/NControl.h"
#include "gui/controls/NControlServices.h"
#include "windows/NWindowSystem.h"
#include "windows/NWindows.h"
#include "windows/NWindowsModule.h"

namespace {

// Enter and leave close the mouse range that IsMouseType tests, so the synthetic ones made here
// take the mouse route. The focus types below lie above that range.
constexpr int32_t kMouseEnter = 11;
constexpr int32_t kMouseLeave = 12;
constexpr int32_t kFocusGained = 16;
constexpr int32_t kFocusLost = 17;
// A handler of OnInputEvent writes this type into the copy it is given to swallow the event;
// ExecuteInputEvent looks for it.
constexpr int32_t kConsumed = -1;
constexpr int32_t kKeyH = 0x48;
constexpr int32_t kKeyF1 = 0x70;
// Masked out of shortcut records, so that Ctrl+S pressed while the left button is held gives the
// same record as plain Ctrl+S.
constexpr uint8_t kButtonBits = kModifierLeftButton | kModifierMiddleButton | kModifierRightButton;
constexpr int32_t kHelpMenuValue = 2;

// Both range tests rest on the numeric order of the event types; a new type placed inside a range
// changes its route.
bool IsKeyType(int32_t type) { return type >= NInputEvent::kKeyDown && type <= NInputEvent::kCharacter; }
bool IsMouseType(int32_t type) { return type >= NInputEvent::kLeftDown && type <= kMouseLeave; }

// The contact number + 1 of a touch event, 0 for the mouse: the window system
// carries it in the value of every event but the wheel's.
int32_t TouchOf(const NInputEvent& event) {
  // The first contact has the value 1. A wheel event uses the value for something else and must
  // count as the mouse.
  return event.type == NInputEvent::kWheel ? 0 : event.value;
}

bool Holds(const NRect& rect, NPoint point) {
  // All four edges belong to the rectangle: with Left 0 and Right 9, x = 9 is inside and x = 10 is
  // not.
  return point.X >= rect.Left && point.X <= rect.Right && point.Y >= rect.Top &&
         point.Y <= rect.Bottom;
}

NWindows* WindowsOf(const NControl& control) {
  // A control without a module falls back to the global manager. The result can be null, and
  // callers test it.
  return control.GuiModule ? &control.GuiModule->GetWindows() : NWindows::GetManager();
}

NControl* DragSourceOf(const NControl& control) {
  NWindows* windows = WindowsOf(control);
  // A non-null source implies that WindowsOf is non-null too; the drag branches of
  // RouteMouseOnward and OnKeyDown use the manager without another test because of this.
  return windows ? static_cast<NControl*>(windows->DragSource) : nullptr;
}

// A shortcut record: the key, the modifiers without the button bits, the
// position and whether it matched an early binding.
NKeyEventData ShortcutRecord(NControl& control, const NInputEvent& event, bool early) {
  NKeyEventData record;
  record.source = &control;
  record.keyCode = event.key;
  record.modifiers = static_cast<uint8_t>(event.modifiers & ~kButtonBits);
  record.word1 = event.x;
  record.word2 = event.y;
  record.kind = early ? 1 : 0;
  return record;
}

// Posts OnShortcut when a binding of that kind takes the key down.
bool PostShortcut(NControl& control, const NInputEvent& event, bool early) {
  NKeyEventData record = ShortcutRecord(control, event, early);
  return control.OnShortcut.Post(NEventQueue::ProcessQueue(), record);
}

// Asks without posting. Key releases use it, so the release of a shortcut is taken without running
// the shortcut a second time.
bool MatchesShortcut(NControl& control, const NInputEvent& event, bool early) {
  const NKeyEventData record = ShortcutRecord(control, event, early);
  return control.OnShortcut.AnyEntryTakes(record);
}

NInputEvent SyntheticEvent(NControl& control, int32_t type) {
  NInputEvent event;
  event.source = control.Window;
  event.type = type;
  NWindowSystem* system = control.GetWindowSystem();
  // Without a native window there is no pointer to ask for, and the event keeps its default
  // position.
  if (system && control.Window->HasNativeWindow) {
    const NPoint point = system->GetCursorPosInWindow(control.Window);
    event.x = point.X, event.y = point.Y;
  }
  event.modifiers = control.GetModifierKeys();
  return event;
}

} // namespace

// -- Routing -------------------------------------------------------------------
// The styles of this system preview no event, so routing asks them nothing.

int32_t NControl::RouteEvent(NInputEvent& event) {
  if (IsKeyType(event.type)) return RouteKeyEvent(event);
  if (IsMouseType(event.type)) return RouteMouseEvent(event);
  // The remaining types, such as the focus change of a window, are handled at this control and do
  // not descend.
  return RouteTail(event, DispatchEvent(event, false));
}

int32_t NControl::RouteKeyEvent(NInputEvent& event) {
  // Early shortcuts are tried on the way down, outermost control first; the normal ones follow in
  // RouteTail on the way up, innermost first. An early binding on the window thus beats one on the
  // focused control, while a normal binding on the focused control beats the window's.
  if (const int32_t handled = OnWindowEvent(FocusChild, event)) return handled;
  // SetFocus leaves FocusChild null at the focused control, which ends the descent there. With no
  // focused control the key is handled right here.
  const int32_t result = Window->FocusedControl && FocusChild ? FocusChild->RouteEvent(event)
                                                              : DispatchEvent(event, false);
  return RouteTail(event, result);
}

int32_t NControl::RouteMouseEvent(NInputEvent& event) {
  const NPoint point{event.x, event.y};
  NControl* child = FindChildAt(point, true);
  // A touch contact does not hover; only mouse events move the hover path.
  if (event.type <= NInputEvent::kWheel && TouchOf(event) == 0) UpdateHover(point, child);
  // OnInputEvent runs before the routing, except for the left release, where it runs afterwards: a
  // handler that swallows the release then cannot keep the pressed flag and the capture from being
  // cleared.
  if (event.type != NInputEvent::kLeftUp && ExecuteInputEvent(event)) return 1;
  // A mouse event taken by OnWindowEvent goes no further down, but its result counts as 0, so
  // RouteTail still runs for it.
  const int32_t result = OnWindowEvent(child, event) ? 0 : RouteMouseOnward(event, child);
  if (event.type == NInputEvent::kLeftUp && ExecuteInputEvent(event)) return 1;
  return RouteTail(event, result);
}

// Along the capture path, to the child under the pointer, else here.
int32_t NControl::RouteMouseOnward(NInputEvent& event, NControl* child) {
  // The position plays no part here: a captured control also gets moves and releases that happen
  // outside its rectangle.
  if (CaptureChild) return CaptureChild->RouteEvent(event);
  // True at the end of the capture path. The event then stays here, even when the pointer is over
  // a child.
  const bool capturesItself = Parent && Parent->CaptureChild == this && !CaptureChild;
  if (child && child->IsSeen() && child->AcceptsInput && !capturesItself)
    if (const int32_t result = child->RouteEvent(event)) return result;
  bool dispatch = true;
  switch (event.type) {
  case NInputEvent::kLeftUp:
    // With a drag running, the release is a drop on this control. FinishDragDrop clears the
    // pressed flag and the capture itself, so the normal dispatch is left out and no click
    // follows.
    if (DragSourceOf(*this)) {
      FinishDragDrop(event);
      dispatch = false;
    } else {
      // A release counts only where the press was seen. When the button goes down on one control
      // without capture and comes up over another, the second one gets no release and no click.
      dispatch = LeftPressed;
    }
    break;
  case NInputEvent::kRightUp: dispatch = RightPressed; break;
  case NInputEvent::kMiddleUp: dispatch = MiddlePressed; break;
  case NInputEvent::kMove:
    if (NControl* source = DragSourceOf(*this)) {
      const NString text = WindowsOf(*this)->DragText;
      // The target gets its own coordinates: an event at (120, 80) over a control whose TotalPos
      // is (100, 50) arrives as (20, 30).
      DragOver(source, text, {event.x - TotalPos.X, event.y - TotalPos.Y});
    }
    break;
  default: break;
  }
  const int32_t result = dispatch && !MouseTransparent ? DispatchEvent(event, false) : 0;
  // Tested again rather than remembered, because the child's handlers may have hidden it or
  // stopped its input meanwhile. A child that was reached has already had its turn at the cursor,
  // and this control must not overwrite it.
  const bool routedToChild = child && child->IsSeen() && child->AcceptsInput && !capturesItself;
  if (!routedToChild && !MouseTransparent)
    UpdateCursorAt({event.x - TotalPos.X, event.y - TotalPos.Y});
  return result;
}

int32_t NControl::RouteTail(NInputEvent& event, int32_t result) {
  // The tail runs at each level on the way back up; the first non-zero result ends the work for
  // all the levels above.
  if (result) return result;
  if (event.type == NInputEvent::kKeyUp && MatchesShortcut(*this, event, false)) return 1;
  if (event.type == NInputEvent::kKeyDown && PostShortcut(*this, event, false)) return 1;
  if (IsWindow()) {
    // The default buttons are asked before the window itself, and the first one that takes the
    // event wins.
    for (NControl* button : DefaultButtons)
      if ((result = button->OnWindowMouseDown(event)) != 0) return result;
    if ((result = OnWindowMouseDown(event)) != 0) return result;
    if (HelpKeys && event.type == NInputEvent::kKeyDown &&
        (event.key == kKeyF1 || (event.key == kKeyH && (event.modifiers & kModifierControl))))
      ShowHelpUnderPointer(event);
  }
  // A caption panel hands the unhandled press on as 0, so that the controls above it still get it.
  if (CaptionPanel) return result;
  // Elsewhere an unhandled right or middle press stops here; otherwise the parents would dispatch
  // it too and take the focus and the capture for themselves.
  if (event.type == NInputEvent::kRightDown || event.type == NInputEvent::kMiddleDown) return 1;
  if (event.type == NInputEvent::kLeftDown && Window->StyleDragArea) return 1;
  return result;
}

void NControl::ShowHelpUnderPointer(const NInputEvent& event) {
  // The search goes without the input test, so that a disabled control can show its help as well.
  NControl* reached = this;
  while (NControl* child = reached->FindChildAt({event.x, event.y}, false)) reached = child;
  NControl* outer = reached->Window;
  while (outer->Window != outer) outer = outer->Window;
  ShowControlHelp(outer->GuiModule, false, reached);
}

int32_t NControl::ForwardEvent(NControl* target, NInputEvent& event) {
  if (IsMouseType(event.type)) {
    event.x += TotalPos.X + Window->Pos.X - target->TotalPos.X - target->Window->Pos.X;
    event.y += TotalPos.Y + Window->Pos.Y - target->TotalPos.Y - target->Window->Pos.Y;
  }
  return target->RouteEvent(event);
}

// -- Dispatch ------------------------------------------------------------------

int32_t NControl::DispatchEvent(NInputEvent& event, bool fallback) {
  // The order matters: the handler of a press already sees the pressed flag and the capture, and
  // the handler of a release still sees the flag, which is cleared afterwards.
  PreProcessEvent(event);
  int32_t result = OnMouse(event);
  PostProcessEvent(event);
  // With fallback an unhandled event starts again at the window. The routing functions pass false,
  // since their events already come down from there.
  if (fallback && result == 0) result = Window->RouteEvent(event);
  return result;
}

bool NControl::IsInside(const NInputEvent& event) const {
  // The event is in window coordinates and InnerRect in the control's own, hence the subtraction.
  return Holds(InnerRect, {event.x - TotalPos.X, event.y - TotalPos.Y});
}

void NControl::RepaintWhenHighlighted() {
  if (HoverFeedback && !PartOfParent) Invalidate();
}

void NControl::PostClick(NEvent<NControlEventData>& click, const NInputEvent& event) {
  NControlEventData data;
  data.source = this;
  data.control = this;
  // The position stays in window coordinates.
  data.pos = {event.x, event.y};
  click.Post(NEventQueue::ProcessQueue(), data);
}

bool NControl::ExecuteInputEvent(const NInputEvent& event) {
  // Handlers work on a copy: setting its type to kConsumed is the one change that has an effect,
  // all others are dropped.
  NInputEvent copy = event;
  NControlEventData data;
  data.source = this;
  data.control = this;
  data.pos = {event.x, event.y};
  data.input = &copy;
  OnInputEvent.ExecuteImmediately(data);
  return copy.type == kConsumed;
}

void NControl::PreProcessEvent(NInputEvent& event) {
  const bool mouse = TouchOf(event) == 0;
  switch (event.type) {
  case NInputEvent::kLeftDown:
    // A touch takes neither the focus nor the capture, but it does set LeftPressed below, without
    // which RouteMouseOnward would drop its release.
    if (mouse) SetFocus();
    if (Clickable && IsInside(event)) PostClick(OnLeftPress, event);
    if (mouse && !NoCaptureOnPress) CaptureMouse();
    LeftPressed = true;
    RepaintWhenHighlighted();
    break;
  case NInputEvent::kRightDown:
  case NInputEvent::kMiddleDown:
    SetFocus();
    CaptureMouse();
    if (event.type == NInputEvent::kRightDown)
      RightPressed = true;
    else
      MiddlePressed = true;
    RepaintWhenHighlighted();
    break;
  case NInputEvent::kLeftDoubleClick:
    if (mouse) CaptureMouse();
    // Needed as after a plain press: without the flag the release that follows would not be
    // dispatched.
    LeftPressed = true;
    RepaintWhenHighlighted();
    break;
  case NInputEvent::kRightDoubleClick:
  case NInputEvent::kMiddleDoubleClick:
    CaptureMouse();
    if (event.type == NInputEvent::kRightDoubleClick)
      RightPressed = true;
    else
      MiddlePressed = true;
    RepaintWhenHighlighted();
    break;
  case kMouseEnter: RepaintWhenHighlighted(); break;
  case kFocusGained:
  case kFocusLost:
    if (!PartOfParent) Invalidate();
    break;
  case NInputEvent::kFocus:
    if (event.focus) {
      Active = true;
      UpdateCursor();
    } else {
      // The focused control is told while Active is still true. OnMouse is called directly,
      // without the pre- and post-processing, and FocusedControl stays set.
      if (NControl* focused = Window->FocusedControl) {
        NInputEvent lost;
        lost.source = this;
        lost.type = kFocusLost;
        focused->OnMouse(lost);
      }
      Active = false;
    }
    Invalidate();
    break;
  default: break;
  }
}

void NControl::PostProcessEvent(NInputEvent& event) {
  switch (event.type) {
  case NInputEvent::kLeftUp:
  case NInputEvent::kRightUp:
  case NInputEvent::kMiddleUp: {
    // Relies on the release types being numbered left, right, middle in a row: a right release
    // gives 1, which picks RightPressed and OnRightClick. The double clicks below are indexed the
    // same way.
    const int32_t button = event.type - NInputEvent::kLeftUp;
    if (button == 0) LeftPressed = false;
    if (button == 1) RightPressed = false;
    if (button == 2) MiddlePressed = false;
    ClearCaptureChain();
    RepaintWhenHighlighted();
    NEvent<NControlEventData>* clicks[] = {&OnLeftClick, &OnRightClick, &OnMiddleClick};
    // Moving off InnerRect before letting go cancels the click; the flag and the capture are
    // cleared in either case.
    if (IsInside(event)) PostClick(*clicks[button], event);
    break;
  }
  case NInputEvent::kLeftDoubleClick:
  case NInputEvent::kRightDoubleClick:
  case NInputEvent::kMiddleDoubleClick: {
    NEvent<NControlEventData>* clicks[] = {&OnLeftDoubleClick, &OnRightDoubleClick,
                                           &OnMiddleDoubleClick};
    // Posted on the double click itself; the release after it still posts an ordinary click.
    if (IsInside(event)) PostClick(*clicks[event.type - NInputEvent::kLeftDoubleClick], event);
    break;
  }
  case kMouseLeave:
    // A release that arrives after the pointer has left finds no flag and is not dispatched.
    LeftPressed = MiddlePressed = RightPressed = false;
    RepaintWhenHighlighted();
    break;
  default: break;
  }
}

// -- Default handlers ------------------------------------------------------------

int32_t NControl::OnWindowEvent(NControl* child, NInputEvent& event) {
  (void)child;
  switch (event.type) {
  case NInputEvent::kLeftDown:
  case NInputEvent::kRightDown:
  case NInputEvent::kMiddleDown:
    // A press ends a running drag silently.
    if (NWindows* windows = WindowsOf(*this)) windows->DragSource = nullptr;
    return 0;
  case NInputEvent::kLeftUp:
    // A window's move or sizing drag ends before any child sees the release.
    if (!IsWindow() || !EndWindowDrag({event.x, event.y}, event)) return 0;
    // Called directly, so that the end of a window drag posts no click.
    OnMouse(event);
    return 1;
  case NInputEvent::kMove:
    if (!IsWindow() || !TrackWindowDrag({event.x, event.y}, event)) return 0;
    OnMouse(event);
    return 1;
  case NInputEvent::kKeyDown:
    UpdateCursor();
    return PostShortcut(*this, event, true) ? 1 : 0;
  case NInputEvent::kKeyUp:
    UpdateCursor();
    return MatchesShortcut(*this, event, true) ? 1 : 0;
  default: return 0;
  }
}

int32_t NControl::OnMouse(NInputEvent& event) {
  switch (event.type) {
  case NInputEvent::kRightUp: {
    // A connected OnRightClick goes before the help menu; 0 also lets a parent with help of its
    // own answer.
    if (IsWindow() || Help.IsEmpty() || OnRightClick.IsConnected()) return 0;
    NControlServices& services = ControlServices();
    if (!services.helpMenu) return 0;
    if (services.helpMenu(*this) == kHelpMenuValue) ShowHelp(false, this);
    return 1;
  }
  case NInputEvent::kKeyDown: return OnKeyDown(event);
  case NInputEvent::kKeyUp:
    switch (event.key) {
    // OnKeyDown takes the presses of these keys, so their releases are taken as well and do not
    // reach the parents.
    case kKeyTab: case kKeyLeft: case kKeyUp: case kKeyRight: case kKeyDown: return 1;
    case kKeyEscape: return Window->closeonescape ? 1 : 0;
    default: return 0;
    }
  case NInputEvent::kFocus:
    // A modal window that cancels on deactivation stays open when it lost the focus to a modal
    // window it owns.
    if (!event.focus && IsWindow() && CancelOnDeactivate && Modal && !FindShownModalWindow())
      EndModal(2);
    // The size is read anew on each turn, so a handler may change Children without leaving an
    // invalid iterator behind. Each child passes the event on to its own children here.
    for (size_t i = 0; i < Children.size(); ++i) Children[i]->OnMouse(event);
    return 0;
  default: return 0;
  }
}

int32_t NControl::OnKeyDown(NInputEvent& event) {
  switch (event.key) {
  case kKeyTab:
    if (event.modifiers & kModifierShift)
      FocusPrevious();
    else
      FocusNext();
    return 1;
  case kKeyEscape:
    // During a drag, Escape ends the drag and leaves the window open.
    if (DragSourceOf(*this)) {
      NWindows* windows = WindowsOf(*this);
      windows->DragSource = nullptr;
      const NString text = windows->DragText;
      DragDropFinished(this, text, {0, 0}, false);
      return 1;
    }
    if (!Window->closeonescape) return 0;
    // The key counts as handled even when the user declines to close.
    if (Window->QueryClose()) Window->Cancel();
    return 1;
  case kKeyLeft:
  case kKeyUp: FocusAlong(false); return 1;
  case kKeyRight:
  case kKeyDown: FocusAlong(true); return 1;
  default: return 0;
  }
}

// The arrows: the first control along the ring that can take the focus, or
// this one when the walk comes back.
void NControl::FocusAlong(bool forward) {
  NControl* control = forward ? TabNext : TabPrev;
  while (control && control != this && !control->CanFocus())
    control = forward ? control->TabNext : control->TabPrev;
  if (control) control->SetFocus();
}

bool NControl::QueryClose() {
  if (!ConfirmClose) return true;
  NControlServices& services = ControlServices();
  // With no question service set there is nobody to ask, and closing is allowed.
  return !services.question ||
         services.question(*this, NString("Are you sure you want to close the application?"));
}

// -- Focus ---------------------------------------------------------------------

bool NControl::CanFocus() const {
  if (!tabstop || !IsEnabledInTree() || !AcceptsInput) return false;
  if (IsSeen()) return true;
  // A hidden control may take the focus while its window is not on screen.
  NWindowSystem* system = GetWindowSystem();
  return !Window->HasNativeWindow || !system || !system->IsVisible(Window);
}

void NControl::SetFocus() {
  // A window comes to the front even when the focus then stays where it is.
  if (IsWindow()) BringToFront();
  if (Window->FocusedControl == this || !CanFocus()) return;
  NControl* old = Window->FocusedControl;
  // Recorded before either control is told, so that a handler of the lost focus already finds the
  // new owner.
  Window->FocusedControl = this;
  FocusChild = nullptr;
  // Rebuilds the path that RouteKeyEvent follows. For an edit in a panel in a window, the panel
  // points to the edit and the window to the panel.
  for (NControl* control = this; control->Parent; control = control->Parent)
    control->Parent->FocusChild = control;
  if (old) {
    NInputEvent lost;
    lost.source = old;
    lost.type = kFocusLost;
    old->RouteEvent(lost);
  }
  NInputEvent gained;
  gained.source = this;
  gained.type = kFocusGained;
  RouteEvent(gained);
}

void NControl::FocusNext() {
  // Stops when the ring comes back to this control or breaks off; if nobody can take the focus, it
  // stays put.
  for (NControl* next = TabNext; next && next != this; next = next->TabNext)
    if (next->CanFocus()) return next->SetFocus();
}

void NControl::FocusPrevious() {
  for (NControl* previous = TabPrev; previous && previous != this; previous = previous->TabPrev)
    if (previous->CanFocus()) return previous->SetFocus();
}

// -- Hit tests -----------------------------------------------------------------

NControl* NControl::FindChildAt(NPoint point, bool inputTest) const {
  // Where children overlap, the first match in list order wins. One that fails the input test does
  // not block the point: the search goes on with the later ones.
  for (NControl* child : Children) {
    if (!child->visible || child->MouseTransparent) continue;
    // VisibleRect is in the child's own coordinates, so the point is moved into them first.
    if (!Holds(child->VisibleRect, {point.X - child->TotalPos.X, point.Y - child->TotalPos.Y}))
      continue;
    if (inputTest && (!child->IsEnabledInTree() || !child->AcceptsInput)) continue;
    return child;
  }
  return nullptr;
}

// Never returns null: with no child under the point the answer is this control, whose own
// rectangle is not tested.
NControl* NControl::FindDeepestChildAt(NPoint point, bool inputTest) {
  NControl* control = this;
  while (NControl* child = control->FindChildAt(point, inputTest)) control = child;
  return control;
}

NControl* NControl::FindNextSiblingAt(NPoint point, bool inputTest) const {
  if (!Parent) return nullptr;
  const std::vector<NControl*>& siblings = Parent->Children;
  size_t index = 0;
  while (index < siblings.size() && siblings[index] != this) ++index;
  // Starts behind this control, going on where FindChildAt would have stopped. Were this control
  // not in the list, the index would already be past the end and the result null.
  for (++index; index < siblings.size(); ++index) {
    NControl* sibling = siblings[index];
    if (!sibling->visible || sibling->MouseTransparent) continue;
    if (!Holds(sibling->VisibleRect,
               {point.X - sibling->TotalPos.X, point.Y - sibling->TotalPos.Y}))
      continue;
    if (inputTest && (!sibling->IsEnabledInTree() || !sibling->AcceptsInput)) continue;
    return sibling;
  }
  return nullptr;
}

// -- The modal gate ------------------------------------------------------------

NControl* NControl::FindShownModalWindow() const {
  // Depth first. Owned windows that are not modal, or are hidden, are searched too, since a shown
  // modal window may hang below them.
  for (NControl* owned : OwnedWindows) {
    if (owned->Modal && owned->IsSeen()) return owned;
    if (NControl* found = owned->FindShownModalWindow()) return found;
  }
  return nullptr;
}

bool NControl::IsInputAllowed() const {
  const NWindowControl* current = GuiModule ? GuiModule->CurrentModalWindow : nullptr;
  if (current && current != this) return false;
  const NControl* start = this;
  while (!start->Modal && start->OwnerWindow) start = start->OwnerWindow;
  const NControl* innermost = nullptr;
  for (const NControl* found = start->FindShownModalWindow(); found;
       found = found->FindShownModalWindow())
    innermost = found;
  // Say a main window owns modal A, and A owns modal B. From the main window and from A the chain
  // ends at B, so both are refused; B finds nothing below itself and is allowed.
  return !innermost || innermost == this;
}

bool NControl::ActivatesWhileBlocked() const {
  const NWindowControl* current = GuiModule ? GuiModule->CurrentModalWindow : nullptr;
  if (current && current != this) return false;
  const NControl* start = this;
  while (!start->Modal && start->OwnerWindow) start = start->OwnerWindow;
  bool blocked = false;
  for (const NControl* found = start->FindShownModalWindow(); found && found != this;
       found = found->FindShownModalWindow()) {
    // One modal window that does not cancel on deactivation is enough to refuse. If all of them
    // do, activating this window makes them close, as OnMouse does on the loss of focus.
    if (!found->CancelOnDeactivate) return false;
    blocked = true;
  }
  // False as well when nothing stands in the way: the question is only about blocked windows.
  return blocked;
}

// -- Hover and capture -----------------------------------------------------------

void NControl::UpdateHover(NPoint point, NControl* child) {
  // While a capture lasts the hover path is frozen, so other controls do not light up under a held
  // button.
  if (CaptureChild || CaptureStarted || (Parent && Parent->CaptureChild == this)) return;
  if (!child) child = FindChildAt(point, true);
  if (child != HoverChild) {
    if (HoverChild) HoverChild->MouseLeave();
    HoverChild = child;
  }
  // The window system reports the pointer leaving a native window itself,
  // so being reached is enough to be entered.
  if (!Hovered) EnterHover();
}

void NControl::EnterHover() {
  // Set before the event is routed, so that an UpdateHover during the routing does not enter a
  // second time.
  Hovered = true;
  if (Parent) Parent->HoverChild = this;
  NInputEvent enter = SyntheticEvent(*this, kMouseEnter);
  RouteEvent(enter);
  NWindowSystem* system = GetWindowSystem();
  if (Window->HasNativeWindow && system) system->TrackMouseLeave(Window, true);
}

void NControl::OnCaptureLost() {
  // The inner end of the capture path goes first, while the links above it still stand.
  // UpdateHover at the end of those inner calls therefore returns at once, and only the outermost
  // call finds a new hover path.
  if (CaptureChild) CaptureChild->OnCaptureLost();
  Hovered = false;
  CaptureChild = nullptr;
  for (NControl* hovered = HoverChild; hovered;) {
    // Read before the link is cut, or the rest of the hover path would keep its flags.
    NControl* next = hovered->HoverChild;
    hovered->HoverChild = nullptr;
    hovered->Hovered = false;
    hovered = next;
  }
  HoverChild = nullptr;
  NInputEvent leave = SyntheticEvent(*this, kMouseLeave);
  RouteEvent(leave);
  // The leave event carries the present pointer position, so whatever lies there is hovered at
  // once, without waiting for a move.
  UpdateHover({leave.x, leave.y}, nullptr);
}

uint8_t NControl::GetModifierKeys() const {
  NWindowSystem* system = GetWindowSystem();
  return Window->HasNativeWindow && system ? system->GetModifierKeys() : 0;
}
