#include "plugin/children/NMessageLoopCounterGuard.h"

#include <mutex>
#include <thread>

#include "core/containers/NException.h"
#include "text/strings/NString.h"

namespace {

struct LoopCounter {
  std::mutex mutex;
  std::thread::id owner;
  int32_t depth = 0;
};

LoopCounter& Counter() {
  static LoopCounter counter;
  return counter;
}

} // namespace

NMessageLoopCounterGuard::NMessageLoopCounterGuard() {
  LoopCounter& counter = Counter();
  const std::lock_guard<std::mutex> lock(counter.mutex);
  if (counter.depth > 0 && counter.owner != std::this_thread::get_id())
    NException::Raise(NString("MessageLoopCounter not available."));
  counter.owner = std::this_thread::get_id();
  ++counter.depth;
}

NMessageLoopCounterGuard::~NMessageLoopCounterGuard() {
  LoopCounter& counter = Counter();
  const std::lock_guard<std::mutex> lock(counter.mutex);
  --counter.depth;
}

int32_t NMessageLoopCounterGuard::Depth() {
  LoopCounter& counter = Counter();
  const std::lock_guard<std::mutex> lock(counter.mutex);
  return counter.owner == std::this_thread::get_id() ? counter.depth : 0;
}
