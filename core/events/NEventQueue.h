#pragma once
// The pending event queue. NEvent::Post stores a copy of the record in the
// event and appends the event here; draining runs each entry's event once with
// its oldest record. Entries run first in, first out across all events.
//
// Every change of a queue happens under the global framework lock, but for
// the push of a coalesced post onto the queue's lock-free list; the holders
// of the lock move the pushed events into the entries before they look at
// them. The drain holds the lock only to take one entry, never while
// callbacks run.
//
// Each entry costs the same whatever the backlog: the drain advances a head,
// a removed entry is cleared where it stands, and the slots of both are
// reclaimed only when the block would otherwise grow. An event finds its own
// entries through a link per queue (its newest entry there and their number),
// each entry naming the event's previous one. A pushed event that goes
// before it is listed leaves just as directly: the holders of the lock move
// the lock-free list onto a taken list linked both ways, which allocates
// nothing, and unlink it there.

#include <atomic>
#include <cstdint>

#include "core/containers/NArray.h"
#include "platform/ui/NGuiOwners.h"

class NEventBase;

// While it lives, what the calling thread posts and pushes is owner's work
// (an instance's set-up or processing, which no GUI scope marks): its
// entries run as that owner's code and are counted for it (NQueuedRuns).
// An empty owner keeps the outer one. Takes no lock and allocates nothing:
// the audio thread opens one.
class NPostOwnerScope {
public:
  explicit NPostOwnerScope(NGuiOwner owner) noexcept;
  ~NPostOwnerScope();
  NPostOwnerScope(const NPostOwnerScope&) = delete;
  NPostOwnerScope& operator=(const NPostOwnerScope&) = delete;

private:
  const NGuiOwner mOuter;
};

// The owner of what the calling thread posts now: its innermost
// NPostOwnerScope's, else the owner of the GUI code it runs. Takes no lock
// and allocates nothing.
NGuiOwner NPostOwner() noexcept;

class NEventQueue {
public:
  NEventQueue();
  // Frees the entries and drops the pending records posted through this
  // queue; the events keep their other records.
  virtual ~NEventQueue();
  NEventQueue(const NEventQueue&) = delete;
  NEventQueue& operator=(const NEventQueue&) = delete;

  // Appends one entry for the event; an event is listed once per pending
  // record. Any thread.
  void Add(NEventBase& event);
  // Pushes an event whose record slot the caller has filled; the next holder
  // of the global lock lists it. Takes no lock and allocates nothing. Any
  // thread, the audio thread included.
  void Push(NEventBase& event) noexcept;
  // Removes every entry of the event, keeping the order of the others;
  // allocates nothing, as the event's destructor calls it. Any thread.
  void Remove(NEventBase& event);

  // Runs the backlog found on entry, oldest first, each as the code of the
  // owner it was posted inside (NGuiOwnerScope); entries added meanwhile
  // wait for the next drain, as do those left when it stops early, at an
  // entry whose run could reach the retired objects being deleted
  // (NQueuedRuns). Inside a call into the host (NHostCallScope) it runs
  // nothing: an event could call the host again inside that call.
  // Called on the GUI thread (the window system's timer) and by the thread
  // that applies a multiparameter trigger.
  void ExecutePending();

  int32_t GetCount() const;
  int32_t GetCapacity() const;

  // The queue the calling thread posts to and drains: its own while it uses
  // one (UseThreadQueue), else the process-wide one. Takes no lock and
  // allocates nothing. Any thread, the audio thread included.
  static NEventQueue& ProcessQueue();
  // The process-wide queue: the posts of every thread without a queue of
  // its own, drained by the GUI timer of any thread.
  static NEventQueue& SharedQueue();
  // From now on the calling thread posts to a queue of its own, which only
  // its own drains run: a host's GUI thread that serves editors of its own
  // keeps their events to itself. Until the next ForgetThreadQueues.
  static void UseThreadQueue();
  // The calling thread posts to the process-wide queue again, once nothing
  // of its own drains its queue; what waits there waits until it uses it
  // again. The queue itself goes with the thread.
  static void LeaveThreadQueue();
  // Every thread posts to the process-wide queue again; what waits in a
  // thread's own queue waits until that thread uses it again. Any thread.
  static void ForgetThreadQueues();

private:
  friend class NEventBase;
  template <class Arg, class Filter>
  friend class NEvent;

  // As Add, under the global lock the caller holds.
  void AddUnderLock(NEventBase& event);
  // Removes the event from every queue alive, so that no queue keeps an entry
  // of an event that goes, whichever queue it was posted on.
  static void RemoveFromAll(NEventBase& event);
  // ListPushed on every queue alive, under the global lock.
  static void ListEveryPushed() noexcept;
  // Under the global lock: moves the pushed events off the lock-free list
  // onto the end of the taken list, oldest first.
  void TakePushed() noexcept;
  // Under the global lock: appends the pushed events to the entries. What
  // cannot be appended for want of memory stays taken, in order, for the
  // next holder.
  void ListPushed() noexcept;
  // Under the global lock: unlinks dropped from the pushed events (its slot
  // then counts as listed), the others staying in order; false when it is
  // not pushed here. Allocates nothing.
  bool DropPushed(NEventBase& dropped) noexcept;
  void Untake(NEventBase& event) noexcept;

  // An event to run (null once removed), and the owner whose work posted or
  // pushed it (NPostOwner): the event runs as that owner's code,
  // whichever editor's timer drains the queue. previous: the index of the
  // event's previous entry here.
  struct Entry {
    NEventBase* event;
    NGuiOwner owner;
    int32_t previous;
  };
  // An event's entries here, kept by the event: the index of the newest and
  // their number, under the global lock.
  struct EventLink {
    NEventQueue* queue;
    int32_t newest;
    int32_t count;
  };

  // Appends an entry of the event; raises std::bad_alloc and changes nothing
  // when memory runs out.
  void Append(NEventBase& event, NGuiOwner owner);
  // The oldest entry, past those cleared; some must wait. Allocates nothing.
  const Entry& Oldest() noexcept;
  // Takes the oldest entry; some must wait. Allocates nothing.
  Entry TakeOldest();
  // Clears every entry of the event where it stands; allocates nothing.
  void RemoveListed(NEventBase& event) noexcept;
  // With no entry waiting, starts again at the front of the block.
  void RestartIfIdle() noexcept;
  // Moves the waiting entries to the front of the block, oldest first, and
  // renumbers the events' links.
  void Compact() noexcept;
  EventLink* LinkOf(NEventBase& event) noexcept;
  static void Unlink(NEventBase& event, const EventLink& link) noexcept;
  int32_t Waiting() const { return mEntries.Count() - mHead - mRemoved; }

  NSmallArray<Entry, 32> mEntries;           // oldest first from mHead
  int32_t mHead = 0;                         // the entries before it have run
  int32_t mRemoved = 0;                      // cleared entries from mHead on
  std::atomic<NEventBase*> mPushed{nullptr}; // newest first
  NEventBase* mTakenOldest = nullptr;        // pushed before mPushed's, not listed
  NEventBase* mTakenNewest = nullptr;        // yet: oldest first
  NEventQueue* mNextQueue = nullptr;         // the list of queues alive
};
