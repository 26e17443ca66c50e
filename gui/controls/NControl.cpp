/*
 * Keeps a GUI control tree consistent while controls are built, moved, collapsed, disabled,
 * hidden, restyled and destroyed. State is spread over the tree: parent and child links carry
 * structure, hover and capture, while focus, style and paint helper are reached through the shared
 * Window pointer. Operations that take a control out of use therefore first undo its traces in the
 * window (focus, capture, layouts, style resources) and only then change the links. Layout and
 * repainting follow a change of visibility or collapse only while the window's LayoutActive is
 * set. Native calls go through GetWindowSystem, whose result may be null.
 */
#include "gui/controls/NControl.h"

#include "core/containers/NArraySort.h"
#include "core/threads/NEntryGuard.h"
#include "core/containers/NException.h"
#include "gui/captions/NCaptionSource.h"
#include "gui/controls/NControlLayer.h"
#include "gui/captions/NEntryPanels.h"
#include "gui/controls/NLayout.h"
#include "gui/controls/NPaintHelper.h"
#include "windows/NGuiCreators.h"
#include "windows/NWindowSystem.h"
#include "windows/NWindows.h"
#include "windows/NWindowsModule.h"
#include "windows/styles/NStyleBase.h"

namespace {

// The GUI module's root is a control from the start; a module that starts
// also offers the value objects' entry panels.
const bool kRootCreatorInstalled = [] {
  // Static initialization of this constant runs the lambda, so the creator is in place without an
  // explicit setup call; the constant's value itself carries nothing.
  GuiCreators().rootControl = [](NWindowsModule& module) -> std::unique_ptr<NWindowControl> {
    InstallEntryPanels();
    return NControl::CreateModuleRoot(&module);
  };
  return true;
}();

// Used by GetContainerType alone. The set is not the 0 to 6 range that GetColor treats as
// containers: 17 and 23 count here, while 0, 1 and 6 do not.
bool IsContainerElement(int32_t element) {
  switch (element) {
  case 2: case 3: case 4: case 5: case 17: case 23: return true;
  default: return false;
  }
}

} // namespace

// -- Construction and destruction ---------------------------------------------

NControl::NControl(NControl* parent, const NString& name) {
  InitDefaults();
  Name = name;
  GuiModule = parent->GuiModule;
  // A window keeps Parent null, so walks along Parent end at the window and never reach the module
  // root.
  if (parent->IsModuleRoot) {
    Window = this;
  } else {
    Parent = parent;
    Window = parent->Window;
    parent->Children.push_back(this);
  }
  // Copied once at construction; a later change of the parent's colour does not reach existing
  // children.
  Colorize = parent->Colorize;
  Pos = {};
  Size = {};
}

NControl::NControl(NWindowsModule* module, RootTag) {
  InitDefaults();
  GuiModule = module;
  IsModuleRoot = true;
  Window = this;
}

std::unique_ptr<NControl> NControl::CreateModuleRoot(NWindowsModule* module) {
  return std::unique_ptr<NControl>(new NControl(module, RootTag{}));
}

// Both constructors call this before setting their own fields, so the placeholder name survives
// only where no name is given, as in the module root.
void NControl::InitDefaults() {
  // The member initializers hold the fixed defaults; these depend on the
  // process or on the collapsed state's binding.
  Name = NString("IDNotDefined");
  CancelOnDeactivate = CancelOnDeactivateDefault();
  *CollapsedState = 0;
  Collapsed = false;
  StyleElement = 4;
}

// Answers a reference, so assigning through it changes the start value for controls constructed
// afterwards; existing ones keep theirs.
bool& NControl::CancelOnDeactivateDefault() {
  static bool value = false;
  return value;
}

// The event record lives on the stack and is valid only while the listeners run. The empty handler
// swallows an NException, so callers get no sign that a listener failed.
void NControl::ExecuteOnChange() {
  NGuardedCall(
      "ExecuteOnChange",
      [this] {
        NControlEventData data;
        data.source = this;
        data.control = this;
        OnChange.ExecuteImmediately(data);
      },
      [](NException&) {});
}

