/*
 * Links a host to one plug-in instance: it attaches and releases the plug-in, passes on the host's
 * set-up values, pairs edit gestures and does the periodic work of the timer. AttachPlugin fills
 * mPlugin and starts the timer; ReleasePlugin empties it after the timer has stopped. The set-up
 * setters pass on or note single values, and ApplySetup then sets the plug-in up with them. A
 * touch or release is counted under mInterfaceLock, and the thread that claims the record calls
 * the host with the lock let go.
 */
#include "plugin/registry/NAudioPluginInterface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>

#include "core/memory/NTryGrow.h"
#include "core/module/NHostFlags.h"
#include "core/module/NModule.h"
#include "core/module/NSystemMessageBox.h"
#include "core/threads/NEntryGuard.h"
#include "core/threads/NScopedLock.h"
#include "core/threads/NThreadContract.h"
#include "platform/os/NMillisecondClock.h"
#include "platform/ui/NGuiOwners.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

constexpr const char kDestructorEntry[] = "NAudioPluginInterface::~NAudioPluginInterface";

// The destructor's steps swallow an NException; the guard logs anything else.
template <class Step>
void GuardedStep(Step&& step) noexcept {
  NGuardedCall(kDestructorEntry, step, [](NException&) {});
}

} // namespace

NAudioPluginInterface::NAudioPluginInterface() = default;

NAudioPluginInterface::~NAudioPluginInterface() {
  const NMainEntryScope entry(mThreadContract, kDestructorEntry);
  // Works through mPlugin, so it has to come before ReleasePlugin empties it.
  EndEditorElsewhere();
  // No tick may run while the plug-in goes.
  Stop();
  ReleasePlugin();
}

void NAudioPluginInterface::EndEditorElsewhere() noexcept {
  if (NAudioPlugin* plugin = mPlugin.load()) plugin->EndEditorElsewhere();
}

void NAudioPluginInterface::EndInstance(const std::function<void()>& free) noexcept {
  // Before the owner's end looks for threads inside: one that enters later
  // finds it set.
  mEnding.store(true);
  // free deletes the adapter, at once or later, so no member may be used after this statement.
  if (NAudioPlugin* plugin = mPlugin.load())
    plugin->EndInstance(free);
  else
    GuardedStep(free);
}

// The adapter part is gone by now, so the plug-in no longer reaches the host.
void NAudioPluginInterface::ReleasePlugin() noexcept {
  NAudioPlugin* plugin = mPlugin.load();
  if (plugin) {
    plugin->SetInterface(nullptr);
    // Uninitialize and the deletion have separate guards, so an exception in the first does not
    // keep the second from running.
    GuardedStep([&] { plugin->Uninitialize(); });
    GuardedStep([&] {
      // Emptied before the deletion, so GetPlugin answers null while the destructor runs.
      mPlugin.store(nullptr);
      delete plugin;
    });
  }
  GuardedStep([&] {
    // The module reference goes last, so it is still held while the plug-in is destroyed.
    NModule* module = mModule;
    mModule = nullptr;
    if (module) NModuleDecRef(module);
  });
}

void NAudioPluginInterface::TouchAutomation(int32_t index, NParameterGestureData& gesture) {
  if (gesture.gesture == kGestureTouched)
    TouchParameter(index);
  else if (gesture.gesture == kGestureReleased)
    ReleaseParameter(index);
}

bool NAudioPluginInterface::OpenHostEditor(void* parent) {
  NAudioPlugin* plugin = GetPlugin();
  if (!plugin || !plugin->CreateEditor()) return false;
  // When the guard is already taken the hold stays empty and the opening goes on; its end then
  // leaves the other holder's 1 in place.
  const ResizeGuardHold hold(mResizeGuard);
  plugin->ShowEditor(false);
  NPluginEditorWindow* window = plugin->GetEditorWindow();
  window->SetHostParent(parent, false);
  plugin->SetEditorOpen(true);
  plugin->ResizeEditorWindow(true);
  window->ShowWindow();
  return true;
}

