/*
 * Grows a sample block when a request exceeds its capacity; Reserve lets std::bad_alloc through,
 * Fit turns it into false.
 */
#include "plugin/NBlockBuffer.h"

#include <new>

void NBlockBuffer::Reserve(int32_t samples) {
  if (samples <= GetCapacity()) return;
  mBlock.SetCount(NAlignedArray<float>::CanonicalCapacity(samples));
}

bool NBlockBuffer::Fit(int32_t samples) noexcept {
  if (samples <= GetCapacity()) return true;
  try {
    Reserve(samples);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}