NControl::~NControl() {
  // The deletion loops here and further down take the front child until none is left. They end
  // only because each child's destructor erases itself from its parent's Children.
  if (IsModuleRoot) {
    while (!Children.empty()) delete Children.front();
    return;
  }
  NControl& window = *Window;
  // Keeps the window from laying out or repainting a half-dismantled tree; the previous
  // LayoutActive comes back when the destructor's body ends.
  UpdateHold hold(window);
  NControlEventData data;
  data.source = this;
  data.control = this;
  // Listeners run first, while children, layouts and the parent link are still intact and can be
  // inspected.
  OnDestroy.ExecuteImmediately(data);
  for (NControl* child : Children) child->OnParentDestroying();
  ClearNavigation();
  CaptionSource.reset();
  // A destructor raises nothing: what the window system raises is dropped,
  // and the window still goes.
  NGuardedCall(
      "NControl::~NControl (hide)",
      [&] {
        NWindowSystem* system = GetWindowSystem();
        if (IsWindow() && HasNativeWindow && system && system->IsVisible(this)) system->Hide(this);
      },
      [](NException&) {});
  // Has to come before DetachFromNeighbours, because the layout and the parent's ClientControl
  // must let go of the control while it is still a whole member of the tree.
  LeaveOwnerLayout();
  DeleteLayouts();
  StyleResources = false;
  if (window.PaintHelper) window.PaintHelper->ForgetControl(*this);
  for (NControlLayer* layer : Layers) delete layer;
  Layers.clear();
  while (!Children.empty()) delete Children.front();
  DetachFromNeighbours();
  if (IsWindow()) {
    if (GuiModule && GuiModule->CurrentModalWindow == this) GuiModule->CurrentModalWindow = nullptr;
    NGuardedCall(
        "NControl::~NControl (native window)", [&] { DestroyNativeWindow(); }, [](NException&) {});
    autosavestate = false;
    // Iterates over a copy, so the loop stays valid if cancelling a window alters OwnedWindows.
    // OwnerWindow is cleared before Cancel, so the cancelled window no longer reaches back into
    // this dying owner.
    const std::vector<NControl*> owned = OwnedWindows;
    for (NControl* ownedWindow : owned) {
      ownedWindow->OwnerWindow = nullptr;
      ownedWindow->Cancel();
    }
  }
}

void NControl::DetachFromNeighbours() {
  DetachFromParent();
  if (OwnerWindow) std::erase(OwnerWindow->OwnedWindows, this);
  LeaveCollapseRing();
}

// The links run one way, so the predecessor is found by walking round. In A to B to C to A,
// removing B walks from C to A and points A at C. In a ring of two the survivor's link becomes
// null rather than pointing at itself. In an open chain the walk stops at the end and no other
// link changes.
void NControl::LeaveCollapseRing() {
  if (!CollapseLink) return;
  NControl* before = CollapseLink;
  while (before->CollapseLink != this && before->CollapseLink) before = before->CollapseLink;
  if (before->CollapseLink == this) before->CollapseLink = CollapseLink == before ? nullptr : CollapseLink;
  CollapseLink = nullptr;
}

// Falls back to the program-wide manager for a control without a module. Either step can yield
// null, so callers test the result before each use.
NWindowSystem* NControl::GetWindowSystem() const {
  NWindows* windows = GuiModule ? &GuiModule->GetWindows() : NWindows::GetManager();
  return windows ? windows->GetWindowSystem() : nullptr;
}

// -- Tree ----------------------------------------------------------------------

void NControl::SetWindowOfTree() {
  for (NControl* child : Children) {
    child->Window = Window;
    child->SetWindowOfTree();
  }
}