bool NAudioPluginInterface::AttachPlugin(std::unique_ptr<NAudioPlugin> owned,
                                         const NString& formatName) {
  const NMainEntryScope entry(mThreadContract, "NAudioPluginInterface::AttachPlugin");
  NAudioPlugin& plugin = *owned;
  mModule = plugin.GetModule();
  // Balanced by NModuleDecRef in ReleasePlugin.
  if (mModule) mModule->AddRef();
  // Ownership passes to mPlugin here; the reference plugin stays valid because the object itself
  // does not move.
  mPlugin.store(owned.release());
  plugin.SetInterface(this);
  mTexts[kFormatName] = formatName;
  plugin.SetInterfaceTexts(mTexts);
  const bool initialized = NGuardedCall(
      "NAudioPluginInterface::AttachPlugin",
      [&] {
        plugin.Initialize();
        // Asked only after Initialize has returned; when that throws, no room is reserved here.
        ReserveHostValues(plugin.GetHostParameterCount());
        return true;
      },
      [](NException& exception) {
        ShowMessageBox(exception.GetMessage());
        return false;
      },
      false);
  // A host that then asks for these same counts gets false from SetChannelCounts.
  mHostInputs = mHostOutputs = plugin.GetDefaultChannelCount();
  plugin.SetHostChannelCount(mHostInputs);
  // Attached and the adapter built: from now on the ticks may reach both.
  Start(kIdlePeriod);
  return initialized;
}

void NAudioPluginInterface::DetectHost() {
  const NMainEntryScope entry(mThreadContract, "NAudioPluginInterface::DetectHost");
  static const NString kPrefix("Bitwig");
  const NString& host = mTexts[kHostName];
  // The prefix has six characters, so a name of five fails the length test and is never compared.
  if (host.Length() >= kPrefix.Length() &&
      host.CompareSubNoCase(0, kPrefix, 0, kPrefix.Length()) == 0)
    BitwigHostFlag.store(true);
}

bool NAudioPluginInterface::SetSampleRate(double rate) {
  const NMainEntryScope entry(mThreadContract, "NAudioPluginInterface::SetSampleRate");
  NAudioPlugin* plugin = mPlugin.load();
  // The tolerance stands in for equality of doubles: 44100 given twice answers false, while 48000
  // after 44100 differs by 3900 and is passed on.
  if (!plugin || std::abs(rate - plugin->GetSampleRate()) < 1e-10) return false;
  plugin->SetSampleRate(rate);
  return true;
}

bool NAudioPluginInterface::SetChannelCounts(int32_t inputs, int32_t outputs) {
  const NMainEntryScope entry(mThreadContract, "NAudioPluginInterface::SetChannelCounts");
  if (inputs == mHostInputs && outputs == mHostOutputs) return false;
  mHostInputs = inputs;
  mHostOutputs = outputs;
  return true;
}

bool NAudioPluginInterface::SetOffline(bool offline) {
  const NMainEntryScope entry(mThreadContract, "NAudioPluginInterface::SetOffline");
  NAudioPlugin* plugin = mPlugin.load();
  if (!plugin || plugin->IsOffline() == offline) return false;
  plugin->SetOffline(offline);
  return true;
}

void NAudioPluginInterface::SetOfflineAndApply(bool offline) {
  const NMainEntryScope entry(mThreadContract, "NAudioPluginInterface::SetOfflineAndApply");
  // Passes false because the channel count is usually the same here, and true would then return
  // before Setup.
  if (SetOffline(offline)) ApplySetup(false);
}

