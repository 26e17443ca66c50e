#include "core/events/NQueuedRuns.h"

namespace {

// Under the global lock.
constinit int gRunsUnderWay = 0;
constinit bool gDeleting = false;
constinit NRetiredObject* gRetired = nullptr; // newest first
constinit thread_local bool tDeletingHere = false;

} // namespace

bool NQueuedRuns::Begin(std::optional<NGlobalLock>& held) {
  if (!held) held.emplace();
  if (gDeleting) return false;
  ++gRunsUnderWay;
  return true;
}

bool NQueuedRuns::BeginInOwner(std::optional<NGlobalLock>& held) {
  if (!held) held.emplace();
  if (tDeletingHere) return false;
  ++gRunsUnderWay;
  return true;
}

void NQueuedRuns::End(std::optional<NGlobalLock>& held) noexcept {
  if (!held) held.emplace();
  if (--gRunsUnderWay > 0 || !gRetired) return;
  held.reset();
  DeleteRetired();
}

void NQueuedRuns::Retire(NRetiredObject* object) noexcept {
  {
    NGlobalLock lock;
    object->mNextRetired = gRetired;
    gRetired = object;
  }
  DeleteRetired();
}

void NQueuedRuns::DeleteRetired() noexcept {
  for (;;) {
    NRetiredObject* batch = nullptr;
    {
      NGlobalLock lock;
      if (gRunsUnderWay > 0 || gDeleting || !gRetired) return;
      batch = gRetired;
      gRetired = nullptr;
      gDeleting = true;
    }
    // An object may retire others as it goes (a module's own modules): the
    // next round takes them.
    tDeletingHere = true;
    while (batch) {
      NRetiredObject* next = batch->mNextRetired;
      delete batch;
      batch = next;
    }
    tDeletingHere = false;
    NGlobalLock lock;
    gDeleting = false;
  }
}