// Links in pre-order. For a window W with children A (holding a1) and B the order is W, A, a1, B,
// and B is answered. The last control's TabNext is left untouched here; BuildTabRingOfWindow sets
// it.
NControl* NControl::BuildTabRing(NControl* previous) {
  TabPrev = previous;
  if (previous) previous->TabNext = this;
  NControl* last = this;
  for (NControl* child : Children) last = child->BuildTabRing(last);
  return last;
}

void NControl::BuildTabRingOfWindow() {
  // A window without children ends up linked to itself in both directions, so a walk that stops on
  // returning to its start still ends.
  NControl* last = BuildTabRing(nullptr);
  last->TabNext = this;
  TabPrev = last;
}

// The control itself is not counted: children A (holding a1) and B give 3.
int32_t NControl::CountDescendants() const {
  int32_t count = 0;
  for (const NControl* child : Children) count += 1 + child->CountDescendants();
  return count;
}

// Reorders Children itself, so an index obtained earlier from IndexOfChild may no longer fit.
void NControl::SortChildren() {
  NMergeSort(Children.data(), static_cast<int32_t>(Children.size()), CompareSortIndex);
}

int32_t NControl::IndexOfChild(const NControl* child) const {
  for (size_t i = 0; i < Children.size(); ++i)
    if (Children[i] == child) return static_cast<int32_t>(i);
  return -1;
}

// Climbs from the candidate instead of searching the subtree, so the cost is its depth. Null
// answers false, which lets callers pass a FocusedControl that may be unset.
bool NControl::Contains(const NControl* control) const {
  for (; control; control = control->Parent)
    if (control == this) return true;
  return false;
}

bool NControl::DestroyChildren(int32_t first) {
  // Releases a capture whose chain ends at or passes through this control, before the controls it
  // points to are deleted.
  if (!IsWindow() && CaptureRunsInside()) ClearCaptureChain();
  ReleaseClientAndLayouts();
  if (first == 0) {
    StyleResources = false;
    if (Window->PaintHelper) Window->PaintHelper->ForgetControl(*this);
  }
  bool focusedAmongThem = false;
  // The clamp keeps a negative index from turning into a huge unsigned one.
  size_t index = static_cast<size_t>(std::max(first, 0));
  // The index advances only past a kept child. Deleting a child removes it from Children, so the
  // next one slides into the same position.
  while (index < Children.size()) {
    NControl* child = Children[index];
    if (first > 0 && child->Persistent) {
      ++index;
      continue;
    }
    // Applies when the child is the end of the capture chain. A capture held deeper is released by
    // the child's own DestroyChildren below.
    if (CaptureChild == child && child->CaptureChild == nullptr) child->ClearCaptureChain();
    focusedAmongThem |= child->Contains(Window->FocusedControl);
    // Called with 0, so Persistent controls further down are removed too; the flag protects direct
    // children only.
    child->DestroyChildren(0);
    delete child;
  }
  ClearNavigation();
  return focusedAmongThem;
}

void NControl::ReleaseClientAndLayouts() {
  if (ClientControl) {
    ClientControl->InLayout = false;
    ClientControl = nullptr;
  }
  DeleteLayouts();
}

// A control is placed either by a layout or as its parent's client control, so at most one of the
// two links needs undoing.
void NControl::LeaveOwnerLayout() {
  if (OwnerLayout) {
    OwnerLayout->DetachChild(*this);
  } else if (Parent && Parent->ClientControl == this) {
    InLayout = false;
    Parent->ClientControl = nullptr;
  }
}

// The steps before the link change still need the old Window and Parent: the layout, style and
// paint helper to be released are found through them. Afterwards the new window hands its pointer
// to the whole subtree. Null for a control that is already a window returns at once, as its Parent
// is null.
void NControl::SetParent(NControl* newParent) {
  if (newParent == Parent) return;
  NControl* oldWindow = Window;
  LeaveOwnerLayout();
  ReleaseStyleResources();
  // The old window loses its navigation state only when the focus was inside the moved subtree.
  if (oldWindow != this && Contains(oldWindow->FocusedControl)) oldWindow->ClearNavigation();
  DetachFromParent();
  if (newParent) {
    Parent = newParent;
    Window = newParent->Window;
    newParent->Children.push_back(this);
  } else {
    Parent = nullptr;
    Window = this;
  }
  Window->SetWindowOfTree();
  Window->ClearNavigation();
  Window->MarkAcceptsFiles();
}