void NAudioPluginInterface::ApplySetup(bool onlyIfChanged) {
  const NMainEntryScope entry(mThreadContract, "NAudioPluginInterface::ApplySetup");
  NAudioPlugin* plugin = mPlugin.load();
  if (!plugin) return;
  // One count serves both directions: 1 input and 2 outputs give 2.
  int32_t channels = std::max(mHostInputs, mHostOutputs);
  plugin->SetChannelCount(channels);
  // Compared before SetHostChannelCount stores the new count; the other way round no change would
  // be found.
  if (onlyIfChanged && channels == plugin->GetHostChannelCount()) return;
  plugin->SetHostChannelCount(channels);
  plugin->Setup();
  // The host processes no block during its set-up calls. A failure leaves
  // the growth to the first block.
  TryGrow([&] { ReserveScratch(plugin->GetHostMaxBlockLength()); });
  plugin->KeepAndReportLatency(plugin->GetLatency());
  plugin->InvalidateLatency();
  MarkLatencyChanged(kLatencyMayHaveChanged);
}

int32_t NAudioPluginInterface::FindTouch(int32_t index) const {
  for (int32_t i = 0; i < mTouches.Count(); ++i)
    if (mTouches[i].index == index) return i;
  return -1;
}

void NAudioPluginInterface::TouchParameter(int32_t index) {
  {
    NScopedLock lock(mInterfaceLock, true, true);
    int32_t at = FindTouch(index);
    if (at < 0) {
      mTouches.Add({index});
      at = mTouches.Count() - 1;
    }
    TouchRecord& record = mTouches[at];
    record.time = GetMillisecondTime();
    // An odd count means touched, so a repeated touch renews only the time, while a touch after a
    // release makes the count odd again.
    if (!record.IsTouched()) ++record.made;
    // With another thread delivering, the raised count is enough: that thread's loop sees it when
    // its host call returns.
    if (!ClaimDelivery(record)) return;
  }
  DeliverGestures(index);
}

void NAudioPluginInterface::ReleaseParameter(int32_t index) {
  {
    NScopedLock lock(mInterfaceLock, true, true);
    const int32_t at = FindTouch(index);
    // A release without an open touch is dropped; counting it would turn the next begin into an
    // end.
    if (at < 0 || !mTouches[at].IsTouched()) return;
    ++mTouches[at].made;
    if (!ClaimDelivery(mTouches[at])) return;
  }
  DeliverGestures(index);
}

bool NAudioPluginInterface::ClaimDelivery(TouchRecord& record) {
  // Equal counts mean the host has heard everything; made 2 and told 1 means it is still owed an
  // end.
  if (record.delivering || record.told == record.made) return false;
  record.delivering = true;
  return true;
}

void NAudioPluginInterface::DeliverGestures(int32_t index) {
  for (;;) {
    bool begin = false;
    {
      NScopedLock lock(mInterfaceLock, true, true);
      // The claim keeps the record in the list.
      const int32_t at = FindTouch(index);
      // Valid only under this lock: between passes other threads may add or remove records, so
      // each pass looks the index up again.
      TouchRecord& record = mTouches[at];
      // Touch and release before any delivery give made 2, told 0: the passes send begin, then
      // end, and the third finds 2 and 2 and removes the record.
      if (record.told == record.made) {
        record.delivering = false;
        if (!record.IsTouched()) mTouches.RemoveAt(at, false, true);
        return;
      }
      // Changes alternate from a touch: the host's next call is a begin
      // while it has heard an even number.
      begin = (record.told & 1) == 0;
      // Counted before the call, so a host call that throws is taken as told and is not repeated.
      ++record.told;
    }
    try {
      if (begin)
        BeginEdit(index);
      else
        EndEdit(index);
    } catch (...) {
      // What is still owed goes to the next thread that changes the
      // parameter or closes its gesture.
      NScopedLock lock(mInterfaceLock, true, true);
      const int32_t at = FindTouch(index);
      TouchRecord& record = mTouches[at];
      record.delivering = false;
      // If the end threw, made 2 and told 2 let the record go; if the begin threw, made 1 keeps it
      // until the release.
      if (!record.IsTouched() && record.told == record.made) mTouches.RemoveAt(at, false, true);
      throw;
    }
  }
}

