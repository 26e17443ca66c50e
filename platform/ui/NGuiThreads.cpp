#include "platform/ui/NGuiThreads.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "platform/ui/NGuiLock.h"

namespace {

struct Thread {
  int32_t users = 0;
  bool ended = false; // with users left, whose last one releases it
};

struct Registry {
  std::mutex lock;
  std::map<std::thread::id, Thread> threads;
  std::vector<NGuiThreads::Releaser> releasers;
};

Registry& TheRegistry() {
  // Never destroyed: threads may end after the process's statics go.
  static Registry* const registry = new Registry;
  return *registry;
}

void Release(std::thread::id thread, bool onThread) {
  // The GUI lock before the registry's, as every user's end takes them.
  const std::lock_guard<NGuiMutex> gui(NGuiLock());
  std::vector<NGuiThreads::Releaser> releasers;
  {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.lock);
    releasers = registry.releasers;
  }
  for (const NGuiThreads::Releaser releaser : releasers)
    releaser(thread, onThread);
}

// At the thread's end: what no user holds goes now, the rest with its last
// user.
struct ThreadEnd {
  ~ThreadEnd() {
    const std::thread::id self = std::this_thread::get_id();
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

void NGuiThreads::AddReleaser(Releaser releaser) {
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.lock);
  if (std::find(registry.releasers.begin(), registry.releasers.end(), releaser) ==
      registry.releasers.end())
    registry.releasers.push_back(releaser);
}

void NGuiThreads::Enlist() {
  thread_local ThreadEnd end;
  (void)end;
}

void NGuiThreads::AddUser() {
  Enlist();
  Registry& registry = TheRegistry();
  const std::lock_guard lock(registry.lock);
  Thread& thread = registry.threads[std::this_thread::get_id()];
  // A new thread with the id of one that ended takes its place.
  thread.ended = false;
  ++thread.users;
}

void NGuiThreads::RemoveUser(std::thread::id thread) {
  const bool onThread = thread == std::this_thread::get_id();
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
