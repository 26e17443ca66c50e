// The plug-in's editor windows: the window base the plug-in core drives, and
// the product editor's construction, destruction and creators.

#include "editor/NAudioPluginEditor.h"

#include "controls/menus/NMenuHost.h"
#include "core/containers/NException.h"
#include "core/threads/NHostCallScope.h"
#include "editor/NProductGUI.h"
#include "editor/dialogs/NMessageBox.h"
#include "platform/ui/NTimerService.h"
#include "platform/ui/NWindowBackend.h"
#include "plugin/children/NPluginChildCreators.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/registry/NAudioPluginInterface.h"
#include "windows/NGpuSettings.h"
#include "windows/NInputEvent.h"
#include "windows/NWindowSystem.h"
#include "windows/NWindows.h"
#include "windows/NWindowsModule.h"
#include "windows/styles/NStyleBase.h"

namespace {

// The style element of plug-in windows.
constexpr int32_t kWindowElement = 2;

// The host's name as the outermost plug-in knows it; empty without one.
NString HostNameOf(NAudioPlugin& plugin) {
  NAudioPlugin& root = plugin.GetRoot();
  const NString* texts = root.GetInterfaceTexts();
  return texts ? texts[NAudioPluginInterface::kHostName] : NString();
}

// Gives the control that parents a window created without a parent. A module of another type, no
// module and a module without a root control all end in the same exception, so callers can use the
// reference unchecked.
NControl& ModuleRootOf(NAudioPlugin& plugin) {
  auto* module = dynamic_cast<NWindowsModule*>(plugin.GetModule());
  NWindowControl* root = module ? module->GetRootControl() : nullptr;
  if (!root) NException::Raise("The GUI of the plugin is not initialized.");
  return static_cast<NControl&>(*root);
}

} // namespace

// -- The window base ----------------------------------------------------------------

NAudioPluginWindow::NAudioPluginWindow(NControl* parent, const NString& name, NAudioPlugin& plugin)
    : NControl(parent, name), Plugin(&plugin) {
  TitleFromModule = true;
  StyleElement = kWindowElement;
  // The root plug-in's interface is tested first because the host's name comes from its texts. The
  // setting is cleared for a matching host and not set to true otherwise, so an earlier false
  // stays.
  if (plugin.GetRoot().GetInterface() && HostDisablesKeyboardInput(HostNameOf(plugin)))
    GpuSettings().EnablePluginKeyboardInput = false;
  // The tick drives OnPluginUpdate for as long as the window lives; the destructor takes the
  // connection back. Both check for a manager, as there may be none at either time.
  if (NWindows* windows = NWindows::GetManager())
    windows->GetTickEvent().Connect(*this, &NAudioPluginWindow::OnPluginUpdate);
}

NAudioPluginWindow::~NAudioPluginWindow() {
  if (NWindows* windows = NWindows::GetManager()) windows->GetTickEvent().Disconnect(*this);
}

// A prefix test that ignores case: a host name with a version after the known name still matches,
// while a name shorter than it fails on length before any comparison.
bool NAudioPluginWindow::HostDisablesKeyboardInput(const NString& hostName) {
  static const NString kHost("Reason");
  return hostName.Length() >= kHost.Length() &&
         hostName.CompareSubNoCase(0, kHost, 0, kHost.Length()) == 0;
}

void NAudioPluginWindow::OnPluginUpdate(NEventData& data) {
  (void)data;
  // Every GUI thread's tick: the editor is the host's thread's that made it.
  if (std::this_thread::get_id() != mThread) return;
  // A native window the host keeps hidden shows nothing: its analyzers and
  // displays wait until it is shown again.
  NWindowSystem* system = NControl::HasNativeWindow ? GetWindowSystem() : nullptr;
  // Without a native window or a window system there is no visibility to ask for, and the update
  // below still runs.
  if (system && !system->IsVisible(this)) return;
  Plugin->ProcessUpdateWithEditor();
}

void NAudioPluginWindow::OnSizeChanged(NSize size) {
  const NPluginSize reported{size.Width, size.Height};
  const bool changed =
      reported.width != LastReportedSize.width || reported.height != LastReportedSize.height;
  // Stored before the host is called. If the host answers by setting the same size again from
  // inside ChangeEditorSize, the nested call finds nothing changed and does not report it a second
  // time.
  LastReportedSize = reported;
  NAudioPluginInterface* host = Plugin->GetInterface();
  if (changed && host) host->ChangeEditorSize(reported.width, reported.height);
}

void NAudioPluginWindow::OnResize(NSize oldSize, NSize newSize) {
  NControl::OnResize(oldSize, newSize);
  // As a child inside another control the size is not the host's concern, so it goes unreported.
  if (IsWindow()) OnSizeChanged(newSize);
}

