#pragma once
// Events and their listeners. An event is a list of callbacks, each a member
// function bound to a target object; raising the event calls them in order
// with one argument record. Every listener derives from NEventTarget, which
// remembers the events holding its callbacks, so that destroying either side
// unhooks the other.
//
//   struct Listener : NEventTarget { void OnChanged(NEventData& data); };
//   NEvent<NEventData> changed;
//   changed.Connect(listener, &Listener::OnChanged);
//   changed.ExecuteImmediately(record);                 // now, on this thread
//   changed.Post(NEventQueue::ProcessQueue(), record);  // later, where the queue drains
//
// Callback lists, target lists, pending records and queues change only under
// the global framework lock; callbacks run without it, and a callback may
// connect, disconnect, post or destroy the event it runs for. A change of a
// callback list or of the runs also takes the event's list lock, which is
// all that a raise takes to read them, so raises on many threads do not
// queue up behind one lock. The one
// exception is the coalesced post of a plain event, which the audio thread
// makes: it writes the event's own record slot and pushes the event onto the
// queue's lock-free list, and the lock's holders take it from there.

#include <atomic>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>

#include "core/containers/NArray.h"
#include "core/containers/NException.h"
#include "core/events/NEventListLock.h"
#include "core/events/NEventQueue.h"
#include "core/events/NPendingRecords.h"
#include "core/threads/NEntryGuard.h"
#include "core/threads/NGlobalLock.h"
#include "platform/ui/NGuiOwners.h"

class NEventBase;

// The head of every argument record.
struct NEventData {
  // The queue a posted record went through; null for a raise at once.
  NEventQueue* queue = nullptr;
  // The object that raised the event.
  void* source = nullptr;

  void* GetSource() const { return source; }
};

// The listening side: every object that event callbacks are bound to.
class NEventTarget {
public:
  NEventTarget() = default;
  NEventTarget(const NEventTarget&) = delete;
  NEventTarget& operator=(const NEventTarget&) = delete;
  // Removes every callback bound to this object from every event.
  virtual ~NEventTarget();

  // Lists an event that holds a callback bound to this target, once.
  void AddEvent(NEventBase& event);
  // Forgets the event's first listing; allocates nothing.
  void RemoveEvent(NEventBase& event);
  // Disconnects this target from every event that lists it.
  void DisconnectAll();

private:
  NSmallPointerArray<NEventBase, 5> mEvents;
};

// A pointer to a member function of any listener class, kept as its bytes so
// that one entry type holds them all. Under the Itanium C++ ABI the bytes are
// the code pointer (or virtual slot) and the this-adjustment; null is all zero.
class NMemberFunction {
public:
  NMemberFunction() = default;
  template <class Member>
  explicit NMemberFunction(Member member) {
    static_assert(std::is_member_function_pointer_v<Member>);
    static_assert(sizeof(Member) <= sizeof(mBytes), "this member function pointer does not fit");
    if (member != nullptr) std::memcpy(mBytes, &member, sizeof(member));
  }

  template <class Member>
  Member As() const {
    // All-zero bytes are the null pointer.
    Member member;
    std::memcpy(&member, mBytes, sizeof(member));
    return member;
  }

  // The same function with the same adjustment.
  bool operator==(const NMemberFunction& other) const {
    return std::memcmp(mBytes, other.mBytes, sizeof(mBytes)) == 0;
  }

private:
  alignas(void*) unsigned char mBytes[2 * sizeof(void*)] = {};
};

// Performs the call of one callback entry.
using NEventInvoker = void (*)(NEventTarget* target, const NMemberFunction* function,
                               NEventData* data);

// One callback: the function to call on the target, and the invoker that
// knows the target's class and the record's type.
struct NEventCallback {
  NEventTarget* target = nullptr;
  NMemberFunction function;
  NEventInvoker invoker = nullptr;

  void Call(NEventData& data) const { invoker(target, &function, &data); }

