// The editor view inside a VST3 host's window, the adapter's size requests
// and the host's context menu for a parameter.

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "core/threads/NEntryGuard.h"
#include "core/threads/NHostCallScope.h"
#include "core/threads/NScopedLock.h"
#include "core/threads/NThreadContract.h"
#include "formats/NVSTKeyTranslation.h"
#include "formats/vst3/NAudioPluginVST3Editor.h"
#include "formats/vst3/NAudioPluginVST3RunLoopTimer.h"
#include "formats/vst3/NPluginContextMenuTarget.h"
#include "platform/ui/NGuiLock.h"
#include "platform/ui/NGuiOwners.h"
#include "platform/ui/NWindowBackend.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

// A side of this many pixels or fewer is reported as 0.
constexpr int32_t kSmallestSide = 4;
// The modifier keys of a control's mouse event.
constexpr uint8_t kModifierKeys = 0x70;
// Both press values are compared with the gesture in ShowsContextMenu: a middle press asks for the
// menu whatever modifiers are held, a right press only with none of kModifierKeys.
constexpr int32_t kRightPress = 1;
constexpr int32_t kMiddlePress = 2;
// Written into the caller's gesture once the host has supplied a menu. When no menu can be made,
// the gesture keeps its value.
constexpr int32_t kConsumed = -1;
// The host's menu names hold 127 units and a zero.
constexpr int32_t kMenuNameUnits = 127;

// Negative sides also become 0. A side of 4 gives 0, a side of 5 stays 5.
int32_t Side(int32_t pixels) {
  return pixels <= kSmallestSide ? 0 : pixels;
}

// A host's coordinates may be anything: sides and sums are taken in 64 bits
// and kept to what 32 bits hold, a side not below 0.
int32_t Clamped(int64_t value) {
  // The cast comes after the clamp, so it cannot wrap: 2147483647 + 10 stays at 2147483647.
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}
int32_t Extent(int32_t from, int32_t to) {
  // One operand is widened before the subtraction, which would overflow in 32 bits: from
  // -2000000000 to 2000000000 is 4000000000, kept to 2147483647. A reversed pair such as 100 to 40
  // gives 0.
  return Clamped(std::max<int64_t>(int64_t{to} - from, 0));
}

// Releases a host interface when the scope ends.
template <class I>
class Held {
public:
  // Takes over a reference the caller already owns and adds none. Null is accepted, so a failed
  // query can be held and then tested.
  explicit Held(I* object) : mObject(object) {}
  ~Held() {
    if (mObject) mObject->release();
  }
  // A copy would release the same reference a second time.
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  I* operator->() const { return mObject; }
  explicit operator bool() const { return mObject != nullptr; }
  I* Get() const { return mObject; }

private:
  I* mObject;
};

