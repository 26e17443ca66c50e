#pragma once
// An ordering of up to twelve items kept as one number: the permutation's
// index in a factorial number system whose least significant digit belongs
// to position 0, stored as a normalized value 0..1 (index / (12! - 1)) so the
// same value decodes to the same ordering whatever the item count. Index 0 is
// the identity order, count! - 1 the reversed one. Every operation holds the
// record's lock when one is set.

#include <cstdint>

class NLockable;

class NItemOrder {
public:
  static constexpr int32_t kMaxItems = 12;
  // 12! - 1: the stored value's scale.
  static constexpr double kLargestIndex = 479001599;
  // The double nearest to 1 / (12! - 1).
  static constexpr double kIndexStep = 2.0876757031452e-9;

  explicit NItemOrder(NLockable* lock = nullptr);

  // The count clamped to 0..12, index 0, the identity order.
  void SetItemCount(int32_t count);
  // The order of index modulo count!.
  void Decode();
  // The index of the order.
  void Encode();
  // Takes the item at position from out and puts it back at position to, the
  // ones between moving one place toward from; nothing when either lies
  // outside 0..count-1.
  void Move(int32_t from, int32_t to);
  // The index of a stored value (clamped to 0..1, NaN as 0), then its order.
  void SetNormalized(double value);
  // The index as a stored value; a double, as a float loses orders of 11
  // and 12 items.
  double GetNormalized() const;
  void SetIndex(int32_t index);

  int32_t GetItemCount() const;
  int32_t GetIndex() const;
  // The item at position, or -1 outside 0..count-1.
  int32_t ItemAt(int32_t position) const;

private:
  void DecodeLocked();
  void EncodeLocked();

  int32_t mCount = 0;
  int32_t mIndex = 0;
  int32_t mOrder[kMaxItems] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  NLockable* mLock = nullptr; // not owned
};
