// The store driver: every save and load of a plug-in's settings (host
// chunks, presets, nested modules and bands) runs the plug-in's Store through
// it, under the right locks, and a load then brings undo, MIDI, set-up, the
// host and the editor up to date and reports what it missed.

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <mutex>
#include <new>
#include <optional>

#include "core/module/NSystemMessageBox.h"
#include "core/threads/NEntryGuard.h"
#include "core/threads/NScopedLock.h"
#include "io/xml/NXmlElement.h"
#include "platform/os/NMessageBoxStandIn.h"
#include "platform/ui/NGuiLock.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/registry/NAudioPluginInterface.h"
#include "text/format/NFormat.h"

namespace {

// The editor's set-up touches its controls, which a GUI thread paints under
// the GUI lock. Only tried: a load holds the plug-in's locks, which come
// after it; while another thread has it, that thread's next tick runs the
// set-up from the queue.
void RunEditorSetupNow(NEventBase& setup) {
  NGuiMutex& gui = NGuiLock();
  if (!gui.try_lock()) return;
  const std::lock_guard<NGuiMutex> held(gui, std::adopt_lock);
  setup.ExecutePendingEvent();
}

constexpr const char kDriverEntry[] = "StoreLock";
// Option bits.
constexpr uint8_t kKeepsEditorDuringLoads = 0x02; // F
constexpr uint8_t kInitialized = 0x01;            // B
// Document root marks.
constexpr uint32_t kPresetMark = 1;
constexpr uint32_t kNestedPresetMark = 2;

constexpr char16_t kMissingResourcesText[] =
    u"Could not find following resources. Please make sure the plugin and resources are properly "
    u"installed and paths to samples and other resources are set correctly. The engine will now "
    u"search for the missing files, just in case you moved them manually.\n\n";
constexpr int32_t kCentred = 24;
constexpr int32_t kFindIcon = 121;
constexpr int32_t kFindAlignment = 1;

NXmlElement& DocumentRoot(NXmlElement& element) {
  NXmlElement* root = &element;
  while (root->GetParent())
    root = root->GetParent();
  return *root;
}

// The nearest integer of a scaled size, inside the int32 range.
int32_t ScaledSize(int32_t size, double scale) {
  const double scaled = std::round(size * scale);
  return static_cast<int32_t>(std::clamp(scaled, 0.0, static_cast<double>(INT32_MAX)));
}

} // namespace

void NAudioPlugin::StoreLock(const NStoreContext& context, bool fromHost, bool notify,
                             bool ownBlockLocks) {
  // What the load posts and runs (its modules' set-ups and refreshes) is the
  // instance's work.
  const NPostOwnerScope instance(GetRoot().GetGuiOwner());
  const bool loading = !context.IsWriting();
  NPluginSharedRecord& shared = GetSharedRecord();
  shared.ClearReplacementLog();
  mOversamplingChosen.store(true);
  if (loading) {
    if ((mConfig.optionF & kKeepsEditorDuringLoads) == 0) OnEditorClosing(false);
    if (!mParent) shared.ClearLoadMessage();
  }
  mStorePasses.fetch_add(1);
  NAudioPlugin& root = GetRoot();
  if (loading) {
    // The outermost load starts the lists its end reports.
    if (root.mLoadDepth.fetch_add(1) == 0) {
      {
        const std::lock_guard<std::mutex> lock(root.mMissingResourcesLock);
        root.mMissingResources.Clear();
      }
      shared.TakeMissedNames();
    }
  }
  NAudioPlugin& owner = mModular ? root : *this;
  const auto endPass = [&] { mStorePasses.fetch_sub(1); };
  try {
    if (loading)
      LoadPass(owner, ownBlockLocks ? *this : owner, context, fromHost, notify);
    else
      StorePass(owner, context);
  } catch (...) {
    if (loading) root.mLoadDepth.fetch_sub(1);
    endPass();
    throw;
  }
  if (loading) root.mLoadDepth.fetch_sub(1);
  // The load is applied: a report that fails does not undo it.
  NGuardedCall(
      kDriverEntry, [&] { ReportMissingResources(); }, [](NException&) {});
  if (loading && root.mLoadDepth.load() == 0)
    NGuardedCall(
        kDriverEntry, [&] { ReportMissedParameters(); }, [](NException&) {});
  endPass();
  NGuardedCall(
      kDriverEntry, [&] { ReportParameterReplacements(*this, false, NString()); },
      [](NException&) {});
}

