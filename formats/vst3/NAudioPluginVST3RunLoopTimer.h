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
};
