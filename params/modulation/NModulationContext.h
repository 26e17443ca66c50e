#pragma once
// The modulation state of one voice or processing instance: a render slot per
// modulator (its block rendered once per block and shared by every target),
// which modulators are active here, a 48-bit random state and the analog
// drift states of the parameters that render in it.
//
// Used by one thread at a time. Setup reserves everything a block needs;
// a block longer than reserved grows the storage once, and a failed growth
// renders zeros instead of throwing.

#include <cstddef>
#include <cstdint>
#include <vector>

struct NDriftState {
  float points[4] = {};
  double phase = 0;
};

class NModulationContext {
public:
  static constexpr int32_t kReservedDriftStates = 64;

  struct RenderSlot {
    std::vector<float> buffer;
    uint64_t block = 0;    // the block it was last rendered in
    uint16_t rendered = 0; // samples rendered in that block
    void* state = nullptr; // the modulator's state in this context
    bool active = true;
  };

  // Reserves the slots of modulators modulators, blocks of up to maxBlock
  // samples, the drift states and the scratch blocks. Control thread; may
  // throw std::bad_alloc.
  void Setup(int32_t modulators, int32_t maxBlock);
  // Called by the context's owner before each block: every slot's render
  // is out of date from here. Audio thread.
  void StartBlock() noexcept {
    ++mBlock;
    mDriftStatesTaken = 0;
  }

  // The next draw of the 48-bit generator, in [0, 1).
  double Draw() noexcept;
  uint64_t GetRandomState() const noexcept { return mRandom; }
  void SetRandomState(uint64_t state) noexcept { mRandom = state & kRandomMask; }

  int32_t SlotCount() const noexcept { return static_cast<int32_t>(mSlots.size()); }
  RenderSlot* FindSlot(int32_t index) noexcept {
    return index >= 0 && index < SlotCount() ? &mSlots[static_cast<std::size_t>(index)] : nullptr;
  }
  void SetActive(int32_t index, bool active) noexcept;
  // A slot's buffer holding at least n floats, or null when it cannot grow.
  float* PrepareSlot(RenderSlot& slot, int32_t n) noexcept {
    return slot.buffer.size() >= static_cast<std::size_t>(n) ? slot.buffer.data()
                                                             : GrowSlot(slot, n);
  }
  // The slot holds this block's render of n samples.
  bool IsRendered(const RenderSlot& slot, int32_t n) const noexcept {
    return slot.block == mBlock && slot.rendered == n;
  }
  // Marks the slot rendered in this block with n samples (at most 65535
  // counted, so a longer block renders at every request).
  void MarkRendered(RenderSlot& slot, int32_t n) noexcept {
    slot.block = mBlock;
    slot.rendered = static_cast<uint16_t>(n < 65535 ? n : 65535);
  }

  // The next drift state of this block, made on first use; null when it
  // cannot be made.
  NDriftState* NextDriftState() noexcept;
  // Scratch block which (0..2) of at least n floats, or null.
  float* GetScratch(int32_t which, int32_t n) noexcept;

private:
  static constexpr uint64_t kRandomMask = (uint64_t{1} << 48) - 1;

  float* GrowSlot(RenderSlot& slot, int32_t n) noexcept;

  std::vector<RenderSlot> mSlots;
  std::vector<NDriftState> mDriftStates;
  std::vector<float> mScratch[3];
  int32_t mDriftStatesTaken = 0;
  uint64_t mBlock = 1; // counts blocks; 64 bits never wrap
  uint64_t mRandom = 0x1234abcd330eull;
};
