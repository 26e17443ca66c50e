#include "core/events/NQueuedRuns.h"

namespace {

// Under the global lock.
constinit NQueuedRuns::Run* gRuns = nullptr;
constinit NRetiredObject* gRetired = nullptr; // newest first
constinit bool gDeleting = false;
constinit NGuiOwner gDeletingInstance{}; // of the objects being deleted
constinit thread_local bool tDeletingHere = false;

// Whether a run of that instance reaches an object retired for object.
bool Reaches(NGuiOwner run, NGuiOwner object) {
  return !object || run == object;
}

} // namespace

NQueuedRuns::Run::~Run() {
  if (!mLinked) return;
  std::optional<NGlobalLock> held;
  End(held, *this);
}

bool NQueuedRuns::Begin(std::optional<NGlobalLock>& held, Run& run, NGuiOwner instance) {
  if (!held) held.emplace();
  if (tDeletingHere || (gDeleting && Reaches(instance, gDeletingInstance))) return false;
  Link(run, instance);
  return true;
}

bool NQueuedRuns::BeginInOwner(std::optional<NGlobalLock>& held, Run& run, NGuiOwner instance) {
  if (!held) held.emplace();
  if (tDeletingHere) return false;
  Link(run, instance);
  return true;
}

void NQueuedRuns::End(std::optional<NGlobalLock>& held, Run& run) noexcept {
  if (!held) held.emplace();
  Unlink(run);
  if (gDeleting || !FirstFree()) return;
  held.reset();
  DeleteRetired();
}

void NQueuedRuns::Retire(NRetiredObject* object, NGuiOwner instance) noexcept {
  {
    NGlobalLock lock;
    object->mInstance = instance;
    object->mNextRetired = gRetired;
    gRetired = object;
  }
  DeleteRetired();
}

void NQueuedRuns::Link(Run& run, NGuiOwner instance) noexcept {
  run.mInstance = instance;
  run.mNext = gRuns;
  run.mLinked = true;
  gRuns = &run;
}

void NQueuedRuns::Unlink(Run& run) noexcept {
  run.mLinked = false;
  for (Run** link = &gRuns; *link; link = &(*link)->mNext) {
    if (*link == &run) {
      *link = run.mNext;
      return;
    }
  }
}

NRetiredObject* NQueuedRuns::FirstFree() noexcept {
  for (NRetiredObject* object = gRetired; object; object = object->mNextRetired) {
    bool reached = false;
    for (const Run* run = gRuns; run && !reached; run = run->mNext)
      reached = Reaches(run->mInstance, object->mInstance);
    if (!reached) return object;
  }
  return nullptr;
}

void NQueuedRuns::DeleteRetired() noexcept {
  for (;;) {
    NRetiredObject* batch = nullptr; // newest first, as they waited
    {
      NGlobalLock lock;
      const NRetiredObject* free = gDeleting ? nullptr : FirstFree();
      if (!free) return;
      // Every waiting object of that instance: no run reaches any of them.
      const NGuiOwner instance = free->mInstance;
      NRetiredObject** tail = &batch;
      for (NRetiredObject** link = &gRetired; *link;) {
        NRetiredObject* object = *link;
        if (object->mInstance != instance) {
          link = &object->mNextRetired;
          continue;
        }
        *link = object->mNextRetired;
        object->mNextRetired = nullptr;
        *tail = object;
        tail = &object->mNextRetired;
      }
      gDeleting = true;
      gDeletingInstance = instance;
    }
    // An object may retire others as it goes (a module's own modules): a
    // later round takes them.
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
