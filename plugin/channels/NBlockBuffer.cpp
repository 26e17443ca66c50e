/*
 * Grows the block only past its capacity; Fit reports a failed growth as false where Reserve
 * throws.
 */
#include "plugin/channels/NBlockBuffer.h"

#include "core/memory/NTryGrow.h"

void NBlockBuffer::Reserve(int32_t samples) {
  if (samples <= GetCapacity()) return;
  mBlock.SetCount(NAlignedArray<float>::CanonicalCapacity(samples));
}

bool NBlockBuffer::Fit(int32_t samples) noexcept {
  return samples <= GetCapacity() || TryGrow([&] { Reserve(samples); });
}