// Sets a flag for a scope, clears it at the end (also by an exception).
class FlagScope {
public:
  // The end writes the opposite of the given value, not what the flag held before. The flag must
  // therefore hold that opposite on entry, and scopes on one flag must not nest: the inner one
  // would end the outer one's effect early.
  FlagScope(bool& flag, bool value) : mFlag(flag), mValue(value) { mFlag = value; }
  ~FlagScope() { mFlag = !mValue; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

private:
  bool& mFlag;
  bool mValue;
};

// The size the window takes for a host's proposal: a fixed window keeps its
// own; else at least the minimal size in the background's aspect, shrunk
// into the work area of the window's display as the window itself would.
NPluginSize SizeForHost(const NPluginEditorWindow& window, NPluginSize proposed) {
  if (!window.IsResizable()) return window.GetSize();
  const NPluginSize size =
      window.ConstrainSize({std::max(proposed.width, window.GetMinimalWidth()),
                            std::max(proposed.height, window.GetMinimalHeight())});
  const NPluginRect area = window.GetWorkArea();
  // The right and bottom edges belong to the area, hence the + 1: left 0 and right 1919 make 1920.
  // In double the difference cannot overflow.
  const double areaWidth = static_cast<double>(area.right) - area.left + 1;
  const double areaHeight = static_cast<double>(area.bottom) - area.top + 1;
  if (size.width <= areaWidth && size.height <= areaHeight) return size;
  // One factor for both sides keeps the aspect: 2400 by 1200 in an area of 1920 by 1080 gives
  // min(0.8, 0.9) = 0.8, so 1920 by 960. The casts cut fractions off, which can disturb the aspect
  // a little, so the result passes through ConstrainSize again.
  const double shrink = std::min(areaWidth / size.width, areaHeight / size.height);
  return window.ConstrainSize(
      {static_cast<int32_t>(size.width * shrink), static_cast<int32_t>(size.height * shrink)});
}

vst3::IContextMenuItem HostItem(const NPopupMenuItem& item) {
  // The zeroed struct supplies the end of the name, as the copy below writes none. A separator
  // also leaves here with an empty name and tag 0.
  vst3::IContextMenuItem host{};
  if (item.command < 0) {
    host.flags = vst3::IContextMenuItem::kIsSeparator;
    return host;
  }
  // A text of 200 units is cut to its first 127, which leaves the last unit of the field zero.
  const int32_t units = std::min(item.text.Length(), kMenuNameUnits);
  for (int32_t i = 0; i < units; ++i)
    host.name[i] = item.text.UnitAt(i);
  // The host hands this tag back to the item's target when the user picks the item, so it has to
  // be the plug-in's own command number.
  host.tag = item.command;
  return host;
}

int32_t HostParameterCount(NAudioPlugin& plugin) {
  // The lock covers the read alone and is let go before the caller compares an index with the
  // count.
  NScopedLock lock(plugin.GetParameterLock(), true, true);
  return plugin.GetHostParameterCount();
}

} // namespace

// -- The view --------------------------------------------------------------------

NAudioPluginVST3Adapter::NEditor::NEditor(NAudioPluginVST3Adapter& adapter) : mAdapter(&adapter) {}

NAudioPluginVST3Adapter::NEditor::~NEditor() {
  // A host's close path may release the view without removed().
  if (mAttached) CloseEditor("NAudioPluginVST3Adapter::NEditor::~NEditor");
  // Needed even for a view that is not attached: setFrame can join a run loop too, and the loop's
  // handler refers to this object.
  LeaveRunLoop();
  const std::lock_guard<NGuiMutex> gui(NGuiLock());
  // A view replaced by createView was detached and has no adapter by now. The comparison makes
  // sure that only the view the adapter points to clears the adapter's links.
  if (mAdapter && mAdapter->mEditorView == this) {
    mAdapter->mEditorView = nullptr;
    // The frame belongs to this view; the host may free it after releasing it.
    mAdapter->mFrame = nullptr;
  }
}

// The object has several interface bases at different addresses, so each pointer is cast to the
// very base that was asked for before it becomes a void pointer. Other ids go to FObject.
vst3::tresult NAudioPluginVST3Adapter::NEditor::queryInterface(const char* iid, void** obj) {
  if (!obj) return vst3::kInvalidArgument;
  if (vst3::IParameterFinder::kIid.Matches(iid))
    return Answer(static_cast<vst3::IParameterFinder*>(this), obj);
  if (vst3::IPlugViewContentScaleSupport::kIid.Matches(iid))
    return Answer(static_cast<vst3::IPlugViewContentScaleSupport*>(this), obj);
  if (vst3::IPlugView::kIid.Matches(iid)) return Answer(static_cast<vst3::IPlugView*>(this), obj);
  return FObject::queryInterface(iid, obj);
}

bool NAudioPluginVST3Adapter::NEditor::isTypeOf(const char* name, bool askBaseClass) const {
  return IsNamed(name, "NEditor") || (askBaseClass && CPluginView::isTypeOf(name, true));
}

// Null once the adapter is detached. It reads mAdapter, which DetachAdapter clears under the GUI
// lock, so callers take that lock before they build their owner scope from it.
const void* NAudioPluginVST3Adapter::NEditor::Owner() const {
  return mAdapter ? mAdapter->GetPlugin() : nullptr;
}

