#pragma once
// The dispatcher of every blend-mode primitive of the software drawer: the
// mode is resolved once per call into one kernel, so that the per-pixel
// loops carry no mode test, and the whole call runs inside the standard
// guard under the primitive's label.
//
//   DispatchBlendMode("NDrawerToNBitmap::BitBlt", mode, [&]<BlendMode M>() {
//     BitBltKernel<M>(*Target, clipped, source, position, ModulationColor(alpha));
//   });

#include <cstdint>
#include <utility>

#include "core/threads/NEntryGuard.h"
#include "drawer/NBlendMode.h"

namespace blend_dispatch {

template <class Kernel, int32_t... Modes>
void CallKernelOfMode(int32_t mode, Kernel& kernel, std::integer_sequence<int32_t, Modes...>) {
  // Modes holds 0..25, standing for the drawing modes 1..26.
  (void)((mode == Modes + 1 &&
          (kernel.template operator()<static_cast<BlendMode>(Modes + 1)>(), true)) ||
         ...);
}

} // namespace blend_dispatch

// Calls kernel.template operator()<Mode>() once for a mode of 1..26; None and
// every value outside draw nothing, without a message. An NException from
// the kernel is swallowed, anything else logged under label; pixels already
// written stay written.
template <class Kernel>
void DispatchBlendMode(const char* label, BlendMode mode, Kernel&& kernel) noexcept {
  NGuardedCall(
      label,
      [&] {
        blend_dispatch::CallKernelOfMode(
            static_cast<int32_t>(mode), kernel,
            std::make_integer_sequence<int32_t, kBlendModeCount - 1>());
      },
      [](NException&) {});
}
