#include "platform/ui/NGuiOwners.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/ui/NGuiLock.h"

namespace {

// A thread's owners, innermost last, and its modal loops; written by the
// thread under the registry's lock, read by others under it.
struct ThreadOwners {
  std::thread::id thread = std::this_thread::get_id();
  std::vector<NGuiOwner> owners;
  std::vector<NGuiModalLoop*> loops;
};

// An owner being ended, and what ends it once no thread runs its code.
struct Ending {
  NGuiOwner owner;
  std::function<void()> end;
  bool waiting = true; // the ender still waits for the others to leave
};

struct Registry {
  std::mutex mutex;
  // Told each time an owner is left or a modal loop begins.
  std::condition_variable changed;
  std::vector<ThreadOwners*> threads;
  std::vector<Ending> endings;
  // The life each address of a living NGuiOwnerLife names.
  std::unordered_map<const void*, uint64_t> lives;
  uint64_t lastLife = 0;
};

Registry& TheRegistry() {
  // Never destroyed: threads may end after every other static.
  static Registry* const registry = new Registry;
  return *registry;
}

// The calling thread's record, listed while the thread runs owners' code
// and unlisted when it ends.
struct ThreadEntry {
  ThreadOwners record;
  bool listed = false;
  ~ThreadEntry() {
    if (!listed) return;
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    auto& threads = registry.threads;
    threads.erase(std::find(threads.begin(), threads.end(), &record));
  }
};

thread_local ThreadEntry tThread;
// The innermost of the thread's owners, read without touching its record:
// a queue's post reads it on any thread, whose record it need not make.
constinit thread_local NGuiOwner tInnermost{};

// The calling thread's record, listed; under the registry's lock.
ThreadOwners& ListedRecord(Registry& registry) {
  if (!tThread.listed) {
    registry.threads.push_back(&tThread.record);
    tThread.listed = true;
  }
  return tThread.record;
}

// Under the registry's lock: the owner at address now.
NGuiOwner OwnerAt(const Registry& registry, const void* address) {
  const auto found = registry.lives.find(address);
  return {address, found == registry.lives.end() ? 0 : found->second};
}

NGuiOwner CurrentOwnerAt(const void* address) {
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  return OwnerAt(registry, address);
}

bool Holds(const std::vector<NGuiOwner>& owners, NGuiOwner owner) {
  return std::find(owners.begin(), owners.end(), owner) != owners.end();
}

// Under the registry's lock.
bool RunElsewhere(const Registry& registry, NGuiOwner owner) {
  const std::thread::id self = std::this_thread::get_id();
  return std::any_of(registry.threads.begin(), registry.threads.end(), [&](ThreadOwners* thread) {
    return thread->thread != self && Holds(thread->owners, owner);
  });
}

template <class Visit>
void ForLoopsElsewhere(const Registry& registry, NGuiOwner owner, Visit visit) {
  const std::thread::id self = std::this_thread::get_id();
  for (ThreadOwners* thread : registry.threads)
    if (thread->thread != self)
      for (NGuiModalLoop* loop : thread->loops)
        if (Holds(loop->owners, owner)) visit(*loop);
}

bool UncancelledLoopElsewhere(const Registry& registry, NGuiOwner owner) {
  bool found = false;
  ForLoopsElsewhere(registry, owner, [&](NGuiModalLoop& loop) { found |= !loop.cancelled; });
  return found;
}

// Under the registry's lock: owner's end, taken from its record, when no
// thread runs its code and its ender waits no more; else none. The calling
// thread's own scopes of it count too: its outer frames still run in what
// the end frees (an instance whose last reference goes inside its code).
std::function<void()> TakeEnd(Registry& registry, NGuiOwner owner) {
  auto& endings = registry.endings;
  const auto found = std::find_if(endings.begin(), endings.end(), [&](const Ending& ending) {
    return ending.owner == owner && !ending.waiting;
  });
  if (found == endings.end() || RunElsewhere(registry, owner) ||
      Holds(tThread.record.owners, owner))
    return nullptr;
  std::function<void()> end = std::move(found->end);
  endings.erase(found);
  return end;
}

// An end that throws has freed what it could: it has nobody to tell.
void RunEnd(const std::function<void()>& end) noexcept {
  try {
    end();
  } catch (...) {
  }
}

std::vector<NGuiOwner> CurrentOwners() {
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  return tThread.record.owners;
}

} // namespace