// A save reads the objects while blocks and host changes go on; only a
// rebuild or clear of the registry waits for it.
void NAudioPlugin::StorePass(NAudioPlugin& owner, const NStoreContext& context) {
  NScopedLock registry(owner.GetRegistryLock(), true, false);
  StoreSettings(context);
}

void NAudioPlugin::LoadPass(NAudioPlugin& owner, NAudioPlugin& blockOwner,
                            const NStoreContext& context, bool fromHost, bool notify) {
  NScopedLock registry =
      NScopedLock::NScopedLockOptional(mModular ? &owner.GetRegistryLock() : nullptr, true, true);
  NScopedLock processing(blockOwner.GetProcessingLock(), true, true);
  NScopedLock parameter(blockOwner.GetParameterLock(), true, true);
  const bool wasDeferred = (GetRegistryFlags() & kRebuildsDeferred) != 0;
  SetRegistryFlag(kRebuildsDeferred, true);
  RaiseAutomationSuppression();
  HoldParameterLocks(true);
  bool undoRaised = false;
  std::exception_ptr failure;
  // The outermost load of the owner's whole state ends the changes made
  // before it; a nested one runs inside it, after that load's own changes,
  // and a module's own load (a bank switched at the tick) is no load of the
  // host's changes.
  const bool outermost = GetRoot().mLoadDepth.load() == 1 && this == &owner;
  if (outermost) owner.SetAsideWaitingChanges();
  NGuardedCall(
      kDriverEntry,
      [&] {
        // The outermost load keeps what it replaces: a load that runs out of
        // memory half-way is undone and answers its failure. The copy is no
        // condition of loading: a plug-in whose save fails loads without it.
        std::optional<NXmlElement> before;
        if (GetRoot().mLoadDepth.load() == 1) {
          try {
            before.emplace();
            StoreSettings(NStoreContext{NStoreContext::kWrite, &*before});
          } catch (...) {
            before.reset();
          }
        }
        try {
          ApplyLoad(context, fromHost, notify, undoRaised);
        } catch (const std::bad_alloc&) {
          failure = std::current_exception();
          if (before) RestoreSettings(*before);
        }
      },
      [](NException&) {});
  if (outermost) owner.EndWaitingChanges(!failure);
  NGuardedCall(
      kDriverEntry,
      [&] {
        if (undoRaised) GetRoot().LowerUndoSuspension();
        HoldParameterLocks(false);
        LowerAutomationSuppression();
        SetRegistryFlag(kRebuildsDeferred, wasDeferred);
        if (!wasDeferred) BuildParameterRegistry(true);
      },
      [](NException&) {});
  if (failure) std::rethrow_exception(failure);
}

// Reads back what a failed load replaced; a failure here too leaves what it
// read.
void NAudioPlugin::RestoreSettings(NXmlElement& saved) noexcept {
  NGuardedCall(
      kDriverEntry,
      [&] {
        mResetPending = true;
        StoreSettings(NStoreContext{0, &saved});
        ResetAll();
      },
      [](NException&) {});
}

void NAudioPlugin::ApplyLoad(const NStoreContext& context, bool fromHost, bool notify,
                             bool& undoRaised) {
  NAudioPlugin& root = GetRoot();
  if (!fromHost && root.GetUndoSuspension() < 1 && GetGlobalUndoSuspension() < 1) {
    root.UndoStoreSettings(false);
    root.RaiseUndoSuspension();
    undoRaised = true;
  }
  mResetPending = true;
  StoreSettings(context);
  ResetAll();
  if (fromHost) ClearUndoHistory();
  if (notify && NotifiesAfterLoad()) {
    OnSettingsChanged();
    ProcessPendingEditorResize();
  }
}

// The plug-in's list first, then the root's; each EndHold matches a BeginHold.
void NAudioPlugin::HoldParameterLocks(bool begin) {
  NPluginParamLock* lists[] = {GetParameterLockList(), nullptr};
  NAudioPlugin& root = GetRoot();
  if (&root != this) lists[1] = root.GetParameterLockList();
  for (NPluginParamLock* list : lists) {
    if (!list) continue;
    if (begin)
      list->BeginHold();
    else
      list->EndHold();
  }
}

// A nested load inside a container's load leaves the notice to the
// container's pass.
bool NAudioPlugin::NotifiesAfterLoad() {
  if (!mParent) return (mConfig.optionB & kInitialized) != 0;
  if ((GetRoot().mConfig.optionB & kInitialized) == 0) return false;
  for (const NAudioPlugin* above = mParent; above; above = above->mParent)
    if (above->IsStoreInProgress()) return false;
  return true;
}