  // The callback calling (target.*function)(record) through the standard invoker.
  template <class Target, class Arg>
  static NEventCallback Bind(Target& target, void (Target::*function)(Arg&)) {
    static_assert(std::is_base_of_v<NEventTarget, Target>, "listeners derive from NEventTarget");
    return {&target, NMemberFunction(function), &StandardInvoker<Target, Arg>};
  }

  template <class Target, class Arg>
  static void StandardInvoker(NEventTarget* target, const NMemberFunction* function,
                              NEventData* data) {
    // A null function makes a callback that does nothing.
    if (const auto member = function->As<void (Target::*)(Arg&)>())
      (static_cast<Target*>(target)->*member)(static_cast<Arg&>(*data));
  }
};

// The entry filter of plain events: every record reaches every callback.
// A filter type offers Matches (is the entry called for this record), Apply
// (prepares the record for the entry's call) and Release (gives up what the
// entry owns as it leaves the list).
struct NNoFilter {
  bool Matches(const NEventData&) const { return true; }
  void Apply(NEventData&) const {}
  void Release() {}
};

// One entry of a callback list: the event kind's filter, then the callback.
template <class Filter>
struct NEventEntry {
  [[no_unique_address]] Filter filter;
  NEventCallback callback;
};

// A run of an event's callbacks in progress. It is linked into its event
// while it still needs the event, so that destroying the event (from a
// callback or from another thread) ends the run instead of leaving it to read
// a freed list. Linked and unlinked under the event's list lock, which the
// run keeps, as it outlives the event.
class NEventRun {
public:
  NEventRun() = default;
  NEventRun(const NEventRun&) = delete;
  NEventRun& operator=(const NEventRun&) = delete;
  ~NEventRun();

private:
  friend class NEventBase;
  template <class Filter>
  friend class NFilteredEvent;

  void Unlink();

  NEventBase* mEvent = nullptr; // null once the event has gone
  NEventListLock* mLock = nullptr;
  NEventRun* mNext = nullptr;
  bool mLinked = false; // read and written only by the running thread
};

// What every event shares whatever its entries and records: the target side
// (an event can listen to another, see NEvent::Forward), the runs in progress
// and the link to the queues that list it.
class NEventBase : public NEventTarget {
public:
  // Runs the callbacks once, on the calling thread, with the oldest posted
  // record; does nothing when none is pending, inside a call into the host
  // (NHostCallScope) or on a thread that deletes retired objects
  // (NQueuedRuns), where the queue's drain runs it later. The caller is
  // inside the code of the event's owner. Any thread.
  void ExecutePendingEvent();
  // Drops every pending record and every queue entry of the event; no
  // callback runs for them. Any thread.
  virtual void CancelPending() = 0;
  // Removes every callback bound to target. Any thread.
  virtual void Disconnect(NEventTarget& target) = 0;

protected:
  // Called under the global lock, which held holds: takes the oldest record
  // and runs the callbacks with it after releasing held.
  using OldestRecordRunner = void (*)(NEventBase& event, std::optional<NGlobalLock>& held);
  // Called under the global lock by a queue that goes: drops the pending
  // records posted through it, which no drain will run any more.
  using QueueRecordDropper = void (*)(NEventBase& event, const NEventQueue& queue);

  NEventBase(OldestRecordRunner runOldest, QueueRecordDropper dropQueued)
      : mRunOldest(runOldest), mDropQueued(dropQueued) {}
  ~NEventBase() override = default;

  // The first step of destruction, under the global lock: ends the runs in
  // progress and removes the event from every queue.
  void Detach();
  // Under the event's list lock, which lock is.
  void LinkRun(NEventRun& run, NEventListLock& lock) {
    run.mEvent = this;
    run.mLock = &lock;
    run.mNext = mRuns;
    run.mLinked = true;
    mRuns = &run;
  }
  NEventListLock& ListLock() const { return NEventListLock::For(this); }
  void MarkPosted() {
    if (!mPosted.load(std::memory_order_relaxed)) mPosted.store(true);
  }
  // Removes every queue entry of the event.
  void Dequeue();

