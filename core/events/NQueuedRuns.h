#pragma once
// The runs of queued events under way in the process, and the objects that
// wait for them to end. A drain counts each run from the moment it takes the
// entry, under the global lock, until the callbacks have returned. An object
// that a queued callback may still run in when its owner lets it go (a
// replaced module) is retired here instead of deleted: it is deleted at once
// while no run is under way, else by the last run to end; nothing waits.
// While retired objects are being deleted no run starts: a drain then stops
// and leaves its entries to the next one, so no run finds an event that is
// going. Any thread but the audio thread.

#include <optional>

#include "core/threads/NGlobalLock.h"

// What Retire takes: deleted through its virtual destructor.
class NRetiredObject {
public:
  NRetiredObject() = default;
  NRetiredObject(const NRetiredObject&) = delete;
  NRetiredObject& operator=(const NRetiredObject&) = delete;
  virtual ~NRetiredObject() = default;

private:
  friend class NQueuedRuns;
  NRetiredObject* mNextRetired = nullptr;
};

class NQueuedRuns {
public:
  // Under the global lock, which held holds: a run begins, or false while
  // retired objects are being deleted, when none may.
  static bool Begin(std::optional<NGlobalLock>& held);
  // As Begin, but while another thread deletes retired objects too: for a
  // run whose caller is inside the code of the event's owner, which so lives
  // and reaches no retired object. False only on the deleting thread.
  static bool BeginInOwner(std::optional<NGlobalLock>& held);
  // After the run's callbacks: the run ends, under the global lock, which
  // stays in held unless this was the last run and objects wait, which are
  // then deleted without it.
  static void End(std::optional<NGlobalLock>& held) noexcept;
  // Deletes object once no run is under way: here and now when none is,
  // else at the end of the last one. Takes the global lock; the caller holds
  // none of it.
  static void Retire(NRetiredObject* object) noexcept;

private:
  // Deletes what waits while no run is under way and no other thread
  // deletes; what retires meanwhile goes too. Without the global lock.
  static void DeleteRetired() noexcept;
};