// Leaves the control's own Parent pointer set. SetParent overwrites it straight afterwards, and
// otherwise only the destructor gets here.
void NControl::DetachFromParent() {
  if (!Parent) return;
  std::erase(Parent->Children, this);
  if (Parent->HoverChild == this) Parent->HoverChild = nullptr;
  if (Parent->CaptureChild == this) Parent->CaptureChild = nullptr;
  if (Parent->FocusChild == this) Parent->FocusChild = nullptr;
}

// Clears the window's focus wherever it lies, not just inside this control, while the tab links,
// hover and capture cleared are this control's own.
void NControl::ClearNavigation() {
  Window->FocusedControl = nullptr;
  Offset = {};
  TabNext = TabPrev = nullptr;
  FocusedControl = FocusChild = HoverChild = CaptureChild = nullptr;
  DefaultButtons.clear();
}

bool NControl::MarkAcceptsFiles() {
  if (!SubtreeAcceptsFiles()) return false;
  Window->AcceptsFiles = true;
  return true;
}

bool NControl::SubtreeAcceptsFiles() const {
  if (AcceptsFiles) return true;
  for (const NControl* child : Children)
    if (child->SubtreeAcceptsFiles()) return true;
  return false;
}

bool NControl::IsNativeWindowVisible() {
  NWindowSystem* system = GetWindowSystem();
  return Window->HasNativeWindow && system && system->IsVisible(Window);
}

// -- Enabled state -----------------------------------------------------------

void NControl::Enable(bool enable) {
  // This early return also ends the recursion when two controls name each other as Companion: the
  // second call finds the state already set.
  if (enabled == enable) return;
  enabled = enable;
  Invalidate();
  if (Companion) Companion->Enable(enable);
  if (!enable && Contains(Window->FocusedControl)) MoveFocusAway();
}

bool NControl::IsEnabledInTree() const {
  if (!enabled) return false;
  for (const NControl* control = this; control->Parent; control = control->Parent) {
    const NControl* parent = control->Parent;
    // EnabledAlways and CaptionPanel exempt a control from its parent's EnabledSubControls switch,
    // but not from the parent being disabled itself. With EnabledSubControls off on an enabled
    // panel, a plain button counts as disabled and an EnabledAlways one as enabled.
    if (!control->CaptionPanel && !parent->EnabledSubControls && !control->EnabledAlways)
      return false;
    if (!parent->enabled) return false;
  }
  return true;
}

void NControlGroup::Enable(bool enable) {
  for (NControl* control : Controls) control->Enable(enable);
}

// -- Visibility ----------------------------------------------------------------

bool NControl::IsShownInTree() const {
  for (const NControl* control = this; control; control = control->Parent)
    if (!control->visible) return false;
  return true;
}

// With Size 300 by 200 and CollapsedSize 120 by 24 the collapsed result is 300 by 24; a
// CollapsedSize width of 400 would give 400 by 24. Collapsing can thus widen a control but never
// narrows it here.
NSize NControl::GetEffectiveSize() const {
  if (!IsCollapsed()) return Size;
  return {std::max(Size.Width, CollapsedSize.Width), CollapsedSize.Height};
}

bool NControl::IsSeen() const {
  const NSize size = GetEffectiveSize();
  return size.Width > 0 && size.Height > 0 && IsShownInTree();
}