// False after DetachAdapter and as soon as the adapter begins to end. The answer holds only while
// the GUI lock is kept, so entry points ask after taking it, not before.
bool NAudioPluginVST3Adapter::NEditor::Live() const {
  return mAdapter && !mAdapter->IsEnding();
}

// Null without an adapter, without a plug-in or before an editor was made. It never makes one;
// getSize and canResize call CreateEditor for that.
NPluginEditorWindow* NAudioPluginVST3Adapter::NEditor::Window() const {
  NAudioPlugin* plugin = mAdapter ? mAdapter->GetPlugin() : nullptr;
  return plugin ? plugin->GetEditorWindow() : nullptr;
}

vst3::tresult NAudioPluginVST3Adapter::NEditor::isPlatformTypeSupported(vst3::FIDString type) {
  if (!type) return vst3::kResultFalse;
  return std::strcmp(type, "HWND") == 0 || std::strcmp(type, "X11EmbedWindowID") == 0
             ? vst3::kResultTrue
             : vst3::kResultFalse;
}

vst3::tresult NAudioPluginVST3Adapter::NEditor::attached(void* parent, vst3::FIDString type) {
  static constexpr const char* kEntry = "NAudioPluginVST3Adapter::NEditor::attached";
  (void)type;
  return NGuardedCall(
      kEntry,
      [&] {
        const std::lock_guard<NGuiMutex> gui(NGuiLock());
        const NGuiOwnerScope owner(Owner());
        if (!Live()) return vst3::kResultFalse;
        const NMainEntryScope entry(mAdapter->mThreadContract, kEntry);
        // On failure mAttached stays false and no run loop is joined, so the destructor has no
        // editor to close.
        if (!mAdapter->OpenHostEditor(parent)) return vst3::kResultFalse;
        mAttached = true;
        JoinRunLoop();
        return vst3::kResultOk;
      },
      [](NException&) { return vst3::kResultFalse; }, vst3::kResultFalse);
}

vst3::tresult NAudioPluginVST3Adapter::NEditor::removed() {
  CloseEditor("NAudioPluginVST3Adapter::NEditor::removed");
  return vst3::kResultFalse;
}

void NAudioPluginVST3Adapter::NEditor::CloseEditor(const char* entryName) {
  // Cleared first and outside the guarded call, so the destructor does not close a second time
  // after removed(), even if closing threw.
  mAttached = false;
  NGuardedCall(
      entryName,
      [&] {
        const std::lock_guard<NGuiMutex> gui(NGuiLock());
        const NGuiOwnerScope owner(Owner());
        // Comes before the test for a live adapter: the handler must leave the host's loop even
        // when the adapter is detached or ending.
        LeaveRunLoop();
        if (!Live()) return;
        const NMainEntryScope entry(mAdapter->mThreadContract, entryName);
        if (Window()) mAdapter->GetPlugin()->SetEditorOpen(false);
      },
      [](NException&) {});
}

void NAudioPluginVST3Adapter::NEditor::JoinRunLoop() {
  // A view already in a run loop stays there. To change loops, LeaveRunLoop has to come first, as
  // in setFrame.
  if (mRunLoop || !mAdapter) return;
  const NWindowBackend* backend = GetWindowBackend();
  // Join reports through its last two arguments. If mRunLoop is still null afterwards, the timer
  // is told that the editor is not served. Without a window backend the descriptor is -1.
  LoopHandler::Join(mAdapter->mFrame, *this, backend ? backend->GetDescriptor() : -1, mRunLoop,
                    mLoopHandler);
  ServeTimers(mRunLoop != nullptr);
}

// Callers do not check whether a loop was joined, and closing followed by destruction runs this
// twice, so it must stay harmless with nothing to leave.
void NAudioPluginVST3Adapter::NEditor::LeaveRunLoop() {
  LoopHandler::Leave(mRunLoop, mLoopHandler);
  ServeTimers(false);
}

void NAudioPluginVST3Adapter::NEditor::ServeTimers(bool served) {
  if (mAdapter && mAdapter->mTimer) mAdapter->mTimer->SetEditorServed(served);
}

