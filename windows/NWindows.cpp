/*
 * Holds the single GUI manager behind a global pointer and drives the ticks that run queued events
 * and flush dirty windows. A tick enters through Fire, from the manager's own timer or forwarded
 * by a ThreadTimer, and OnTimer then picks the queue and the windows by the calling thread. The
 * manager lock guards the global pointer, its reference count and changes to the style list; the
 * GUI lock guards the window-to-thread map and a whole tick; a separate mutex guards the thread
 * timers. Where the manager lock and that mutex are both needed, the manager lock comes first.
 */
#include "windows/NWindows.h"

#include <algorithm>
#include <atomic>

#include "core/events/NEventQueue.h"
#include "core/memory/NDenormalGuard.h"
#include "core/module/NFrameworkState.h"
#include "core/module/NSystemMessageBox.h"
#include "core/threads/NEntryGuard.h"
#include "core/threads/NScopedLock.h"
#include "io/xml/NXmlElement.h"
#include "platform/ui/NGuiLock.h"
#include "platform/ui/NGuiThreads.h"
#include "windows/NGpuSettings.h"
#include "windows/NGuiCreators.h"
#include "windows/NWin32WindowSystem.h"
#include "windows/NWindowControl.h"
#include "windows/styles/NStyleBase.h"

namespace {

// A count, not a flag, so that nested holds add up: two AllowPump(false) calls take it from 1 to
// -1, and pumping resumes after both are matched by AllowPump(true).
std::atomic<int32_t> gPumpPermission{1};
// Read and written under the window-manager lock.
NWindows* gManager = nullptr;

// The lock belongs to the framework state because it has to be usable while no manager exists yet
// and while one is being deleted.
NCriticalSection& ManagerLock() {
  return GetFrameworkState().GetWindowLock();
}

} // namespace

// The GUI timer of a thread other than the manager's: its ticks are the
// manager's, on that thread.
class NWindows::ThreadTimer final : public NGuiTimer {
public:
  ThreadTimer(NWindows& manager, NGuiThreadKey thread) : Thread(thread), mManager(manager) {}
  void Fire() override { mManager.Fire(); }
  const NGuiThreadKey Thread;

private:
  NWindows& mManager;
};

NWindows::NWindows() {
  NGuiThreads::AddReleaser(&ReleaseThread);
  GpuSettings().ReadFile();
  Start(GpuSettings().GetTimerPeriod());
}

NWindows::~NWindows() {
  // No tick may run on a manager that is half gone.
  Stop();
  // Nothing ticks the threads' own queues now: they post to the shared
  // queue until they are served again.
  NEventQueue::ForgetThreadQueues();
  // Each waits for its tick elsewhere, which may ask for its thread's timer.
  std::vector<std::unique_ptr<ThreadTimer>> threadTimers;
  {
    const std::lock_guard lock(mThreadTimersMutex);
    // Just the swap happens under the mutex. ServeCallingThread locks the same mutex, so a tick
    // being waited for could never finish if the timers were destroyed inside this block.
    threadTimers.swap(mThreadTimers);
  }
  threadTimers.clear();
  mWindowSystem.reset();
  // The listeners run inside the destructor's body: the manager's members still exist, but
  // GetWindowSystem() is already null and the timers are stopped.
  NEventData data;
  data.source = this;
  ReleaseAllGpuTextures().ExecuteImmediately(data);
}

NWindows* NWindows::GetManager() {
  // The lock covers the read alone, so the returned pointer stays valid only as long as some
  // module keeps its reference. Null means that no module holds one.
  NScopedLock hold(ManagerLock(), true, true);
  return gManager;
}

NWindows& NWindows::AddModuleReference() {
  NScopedLock hold(ManagerLock(), true, true);
  if (!gManager) gManager = new NWindows();
  ++gManager->mModuleReferences;
  // The host's thread that makes a plug-in's GUI ticks its timers.
  gManager->ServeCallingThread();
  return *gManager;
}

void NWindows::DropModuleReference() {
  NScopedLock hold(ManagerLock(), true, true);
  if (!gManager || --gManager->mModuleReferences > 0) return;
  delete gManager;
  gManager = nullptr;
}

void NWindows::InitWindowSystem(std::unique_ptr<NWindowSystem> given) {
  if (mWindowSystem) return;
  // Stored before Initialize runs, so the system can already be found through the manager it is
  // handed. A system passed to a later call is deleted unused when the parameter goes out of
  // scope.
  mWindowSystem = given ? std::move(given) : std::make_unique<NWin32WindowSystem>();
  try {
    mWindowSystem->Initialize(this);
  } catch (...) {
    mWindowSystem.reset();
    throw;
  }
}

