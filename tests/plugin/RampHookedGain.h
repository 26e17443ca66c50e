#pragma once
// A gain whose value follows its processing value along a ramp, as a
// multiparameter's does. Once armed, the armed thread's apply of position
// at runs a step, before the value takes it or after: the host read-back
// tests run another host thread's calls there, inside a block that ramps.

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <utility>

#include "core/threads/NThreadContract.h"
#include "params/kinds/NParameterDouble.h"

// The points of a ramp from 0.25 to 0.75 where the read-back tests step in:
// the first once the value has it, the last before the value has it.
struct RampHookPoint {
  const char* name;
  double at;
  bool afterTaking;
};
inline constexpr RampHookPoint kRampHookPoints[] = {{"the ramp's first point", 0.25, true},
                                                    {"the ramp's last point", 0.75, false}};

class RampHookedGain : public NDecibelGainParameter {
public:
  RampHookedGain() : NDecibelGainParameter(-24, 24) {}
  // Step runs at point on the armed thread (hookThread).
  void Arm(const RampHookPoint& point, std::function<void()> step) {
    at = point.at;
    afterTaking = point.afterTaking;
    hook = std::move(step);
  }
  void ApplyNormalized(double position) noexcept override {
    const bool hooked =
        std::this_thread::get_id() == hookThread.load() && std::abs(position - at) < 1e-9;
    if (hooked && !afterTaking) RunHook();
    NDecibelGainParameter::ApplyNormalized(position);
    TakePosition(position);
    if (hooked && afterTaking) RunHook();
  }
  void RunHook() {
    // What the step allocates on the audio thread is the test's, not the block's.
    const NAudioAllocationAllowed step;
    hookThread = std::thread::id();
    std::exchange(hook, nullptr)();
  }
  std::function<void()> hook;
  std::atomic<std::thread::id> hookThread{};
  double at = 0;
  bool afterTaking = false;
};