void NAudioPluginInterface::DeliverGestures(const NArray<int32_t, 16>& indices) {
  std::exception_ptr failure;
  // Each of these records is already claimed, and only its own delivery clears the claim. Stopping
  // at the first exception would leave the rest claimed, with no thread able to deliver them.
  for (int32_t i = 0; i < indices.Count(); ++i) {
    try {
      DeliverGestures(indices[i]);
    } catch (...) {
      // Only the first exception is kept for the caller.
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

void NAudioPluginInterface::Idle() {
  NAudioPlugin* plugin = mPlugin.load();
  // The tick runs the instance's code: a release beside it leaves the
  // instance's end to it, run as the scope goes.
  const NGuiOwnerScope owner(plugin);
  const NMainEntryScope entry(mThreadContract, "NAudioPluginInterface::Idle");
  if (!plugin || mEnding.load()) return;
  plugin->RunMainThreadTasks();
  plugin->CompleteWaitingDrives();
  plugin->ReportPendingChanges();
  CloseStaleGestures();
  // Comes before the report, so a change these checks mark can go out in the same tick.
  RunDueLatencyChecks(*plugin);
  ReportChangedLatency(*plugin);
  plugin->CheckUntoldParameterNames();
}

void NAudioPluginInterface::RunDueLatencyChecks(NAudioPlugin& plugin) {
  // clear keeps the vector's capacity, so later ticks can collect the same plug-ins without
  // allocating.
  mTickPlugins.clear();
  plugin.CollectPlugins(mTickPlugins);
  for (NAudioPlugin* each : mTickPlugins)
    each->RunDueLatencyCheck();
}

void NAudioPluginInterface::CloseStaleGestures() {
  ReleaseGestures(true);
}

void NAudioPluginInterface::ReleaseGestures(bool staleOnly) {
  NArray<int32_t, 16> claimed;
  {
    NScopedLock lock(mInterfaceLock, true, true);
    if (mTouches.Count() == 0) return;
    // Room first: no record is claimed that a failed growth would leave claimed.
    claimed.SetCapacity(claimed.CanonicalCapacity(mTouches.Count()));
    const uint32_t now = GetMillisecondTime();
    for (int32_t i = 0; i < mTouches.Count(); ++i) {
      TouchRecord& record = mTouches[i];
      // Signed 32-bit differences, so the clock's wrap closes nothing early.
      const int64_t age = std::abs(int64_t{ElapsedMilliseconds(now, record.time)});
      // With staleOnly, a touch 1000 ms old stays open and one of 1001 ms is released. Raising
      // made only records the release; the host hears it after the lock is let go.
      if (record.IsTouched() && (!staleOnly || age > kGestureTimeout)) ++record.made;
      // Also what a host call that threw left owed.
      if (ClaimDelivery(record)) claimed.Add(record.index);
    }
  }
  DeliverGestures(claimed);
}

void NAudioPluginInterface::ReportChangedLatency(NAudioPlugin& plugin) {
  uint8_t flag = mLatencyChanged.load(std::memory_order_relaxed);
  if (flag == kLatencyUnchanged) return;
  const int32_t latency = plugin.GetReportedLatency();
  // kLatencyForceReport skips this comparison: at a latency of 0, equal to the initial
  // mIdleLatency, flag 1 reports nothing but flag 2 still does.
  if (flag == kLatencyMayHaveChanged && latency == mIdleLatency) {
    // A flag raised meanwhile waits for the next tick.
    mLatencyChanged.compare_exchange_strong(flag, kLatencyUnchanged, std::memory_order_relaxed);
    return;
  }
  mIdleLatency = latency;
  plugin.KeepAndReportLatency(plugin.GetLatency());
  plugin.InvalidateLatency();
  // If the flag went from 1 to 2 during the report, the exchange fails and the 2 stays for the
  // next tick.
  mLatencyChanged.compare_exchange_strong(flag, kLatencyUnchanged, std::memory_order_relaxed);
}
