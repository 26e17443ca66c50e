#pragma once
// A fixed table of owning pointers, an empty slot null. The owner replaces
// entries under whatever lock guards the table; Clear and the destructor
// delete the objects last slot first.

#include <cstdint>

template <class T, int32_t Count>
class NOwnedBlockSet {
public:
  static constexpr int32_t kCount = Count;

  NOwnedBlockSet() = default;
  ~NOwnedBlockSet() { Clear(); }
  NOwnedBlockSet(const NOwnedBlockSet&) = delete;
  NOwnedBlockSet& operator=(const NOwnedBlockSet&) = delete;

  // Deletes every object, last slot first, and nulls its slot.
  void Clear() {
    for (int32_t i = Count - 1; i >= 0; --i) {
      T* object = mSlots[i];
      mSlots[i] = nullptr;
      delete object;
    }
  }
  T* Get(int32_t slot) const { return mSlots[slot]; }
  // Gives the slot's object up without deleting it; the slot is empty.
  T* Release(int32_t slot) {
    T* object = mSlots[slot];
    mSlots[slot] = nullptr;
    return object;
  }
  // Takes object over, deleting what the slot held.
  void Replace(int32_t slot, T* object) {
    T* old = mSlots[slot];
    mSlots[slot] = object;
    delete old;
  }

private:
  T* mSlots[Count] = {};
};