NGuiOwnerLife::NGuiOwnerLife(const void* owner) : mOwner(owner) {
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  mLife = ++registry.lastLife;
  registry.lives[mOwner] = mLife;
}

NGuiOwnerLife::~NGuiOwnerLife() {
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  registry.lives.erase(mOwner);
}

NGuiOwnerScope::NGuiOwnerScope(const void* owner) : mOuter(tInnermost) {
  if (!owner) return;
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  mOwner = OwnerAt(registry, owner);
  Enter();
}

NGuiOwnerScope::NGuiOwnerScope(NGuiOwner owner) : mOwner(owner), mOuter(tInnermost) {
  if (!mOwner) return;
  const std::lock_guard lock(TheRegistry().mutex);
  Enter();
}

// Under the registry's lock.
void NGuiOwnerScope::Enter() {
  tInnermost = mOwner;
  ListedRecord(TheRegistry()).owners.push_back(mOwner);
}

NGuiOwnerScope::~NGuiOwnerScope() {
  if (!mOwner) return;
  tInnermost = mOuter;
  Registry& registry = TheRegistry();
  std::function<void()> end;
  {
    const std::lock_guard lock(registry.mutex);
    auto& owners = tThread.record.owners;
    owners.pop_back();
    if (!registry.endings.empty() && !Holds(owners, mOwner)) end = TakeEnd(registry, mOwner);
  }
  registry.changed.notify_all();
  if (end) RunEnd(end);
}

NGuiOwner NGuiInnermostOwner() {
  return tInnermost;
}

NGuiModalLoop::NGuiModalLoop(std::function<void()> cancel)
    : owners(CurrentOwners()), cancel(std::move(cancel)) {
  Registry& registry = TheRegistry();
  {
    const std::lock_guard lock(registry.mutex);
    ListedRecord(registry).loops.push_back(this);
  }
  registry.changed.notify_all();
}

NGuiModalLoop::~NGuiModalLoop() {
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.mutex);
  auto& loops = tThread.record.loops;
  loops.erase(std::find(loops.begin(), loops.end(), this));
}

namespace {

bool EndElsewhere(NGuiOwner owner, std::chrono::milliseconds bound) {
  const auto until = std::chrono::steady_clock::now() + bound;
  Registry& registry = TheRegistry();
  std::unique_lock lock(registry.mutex);
  while (RunElsewhere(registry, owner)) {
    // The GUI lock is held here, so each such loop waits for its next
    // message: its end code is set while it cannot read it.
    ForLoopsElsewhere(registry, owner, [](NGuiModalLoop& loop) {
      if (loop.cancelled) return;
      loop.cancelled = true;
      if (loop.cancel) loop.cancel();
    });
    // The GUI lock is let go and taken back without the registry's, which
    // the other threads take with it held.
    lock.unlock();
    const int32_t holds = NGuiLock().ReleaseAll();
    lock.lock();
    const bool left = registry.changed.wait_until(lock, until, [&] {
      return !RunElsewhere(registry, owner) || UncancelledLoopElsewhere(registry, owner);
    });
    lock.unlock();
    NGuiLock().Retake(holds);
    lock.lock();
    if (!left) return !RunElsewhere(registry, owner);
  }
  return true;
}

} // namespace

bool NGuiEndOwnerElsewhere(const void* owner, std::chrono::milliseconds bound) {
  return !owner || EndElsewhere(CurrentOwnerAt(owner), bound);
}

std::function<void()> NGuiEndOwner(const void* address, std::chrono::milliseconds bound,
                                   std::function<void()> end) {
  if (!address) return end;
  Registry& registry = TheRegistry();
  NGuiOwner owner;
  {
    const std::lock_guard lock(registry.mutex);
    owner = OwnerAt(registry, address);
    // Only the room may fail, before end is taken.
    registry.endings.reserve(registry.endings.size() + 1);
    registry.endings.push_back({owner, std::move(end)});
  }
  // The record is there first, so that a thread that leaves after the
  // wait finds it; the answer is read again below, under the lock.
  EndElsewhere(owner, bound);
  {
    const std::lock_guard lock(registry.mutex);
    auto& endings = registry.endings;
    const auto found = std::find_if(endings.begin(), endings.end(), [&](const Ending& ending) {
      return ending.owner == owner && ending.waiting;
    });
    found->waiting = false;
    return TakeEnd(registry, owner);
  }
}