  // The record slot of the coalesced post. Claimed by the posting thread
  // (free to writing), pushed onto a queue's lock-free list, listed among the
  // queue's entries under the global lock, and freed under it once its record
  // has run or been dropped.
  enum SlotState : uint8_t { kSlotFree, kSlotWriting, kSlotPushed, kSlotListed };
  bool ClaimSlot() {
    // A slot in use, the common case between two drains, costs a load.
    if (mSlot.load(std::memory_order_relaxed) != kSlotFree) return false;
    uint8_t expected = kSlotFree;
    return mSlot.compare_exchange_strong(expected, kSlotWriting, std::memory_order_acq_rel);
  }
  void FreeSlot() { mSlot.store(kSlotFree, std::memory_order_release); }
  SlotState GetSlotState() const {
    return static_cast<SlotState>(mSlot.load(std::memory_order_acquire));
  }
  // Lists the claimed slot's event on queue without the global lock.
  void PushSlot(NEventQueue& queue);
  // The number of records in the locked pending list, written under the
  // global lock and read by the coalesced post without it. A post racing a
  // locked one may queue a second record; that costs one more run, no more.
  void CountLockedRecords(int32_t count) { mLockedRecords.store(count, std::memory_order_release); }
  bool HasLockedRecords() const { return mLockedRecords.load(std::memory_order_acquire) > 0; }

private:
  friend class NEventQueue;
  friend class NEventRun;
  void UnlinkRun(NEventRun& run) {
    for (NEventRun** link = &mRuns; *link; link = &(*link)->mNext) {
      if (*link == &run) {
        *link = run.mNext;
        return;
      }
    }
  }

  // The queues reach the typed record code through these pointers, not a
  // virtual call: the pointers never change, while the vtable pointer is
  // rewritten as soon as another thread begins destroying the event.
  const OldestRecordRunner mRunOldest;
  const QueueRecordDropper mDropQueued;
  NEventRun* mRuns = nullptr;
  std::atomic<bool> mPosted{false}; // posted at least once, so queues may list it
  std::atomic<uint8_t> mSlot{kSlotFree};
  std::atomic<int32_t> mLockedRecords{0};
  // While pushed: the next on the queue's lock-free list, then the newer one
  // on its taken list, where mPreviousPushed links the older one and
  // mTakenBy names the queue (both under the global lock).
  NEventBase* mNextPushed = nullptr;
  NEventBase* mPreviousPushed = nullptr;
  NEventQueue* mTakenBy = nullptr;
  NGuiOwner mSlotOwner;                               // whose work pushed the slot (NPostOwner)
  NSmallArray<NEventQueue::EventLink, 1> mQueueLinks; // the queues listing it
};

inline NEventRun::~NEventRun() {
  if (!mLinked) return;
  NEventListLock::Hold hold(*mLock);
  Unlink();
}

inline void NEventRun::Unlink() {
  if (mEvent) mEvent->UnlinkRun(*this);
  mEvent = nullptr;
  mLinked = false;
}

// The callback list and everything done with it, shared by every event whose
// entries carry a Filter; compiled once per filter type, whatever the record.
template <class Filter>
class NFilteredEvent : public NEventBase {
public:
  using Entry = NEventEntry<Filter>;

  // Appends a copy of a complete entry, without a duplicate check, and lists
  // the event in the entry's target. Raises "Invalid event callback." (code 2)
  // for an entry without target or invoker.
  void Connect(const Entry& entry);
  void Disconnect(NEventTarget& target) override;
  // Whether a callback is connected, as of the list's last change. Any thread.
  bool IsConnected() const { return HadCallbacks(); }
  // Whether an entry's filter takes data; under the global lock. Any thread.
  bool AnyEntryTakes(const NEventData& data) const {
    NGlobalLock lock;
    return AnyEntryMatches(data);
  }

protected:
  using NEventBase::NEventBase;
  ~NFilteredEvent() override;