bool NControl::SetVisible(bool show) {
  // Showable blocks only showing; a control that is not Showable can still be hidden.
  if (visible == show || (show && !Showable)) return false;
  // Read before the flag changes, since IsSeen depends on it. The hidden notification goes out
  // only if the control was really on view.
  const bool wasSeen = IsSeen();
  visible = show;
  // Only the flag is copied. The companion gets no hidden event, focus move or update of its own.
  if (Companion && Companion->visible != show) Companion->visible = show;
  if (!show && wasSeen) NotifyHidden();
  // While the window's layout is held, the new state is stored but neither focus nor painting is
  // touched.
  if (!Window->LayoutActive) return true;
  if (!show && Contains(Window->FocusedControl)) MoveFocusAway();
  // Hiding or showing a child can shift its siblings, so the parent is updated; a window has no
  // parent and just repaints itself.
  if (!Parent)
    Invalidate();
  else if (Parent->IsSeen())
    Parent->Update();
  return true;
}

void NControl::NotifyHidden() {
  if (Window->PaintHelper) Window->PaintHelper->ForgetControl(*this);
  NInputEvent hidden;
  hidden.source = Window;
  hidden.type = kHiddenEvent;
  // Sent without fallback, so an unhandled event is not passed on to the window's routing.
  DispatchEvent(hidden, false);
  // Children hidden in their own right are skipped along with their subtrees, as they were already
  // out of view.
  for (NControl* child : Children)
    if (child->visible) child->NotifyHidden();
}

// -- Collapsed state ---------------------------------------------------------

bool NControl::ApplyCollapsedState(NCollapsedState& state) {
  // Binding stores a pointer into the other record, which must therefore outlive the binding. A
  // plain value is written through the current pointer, so it changes a shared state for its other
  // holder too. Going back to OwnCollapsed brings back whatever value was last stored there. The
  // answer tells SetCollapsed whether there is anything to follow up.
  if (state.state != &state) {
    CollapsedSet = 1;
    if (CollapsedState == &state.state->value) return false;
    CollapsedState = &state.state->value;
  } else if (state.hasValue) {
    CollapsedSet = 1;
    if (*CollapsedState == state.value) return false;
    *CollapsedState = state.value;
  } else {
    if (CollapsedState == &OwnCollapsed) return false;
    CollapsedState = &OwnCollapsed;
  }
  Collapsed = IsCollapsed();
  return true;
}

void NControl::SetCollapsed(bool collapsed) {
  NCollapsedState state(collapsed);
  SetCollapsed(state);
}

void NControl::SetCollapsed(NCollapsedState& state) {
  if (!ApplyCollapsedState(state)) return;
  OnCollapsedChanged();
  // The walk accepts a closed ring as well as an open chain ending in null. Linked controls take
  // the state only; OnCollapsedChanged and the layout below run just for the control that was
  // called.
  for (NControl* linked = CollapseLink; linked && linked != this; linked = linked->CollapseLink)
    linked->ApplyCollapsedState(state);
  if (!Window->LayoutActive) return;
  if (!Parent) {
    LayoutValid = false;
    Update();
    if (HasNativeWindow) FitNativeWindow();
    return;
  }
  NControl& window = *Window;
  // Collapsing takes back only growth that an earlier expansion caused. If the control is 200
  // high, its CollapsedSize 24 and GrewWindowY set, a window 600 high becomes 600 - 176 = 424.
  // Without the flag the window height is left for the layout to decide.
  if (IsCollapsed()) {
    if (CollapseNotifiesStyle) window.savewindowsize = false;
    NSize size = window.GetEffectiveSize();
    if (GrewWindowX) size.Width -= std::max(0, Size.Width - CollapsedSize.Width);
    if (GrewWindowY) size.Height -= std::max(0, Size.Height - CollapsedSize.Height);
    window.Size = size;
    window.LayoutValid = false;
    window.Update();
  } else {
    // The size before the layout pass is the reference for noticing growth; the two flags remember
    // it per axis for the next collapse.
    const NSize before = window.Size;
    window.LayoutValid = false;
    window.Update();
    GrewWindowX = window.Size.Width > before.Width;
    GrewWindowY = window.Size.Height > before.Height;
  }
}