void NAudioPluginVST3Adapter::NEditor::DetachAdapter() {
  // Under the GUI lock, as every host call into the view reads the adapter:
  // one on another thread finds it, whole, or finds none.
  const std::lock_guard<NGuiMutex> gui(NGuiLock());
  // Without the adapter the handler serves no editor.
  ServeTimers(false);
  // Cleared last, because ServeTimers reaches the timer through this pointer. From here on Live()
  // is false and Owner() and Window() are null, so a host that still holds the old view gets
  // answers that do not touch the plug-in.
  mAdapter = nullptr;
}

// Goes through the same checks as a host call, so no events run for a detached view or an ending
// instance. The result is dropped.
void NAudioPluginVST3Adapter::NEditor::RunPendingEvents() {
  WithWindow("NAudioPluginVST3Adapter::NEditor::RunPendingEvents", [](NPluginEditorWindow& window) {
    window.RunPendingEvents();
    return vst3::kResultOk;
  });
}

// The host's modifier argument is left unnamed and does not reach the key translation; the same
// holds for onKeyUp.
vst3::tresult NAudioPluginVST3Adapter::NEditor::onKeyDown(vst3::char16 key, int16_t keyCode,
                                                          int16_t) {
  return OnKey(key, keyCode, true, "NAudioPluginVST3Adapter::NEditor::onKeyDown");
}

vst3::tresult NAudioPluginVST3Adapter::NEditor::onKeyUp(vst3::char16 key, int16_t keyCode,
                                                        int16_t) {
  return OnKey(key, keyCode, false, "NAudioPluginVST3Adapter::NEditor::onKeyUp");
}

// The common path of calls that need an existing window. The GUI lock comes first, since Owner(),
// Live() and Window() all read the adapter it protects; the entry scope comes after the window
// test, since it dereferences the adapter. Inside the body the adapter and its plug-in are
// therefore not null and need no further test. A missing window or an exception answers
// kResultFalse.
template <class Body>
vst3::tresult NAudioPluginVST3Adapter::NEditor::WithWindow(const char* entryName, Body&& body) {
  return NGuardedCall(
      entryName,
      [&] {
        const std::lock_guard<NGuiMutex> gui(NGuiLock());
        const NGuiOwnerScope owner(Owner());
        NPluginEditorWindow* window = Live() ? Window() : nullptr;
        if (!window) return vst3::kResultFalse;
        const NMainEntryScope entry(mAdapter->mThreadContract, entryName);
        return body(*window);
      },
      [](NException&) { return vst3::kResultFalse; }, vst3::kResultFalse);
}

// kResultOk tells the host that the key was used here; kResultFalse leaves it to the host's own
// shortcuts.
vst3::tresult NAudioPluginVST3Adapter::NEditor::OnKey(vst3::char16 key, int16_t keyCode, bool down,
                                                      const char* entryName) {
  return WithWindow(entryName, [&](NPluginEditorWindow& window) {
    return ProcessVSTKeyDown(key, keyCode, window, down) ? vst3::kResultOk : vst3::kResultFalse;
  });
}

vst3::tresult NAudioPluginVST3Adapter::NEditor::getSize(vst3::ViewRect* size) {
  static constexpr const char* kEntry = "NAudioPluginVST3Adapter::NEditor::getSize";
  if (!size) return vst3::kInvalidArgument;
  return NGuardedCall(
      kEntry,
      [&] {
        const std::lock_guard<NGuiMutex> gui(NGuiLock());
        const NGuiOwnerScope owner(Owner());
        if (!Live()) return vst3::kResultOk;
        const NMainEntryScope entry(mAdapter->mThreadContract, kEntry);
        NAudioPlugin* plugin = mAdapter->GetPlugin();
        // A host may ask for the size before it attaches the view, so the editor is made here if
        // need be. WithWindow would refuse such a call.
        if (!plugin || !plugin->CreateEditor()) return vst3::kResultOk;
        // The origin is 0, so right and bottom are the sides themselves: an editor of 640 by 4 is
        // reported as {0, 0, 640, 0}.
        const NPluginSize editor = plugin->GetEditorWindow()->GetSize();
        *size = {0, 0, Side(editor.width), Side(editor.height)};
        return vst3::kResultOk;
      },
      [](NException&) { return vst3::kResultFalse; }, vst3::kResultFalse);
}

