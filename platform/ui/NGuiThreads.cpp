#include "platform/ui/NGuiThreads.h"

#include <array>
#include <atomic>
#include <map>
#include <mutex>

#include "core/containers/NException.h"
#include "platform/ui/NGuiLock.h"

namespace {

struct Thread {
  int32_t users = 0;
  bool ended = false; // with users left, whose last one releases it
};

struct Registry {
  std::mutex lock;
  std::map<NGuiThreadKey, Thread> threads;
};

Registry& TheRegistry() {
  // Never destroyed: threads may end after the process's statics go. Made
  // by a thread's first user, whose end at the thread's end keeps the
  // library loaded until then.
  static Registry* const registry = new Registry;
  return *registry;
}

// The releasers, added at start-up by the layers that own a thread's
// resources. Held without the heap: a library that made no GUI thread and
// is unloaded leaves nothing behind.
constexpr size_t kMaxReleasers = 4;
constinit std::array<std::atomic<NGuiThreads::Releaser>, kMaxReleasers> gReleasers{};
constinit std::mutex gReleasersAdding;

std::atomic<uint64_t> gLastThreadKey{0};
constinit thread_local uint64_t tThreadKey = 0;

void Release(NGuiThreadKey thread, bool onThread) {
  // The GUI lock before the registry's, as every user's end takes them.
  const std::lock_guard<NGuiMutex> gui(NGuiLock());
  for (const auto& slot : gReleasers)
    if (const NGuiThreads::Releaser releaser = slot.load()) releaser(thread, onThread);
}

// At the thread's end: what no user holds goes now, the rest with its last
// user.
struct ThreadEnd {
  ~ThreadEnd() {
    const NGuiThreadKey self = NGuiThisThread();
    bool unused = false;
    {
      Registry& registry = TheRegistry();
      const std::lock_guard lock(registry.lock);
      const auto found = registry.threads.find(self);
      unused = found == registry.threads.end() || found->second.users == 0;
      if (unused && found != registry.threads.end())
        registry.threads.erase(found);
      else if (!unused)
        found->second.ended = true;
    }
    if (unused) Release(self, true);
  }
};

} // namespace

NGuiThreadKey NGuiThisThread() {
  if (tThreadKey == 0) tThreadKey = gLastThreadKey.fetch_add(1, std::memory_order_relaxed) + 1;
  return NGuiThreadKey{tThreadKey};
}

void NGuiThreads::AddReleaser(Releaser releaser) {
  const std::lock_guard adding(gReleasersAdding);
  for (auto& slot : gReleasers) {
    const Releaser held = slot.load();
    if (held == releaser) return;
    if (!held) {
      slot.store(releaser);
      return;
    }
  }
  throw NException("NGuiThreads::AddReleaser", "no room for another releaser", 0);
}

void NGuiThreads::Enlist() {
  thread_local ThreadEnd end;
  (void)end;
}

void NGuiThreads::AddUser() {
  Enlist();
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.lock);
  ++registry.threads[NGuiThisThread()].users;
}

void NGuiThreads::RemoveUser(NGuiThreadKey thread) {
  const bool onThread = thread == NGuiThisThread();
  bool release = false;
  {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.lock);
    const auto found = registry.threads.find(thread);
    if (found == registry.threads.end() || found->second.users == 0) return;
    if (--found->second.users > 0) return;
    release = onThread || found->second.ended;
    if (found->second.ended) registry.threads.erase(found);
  }
  if (release) Release(thread, onThread);
}

NGuiThreadUser::NGuiThreadUser() {
  NGuiThreads::AddUser();
}

NGuiThreadUser::~NGuiThreadUser() {
  NGuiThreads::RemoveUser(mThread);
}