  // Appends the entry; with unique, not when an entry binds the same function
  // to the same target.
  void Insert(const Entry& entry, bool unique);
  // Exchanges the callback list with other under the list lock: a raise on
  // another thread waits for no allocation.
  void SwapCallbacks(NSmallArray<Entry, 2>& other) {
    NEventListLock::Hold hold(this->ListLock());
    std::swap(mCallbacks, other);
  }
  // The first step of the most derived destructor.
  void Unhook();
  // Under the global lock.
  bool HasCallbacks() const { return mCallbacks.Count() > 0; }
  // Any thread, without the lock: whether the list held a callback when it
  // last changed.
  bool HadCallbacks() const { return mCallable.load(); }
  bool AnyEntryMatches(const NEventData& data) const;

  // Calls the callbacks connected now, starting under the global lock that
  // held holds, if any, and releasing it before the first call; true when at least one
  // returned normally. Exceptions are dropped or logged under entryName.
  static bool RunCallbacks(NFilteredEvent& event, std::optional<NGlobalLock>& held,
                           NEventData& data, const char* entryName);

private:
  NSmallArray<Entry, 2> mCallbacks;
  std::atomic<bool> mCallable{false};
};

template <class Filter>
NFilteredEvent<Filter>::~NFilteredEvent() {
  // Unhook has run: no target, queue or run refers to the list any more.
  for (int32_t i = 0; i < mCallbacks.Count(); ++i)
    mCallbacks[i].filter.Release();
}

template <class Filter>
void NFilteredEvent<Filter>::Connect(const Entry& entry) {
  if (!entry.callback.target || !entry.callback.invoker)
    NException::Raise("Invalid event callback.", kNExceptionInvalidArgument);
  Insert(entry, false);
}

template <class Filter>
void NFilteredEvent<Filter>::Insert(const Entry& entry, bool unique) {
  NGlobalLock lock;
  if (unique) {
    for (int32_t i = 0; i < mCallbacks.Count(); ++i) {
      const NEventCallback& callback = mCallbacks[i].callback;
      if (callback.target == entry.callback.target && callback.function == entry.callback.function)
        return;
    }
  }
  NSmallArray<Entry, 2> list(mCallbacks); // the old list once swapped
  list.Add(entry);
  SwapCallbacks(list);
  try {
    entry.callback.target->AddEvent(*this);
  } catch (...) {
    // An entry whose target does not list the event would outlive the target.
    SwapCallbacks(list);
    throw;
  }
  mCallable.store(true);
}

template <class Filter>
void NFilteredEvent<Filter>::Disconnect(NEventTarget& target) {
  NGlobalLock lock;
  bool removed = false;
  for (int32_t i = mCallbacks.Count(); i-- > 0;) {
    if (mCallbacks[i].callback.target != &target) continue;
    mCallbacks[i].filter.Release();
    NEventListLock::Hold hold(this->ListLock());
    mCallbacks.RemoveAt(i); // keeps the block: nothing is freed under the list lock
    removed = true;
  }
  if (!removed) return;
  mCallable.store(HasCallbacks());
  target.RemoveEvent(*this);
}

template <class Filter>
void NFilteredEvent<Filter>::Unhook() {
  NGlobalLock lock;
  Detach();
  for (int32_t i = 0; i < mCallbacks.Count(); ++i)
    mCallbacks[i].callback.target->RemoveEvent(*this);
  // As a listener too, the event leaves other events before its parts go.
  DisconnectAll();
}

template <class Filter>
bool NFilteredEvent<Filter>::AnyEntryMatches(const NEventData& data) const {
  for (int32_t i = 0; i < mCallbacks.Count(); ++i)
    if (mCallbacks[i].filter.Matches(data)) return true;
  return false;
}

