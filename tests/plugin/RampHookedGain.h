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

class RampHookedGain : public NDecibelGainParameter {
public:
  RampHookedGain() : NDecibelGainParameter(-24, 24) {}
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
