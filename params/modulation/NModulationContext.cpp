/*
 * Keeps the storage one context's modulation renders into and draws its random numbers. Setup
 * sizes the storage on the control thread, StartBlock then opens each block, and the accessors
 * hand out what is there, growing it only for a larger request. A null pointer means that growth
 * failed, and the caller has to cope with it.
 */
#include "params/modulation/NModulationContext.h"

#include <bit>
#include <cstddef>

#include "core/memory/NTryGrow.h"

namespace {

// The smallest power of two not below n (from 3 on), as render buffers grow.
std::size_t BufferCapacity(int32_t n) {
  const auto samples = static_cast<std::size_t>(n);
  // 48 gives 64, 512 stays 512, and 0 to 2 are taken as they are.
  return samples < 3 ? samples : std::bit_ceil(samples);
}

bool Hold(std::vector<float>& buffer, int32_t n) {
  if (buffer.size() >= static_cast<std::size_t>(n)) return true;
  return TryGrow([&] { buffer.resize(BufferCapacity(n)); });
}

} // namespace

void NModulationContext::Setup(int32_t modulators, int32_t maxBlock) {
  mSlots.resize(static_cast<std::size_t>(modulators));
  for (RenderSlot& slot : mSlots)
    slot.buffer.resize(BufferCapacity(maxBlock));
  for (std::vector<float>& scratch : mScratch)
    scratch.resize(BufferCapacity(maxBlock));
  mDriftStates.reserve(kReservedDriftStates);
  StartBlock();
}

double NModulationContext::Draw() noexcept {
  mRandom = (mRandom * 25214903917ull + 11) & kRandomMask;
  const auto high = static_cast<uint32_t>(mRandom >> 16);
  // The draw is the upper 32 of the 48 bits. The largest would divide to exactly 1.0, so it
  // becomes 0.0 and the result stays below 1.
  return high == 0xffffffffu ? 0.0 : high / 4294967295.0;
}

void NModulationContext::SetActive(int32_t index, bool active) noexcept {
  if (RenderSlot* slot = FindSlot(index)) slot->active = active;
}

float* NModulationContext::GrowSlot(RenderSlot& slot, int32_t n) noexcept {
  return Hold(slot.buffer, n) ? slot.buffer.data() : nullptr;
}

NDriftState* NModulationContext::NextDriftState() noexcept {
  // States go out in call order and keep their contents across blocks, so a parameter finds its
  // own curve again only while the order of requests repeats.
  const auto index = static_cast<std::size_t>(mDriftStatesTaken);
  if (index == mDriftStates.size()) {
    NDriftState state;
    for (float& point : state.points)
      point = static_cast<float>(Draw());
    if (!TryGrow([&] { mDriftStates.push_back(state); })) return nullptr;
  }
  ++mDriftStatesTaken;
  return &mDriftStates[index];
}

float* NModulationContext::GetScratch(int32_t which, int32_t n) noexcept {
  std::vector<float>& scratch = mScratch[which];
  return Hold(scratch, n) ? scratch.data() : nullptr;
}
