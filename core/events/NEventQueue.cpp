#include "core/events/NEventQueue.h"

#include <optional>

#include "core/events/NEvent.h"
#include "core/events/NQueuedRuns.h"
#include "core/threads/NGlobalLock.h"
#include "core/threads/NHostCallScope.h"
#include "platform/ui/NGuiOwners.h"

namespace {

// The owner of the calling thread's posts, set by NPostOwnerScope.
constinit thread_local NGuiOwner tPostOwner{};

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

NPostOwnerScope::NPostOwnerScope(NGuiOwner owner) noexcept : mOuter(tPostOwner) {
  if (owner) tPostOwner = owner;
}

NPostOwnerScope::~NPostOwnerScope() {
  tPostOwner = mOuter;
}

NGuiOwner NPostOwner() noexcept {
  return tPostOwner ? tPostOwner : NGuiInnermostOwner();
}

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
  TakePushed();
  while (NEventBase* event = mTakenOldest) {
    Untake(*event); // before its slot is freed and may be pushed again
    event->mSlot.store(NEventBase::kSlotListed);
    event->mDropQueued(*event, *this);
  }
  // Once per event: the first of its entries drops its records and link.
  for (int32_t i = mHead; i < mEntries.Count(); ++i) {
    NEventBase* event = mEntries[i].event;
    const EventLink* link = event ? LinkOf(*event) : nullptr;
    if (!link) continue;
    event->mDropQueued(*event, *this);
    Unlink(*event, *link);
  }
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
  Append(event, NPostOwner());
}

void NEventQueue::Append(NEventBase& event, NGuiOwner owner) {
  const int32_t count = mEntries.Count();
  if (count == mEntries.Capacity()) {
    if (2 * (mHead + mRemoved) >= count && count > 0)
      Compact();
    else
      mEntries.SetCapacity(mEntries.CanonicalCapacity(count + int64_t{1}));
  }
  EventLink* link = LinkOf(event);
  if (!link) link = &event.mQueueLinks.Add({this, -1, 0});
  mEntries.Add({&event, owner, link->newest}); // the room is there
  link->newest = mEntries.Count() - 1;
  ++link->count;
}

const NEventQueue::Entry& NEventQueue::Oldest() noexcept {
  while (!mEntries[mHead].event) {
    ++mHead;
    --mRemoved;
  }
  return mEntries[mHead];
}

NEventQueue::Entry NEventQueue::TakeOldest() {
  const Entry entry = Oldest();
  ++mHead;
  EventLink* link = LinkOf(*entry.event);
  if (--link->count == 0) Unlink(*entry.event, *link);
  RestartIfIdle();
  return entry;
}

void NEventQueue::RemoveListed(NEventBase& event) noexcept {
  const EventLink* link = LinkOf(event);
  if (!link) return;
  for (int32_t i = link->newest, n = link->count; n-- > 0;) {
    Entry& entry = mEntries[i];
    i = entry.previous;
    entry.event = nullptr;
    ++mRemoved;
  }
  Unlink(event, *link);
  RestartIfIdle();
}

void NEventQueue::RestartIfIdle() noexcept {
  if (Waiting() > 0) return;
  mEntries.Clear(false, false);
  mHead = mRemoved = 0;
}

void NEventQueue::Compact() noexcept {
  // First every waiting event's chain starts afresh, then each entry joins
  // its event's chain at its new index.
  for (int32_t i = mHead; i < mEntries.Count(); ++i)
    if (NEventBase* event = mEntries[i].event) LinkOf(*event)->newest = -1;
  int32_t kept = 0;
  for (int32_t i = mHead; i < mEntries.Count(); ++i) {
    Entry entry = mEntries[i];
    if (!entry.event) continue;
    EventLink* link = LinkOf(*entry.event);
    entry.previous = link->newest;
    link->newest = kept;
    mEntries[kept++] = entry;
  }
  mEntries.RemoveRange(kept, mEntries.Count() - kept);
  mHead = mRemoved = 0;
}

NEventQueue::EventLink* NEventQueue::LinkOf(NEventBase& event) noexcept {
  for (int32_t i = 0; i < event.mQueueLinks.Count(); ++i)
    if (event.mQueueLinks[i].queue == this) return &event.mQueueLinks[i];
  return nullptr;
}