vst3::tresult NAudioPluginVST3Adapter::NEditor::onSize(vst3::ViewRect* newSize) {
  static constexpr const char* kEntry = "NAudioPluginVST3Adapter::NEditor::onSize";
  if (!newSize) return vst3::kInvalidArgument;
  return NGuardedCall(
      kEntry,
      [&] {
        const std::lock_guard<NGuiMutex> gui(NGuiLock());
        const NGuiOwnerScope owner(Owner());
        NPluginEditorWindow* window = Live() ? Window() : nullptr;
        // Stricter than WithWindow: the window must also be shown, not merely exist.
        if (!window || !mAdapter->GetPlugin()->IsEditorShown()) return vst3::kResultFalse;
        const NMainEntryScope entry(mAdapter->mThreadContract, kEntry);
        const NPluginSize size{Extent(newSize->left, newSize->right),
                               Extent(newSize->top, newSize->bottom)};
        // A fixed window is never changed here; it only tells the host whether the proposed size
        // is the one it already has.
        if (!window->IsResizable()) {
          const NPluginSize own = window->GetSize();
          return own.width == size.width && own.height == size.height ? vst3::kResultOk
                                                                      : vst3::kResultFalse;
        }
        {
          // The window's own size report must not go back to the host.
          const FlagScope quiet(mAdapter->mSizeNotification, false);
          // While the flag is false, ChangeEditorSize skips resizeView but still returns 1, so the
          // window sees its report as accepted.
          window->SetSize(size.width, size.height);
        }
        window->Invalidate();
        return vst3::kResultOk;
      },
      [](NException&) { return vst3::kResultFalse; }, vst3::kResultFalse);
}

vst3::tresult NAudioPluginVST3Adapter::NEditor::setFrame(vst3::IPlugFrame* frame) {
  const std::lock_guard<NGuiMutex> gui(NGuiLock());
  // Its calls into the run loop let go of the GUI lock: the instance's end
  // waits for the scope.
  const NGuiOwnerScope owner(Owner());
  if (!Live()) return vst3::kResultFalse;
  // The run loop is the frame's: a new frame while attached brings its own.
  LeaveRunLoop();
  // Stored before the join below, which takes the run loop from this member. Null is stored as
  // well; the calls that resize through the frame test for it.
  mAdapter->mFrame = frame;
  NAudioPlugin* plugin = mAdapter->GetPlugin();
  // attached joins the loop itself when the frame was set before it. This covers a frame that
  // arrives when the editor is already shown.
  if (frame && plugin && plugin->IsEditorShown()) JoinRunLoop();
  return vst3::kResultFalse;
}

vst3::tresult NAudioPluginVST3Adapter::NEditor::checkSizeConstraint(vst3::ViewRect* rect) {
  static constexpr const char* kEntry = "NAudioPluginVST3Adapter::NEditor::checkSizeConstraint";
  if (!rect) return vst3::kInvalidArgument;
  return WithWindow(kEntry, [&](NPluginEditorWindow& window) {
    const NPluginSize size =
        SizeForHost(window, {Extent(rect->left, rect->right), Extent(rect->top, rect->bottom)});
    // Left and top stay as proposed and only the far edges move: for a fixed window of 640 by 480,
    // {100, 50, 1100, 850} becomes {100, 50, 740, 530}.
    rect->right = Clamped(int64_t{rect->left} + size.width);
    rect->bottom = Clamped(int64_t{rect->top} + size.height);
    return vst3::kResultOk;
  });
}

