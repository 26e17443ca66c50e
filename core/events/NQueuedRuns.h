#pragma once
// The runs of queued events under way in the process, each with the
// instance it runs for, and the objects that wait for them to end. A drain
// counts each run from the moment it takes the entry, under the global lock,
// until the callbacks have returned; the run is its entry's owner's (the
// instance whose GUI code, set-up, load or block posted or pushed it,
// NPostOwner), or nobody's for an entry posted outside any. An object that a
// queued callback may still run in when its owner lets it go (a replaced
// module) is retired here instead of deleted, with the instance it belongs
// to: it is deleted at once while no run that can reach it is under way,
// else by the last such run to end; nothing waits. A run reaches the
// objects of its own instance (whatever an instance's parameters post names
// it, on any thread), not those of another instance, and a run of nobody's
// reaches none of them; an object retired for no instance is reached by
// every run. While retired objects are being deleted no run
// that reaches them starts: a drain then stops and leaves its entries to the
// next one, so no run finds an event that is going. Any thread but the audio
// thread.

#include <optional>

#include "core/threads/NGlobalLock.h"
#include "platform/ui/NGuiOwners.h"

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
  NGuiOwner mInstance; // whose runs can reach it; none: every run
};

class NQueuedRuns {
public:
  // One run under way, kept by its caller from Begin to End; allocates
  // nothing. A run left by an exception ends as it goes.
  class Run {
  public:
    Run() = default;
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

  private:
    friend class NQueuedRuns;
    NGuiOwner mInstance; // none: an owner-less entry's run
    Run* mNext = nullptr;
    bool mLinked = false;
  };

  // Under the global lock, which held holds: run begins for instance, or
  // false while objects it reaches are being deleted, or on the deleting
  // thread, when none may.
  static bool Begin(std::optional<NGlobalLock>& held, Run& run, NGuiOwner instance);
  // As Begin, but while another thread deletes retired objects too: for a
  // run whose caller is inside the code of the event's owner, which so lives
  // and reaches no retired object. False only on the deleting thread.
  static bool BeginInOwner(std::optional<NGlobalLock>& held, Run& run, NGuiOwner instance);
  // After the run's callbacks: the run ends, under the global lock, which
  // stays in held unless objects that no run reaches any more wait, which
  // are then deleted without it.
  static void End(std::optional<NGlobalLock>& held, Run& run) noexcept;
  // Deletes object once no run that reaches it is under way: here and now
  // when none is, else at the end of the last one. instance: the one whose
  // runs reach it, none for every run. Takes the global lock; the caller
  // holds none of it.
  static void Retire(NRetiredObject* object, NGuiOwner instance = {}) noexcept;

private:
  // Under the global lock.
  static void Link(Run& run, NGuiOwner instance) noexcept;
  static void Unlink(Run& run) noexcept;
  // A waiting object that no run under way reaches, or null.
  static NRetiredObject* FirstFree() noexcept;
  // Deletes what no run reaches, one instance's objects a round, while no
  // other thread deletes; what retires meanwhile goes too. Without the
  // global lock.
  static void DeleteRetired() noexcept;
};