void NControl::ResetState() {
  // Writes through CollapsedState, so a state shared with another object is expanded as well.
  SetCollapsed(false);
  Enable(true);
  EnabledSubControls = true;
  CancelOnDeactivate = false;
  autosavestate = false;
  for (NControl* child : Children) child->ResetState();
}

// -- Mouse path, capture and focus ---------------------------------------------

void NControl::MouseLeave() {
  NWindowSystem* system = GetWindowSystem();
  if (IsWindow() && HasNativeWindow && system) system->TrackMouseLeave(this, false);
  // The hovered child leaves first, so leave events run from the deepest control upward.
  if (HoverChild) HoverChild->MouseLeave();
  HoverChild = nullptr;
  Hovered = false;
  CaptureChild = nullptr;
  if (Parent && Parent->HoverChild == this) Parent->HoverChild = nullptr;
  NInputEvent leave;
  leave.source = Window;
  leave.type = kMouseLeaveEvent;
  // Without a native window the event goes out with no position or modifiers filled in.
  if (system && Window->HasNativeWindow) {
    const NPoint point = system->GetCursorPosInWindow(Window);
    leave.x = point.X;
    leave.y = point.Y;
    leave.modifiers = system->GetModifierKeys();
  }
  DispatchEvent(leave, false);
}

void NControl::ResetPointerAndFocus() {
  NControl* hovered = HoverChild;
  MouseLeave();
  if (hovered) hovered->MouseLeave();
  HoverChild = FocusedControl = FocusChild = nullptr;
}

// Order matters: style resources are released while the old style can still be found, and clearing
// LayoutValid makes the next pass compute sizes anew.
void NControl::PrepareRestyle() {
  ResetPointerAndFocus();
  ReleaseStyleResources();
  ClearAutoSizes();
  LayoutValid = false;
}

void NControl::CaptureMouse() {
  // Makes this control the end of the capture chain. The loop then points each ancestor down
  // towards it, so after the loop the variable holds the window, which takes the native capture.
  CaptureChild = nullptr;
  NControl* control = this;
  for (; control->Parent; control = control->Parent) {
    NControl* parent = control->Parent;
    parent->CaptureChild = control;
    // Hover has to follow the captured path, so a different hovered sibling gets its leave event
    // before being replaced.
    if (parent->HoverChild != control) {
      if (parent->HoverChild) parent->HoverChild->MouseLeave();
      parent->HoverChild = control;
    }
  }
  NWindowSystem* system = GetWindowSystem();
  if (control->HasNativeWindow && system) system->SetCapture(control, true);
}

// The counterpart of CaptureMouse: clears the links upward from here and finally releases the
// native capture at the window.
void NControl::ClearCaptureChain() {
  NControl* control = this;
  control->CaptureChild = nullptr;
  for (; control->Parent; control = control->Parent) control->Parent->CaptureChild = nullptr;
  NWindowSystem* system = GetWindowSystem();
  if (control->HasNativeWindow && system) system->SetCapture(control, false);
}

bool NControl::CaptureRunsInside() const {
  return CaptureChild != nullptr || (Parent && Parent->CaptureChild == this);
}

void NControl::MoveFocusAway() {
  // Stops on coming back to this control, or at null when no ring has been built. Controls inside
  // this one are skipped, because they are being disabled or hidden with it.
  for (NControl* next = TabNext; next && next != this; next = next->TabNext) {
    if (!Contains(next) && next->CanFocus()) {
      next->SetFocus();
      return;
    }
  }
  // No other control can take the focus, so the window is left without one.
  Window->FocusedControl = nullptr;
}

// -- Style and look-ups --------------------------------------------------------

NStyleBase* NControl::GetStyle() {
  // The style set on the window wins over the module's current one, so controls within one window
  // share their style.
  if (Window && Window->WindowStyle) return Window->WindowStyle;
  return GuiModule ? GuiModule->CurrentStyle : nullptr;
}

NStyleBase* NControl::GetStyleInstance() {
  NStyleBase* style = GetStyle();
  return style ? style->GetForWindow(Window) : nullptr;
}

