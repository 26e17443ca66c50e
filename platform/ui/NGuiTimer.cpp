#include "platform/ui/NGuiTimer.h"

#include <mutex>

#include "core/threads/NEntryGuard.h"

namespace {

// The shared window and the number of living timers, changed together.
std::mutex gWindowMutex;
NTimerWindowHandle gTimerWindow = 0;
int32_t gTimerCount = 0;

NTimerWindowHandle CurrentWindow() {
  const std::lock_guard lock(gWindowMutex);
  return gTimerWindow;
}

} // namespace

NGuiTimer::NGuiTimer() {
  const std::lock_guard lock(gWindowMutex);
  if (gTimerCount++ == 0) gTimerWindow = NTimerService::CreateTimerWindow();
}

NGuiTimer::~NGuiTimer() {
  Stop();
  const std::lock_guard lock(gWindowMutex);
  if (--gTimerCount != 0) return;
  NTimerService::DestroyTimerWindow(gTimerWindow);
  gTimerWindow = 0;
}

void NGuiTimer::Start(int32_t period) {
  // A running timer is restarted in place and keeps its thread.
  // As the window system takes it: unsigned milliseconds.
  NTimerService::SetTimer(CurrentWindow(), reinterpret_cast<uintptr_t>(this),
                          static_cast<uint32_t>(period), &NGuiTimer::TimerProc);
  mRunning.store(true);
}

void NGuiTimer::Stop() {
  if (!mRunning.exchange(false)) return;
  NTimerService::KillTimer(CurrentWindow(), reinterpret_cast<uintptr_t>(this));
}

void NGuiTimer::Fire() {
  NEventData data;
  data.source = this;
  mTick.ExecuteImmediately(data);
}

NTimerWindowHandle NGuiTimer::GetTimerWindow() {
  return CurrentWindow();
}

void NGuiTimer::TimerProc(uintptr_t id) noexcept {
  NGuardedCall(
      "GuiTimerProc", [&] { reinterpret_cast<NGuiTimer*>(id)->Fire(); }, [](NException&) {});
}
