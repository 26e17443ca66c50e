#pragma once
// The adapter's and the view's handler of a host run loop's timer.

#include "formats/vst3/NAudioPluginVST3Adapter.h"
#include "platform/ui/NTimerService.h"

// Runs the process's GUI timers from the host's run loop. It refers to no
// instance, so a host that keeps it a little longer than the adapter does
// no harm.
class NAudioPluginVST3Adapter::RunLoopTimer : public vst3::FObject, public vst3::ITimerHandler {
public:
  tresult queryInterface(const char* iid, void** obj) override {
    if (obj && vst3::ITimerHandler::kIid.Matches(iid))
      return Answer(static_cast<vst3::ITimerHandler*>(this), obj);
    return FObject::queryInterface(iid, obj);
  }
  uint32_t addRef() override { return FObject::addRef(); }
  uint32_t release() override { return FObject::release(); }
  // Host UI thread.
  void onTimer() override { NTimerService::Tick(); }

  // Registers a new timer with host's run loop, if it has one; runLoop and
  // timer hold the references until Unregister. False without a run loop or
  // when the loop refuses the timer (then nothing is held).
  static bool Register(vst3::FUnknown* host, vst3::IRunLoop*& runLoop, RunLoopTimer*& timer) {
    auto* loop = vst3::QueryInterface<vst3::IRunLoop>(host);
    if (!loop) return false;
    auto* made = new RunLoopTimer();
    if (loop->registerTimer(made, kIdlePeriod) != vst3::kResultOk) {
      made->release();
      loop->release();
      return false;
    }
    runLoop = loop;
    timer = made;
    return true;
  }
  // Takes the timer off its run loop and lets both go; nothing when none is held.
  static void Unregister(vst3::IRunLoop*& runLoop, RunLoopTimer*& timer) {
    if (runLoop) {
      runLoop->unregisterTimer(timer);
      runLoop->release();
    }
    if (timer) timer->release();
    runLoop = nullptr;
    timer = nullptr;
  }
};