void NAudioPluginWindow::OnNativeResize(int32_t width, int32_t height) {
  // A size from outside: the host's own already (IsTakingOutsideSize).
  const bool was = TakingOutsideSize;
  // The mark has to cover the whole base call, since resize handling that runs inside it may ask
  // where the size came from. Putting back the saved value instead of false keeps an outer call's
  // mark when calls nest.
  TakingOutsideSize = true;
  NControl::OnNativeResize(width, height);
  TakingOutsideSize = was;
}

void NAudioPluginWindow::OnHide() {
  NControl::OnHide();
}

void NAudioPluginWindow::Invalidate() {
  NControl::Invalidate();
}

void NAudioPluginWindow::SetSize(int32_t width, int32_t height) {
  NControl::SetSize(NSize{width, height});
}

bool NAudioPluginWindow::IsShown() const {
  return NControl::HasNativeWindow && visible;
}

void NAudioPluginWindow::Repaint() {
  InvalidateAll();
}

void NAudioPluginWindow::Relayout() {
  Update();
}

std::optional<int32_t> NAudioPluginWindow::ShowPopupMenu(const std::vector<NPopupMenuItem>& items) {
  NMenuRequest request;
  request.items = items;
  const int32_t command = NMenuHost::Get().RunModal(*this, request);
  // A negative command means nothing was chosen; 0 is a valid command and is returned as such.
  if (command < 0) return std::nullopt;
  return command;
}

void NAudioPluginWindow::ShowInformation(const NString& content, const NString& title) {
  NMessageBox::Information(*this, content, title);
}

double NAudioPluginWindow::GetDisplayScale() const {
  NStyleBase* style = const_cast<NAudioPluginWindow*>(this)->GetStyleInstance();
  const double scale = style ? style->GetScale() : 1.0;
  // A missing style or a scale that is not positive gives 1, so the result can be used as a
  // divisor.
  return scale > 0 ? scale : 1.0;
}

void NAudioPluginWindow::RefreshScale() {
  NWindowSystem* system = NControl::HasNativeWindow ? GetWindowSystem() : nullptr;
  if (system) system->RefreshWindowScale(this);
}

int32_t NAudioPluginWindow::GetMinimalWidth() const {
  return MinSize.Width;
}

int32_t NAudioPluginWindow::GetMinimalHeight() const {
  return MinSize.Height;
}

// Three sources in turn: the area for this native window, the system's area for no particular
// window when it has none yet, and the base class's answer when there is no window system or the
// area comes back empty.
NPluginRect NAudioPluginWindow::GetWorkArea() const {
  NWindowSystem* system = GetWindowSystem();
  if (!system) return NPluginEditorWindow::GetWorkArea();
  NRect area;
  if (NControl::HasNativeWindow)
    system->GetWorkArea(area, const_cast<NAudioPluginWindow*>(this));
  else
    system->GetWorkAreaAt(area, nullptr);
  if (area.IsEmpty()) return NPluginEditorWindow::GetWorkArea();
  return {area.Left, area.Top, area.Right, area.Bottom};
}

// Just notes the size; ClearSizedMark applies it later. A second request before then replaces the
// first.
void NAudioPluginWindow::SetRequestedSize(int32_t width, int32_t height) {
  RequestedSize = {width, height};
}

void NAudioPluginWindow::ClearSizedMark() {
  if (RequestedSize.Width < 1 || RequestedSize.Height < 1) return;
  const NSize size = RequestedSize;
  // Cleared before SetSize, so a call that comes back here during the resize finds no request and
  // does not apply it twice.
  RequestedSize = {};
  NControl::SetSize(size);
}

bool NAudioPluginWindow::ShowMessageWindow(const NString& title, const NPluginCaption& text,
                                           const NPluginCaption& button) {
  // The caller's button answers 1, the window's own Close 2.
  return ShowTextWindow(*this, MakeMessageCaption(text.text), title, true,
                        NCaptionHandle(button.text, 0), NCaptionHandle(NString("Close"), 0));
}

// Holds nest by count. The first one saves LayoutActive and the last release restores it: with it
// true, hold, hold, release, release takes the depth through 1, 2, 1, 0, and the flag returns to
// true at the final step. A release without a hold is ignored.
void NAudioPluginWindow::HoldRepaints(bool hold) {
  if (hold) {
    if (HoldDepth++ == 0) HeldLayoutActive = LayoutActive;
    LayoutActive = false;
    return;
  }
  if (HoldDepth == 0 || --HoldDepth > 0) return;
  LayoutActive = HeldLayoutActive;
}

uint8_t NAudioPluginWindow::GetModifierKeys() const {
  return NControl::GetModifierKeys();
}

void NAudioPluginWindow::CreateNativeWindow(bool show, bool hidden) {
  // The thread's screen may have closed with its last window.
  PrepareEditorScreen();
  CreateEmbeddedWindow(show, hidden);
  // Made once per native window: the base call may not have produced one, and a repeated call must
  // not replace an existing clipboard object.
  if (NControl::HasNativeWindow && !ScreenClipboard) ScreenClipboard.emplace();
}

