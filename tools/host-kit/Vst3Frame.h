#pragma once
// The host's side of a VST3 editor view: the IPlugFrame the view is given.
// It answers Linux::IRunLoop with the host's run loop, as Linux hosts'
// frames do, and a resize request with the host window's answer. The host
// owns the frame: references do not end it.

#include <cstdint>
#include <functional>

#include "platform/vst3/NVst3Interfaces.h"

namespace hostkit {

class Vst3RunLoop;

class Vst3Frame : public vst3::IPlugFrame {
public:
  // resize: the host window's answer to the view's size request (width,
  // height); null grants none.
  Vst3Frame(Vst3RunLoop& runLoop, std::function<bool(int32_t, int32_t)> resize);
  virtual ~Vst3Frame() = default;
  Vst3Frame(const Vst3Frame&) = delete;
  Vst3Frame& operator=(const Vst3Frame&) = delete;

  vst3::tresult queryInterface(const char* iid, void** obj) override;
  uint32_t addRef() override { return 1; }
  uint32_t release() override { return 1; }

  // The view's request, on the GUI thread: granted, the view gets onSize.
  vst3::tresult resizeView(vst3::IPlugView* view, vst3::ViewRect* newSize) override;

private:
  Vst3RunLoop& mRunLoop;
  std::function<bool(int32_t, int32_t)> mResize;
};

} // namespace hostkit