double NWindows::GetDefaultScale() const {
  return mWindowSystem ? mWindowSystem->GetWindowScale(nullptr) : 1.0;
}

bool NWindows::IsTopLevelWindow(const NWindowControl* control) const {
  return std::find(TopLevelWindows.begin(), TopLevelWindows.end(), control) !=
         TopLevelWindows.end();
}

void NWindows::AddTopLevelWindow(NWindowControl* window) {
  {
    const std::lock_guard<NGuiMutex> lock(GuiLock());
    if (!IsTopLevelWindow(window)) TopLevelWindows.push_back(window);
    // Adding a listed window again does not list it twice, but moves it to the calling thread,
    // whose ticks flush it from then on.
    mWindowThreads[window] = NGuiThisThread();
  }
  ServeCallingThread();
  // What the window's controls post runs on this thread's ticks.
  NEventQueue::UseThreadQueue();
}

void NWindows::RemoveTopLevelWindow(NWindowControl* window) {
  const std::lock_guard<NGuiMutex> lock(GuiLock());
  std::erase(TopLevelWindows, window);
  // Both records go together; a stale entry would give a later window at the same address the old
  // one's thread.
  mWindowThreads.erase(window);
}

bool NWindows::IsServedHere(const NWindowControl* window) const {
  const std::lock_guard<NGuiMutex> lock(GuiLock());
  const auto found = mWindowThreads.find(window);
  return found == mWindowThreads.end() || found->second == NGuiThisThread();
}

void NWindows::ServeCallingThread() {
  // Cheap to repeat: the manager's own thread leaves at once, and a thread that has a timer leaves
  // after the search, so none gets a second one.
  const NGuiThreadKey self = NGuiThisThread();
  if (self == mTimerThread) return;
  // The timer goes when the thread is done with its GUI.
  NGuiThreads::Enlist();
  const std::lock_guard lock(mThreadTimersMutex);
  for (const auto& timer : mThreadTimers)
    if (timer->Thread == self) return;
  mThreadTimers.push_back(std::make_unique<ThreadTimer>(*this, self));
  mThreadTimers.back()->Start(GpuSettings().GetTimerPeriod());
}

void NWindows::ReleaseThread(NGuiThreadKey thread, bool onThread) {
  // Nothing of the thread drains its own queue from now on.
  if (onThread) NEventQueue::LeaveThreadQueue();
  // Declared outside the block so that the timer is destroyed after both locks are released. The
  // gManager test below covers threads that end when no manager is left.
  std::unique_ptr<ThreadTimer> timer;
  {
    NScopedLock hold(ManagerLock(), true, true);
    if (!gManager) return;
    const std::lock_guard lock(gManager->mThreadTimersMutex);
    std::vector<std::unique_ptr<ThreadTimer>>& timers = gManager->mThreadTimers;
    const auto found = std::find_if(timers.begin(), timers.end(),
                                    [&](const auto& item) { return item->Thread == thread; });
    if (found == timers.end()) return;
    timer = std::move(*found);
    timers.erase(found);
  }
  // Its ticks run only on its thread, which is this one or has ended: its
  // stop waits for none.
  timer.reset();
}

bool NWindows::IsAnyWindowVisible() const {
  return mWindowSystem &&
         std::any_of(TopLevelWindows.begin(), TopLevelWindows.end(),
                     [&](NWindowControl* window) { return mWindowSystem->IsVisible(window); });
}

void NWindows::RegisterStyle(NStyleBase* style) {
  NScopedLock hold(ManagerLock(), true, true);
  mStyles.push_back(style);
  style->AddReference();
}

void NWindows::ReleaseStyle(NStyleBase* style) {
  NScopedLock hold(ManagerLock(), true, true);
  if (style->DropReference() > 0) return;
  const auto listed = std::find(mStyles.begin(), mStyles.end(), style);
  if (listed == mStyles.end()) NException::Raise("Index out of range.");
  mStyles.erase(listed);
  delete style;
}

NStyleBase* NWindows::GetStyle(NWindowsModule* module, NXmlElement& settings) {
  // Held from the search to the end of reading, so two modules asking for equal settings at once
  // share one style. A style found here keeps its present owner; module matters for a new one
  // only.
  NScopedLock hold(ManagerLock(), true, true);
  for (NStyleBase* style : mStyles) {
    if (!style->IsSameSettings(settings)) continue;
    style->AddReference();
    return style;
  }
  const auto create = GuiCreators().style;
  if (!create) NException::Raise("Service \"Create style\" is not implemented.", 1);
  NStyleBase* style = create().release();
  // Takes the manager lock again on the same thread, so that lock must stay re-entrant. The
  // reference taken here becomes the caller's, or is given back below when loading fails.
  RegisterStyle(style);
  try {
    style->SetOwner(module);
    style->LoadSettings(settings);
    style->ReadStyle(module);
  } catch (NException&) {
    ReleaseStyle(style);
    throw;
  }
  return style;
}

