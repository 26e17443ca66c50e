#include "core/events/NEventQueue.h"

#include <optional>

#include "core/events/NEvent.h"
#include "core/threads/NGlobalLock.h"
#include "core/threads/NHostCallScope.h"
#include "platform/ui/NGuiOwners.h"

namespace {

// The queues alive, under the global lock.
constinit NEventQueue* gFirstQueue = nullptr;

// A thread uses its own queue while its generation is the current one.
std::atomic<uint64_t> gThreadQueueGeneration{1};
constinit thread_local uint64_t tThreadQueueGeneration = 0;

// The thread's own queue, gone with the thread: its posts from then on (a
// later thread-local's end) go to the process-wide queue.
struct OwnQueue {
  NEventQueue queue;
  ~OwnQueue() { tThreadQueueGeneration = 0; }
};

NEventQueue& ThreadQueue() {
  thread_local OwnQueue own;
  return own.queue;
}

} // namespace

NEventQueue::NEventQueue() {
  NGlobalLock lock;
  mNextQueue = gFirstQueue;
  gFirstQueue = this;
}

NEventQueue::~NEventQueue() {
  NGlobalLock lock;
  // An event listed here is alive: its destruction leaves every queue first.
  // Its records of this queue would otherwise stay pending for good and
  // hold back its coalesced posts.
  for (NEventBase* event = TakePushed(); event;) {
    NEventBase* next = event->mNextPushed; // a freed slot may be pushed again
    event->mSlot.store(NEventBase::kSlotListed);
    event->mDropQueued(*event, *this);
    event = next;
  }
  for (int32_t i = 0; i < mEntries.Count(); ++i)
    mEntries[i].event->mDropQueued(*mEntries[i].event, *this);
  for (NEventQueue** link = &gFirstQueue; *link; link = &(*link)->mNextQueue) {
    if (*link == this) {
      *link = mNextQueue;
      break;
    }
  }
}

void NEventQueue::Add(NEventBase& event) {
  NGlobalLock lock;
  AddUnderLock(event);
}

void NEventQueue::AddUnderLock(NEventBase& event) {
  ListPushed();
  mEntries.Add({&event, NGuiInnermostOwner()});
}

void NEventQueue::Push(NEventBase& event) noexcept {
  NEventBase* head = mPushed.load(std::memory_order_relaxed);
  do {
    event.mNextPushed = head;
  } while (!mPushed.compare_exchange_weak(head, &event, std::memory_order_release,
                                          std::memory_order_relaxed));
}

NEventBase* NEventQueue::TakePushed() {
  // The common case, nothing pushed, costs a load, not a locked exchange.
  if (mPushed.load(std::memory_order_relaxed) == nullptr) return nullptr;
  NEventBase* newest = mPushed.exchange(nullptr, std::memory_order_acquire);
  NEventBase* oldest = nullptr;
  while (newest) {
    NEventBase* next = newest->mNextPushed;
    newest->mNextPushed = oldest;
    oldest = newest;
    newest = next;
  }
  return oldest;
}

void NEventQueue::ListPushed() noexcept {
  NEventBase* event = TakePushed();
  while (event) {
    NEventBase* next = event->mNextPushed;
    try {
      mEntries.Add({event, NGuiOwner{}});
    } catch (...) {
      ReturnPushed(event);
      return;
    }
    event->mSlot.store(NEventBase::kSlotListed);
    event = next;
  }
}

void NEventQueue::DropPushed(NEventBase& dropped) noexcept {
  // Pushes only put events in front of the head, so the links behind it hold
  // still; a slot is pushed once, so the event is on the list at most once.
  NEventBase* head = mPushed.load(std::memory_order_acquire);
  while (head == &dropped) {
    if (mPushed.compare_exchange_weak(head, dropped.mNextPushed, std::memory_order_acq_rel,
                                      std::memory_order_acquire)) {
      dropped.mSlot.store(NEventBase::kSlotListed);
      return;
    }
  }
  for (NEventBase* event = head; event; event = event->mNextPushed) {
    if (event->mNextPushed == &dropped) {
      event->mNextPushed = dropped.mNextPushed;
      dropped.mSlot.store(NEventBase::kSlotListed);
      return;
    }
  }
}

void NEventQueue::ReturnPushed(NEventBase* oldest) noexcept {
  // Back to newest first, then in front of what was pushed meanwhile.
  NEventBase* newest = nullptr;
  NEventBase* last = oldest;
  while (oldest) {
    NEventBase* next = oldest->mNextPushed;
    oldest->mNextPushed = newest;
    newest = oldest;
    oldest = next;
  }
  NEventBase* head = mPushed.load(std::memory_order_relaxed);
  do {
    last->mNextPushed = head;
  } while (!mPushed.compare_exchange_weak(head, newest, std::memory_order_release,
                                          std::memory_order_relaxed));
}

void NEventQueue::Remove(NEventBase& event) {
  NGlobalLock lock;
  DropPushed(event);
  for (int32_t i = mEntries.Count(); i-- > 0;)
    if (mEntries[i].event == &event) mEntries.RemoveAt(i);
}

void NEventQueue::ExecutePending() {
  if (NHostCallScope::IsInside()) return;
  // The hold that counts the backlog takes the first entry too, and a run
  // that calls nothing leaves the lock held for the next.
  std::optional<NGlobalLock> held(std::in_place);
  ListPushed();
  const int32_t backlog = mEntries.Count();
  for (int32_t taken = 0; taken < backlog; ++taken) {
    if (!held) held.emplace();
    if (mEntries.Count() == 0) return;
    const Entry entry = mEntries[0];
    mEntries.RemoveAt(0);
    const NGuiOwnerScope owner(entry.owner);
    // Still under the lock, which the event's destructor needs to leave the
    // queue: the event lives until its runner has copied the record and
    // linked its run, and the run then notices a destruction.
    entry.event->mRunOldest(*entry.event, held);
  }
}

int32_t NEventQueue::GetCount() const {
  NGlobalLock lock;
  // Pushed events keep their links until a holder of the lock takes them.
  int32_t count = mEntries.Count();
  for (const NEventBase* event = mPushed.load(std::memory_order_acquire); event;
       event = event->mNextPushed)
    ++count;
  return count;
}

int32_t NEventQueue::GetCapacity() const {
  NGlobalLock lock;
  return mEntries.Capacity();
}

NEventQueue& NEventQueue::ProcessQueue() {
  if (tThreadQueueGeneration == gThreadQueueGeneration.load(std::memory_order_relaxed))
    return ThreadQueue();
  return SharedQueue();
}

NEventQueue& NEventQueue::SharedQueue() {
  static NEventQueue queue;
  return queue;
}

void NEventQueue::UseThreadQueue() {
  // Made here, on the thread, before ProcessQueue hands it out.
  ThreadQueue();
  tThreadQueueGeneration = gThreadQueueGeneration.load(std::memory_order_relaxed);
}

void NEventQueue::LeaveThreadQueue() {
  tThreadQueueGeneration = 0;
}

void NEventQueue::ForgetThreadQueues() {
  gThreadQueueGeneration.fetch_add(1, std::memory_order_relaxed);
}

void NEventQueue::RemoveFromAll(NEventBase& event) {
  NGlobalLock lock;
  for (NEventQueue* queue = gFirstQueue; queue; queue = queue->mNextQueue)
    queue->Remove(event);
}