void NAudioPlugin::StoreNested(const NStoreContext& context, bool ownBlockLocks) {
  NXmlElement& root = DocumentRoot(*context.element);
  const uint32_t flags = root.GetFlags();
  if ((flags & kNestedPresetMark) != 0) {
    StoreLock(context, true, true, ownBlockLocks);
    return;
  }
  root.SetFlags(flags & ~kPresetMark);
  try {
    StoreLock(context, true, true, ownBlockLocks);
  } catch (...) {
    root.SetFlags(flags);
    throw;
  }
  root.SetFlags(flags);
}

void NAudioPlugin::OnSettingsChanged() {
  if ((GetRoot().mConfig.optionB & kInitialized) == 0) return;
  Setup();
  RunEditorSetupNow(GetEditorSetupEvent());
  // The host hears of the loaded names from the load itself, whichever
  // thread sets the editor up; names a set-up here told are not told again.
  CheckParameterNames(false);
  if (NAudioPluginInterface* host = GetInterface())
    host->MarkLatencyChanged(NAudioPluginInterface::kLatencyForceReport);
  SendAllAutomation();
  // The values just loaded are not sent again as changes.
  for (int32_t i = 0; i < GetParameterCount(); ++i) {
    Parameter& record = GetParameterRecord(i);
    record.lastValue = record.parameter->GetNormalized();
  }
}

void NAudioPlugin::ProcessPendingEditorResize() {
  if (!mEditorWindow && !mSecondEditorWindow) return;
  if (!mEditorShown || !mEditorResizePending) return;
  ResizeEditorWindow(false);
  mEditorResizePending = false;
}

void NAudioPlugin::ResizeEditorWindow(bool growOnly) {
  NScopedLock lock(GetGUILock(), true, true);
  NPluginEditorWindow* window = mEditorWindow.get();
  if (!window || GetGUIWidth() < 1 || GetGUIHeight() < 1) return;
  const double scale = window->GetDisplayScale();
  int32_t width = ScaledSize(GetGUIWidth(), scale);
  int32_t height = ScaledSize(GetGUIHeight(), scale);
  window->RefreshScale();
  if (growOnly) {
    width = std::max(width, window->GetMinimalWidth());
    height = std::max(height, window->GetMinimalHeight());
  }
  const NPluginRect area = window->GetWorkArea();
  width = std::min<int64_t>(width, int64_t{area.right} - area.left + 1);
  height = std::min<int64_t>(height, int64_t{area.bottom} - area.top + 1);
  window->SetRequestedSize(width, height);
  window->ClearSizedMark();
  mEditorResizePending = false;
}

void NAudioPlugin::AddMissingResource(const NString& name) {
  NAudioPlugin& root = GetRoot();
  const std::lock_guard<std::mutex> lock(root.mMissingResourcesLock);
  root.mMissingResources.Add(name);
}

void NAudioPlugin::ReportMissingResources() {
  NAudioPlugin& root = GetRoot();
  NString text(kMissingResourcesText);
  {
    const std::lock_guard<std::mutex> lock(root.mMissingResourcesLock);
    if (root.mLoadDepth.load() > 0 || root.mMissingResources.Count() == 0) return;
    text.Append(root.mMissingResources.Join(NString(u"\n")));
    root.mMissingResources.Clear();
  }
  SetupStyle();
  NScopedLock lock(GetGUILock(), true, true);
  NPluginEditorWindow* window = mEditorWindow ? mEditorWindow.get() : mSecondEditorWindow;
  const NString title("Errors");
  if (window) {
    window->ShowMessageWindow(title, {text, 0, kCentred},
                              {NString("Find"), kFindIcon, kFindAlignment});
    return;
  }
  // Without an editor the system's box stands in for the module's window.
  ShowSystemMessageBox(title, text, kNMessageBoxButtonOk | kNMessageBoxIconWarning);
}

// The names no look-up of the load found, in one box instead of one each.
void NAudioPlugin::ReportMissedParameters() {
  const NStringArray names = GetSharedRecord().TakeMissedNames();
  if (names.Count() == 0) return;
  NStringArray lines;
  for (int32_t i = 0; i < names.Count(); ++i)
    lines.Add(NFormat(NString("Parameter doesn't exist! Module '{0}', parameter '{1}'"))
                  .Arg(GetModulePath())
                  .Arg(names[i])
                  .GetText());
  ShowMessageBox(lines.Join(NString(u"\n")));
}