vst3::tresult NAudioPluginVST3Adapter::NEditor::canResize() {
  static constexpr const char* kEntry = "NAudioPluginVST3Adapter::NEditor::canResize";
  return NGuardedCall(
      kEntry,
      [&] {
        const std::lock_guard<NGuiMutex> gui(NGuiLock());
        const NGuiOwnerScope owner(Owner());
        if (!Live()) return vst3::kResultFalse;
        const NMainEntryScope entry(mAdapter->mThreadContract, kEntry);
        NAudioPlugin* plugin = mAdapter->GetPlugin();
        // Only the window knows whether it can be resized, so it is made here when the host asks
        // before attaching.
        if (!plugin || !plugin->CreateEditor()) return vst3::kResultFalse;
        return plugin->GetEditorWindow()->IsResizable() ? vst3::kResultTrue : vst3::kResultFalse;
      },
      [](NException&) { return vst3::kResultFalse; }, vst3::kResultFalse);
}

vst3::tresult NAudioPluginVST3Adapter::NEditor::findParameter(int32_t xPos, int32_t yPos,
                                                              ParamID* resultTag) {
  static constexpr const char* kEntry = "NAudioPluginVST3Adapter::NEditor::findParameter";
  if (!resultTag) return vst3::kInvalidArgument;
  return WithWindow(kEntry, [&](NPluginEditorWindow& window) {
    NParameterBase* parameter = window.GetBoundParameterAt({xPos, yPos});
    if (!parameter) return vst3::kResultFalse;
    NAudioPlugin& plugin = *mAdapter->GetPlugin();
    const int32_t index = plugin.GetParameterIndex(parameter);
    // The host's id is the parameter's index, so an index at or beyond the host's count has no id
    // there: with 10 host parameters, index 10 is refused. The caller's tag is written only on
    // success.
    if (index < 0 || index >= HostParameterCount(plugin)) return vst3::kResultFalse;
    *resultTag = static_cast<ParamID>(index);
    return vst3::kResultOk;
  });
}

vst3::tresult NAudioPluginVST3Adapter::NEditor::setContentScaleFactor(float factor) {
  static constexpr const char* kEntry = "NAudioPluginVST3Adapter::NEditor::setContentScaleFactor";
  (void)factor; // the window reads its scale from the window system
  return WithWindow(kEntry, [&](NPluginEditorWindow& window) {
    if (!mAdapter->mFrame) return vst3::kResultFalse;
    // Must come before GetSize, so that the size sent to the host belongs to the new scale.
    window.RefreshScale();
    const NPluginSize size = window.GetSize();
    vst3::ViewRect rect{0, 0, size.width, size.height};
    // Makes ChangeEditorSize return 1 at once, so a size report set off by resizeView does not ask
    // the host for yet another resize.
    const FlagScope resizing(mAdapter->mResizing, true);
    const NHostCallScope call;
    mAdapter->mFrame->resizeView(this, &rect);
    return vst3::kResultOk;
  });
}

// -- The adapter's side -------------------------------------------------------------

vst3::IPlugView* NAudioPluginVST3Adapter::createView(vst3::FIDString name) {
  static constexpr const char* kEntry = "NAudioPluginVST3Adapter::createView";
  return NGuardedCall(
      kEntry,
      [&]() -> vst3::IPlugView* {
        // "editor" is the view name VST3 defines for a plug-in's editor; other names and null get
        // no view.
        if (!name || std::strcmp(name, "editor") != 0) return nullptr;
        const std::lock_guard<NGuiMutex> gui(NGuiLock());
        const NGuiOwnerScope owner(GetPlugin());
        const NMainEntryScope entry(mThreadContract, kEntry);
        // A view made before would keep a link that outlives this adapter.
        if (mEditorView) mEditorView->DetachAdapter();
        // The reference from new goes to the host. mEditorView is a plain link that owns nothing,
        // and the view's destructor clears it.
        mEditorView = new NEditor(*this);
        return mEditorView;
      },
      [](NException&) -> vst3::IPlugView* { return nullptr; }, nullptr);
}

