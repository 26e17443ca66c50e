#include "core/events/NEvent.h"

#include "core/events/NQueuedRuns.h"
#include "core/threads/NHostCallScope.h"
#include "platform/ui/NGuiOwners.h"

template class NFilteredEvent<NNoFilter>;

NEventTarget::~NEventTarget() {
  DisconnectAll();
}

void NEventTarget::AddEvent(NEventBase& event) {
  NGlobalLock lock;
  for (int32_t i = 0; i < mEvents.Count(); ++i)
    if (mEvents[i] == &event) return;
  mEvents.Add(&event);
}

void NEventTarget::RemoveEvent(NEventBase& event) {
  NGlobalLock lock;
  for (int32_t i = 0; i < mEvents.Count(); ++i) {
    if (mEvents[i] == &event) {
      // Keeps the block: unhooking runs in destructors, which must not allocate.
      mEvents.RemoveAt(i);
      return;
    }
  }
}

void NEventTarget::DisconnectAll() {
  NGlobalLock lock;
  // Each call removes that event from the list.
  while (mEvents.Count() > 0)
    mEvents[0]->Disconnect(*this);
}

void NEventBase::ExecutePendingEvent() {
  if (NHostCallScope::IsInside()) return;
  std::optional<NGlobalLock> held(std::in_place);
  // The run is the caller's owner's, as an entry posted now would be.
  NQueuedRuns::Run run;
  if (!NQueuedRuns::BeginInOwner(held, run, NPostOwner())) return;
  // A coalesced record still on a queue's lock-free list is the oldest: it is
  // listed first, as a drain would.
  if (GetSlotState() == kSlotPushed) NEventQueue::ListEveryPushed();
  mRunOldest(*this, held);
  NQueuedRuns::End(held, run);
}

void NEventBase::Detach() {
  NGlobalLock lock;
  {
    NEventListLock::Hold hold(ListLock());
    for (NEventRun* run = mRuns; run; run = run->mNext)
      run->mEvent = nullptr;
    mRuns = nullptr;
  }
  if (mPosted) Dequeue();
}

void NEventBase::PushSlot(NEventQueue& queue) {
  MarkPosted();
  // Written before the push publishes the slot; read by its lister.
  mSlotOwner = NPostOwner();
  mSlot.store(kSlotPushed, std::memory_order_release);
  queue.Push(*this);
}

void NEventBase::Dequeue() {
  NEventQueue::RemoveFromAll(*this);
}