void NEventQueue::Unlink(NEventBase& event, const EventLink& link) noexcept {
  // Keeps the block: an event's destructor unlinks it.
  event.mQueueLinks.RemoveAt(static_cast<int32_t>(&link - event.mQueueLinks.Items()));
}

void NEventQueue::Push(NEventBase& event) noexcept {
  NEventBase* head = mPushed.load(std::memory_order_relaxed);
  do {
    event.mNextPushed = head;
  } while (!mPushed.compare_exchange_weak(head, &event, std::memory_order_release,
                                          std::memory_order_relaxed));
}

void NEventQueue::TakePushed() noexcept {
  // The common case, nothing pushed, costs a load, not a locked exchange.
  if (mPushed.load(std::memory_order_relaxed) == nullptr) return;
  NEventBase* const newest = mPushed.exchange(nullptr, std::memory_order_acquire);
  NEventBase* newer = nullptr;
  for (NEventBase* event = newest; event;) {
    NEventBase* older = event->mNextPushed;
    event->mNextPushed = newer;
    event->mPreviousPushed = older;
    event->mTakenBy = this;
    newer = event;
    event = older;
  }
  NEventBase* const oldest = newer;
  oldest->mPreviousPushed = mTakenNewest;
  (mTakenNewest ? mTakenNewest->mNextPushed : mTakenOldest) = oldest;
  mTakenNewest = newest;
}

void NEventQueue::Untake(NEventBase& event) noexcept {
  (event.mPreviousPushed ? event.mPreviousPushed->mNextPushed : mTakenOldest) = event.mNextPushed;
  (event.mNextPushed ? event.mNextPushed->mPreviousPushed : mTakenNewest) = event.mPreviousPushed;
  event.mTakenBy = nullptr;
}

void NEventQueue::ListPushed() noexcept {
  TakePushed();
  while (NEventBase* event = mTakenOldest) {
    try {
      Append(*event, event->mSlotOwner);
    } catch (...) {
      return;
    }
    Untake(*event);
    event->mSlot.store(NEventBase::kSlotListed);
  }
}

bool NEventQueue::DropPushed(NEventBase& dropped) noexcept {
  // A slot whose push has not landed yet is on no list: it stays pushed.
  TakePushed();
  if (dropped.mTakenBy != this) return false;
  Untake(dropped);
  dropped.mSlot.store(NEventBase::kSlotListed);
  return true;
}

void NEventQueue::Remove(NEventBase& event) {
  NGlobalLock lock;
  DropPushed(event);
  RemoveListed(event);
}

void NEventQueue::ExecutePending() {
  if (NHostCallScope::IsInside()) return;
  // The hold that counts the backlog takes the first entry too, and a run
  // that calls nothing leaves the lock held for the next.
  std::optional<NGlobalLock> held(std::in_place);
  ListPushed();
  const int32_t backlog = Waiting();
  for (int32_t taken = 0; taken < backlog; ++taken) {
    if (!held) held.emplace();
    // The run is its entry's owner's, whose retired objects it holds back.
    NQueuedRuns::Run run;
    if (Waiting() == 0 || !NQueuedRuns::Begin(held, run, Oldest().owner)) return;
    const Entry entry = TakeOldest();
    const NGuiOwnerScope owner(entry.owner);
    // Still under the lock, which the event's destructor needs to leave the
    // queue: the event lives until its runner has copied the record and
    // linked its run, and the run then notices a destruction.
    entry.event->mRunOldest(*entry.event, held);
    NQueuedRuns::End(held, run);
  }
}

int32_t NEventQueue::GetCount() const {
  NGlobalLock lock;
  // Pushed events keep their links until a holder of the lock takes them.
  int32_t count = Waiting();
  for (const NEventBase* event = mTakenOldest; event; event = event->mNextPushed)
    ++count;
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

void NEventQueue::ListEveryPushed() noexcept {
  for (NEventQueue* queue = gFirstQueue; queue; queue = queue->mNextQueue)
    queue->ListPushed();
}

void NEventQueue::RemoveFromAll(NEventBase& event) {
  NGlobalLock lock;
  // Only a pushed slot is on a queue's lock-free list, and only a holder of
  // the lock lists it.
  if (event.GetSlotState() == NEventBase::kSlotPushed)
    for (NEventQueue* queue = gFirstQueue; queue && !queue->DropPushed(event);)
      queue = queue->mNextQueue;
  while (event.mQueueLinks.Count() > 0)
    event.mQueueLinks[0].queue->RemoveListed(event);
}
