#pragma once
// The modulation state of one voice or processing instance: a render slot per
// modulator (its block rendered once per block and shared by every target),
// which modulators are active here, a 48-bit random state and the analog
// drift states of the parameters that render in it.
//
// Used by one thread at a time. Setup reserves everything a block needs;
// a block longer than reserved grows the storage once, and a failed growth
// renders zeros instead of throwing.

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
    uint16_t rendered = 0; // samples rendered in this block, 0: not yet
    void* state = nullptr; // the modulator's state in this context
    bool active = true;
  };

  // Reserves the slots of modulators modulators, blocks of up to maxBlock
  // samples, the drift states and the scratch blocks. Control thread; may
  // throw std::bad_alloc.
  void Setup(int32_t modulators, int32_t maxBlock);
  // Called by the context's owner before each block. Audio thread.
  void StartBlock() noexcept;

  // The next draw of the 48-bit generator, in [0, 1).
  double Draw() noexcept;
  uint64_t GetRandomState() const noexcept { return mRandom; }
  void SetRandomState(uint64_t state) noexcept { mRandom = state & kRandomMask; }

  int32_t SlotCount() const noexcept { return static_cast<int32_t>(mSlots.size()); }
  RenderSlot* FindSlot(int32_t index) noexcept;
  void SetActive(int32_t index, bool active) noexcept;
  // A slot's buffer holding at least n floats, or null when it cannot grow.
  float* PrepareSlot(RenderSlot& slot, int32_t n) noexcept;

  // The next drift state of this block, made on first use; null when it
  // cannot be made.
  NDriftState* NextDriftState() noexcept;
  // Scratch block which (0..2) of at least n floats, or null.
  float* GetScratch(int32_t which, int32_t n) noexcept;

private:
  static constexpr uint64_t kRandomMask = (uint64_t{1} << 48) - 1;

  std::vector<RenderSlot> mSlots;
  std::vector<NDriftState> mDriftStates;
  std::vector<float> mScratch[3];
  int32_t mDriftStatesTaken = 0;
  uint64_t mRandom = 0x1234abcd330eull;
};