void NAudioPluginWindow::DestroyNativeWindow() {
  // Released while the native window still exists, the reverse of the order of creation.
  ScreenClipboard.reset();
  NControl::DestroyNativeWindow();
}

void NAudioPluginWindow::SetHostParent(void* parent, bool flag) {
  NControl::SetHostParent(parent, flag ? 1 : 0);
}

void NAudioPluginWindow::ShowWindow() {
  NControl::ShowWindow();
}

void NAudioPluginWindow::RunPendingEvents() {
  // The windows' messages could call the host again inside its own call.
  if (NHostCallScope::IsInside()) return;
  // With a backend one pump serves its messages; without one the timers are ticked directly.
  // Messages pending in the window system are processed in both cases.
  if (NWindowBackend* backend = GetWindowBackend())
    backend->PumpOnce();
  else
    NTimerService::Tick();
  if (NWindowSystem* system = GetWindowSystem()) system->ProcessPendingMessages();
}

NControlSize NAudioPluginWindow::GetControlSize() const {
  return {Size.Width, Size.Height, CollapsedSize.Width, CollapsedSize.Height, IsCollapsed()};
}

NParameterBase* NAudioPluginWindow::GetBoundParameterAt(NPluginPoint point) const {
  return NPluginEditorWindow::GetBoundParameterAt(point);
}

NControl* NAudioPluginWindow::GetEditorControl() const {
  return const_cast<NAudioPluginWindow*>(this);
}

// Copies the key event into the control tree's own event type with this window as its source, then
// routes it. The result is true when the routing returned anything but 0.
bool NAudioPluginWindow::RouteEventHere(const NWindowKeyEvent& event) {
  NInputEvent input;
  input.source = this;
  input.type = event.type;
  input.x = event.position.x;
  input.y = event.position.y;
  input.modifiers = event.modifiers;
  input.key = event.keyCode;
  input.character = event.character;
  return RouteEvent(input) != 0;
}

NPluginPoint NAudioPluginWindow::GetCursorPosInWindow() const {
  const NPoint point = const_cast<NAudioPluginWindow*>(this)->NControl::GetCursorPosInWindow();
  return {point.X, point.Y};
}

void NAudioPluginWindow::PrepareForHost(bool topLevel, bool allowFit) {
  // Screen placement, saved state and closing on Escape are turned off for a window inside a host.
  movetoscreencenter = autosavestate = closeonescape = false;
  // The help flag alone: no maximised state comes back for a host's window.
  HelpFlags = kHelpShow;
  SetFocus();
  auto* module = dynamic_cast<NWindowsModule*>(Plugin->GetModule());
  if (topLevel && module && module->PerProductSettings) {
    // Set even when allowFit is false; that flag governs the fitting call alone.
    module->StyleFitState = 1;
    if (allowFit) module->EnsureWindowFitsTheScreen(this, true, 0, 50);
  }
  BuildTabRingOfWindow();
  // Comes last, after focus, screen fit and tab order are settled.
  Update();
}

// -- The product's editor ---------------------------------------------------------------

NAudioPluginEditor::NAudioPluginEditor(NControl* parent, const NString& name, NAudioPlugin& plugin)
    : NAudioPluginWindow(parent, name, plugin) {
  SetCaptionType(0);
  OnRightClick.Connect(*this, &NAudioPluginEditor::OnMainMenu);
  SwitchGUIEvent.Connect(*this, &NAudioPluginEditor::OnSwitchGUI);
}

NAudioPluginEditor::~NAudioPluginEditor() {
  // The multi-parameters are reached through the plug-in, not held by the editor, so they must let
  // go of its controls before the placements are cleared. This body runs ahead of the base
  // destructors, while the window and its Plugin pointer are still usable.
  for (auto& multiParameter : Plugin->GetMultiParameters())
    multiParameter->DetachControls();
  Placements.clear();
}

std::unique_ptr<NPluginEditorWindow>
NAudioPluginEditor::MakePluginWindow(NAudioPlugin& plugin, NControl* parent, const NString& name) {
  PrepareEditorScreen();
  // ModuleRootOf is evaluated just for a null parent, so its exception for an uninitialised GUI
  // cannot occur when the caller supplies one.
  return std::make_unique<NAudioPluginWindow>(parent ? parent : &ModuleRootOf(plugin), name,
                                              plugin);
}

std::unique_ptr<NPluginEditor>
NAudioPluginEditor::MakeEditor(NAudioPlugin& plugin, NControl* parent, const NString& name) {
  PrepareEditorScreen();
  return std::make_unique<NAudioPluginEditor>(parent ? parent : &ModuleRootOf(plugin), name,
                                              plugin);
}

// Registers both factories as function pointers, through which windows can be created without
// naming these classes. It has to run before the first window is requested that way; running it
// again stores the same pointers.
void NAudioPluginEditor::InstallCreators() {
  PluginChildCreators().editorWindow = &MakePluginWindow;
  PluginChildCreators().editor = &MakeEditor;
}
