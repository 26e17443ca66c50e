#include "core/NEventQueue.h"

#include <optional>

#include "core/NEvent.h"
#include "core/NGlobalLock.h"

namespace {

// The queues alive, under the global lock.
constinit NEventQueue* gFirstQueue = nullptr;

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
  for (int32_t i = 0; i < mEntries.Count(); ++i)
    mEntries[i]->mDropQueued(*mEntries[i], *this);
  for (NEventQueue** link = &gFirstQueue; *link; link = &(*link)->mNextQueue) {
    if (*link == this) {
      *link = mNextQueue;
      break;
    }
  }
}

void NEventQueue::Add(NEventBase& event) {
  NGlobalLock lock;
  mEntries.Add(&event);
}

void NEventQueue::Remove(NEventBase& event) {
  NGlobalLock lock;
  for (int32_t i = mEntries.Count(); i-- > 0;)
    if (mEntries[i] == &event) mEntries.RemoveAt(i);
}

void NEventQueue::ExecutePending() {
  int32_t backlog = 0;
  {
    NGlobalLock lock;
    backlog = mEntries.Count();
  }
  for (int32_t taken = 0; taken < backlog; ++taken) {
    std::optional<NGlobalLock> held(std::in_place);
    if (mEntries.Count() == 0) return;
    NEventBase* event = mEntries[0];
    mEntries.RemoveAt(0);
    // Still under the lock, which the event's destructor needs to leave the
    // queue: the event lives until its runner has copied the record and
    // linked its run, and the run then notices a destruction.
    event->mRunOldest(*event, held);
  }
}

int32_t NEventQueue::GetCount() const {
  NGlobalLock lock;
  return mEntries.Count();
}

int32_t NEventQueue::GetCapacity() const {
  NGlobalLock lock;
  return mEntries.Capacity();
}

NEventQueue& NEventQueue::ProcessQueue() {
  static NEventQueue queue;
  return queue;
}

void NEventQueue::RemoveFromAll(NEventBase& event) {
  NGlobalLock lock;
  for (NEventQueue* queue = gFirstQueue; queue; queue = queue->mNextQueue)
    queue->Remove(event);
}
