#include "plugin/channels/NStageBuffers.h"

#include <cstddef>

#include "core/memory/NTryGrow.h"

void NStageBuffers::Reserve(int32_t samples) {
  if (samples <= GetCapacity()) return;
  // The first block grows last: it gives the capacity, so a failure part way
  // leaves the capacity that every block has.
  for (int32_t i = kBlocks - 1; i >= 0; --i)
    mBlocks[i].resize(static_cast<size_t>(samples));
}

bool NStageBuffers::Fit(int32_t samples) noexcept {
  return samples <= GetCapacity() || TryGrow([&] { Reserve(samples); });
}
