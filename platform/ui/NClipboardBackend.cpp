/*
 * Chooses the clipboard backend for the calling thread and supplies the in-memory one used when
 * none is installed. Current looks first in a locked map of per-thread backends, then at the
 * process-wide pointer, then falls back to NMemoryClipboard. The memory clipboard keeps its
 * content, open flag and requested failures in one shared state under a single lock. That lock is
 * not recursive, so a method holding it must not call another that takes it.
 */
#include "platform/ui/NClipboardBackend.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <new>

namespace {

// Null means that the in-memory clipboard serves.
std::atomic<NClipboardBackend*> gInstalled{nullptr};

// The threads' own backends, few: one per GUI thread with a screen.
struct ThreadBackends {
  std::mutex lock;
  std::map<NGuiThreadKey, NClipboardBackend*> backends;
};

ThreadBackends& TheThreadBackends() {
  // Never destroyed: editors of static objects may go after every other static.
  static ThreadBackends* const backends = new ThreadBackends;
  return *backends;
}

struct MemoryState {
  std::mutex lock;
  bool open = false;
  uint32_t failures = 0;
  std::map<uint32_t, NBuffer> formats; // empty: no data at all
};

MemoryState& State() {
  static MemoryState state;
  return state;
}

} // namespace

bool NClipboardBackend::Allocate(int64_t size, NBuffer& block) {
  try {
    block.Resize(size);
    return true;
  } catch (const std::bad_alloc&) {
    // Turns the exception into the false result with errno that callers expect; exceptions other
    // than bad_alloc pass through.
    errno = ENOMEM;
    return false;
  }
}

NClipboardBackend& NClipboardBackend::Current() {
  {
    ThreadBackends& threads = TheThreadBackends();
    const std::lock_guard lock(threads.lock);
    const auto own = threads.backends.find(NGuiThisThread());
    // The lock is released on return while the reference stays in use, so a backend must outlive
    // the calls made on it, even after it is uninstalled.
    if (own != threads.backends.end()) return *own->second;
  }
  NClipboardBackend* installed = gInstalled.load();
  return installed ? *installed : NMemoryClipboard::Get();
}

void NClipboardBackend::Install(NClipboardBackend* backend) {
  gInstalled.store(backend);
}

void NClipboardBackend::InstallForThread(NGuiThreadKey thread, NClipboardBackend* backend) {
  ThreadBackends& threads = TheThreadBackends();
  const std::lock_guard lock(threads.lock);
  if (backend)
    threads.backends[thread] = backend;
  else
    threads.backends.erase(thread);
}

NMemoryClipboard& NMemoryClipboard::Get() {
  static NMemoryClipboard clipboard;
  return clipboard;
}

// Called with the state's lock held. Clears the bit it reports, so a failure strikes once: after
// FailNext(5), the next Open takes bit 1 and leaves 4 for the next allocation.
bool NMemoryClipboard::TakeFailure(uint32_t failure, int error) {
  MemoryState& state = State();
  if (!(state.failures & failure)) return false;
  state.failures &= ~failure;
  errno = error;
  return true;
}

bool NMemoryClipboard::Open() {
  const std::lock_guard<std::mutex> hold(State().lock);
  if (TakeFailure(kRefuseOpen, EBUSY)) return false;
  State().open = true;
  return true;
}

bool NMemoryClipboard::Allocate(int64_t size, NBuffer& block) {
  {
    const std::lock_guard<std::mutex> hold(State().lock);
    if (TakeFailure(kRefuseAllocation, ENOMEM)) return false;
  }
  // Works on the caller's block alone, so the lock is already released.
  return NClipboardBackend::Allocate(size, block);
}

bool NMemoryClipboard::SetData(uint32_t format, NBuffer&& block) {
  const std::lock_guard<std::mutex> hold(State().lock);
  // A refusal comes before the clear, so the old content survives and block is not moved from.
  if (TakeFailure(kRefuseSet, EACCES)) return false;
  State().formats.clear();
  State().formats[format] = std::move(block);
  return true;
}

NClipboardBackend::ReadResult NMemoryClipboard::GetData(uint32_t format, NBuffer& block) {
  const std::lock_guard<std::mutex> hold(State().lock);
  const auto found = State().formats.find(format);
  // Tested before TakeFailure, so a read of an absent format does not use up a requested
  // allocation failure.
  if (found == State().formats.end()) return ReadResult::kNoData;
  const NBuffer& data = found->second;
  // The base version is named explicitly: the override would lock the mutex that is already held
  // here.
  if (TakeFailure(kRefuseAllocation, ENOMEM) || !NClipboardBackend::Allocate(data.GetSize(), block))
    return ReadResult::kMemoryFailed;
  if (data.GetSize() > 0) std::memcpy(block.GetData(), data.GetData(), size_t(data.GetSize()));
  return ReadResult::kRead;
}

void NMemoryClipboard::Close() {
  const std::lock_guard<std::mutex> hold(State().lock);
  State().open = false;
}

bool NMemoryClipboard::IsOpen() const {
  const std::lock_guard<std::mutex> hold(State().lock);
  return State().open;
}

void NMemoryClipboard::Empty() {
  const std::lock_guard<std::mutex> hold(State().lock);
  State().formats.clear();
}

void NMemoryClipboard::FailNext(uint32_t failures) {
  const std::lock_guard<std::mutex> hold(State().lock);
  State().failures = failures;
}
