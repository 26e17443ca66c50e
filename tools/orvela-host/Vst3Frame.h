#pragma once
// The host's side of a VST3 editor view: the IPlugFrame the view is given,
// which also answers Linux::IRunLoop as Linux hosts' frames do. Descriptor
// handlers and timers run on the host's loop; each registered handler is
// held (one reference) until it is unregistered or the frame drops it.

#include <functional>
#include <vector>

#include "platform/vst3/NVst3Interfaces.h"

class HostLoop;

class Vst3Frame final : public vst3::IPlugFrame, public vst3::IRunLoop {
public:
  // resize: the host window's answer to the view's size request.
  Vst3Frame(HostLoop& loop, std::function<bool(int32_t, int32_t)> resize);
  ~Vst3Frame();
  Vst3Frame(const Vst3Frame&) = delete;
  Vst3Frame& operator=(const Vst3Frame&) = delete;

  // Unregisters and releases whatever the plug-in left registered; called
  // before its library goes.
  void DropRegistrations();

  vst3::tresult queryInterface(const char* iid, void** obj) override;
  // The host owns the frame: references do not end it.
  uint32_t addRef() override { return 1; }
  uint32_t release() override { return 1; }

  vst3::tresult resizeView(vst3::IPlugView* view, vst3::ViewRect* newSize) override;

  vst3::tresult registerEventHandler(vst3::IEventHandler* handler, int fd) override;
  vst3::tresult unregisterEventHandler(vst3::IEventHandler* handler) override;
  vst3::tresult registerTimer(vst3::ITimerHandler* handler,
                              vst3::TimerInterval milliseconds) override;
  vst3::tresult unregisterTimer(vst3::ITimerHandler* handler) override;

private:
  HostLoop& mLoop;
  std::function<bool(int32_t, int32_t)> mResize;
  std::vector<vst3::IEventHandler*> mHandlers;
  std::vector<vst3::ITimerHandler*> mTimers;
};
