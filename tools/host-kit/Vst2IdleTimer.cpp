/*
 * Registers a loop timer under the object's own address that sends effEditIdle every 16
 * milliseconds; the effect must outlive the object, as the handler keeps its pointer.
 */
#include "tools/host-kit/Vst2IdleTimer.h"

#include <chrono>

#include "tools/host-kit/HostLoop.h"

namespace hostkit {

namespace {

constexpr std::chrono::milliseconds kIdlePeriod{16};

} // namespace

Vst2IdleTimer::Vst2IdleTimer(HostLoop& loop, AEffect& effect) : mLoop(loop) {
  AEffect* idled = &effect;
  mLoop.AddTimer(this, kIdlePeriod,
                 [idled] { idled->dispatcher(idled, effEditIdle, 0, 0, nullptr, 0); });
}

Vst2IdleTimer::~Vst2IdleTimer() {
  mLoop.RemoveTimer(this);
}

} // namespace hostkit
