#pragma once
// The host's idle of an open VST2 editor: effEditIdle from a timer of the
// host's loop, at about 60 Hz as hosts idle, while the timer lives. Made
// after effEditOpen and ended before effEditClose, on the loop's thread.

#include "platform/vst2/VstRecords.h"

namespace hostkit {

class HostLoop;

class Vst2IdleTimer {
public:
  Vst2IdleTimer(HostLoop& loop, AEffect& effect);
  ~Vst2IdleTimer();
  Vst2IdleTimer(const Vst2IdleTimer&) = delete;
  Vst2IdleTimer& operator=(const Vst2IdleTimer&) = delete;

private:
  HostLoop& mLoop;
};

} // namespace hostkit