void NControl::SetStyle(NStyleBase* style) {
  if (Window->WindowStyle == style) return;
  // Has to run before the assignment: releasing looks up the style through WindowStyle to detach
  // the caption panel, and the new style would not know that panel.
  ReleaseStyleResources();
  Window->WindowStyle = style;
  RequestLayout();
}

void NControl::AdoptStyleOf(NControl* other) {
  if (!other || other->Window->WindowStyle == Window->WindowStyle) return;
  SetStyle(other->Window->WindowStyle);
}

void NControl::ReleaseStyleResources() {
  if (!StyleResources) return;
  StyleResources = false;
  // The caption panel is the style's; a new style makes its own.
  if (NStyleBase* style = GetStyleInstance()) style->DetachCaptionPanel(this);
  if (Window->PaintHelper) Window->PaintHelper->OnStyleResourcesReleased(*this);
  for (NControl* child : Children) child->ReleaseStyleResources();
}

void NControl::RescaleForDpi(double oldScale, double newScale) {
  ResetPointerAndFocus();
  ReleaseStyleResources();
  const NSize oldSize = GetEffectiveSize();
  // Scales the effective size, so a collapsed control starts from its collapsed height. From scale
  // 1.0 to 1.25 a width of 301 becomes 376, the fraction being cut off. oldScale must not be zero.
  Size = {static_cast<int32_t>(oldSize.Width * newScale / oldScale),
          static_cast<int32_t>(oldSize.Height * newScale / oldScale)};
  NWindowSystem* system = GetWindowSystem();
  if (IsWindow() && HasNativeWindow && system) {
    const NRect rect = system->GetRect(this);
    Pos = {rect.Left, rect.Top};
  }
  LayoutValid = false;
  Update();
  OnResize(oldSize, Size);
}

NFont* NControl::GetFont() {
  NStyleBase* style = GetStyleInstance();
  return style ? &style->GetFont(Font, this) : nullptr;
}

bool& NControl::ColorizeContainers() {
  static bool on = true;
  return on;
}

bool& NControl::ColorizeControls() {
  static bool on = true;
  return on;
}

// With colouring off only the top byte is cleared: 0xFF336699 becomes 0x00336699, so the colour
// itself is still available.
uint32_t NControl::GetColor() const {
  const bool on = StyleElement <= 6 ? ColorizeContainers() : ColorizeControls();
  return on ? Colorize : Colorize & 0x00FFFFFFu;
}

// Answers 0 when there is no style, and also when the style leaves the value untouched.
uint32_t NControl::GetStyleColor(int32_t index) {
  uint32_t colour = 0;
  if (NStyleBase* style = GetStyleInstance()) style->GetColor(colour, index, this, GetStateFlags());
  return colour;
}

// The search starts at the parent, so the control's own element never counts; 2 is the answer when
// no ancestor is a container.
int32_t NControl::GetContainerType() const {
  for (const NControl* control = Parent; control; control = control->Parent)
    if (IsContainerElement(control->StyleElement)) return control->StyleElement;
  return 2;
}

// Hover and press show up only when the matching feedback flag is on. An enabled, focused and
// pressed control with PressFeedback gives 1 + 2 + 8 = 11.
void NControl::GetState(uint8_t& bits) const {
  bits = 0;
  if (IsEnabledInTree()) bits |= kStateEnabled;
  if (Window && Window->FocusedControl == this) bits |= kStateFocused;
  if (HoverFeedback && Hovered) bits |= kStateHovered;
  if (PressFeedback && LeftPressed) bits |= kStatePressed;
}

uint8_t NControl::GetStateFlags() const {
  uint8_t bits = 0;
  GetState(bits);
  return bits;
}

// -- Caption, layers, layouts ------------------------------------------------

void NControl::SetCaption(const NString& text, int32_t type) {
  // GetCaptionHandle prefers a source over the stored text, so the source must go for a fixed
  // caption to take effect.
  CaptionSource.reset();
  if (type == CaptionType && text == Caption) return;
  Caption = text;
  CaptionType = type;
  NWindowSystem* system = GetWindowSystem();
  if (IsWindow() && HasNativeWindow && system) system->SetTitle(this);
  Update();
}