NStyleBase* NWindows::MakeStyleUnique(NStyleBase* style) {
  for (NWindowControl* window : TopLevelWindows)
    if (window->GetStyle() == style) window->DetachStyle();
  NScopedLock hold(ManagerLock(), true, true);
  if (style->GetReferenceCount() <= 1) return style;
  NStyleBase* clone = style->Clone().release();
  RegisterStyle(clone);
  try {
    NXmlElement settings;
    style->StoreSettings(settings);
    clone->LoadSettings(settings);
    clone->ReadStyle(style->GetOwner());
  } catch (NException&) {
    // The holder keeps its reference of the shared style.
    ReleaseStyle(clone);
    throw;
  }
  // A plain drop is enough: the count was at least 2 above and the lock has been held since, so it
  // cannot reach 0. With 3 holders the original goes to 2 and the clone starts with 1.
  style->DropReference();
  return clone;
}

void NWindows::UpdateStyle(NStyleBase* style) {
  AllowPump(false);
  NGuardedCall(
      "NWindows::UpdateStyle",
      [&] {
        // By index, with the size read again each round, so the loop stays valid if a window joins
        // or leaves the list while being restyled.
        for (size_t i = 0; i < TopLevelWindows.size(); ++i) {
          NWindowControl* window = TopLevelWindows[i];
          if (window->GetStyle() == style)
            window->Restyle();
          else
            window->Update();
        }
      },
      [](NException&) {});
  AllowPump(true);
}

void NWindows::Fire() {
  NGuardedCall(
      "NWindows::OnTimer", [&] { OnTimer(); }, [](NException&) {});
}

void NWindows::OnTimer() {
  // The system's message box runs its own message loop, so ticks keep arriving while it is open.
  // They are dropped before the GUI lock is even requested.
  if (IsSystemMessageBoxShown()) return;
  const std::lock_guard<NGuiMutex> lock(GuiLock());
  const NDenormalGuard denormals;
  // The qualified name calls the base timer's tick; a plain Fire() would re-enter the override and
  // recurse.
  NGuiTimer::Fire();
  NEventQueue& own = NEventQueue::ProcessQueue();
  // Events run before the flush, so what they invalidate reaches the window system in this same
  // tick.
  own.ExecutePending();
  if (&own != &NEventQueue::SharedQueue()) NEventQueue::SharedQueue().ExecutePending();
  // By index: a window may leave the list while it flushes.
  for (size_t i = 0; i < TopLevelWindows.size(); ++i)
    if (IsServedHere(TopLevelWindows[i])) TopLevelWindows[i]->FlushInvalidation();
}

void NWindows::BeginWaitCursor() {
  SetCursorMode(1);
}

void NWindows::EndWaitCursor() {
  SetCursorMode(-1);
}

// The mode is a plain value, not a count: one EndWaitCursor undoes several BeginWaitCursor calls.
// Without a window system or a foreground control it is still stored, and just the immediate
// refresh is skipped.
void NWindows::SetCursorMode(int32_t mode) {
  mCursorMode = mode;
  if (!mWindowSystem) return;
  if (NWindowControl* foreground = mWindowSystem->GetForegroundControl())
    foreground->UpdateCursor();
}

void NWindows::SaveGpuSettings() {
  GpuSettings().WriteFile();
  StartTimers(GpuSettings().GetTimerPeriod());
}

void NWindows::StartTimers(int32_t period) {
  // Restarts keep each timer on its thread.
  Start(period);
  const std::lock_guard lock(mThreadTimersMutex);
  for (const auto& timer : mThreadTimers)
    timer->Start(period);
}

NGuiMutex& NWindows::GuiLock() {
  return NGuiLock();
}

void NWindows::AllowPump(bool allow) {
  gPumpPermission.fetch_add(allow ? 1 : -1);
}

bool NWindows::IsPumpAllowed() {
  return gPumpPermission.load() > 0;
}

// Built on first use and shared by successive managers, so listeners stay attached when one
// manager goes and another is made.
NEvent<NEventData>& NWindows::ReleaseAllGpuTextures() {
  static NEvent<NEventData> event;
  return event;
}
