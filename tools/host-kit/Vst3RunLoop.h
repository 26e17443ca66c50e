#pragma once
// The run loop a Linux VST3 host offers a plug-in (Linux::IRunLoop), served
// by the host's poll() loop: a registered descriptor handler is called when
// its descriptor is readable, a timer when it is due, both on the loop's
// thread. Each registered handler is held (one reference) until it is
// unregistered or the run loop drops it. The host owns the run loop:
// references do not end it.

#include <utility>
#include <vector>

#include "platform/vst3/NVst3Interfaces.h"

namespace hostkit {

class HostLoop;

class Vst3RunLoop : public vst3::IRunLoop {
public:
  explicit Vst3RunLoop(HostLoop& loop);
  virtual ~Vst3RunLoop();
  Vst3RunLoop(const Vst3RunLoop&) = delete;
  Vst3RunLoop& operator=(const Vst3RunLoop&) = delete;

  // Unregisters and releases whatever the plug-in left registered; called
  // before its library goes.
  void DropRegistrations();

  // What the plug-in has registered, oldest first: each handler with its
  // descriptor, each timer with its period in milliseconds.
  const std::vector<std::pair<vst3::IEventHandler*, int>>& Handlers() const { return mHandlers; }
  const std::vector<std::pair<vst3::ITimerHandler*, vst3::TimerInterval>>& Timers() const {
    return mTimers;
  }
  HostLoop& Loop() const { return mLoop; }

  vst3::tresult queryInterface(const char* iid, void** obj) override;
  uint32_t addRef() override { return 1; }
  uint32_t release() override { return 1; }

  // The plug-in's calls, on the loop's thread. Null handlers, negative
  // descriptors and periods of 0 or a day and more are refused.
  vst3::tresult registerEventHandler(vst3::IEventHandler* handler, int fd) override;
  vst3::tresult unregisterEventHandler(vst3::IEventHandler* handler) override;
  vst3::tresult registerTimer(vst3::ITimerHandler* handler,
                              vst3::TimerInterval milliseconds) override;
  vst3::tresult unregisterTimer(vst3::ITimerHandler* handler) override;

private:
  HostLoop& mLoop;
  std::vector<std::pair<vst3::IEventHandler*, int>> mHandlers;
  std::vector<std::pair<vst3::ITimerHandler*, vst3::TimerInterval>> mTimers;
};

} // namespace hostkit