void NControl::SetCaptionType(int32_t type) {
  CaptionType = type;
  Update();
}

NCaptionHandle NControl::GetCaptionHandle() const {
  if (CaptionSource) return CaptionSource->GetCaptionHandle();
  return NCaptionHandle(Caption, NCaptionHandle::kCentred);
}

void NControl::SetCaptionSource(std::unique_ptr<NCaptionSource> source) {
  CaptionSource = std::move(source);
}

void NControl::AddLayer(NControlLayer* layer) {
  Layers.push_back(layer);
  layer->Owner = this;
  // A layer with a colour of its own keeps it; another takes the control's colour as it is at this
  // moment.
  if (!layer->ColorSet) layer->Color = Colorize;
}

void NControl::DeleteLayouts() {
  std::vector<NLayout*> layouts;
  // Layouts is already empty while the layout destructors run, so one that looks at the control's
  // list cannot disturb the loop.
  layouts.swap(Layouts);
  for (NLayout* layout : layouts) delete layout;
}

// -- Forwarded and posted ------------------------------------------------------

int32_t NControl::DragOver(NControl* source, const NString& text, NPoint point) {
  return Parent ? Parent->DragOver(source, text, point) : 0;
}

int32_t NControl::DragDrop(NControl* source, const NString& text, NPoint point) {
  return Parent ? Parent->DragDrop(source, text, point) : 0;
}

bool NControl::AcceptFiles(const std::vector<NString>& paths) {
  return Parent ? Parent->AcceptFiles(paths) : false;
}

void NControl::NotifyClosed() {
  NControlEventData data;
  data.source = this;
  data.control = this;
  // Posted, unlike OnDestroy and OnChange: listeners run when the queue is processed, not inside
  // this call.
  OnClosed.Post(NEventQueue::ProcessQueue(), data);
}

void NControl::ResetWindowState() {
  // The base only passes the call down; overrides do the resetting. A child that is unnamed or has
  // enablesavestate off cuts off its whole subtree.
  for (NControl* child : Children)
    if (child->enablesavestate && !child->Name.IsEmpty()) child->ResetWindowState();
}

// A control that is to be sized this way has to override this, since the base version raises for
// any arguments.
int32_t NControl::ComputePlasticSize(int32_t axis, int32_t length) {
  (void)axis, (void)length;
  NException::Raise(NString("Service \"compute plastic control size\" is not implemented."));
}

// -- Path name and screenshot --------------------------------------------------

void NControl::GetPathName(NString& path, int32_t maxLength) const {
  path = NString();
  for (const NControl* control = this; control; control = control->Parent) {
    if (control->Name.IsEmpty()) continue;
    // Each name is cut before the part built so far is appended. For a window Main, a panel Eq and
    // a knob Gain with maxLength 3 the path grows from Gai to Eq_Gai to Mai_Eq_Gai.
    NString name = control->Name.Mid(0, std::min(maxLength, control->Name.Length()));
    if (!path.IsEmpty()) name.Append(NString("_")).Append(path);
    path = name;
  }
}

void NControl::TakeWindowScreenshot(NBitmap& bitmap) {
  NWindows* windows = GuiModule ? &GuiModule->GetWindows() : NWindows::GetManager();
  // The destructor ends the wait cursor even when taking the screenshot raises.
  struct WaitCursor {
    NWindows* windows;
    explicit WaitCursor(NWindows* given) : windows(given) {
      if (windows) windows->BeginWaitCursor();
    }
    ~WaitCursor() {
      if (windows) windows->EndWaitCursor();
    }
  } wait(windows);
  // Without a window system the bitmap stays as the caller passed it, and no error is reported.
  if (NWindowSystem* system = windows ? windows->GetWindowSystem() : nullptr)
    system->GetScreenShot(Window, bitmap);
}
