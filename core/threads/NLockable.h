#pragma once
// The one interface of the framework's lock objects, so that one scope guard
// (NScopedLock) can hold any of them.

class NLockable {
public:
  // Takes the lock. With wait false it never blocks and returns false when the
  // lock is not free. exclusive false asks for shared access where the lock
  // knows it; busyWait true makes a waiting lock spin instead of yielding its
  // time slice. Any thread.
  virtual bool Acquire(bool wait, bool exclusive, bool busyWait) = 0;
  // Gives back one hold of the given mode, on the thread that acquired it.
  virtual void Release(bool exclusive) = 0;

protected:
  // Lock objects are destroyed through their own types, never through this one.
  ~NLockable() = default;
};