template <class Filter>
bool NFilteredEvent<Filter>::RunCallbacks(NFilteredEvent& event, std::optional<NGlobalLock>& held,
                                          NEventData& data, const char* entryName) {
  // The event lives while the caller's hold on it lasts; after that only the
  // run knows whether it still does. Another thread may replace the list, so
  // each entry is copied under the list lock, the run needing the event no
  // more once it has the last one.
  NEventListLock& listLock = event.ListLock();
  NEventRun run;
  Entry entry;
  int32_t count = 0;
  {
    NEventListLock::Hold hold(listLock);
    count = event.mCallbacks.Count();
    if (count == 0) return false;
    entry = event.mCallbacks[0];
    if (count > 1) event.LinkRun(run, listLock);
  }
  held.reset();
  bool returned = false;
  for (int32_t i = 0;;) {
    if (entry.filter.Matches(data)) {
      entry.filter.Apply(data);
      const bool ok = NGuardedCall(
          entryName,
          [&] {
            entry.callback.Call(data);
            return true;
          },
          [](NException&) { return false; }, false);
      if (ok) returned = true;
    }
    if (++i == count) break;
    NEventListLock::Hold hold(listLock);
    const auto* live = static_cast<const NFilteredEvent*>(run.mEvent);
    if (!live || i >= live->mCallbacks.Count()) break; // destroyed or shortened
    entry = live->mCallbacks[i];
    if (i + 1 == count) run.Unlink();
  }
  return returned;
}

extern template class NFilteredEvent<NNoFilter>;

// An event whose callbacks take records of type Arg (NEventData or a record
// that begins with it). Records are copied by value and moved by byte copies.
template <class Arg, class Filter = NNoFilter>
class NEvent : public NFilteredEvent<Filter> {
  static_assert(std::is_base_of_v<NEventData, Arg>, "argument records begin with NEventData");
  using Base = NFilteredEvent<Filter>;

public:
  template <class Target>
  using Member = void (Target::*)(Arg&);

  NEvent() : Base(&RunOldestRecord, &DropQueuedRecords) {}
  ~NEvent() override { this->Unhook(); }

  using Base::Connect;
  // Appends (target.*function); connecting twice calls twice. Any thread.
  template <class Target>
  void Connect(Target& target, Member<std::type_identity_t<Target>> function) {
    this->Insert({Filter(), NEventCallback::Bind<Target, Arg>(target, function)}, false);
  }
  // As Connect, unless an entry already binds the same function to target.
  template <class Target>
  void ConnectUnique(Target& target, Member<std::type_identity_t<Target>> function) {
    this->Insert({Filter(), NEventCallback::Bind<Target, Arg>(target, function)}, true);
  }

  // Calls the callbacks on the calling thread; true when at least one
  // returned normally. Takes only the event's list lock. Any thread.
  bool ExecuteImmediately(Arg& data) {
    std::optional<NGlobalLock> held;
    return Base::RunCallbacks(*this, held, data, "NEvent::ExecuteImmediately");
  }

  // Queues a copy of data, its queue field set to queue (the caller's record
  // changes too), for one run where the queue drains. Returns false, and
  // changes nothing but that field, when no callback would be called; false
  // without any change when the event has no callbacks. Any thread.
  bool Post(NEventQueue& queue, Arg& data);
  // As Post, but only while no record of the event is pending: posts made
  // before the queue drains cause one run, with the first record. A plain
  // event's post neither takes the global lock nor allocates: the record goes
  // into the event's own slot, which one thread at a time claims; an event
  // with a filter tests and queues under one hold of the lock. Returns whether
  // a record is pending now. Any thread, the audio thread included.
  bool PostCoalesced(NEventQueue& queue, Arg& data);
  void CancelPending() override;

  // The member function through which this event listens to another: raises
  // this event with a copy of the record, queued again when it came through a
  // queue.
  void Forward(Arg& data);

private:
  static void RunOldestRecord(NEventBase& base, std::optional<NGlobalLock>& held);
  static void DropQueuedRecords(NEventBase& base, const NEventQueue& queue);
  // Post's work, under the global lock the caller holds.
  bool PostLocked(NEventQueue& queue, Arg& data);
  // PostCoalesced of a plain event, through the slot.
  bool PostToSlot(NEventQueue& queue, Arg& data) noexcept;

