#pragma once
// Cuts re-entry into an object on the calling thread only: a text conversion
// that reaches itself again through a delegate gets a neutral result instead
// of recursing, while another thread entering the same object goes on (and
// waits for the object's lock, when it has one).
//
//   NReentryGuard guard(this);
//   if (!guard.Entered()) return NString();
//
// Each thread keeps the objects it is inside in a small fixed list, so the
// guard allocates nothing and takes no lock. A chain nested deeper than the
// list counts as re-entry. Any thread.

#include <cstdint>

class NReentryGuard {
public:
  explicit NReentryGuard(const void* object) noexcept;
  ~NReentryGuard();
  NReentryGuard(const NReentryGuard&) = delete;
  NReentryGuard& operator=(const NReentryGuard&) = delete;

  // False when this thread was inside the object already.
  bool Entered() const { return mEntered; }

  static constexpr int32_t kMaxDepth = 32;

private:
  bool mEntered = false;
};