int32_t NAudioPluginVST3Adapter::ChangeEditorSize(int32_t width, int32_t height) {
  static constexpr const char* kEntry = "NAudioPluginVST3Adapter::ChangeEditorSize";
  return NGuardedCall(
      kEntry,
      [&] {
        // A report that arrives while a resize is under way counts as done. Without this,
        // resizeView and the window's reports could call each other without end.
        if (mResizing) return 1;
        const NGuiOwnerScope owner(GetPlugin());
        const NMainEntryScope entry(mThreadContract, kEntry);
        NAudioPlugin* plugin = GetPlugin();
        if (!plugin || !plugin->GetEditorWindow()) return 0;
        const ResizeGuardHold hold(GetResizeGuard());
        if (!hold.Held() || !mFrame) return 0;
        const FlagScope resizing(mResizing, true);
        // With reports silenced by onSize, or with no view, the host is not called and the result
        // is still 1.
        if (mSizeNotification && mEditorView) {
          vst3::ViewRect rect{0, 0, width, height};
          const NHostCallScope call;
          mFrame->resizeView(mEditorView, &rect);
        }
        return 1;
      },
      [](NException&) { return 0; }, 0);
}

void NAudioPluginVST3Adapter::TouchAutomation(int32_t index, NParameterGestureData& gesture) {
  static constexpr const char* kEntry = "NAudioPluginVST3Adapter::TouchAutomation";
  NGuardedCall(
      kEntry,
      [&] {
        const NGuiOwnerScope owner(GetPlugin());
        const NMainEntryScope entry(mThreadContract, kEntry);
        // ShowContextMenu uses the plug-in, the index, the handler and the view without testing
        // them, so it must run only straight after this check, in the same scope.
        if (ShowsContextMenu(index, gesture)) ShowContextMenu(index, gesture);
      },
      [](NException&) {});
}

bool NAudioPluginVST3Adapter::ShowsContextMenu(int32_t index,
                                               const NParameterGestureData& gesture) {
  NAudioPlugin* plugin = GetPlugin();
  if (!plugin || !plugin->GetEditorWindow() || !plugin->IsEditorShown()) return false;
  if (index < 0 || index >= HostParameterCount(*plugin)) return false;
  // An instance being ended takes no reference of a new target back.
  if (!getComponentHandler() || !mEditorView || IsEnding()) return false;
  // A match anywhere in the host's name, in upper or lower case, turns the menu off for that host.
  if (GetText(kHostName).FindNoCase(NString("Bitwig"), 0) >= 0) return false;
  if (gesture.gesture == kMiddlePress) return true;
  // Only the bits of the mask count: modifiers 0x10 refuse the menu, while 0x01 lets it through.
  return gesture.gesture == kRightPress && (gesture.modifiers & kModifierKeys) == 0;
}

void NAudioPluginVST3Adapter::ShowContextMenu(int32_t index, NParameterGestureData& gesture) {
  // All the host's menu needs is read here, under the GUI lock: the calls
  // into the host give it up, and another thread may close the view or end
  // the instance meanwhile. The target's reference keeps the adapter for
  // the menu; what runs the instance's code keeps it until it leaves.
  std::vector<NPopupMenuItem> items;
  GetPlugin()->BuildParameterMenu(index, items);
  const Held<NPluginContextMenuTarget> target(new NPluginContextMenuTarget(*this, index));
  // Copied to locals because the members may change once the GUI lock is given up.
  vst3::IComponentHandler* const base = getComponentHandler();
  vst3::IPlugView* const view = mEditorView;
  const ParamID id = static_cast<ParamID>(index);
  // From here on only the host's objects, each held by a reference of ours.
  const NHostCallScope call;
  const Held<vst3::IComponentHandler3> handler(
      vst3::QueryInterface<vst3::IComponentHandler3>(base));
  // A host without IComponentHandler3 offers no context menus; the gesture is left unconsumed.
  if (!handler) return;
  const Held<vst3::IContextMenu> menu(handler->createContextMenu(view, &id));
  if (!menu) return;
  // Set before popup, which may not return until the user closes the menu.
  gesture.gesture = kConsumed;
  for (const NPopupMenuItem& item : items)
    menu->addItem(HostItem(item), target.Get());
  menu->popup(gesture.x, gesture.y);
}