  NPendingRecords<Arg> mPending;
  // The coalesced post's record. It is older than every record of mPending,
  // since a slot is only claimed while that list is empty.
  Arg mSlotRecord;
};

template <class Arg, class Filter>
bool NEvent<Arg, Filter>::Post(NEventQueue& queue, Arg& data) {
  NGlobalLock lock;
  return PostLocked(queue, data);
}

template <class Arg, class Filter>
bool NEvent<Arg, Filter>::PostLocked(NEventQueue& queue, Arg& data) {
  if (!this->HasCallbacks()) return false;
  data.queue = &queue;
  if (!this->AnyEntryMatches(data)) return false;
  this->MarkPosted();
  // The entry goes in first: should the record then fail to go in, an entry
  // without a record runs nothing.
  queue.AddUnderLock(*this);
  mPending.Add(data);
  this->CountLockedRecords(mPending.Count());
  return true;
}

template <class Arg, class Filter>
bool NEvent<Arg, Filter>::PostCoalesced(NEventQueue& queue, Arg& data) {
  if constexpr (std::is_same_v<Filter, NNoFilter>) {
    return PostToSlot(queue, data);
  } else {
    NGlobalLock lock;
    if (mPending.Count() > 0) return true;
    return PostLocked(queue, data);
  }
}

template <class Arg, class Filter>
bool NEvent<Arg, Filter>::PostToSlot(NEventQueue& queue, Arg& data) noexcept {
  if (this->HasLockedRecords() || !this->ClaimSlot()) return true;
  // A locked post may have come in before the claim.
  if (this->HasLockedRecords()) {
    this->FreeSlot();
    return true;
  }
  data.queue = &queue;
  if (!this->HadCallbacks()) {
    this->FreeSlot();
    return false;
  }
  mSlotRecord = data;
  this->PushSlot(queue);
  return true;
}

template <class Arg, class Filter>
void NEvent<Arg, Filter>::CancelPending() {
  NGlobalLock lock;
  if (mPending.Count() == 0 && this->GetSlotState() < NEventBase::kSlotPushed) return;
  this->Dequeue(); // lists every pushed slot first
  mPending.Clear();
  this->CountLockedRecords(0);
  if (this->GetSlotState() == NEventBase::kSlotListed) this->FreeSlot();
}

template <class Arg, class Filter>
void NEvent<Arg, Filter>::Forward(Arg& data) {
  Arg copy(data);
  if (copy.queue)
    Post(*copy.queue, copy);
  else
    ExecuteImmediately(copy);
}

template <class Arg, class Filter>
void NEvent<Arg, Filter>::DropQueuedRecords(NEventBase& base, const NEventQueue& queue) {
  auto& event = static_cast<NEvent&>(base);
  event.mPending.RemoveIf([&queue](const Arg& record) { return record.queue == &queue; });
  event.CountLockedRecords(event.mPending.Count());
  // Only a listed slot is settled: a claimed one is being written.
  if (event.GetSlotState() == NEventBase::kSlotListed && event.mSlotRecord.queue == &queue)
    event.FreeSlot();
}

template <class Arg, class Filter>
void NEvent<Arg, Filter>::RunOldestRecord(NEventBase& base, std::optional<NGlobalLock>& held) {
  auto& event = static_cast<NEvent&>(base);
  if (event.GetSlotState() == NEventBase::kSlotListed) {
    Arg record(event.mSlotRecord);
    event.FreeSlot();
    Base::RunCallbacks(event, held, record, "NEvent::ExecutePendingEvent");
    return;
  }
  if (event.mPending.Count() == 0) return;
  Arg record(event.mPending.TakeOldest());
  event.CountLockedRecords(event.mPending.Count());
  Base::RunCallbacks(event, held, record, "NEvent::ExecutePendingEvent");
}
