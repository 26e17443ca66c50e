#pragma once
// The parts of a Linux VST2 host that its editor tests share: the host's
// callback (it offers "sizeWindow" and keeps the editor's last request), the
// dispatcher call, and the host's GUI loop of effEditIdle calls (the host kit's).

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>

#include "platform/vst2/VstRecords.h"
#include "tools/host-kit/HostLoop.h"
#include "tools/host-kit/Vst2IdleTimer.h"

namespace vst2editorhost {

// The last size the editor asked for with audioMasterSizeWindow; 0 x 0
// when it asked for none.
inline std::pair<int, int>& RequestedEditorSize() {
  static std::pair<int, int> size;
  return size;
}

inline intptr_t EditorHostCallback(AEffect*, int32_t opcode, int32_t index, intptr_t value,
                                   void* ptr, float) {
  switch (opcode) {
  case audioMasterVersion:
    return 2400;
  case audioMasterGetProductString:
    std::strcpy(static_cast<char*>(ptr), "Editor Test");
    return 1;
  case audioMasterSizeWindow:
    RequestedEditorSize() = {index, static_cast<int>(value)};
    return 1;
  case audioMasterCanDo:
    return std::strcmp(static_cast<const char*>(ptr), "sizeWindow") == 0 ? 1 : 0;
  default:
    return 0;
  }
}

inline intptr_t Dispatch(AEffect* effect, int32_t opcode, int32_t index = 0, intptr_t value = 0,
                         void* ptr = nullptr, float opt = 0) {
  return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

// A host's GUI loop: the host kit's idle timer on a poll() loop until
// done() holds (asked between rounds); false when it still does not after
// 30 s.
inline bool IdleUntil(AEffect* effect, const std::function<bool()>& done) {
  hostkit::HostLoop loop;
  const hostkit::Vst2IdleTimer idle(loop, *effect);
  return loop.RunUntil(done, hostkit::HostLoop::Clock::now() + std::chrono::seconds(30));
}

} // namespace vst2editorhost
