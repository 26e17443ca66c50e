#pragma once
// Which thread may run an entry, checked in debug builds; release builds
// check nothing and every operation here compiles to nothing.
//
// An object with audio-thread and main-thread entries keeps an
// NThreadContract; each entry opens the scope of its kind first:
//
//   void NAudioPluginInterface::Idle() {
//     const NMainEntryScope entry(mThreadContract, "NAudioPluginInterface::Idle");
//
// The contract records the thread that created the object and the last one
// that ran its audio entry. A main-thread entry reports when its thread is
// inside an audio entry, or is the object's processing thread while that is a
// thread of its own (not the creator); an audio entry reports when its thread
// is inside a main-thread entry. An audio entry also reports the heap blocks
// its thread took inside it, once a test installed the allocation counter.
// A report logs "WRONG THREAD! ", "AUDIO THREAD ALLOCATION! " or "AUDIO
// THREAD WAIT! " and the entry's name through LogSystemException and goes to the contract observer.

#include <atomic>
#include <cstdint>

class NString;

class NThreadContract {
public:
#ifdef NDEBUG
  NThreadContract() {}
#else
  // Records the calling thread as the creator.
  NThreadContract();

private:
  friend class NAudioEntryScope;
  friend class NMainEntryScope;

  // Thread ids of this program's own numbering (never reused); 0 for none.
  std::atomic<uint64_t> mCreatorThread{0};
  std::atomic<uint64_t> mAudioThread{0};
#endif
};

// The calling thread runs an audio-thread entry for the scope: marked as the
// object's processing thread, and counted for allocations.
class NAudioEntryScope {
public:
#ifdef NDEBUG
  NAudioEntryScope(NThreadContract&, const char*) noexcept {}
  ~NAudioEntryScope() {}
#else
  NAudioEntryScope(NThreadContract& contract, const char* entryName) noexcept;
  ~NAudioEntryScope();

private:
  const char* mEntryName;
  int64_t mAllocationsBefore = 0;
#endif
  NAudioEntryScope(const NAudioEntryScope&) = delete;
  NAudioEntryScope& operator=(const NAudioEntryScope&) = delete;
};

// The calling thread runs a main-thread entry (GUI, host or set-up thread)
// for the scope.
class NMainEntryScope {
public:
#ifdef NDEBUG
  NMainEntryScope(NThreadContract&, const char*) noexcept {}
  ~NMainEntryScope() {}
#else
  NMainEntryScope(NThreadContract& contract, const char* entryName) noexcept;
  ~NMainEntryScope();
#endif
  NMainEntryScope(const NMainEntryScope&) = delete;
  NMainEntryScope& operator=(const NMainEntryScope&) = delete;
};

// Blocks taken inside this scope are no audio-thread allocation: the one
// growth of a buffer by a block longer than the host announced.
class NAudioAllocationAllowed {
public:
#ifdef NDEBUG
  NAudioAllocationAllowed() noexcept {}
  ~NAudioAllocationAllowed() {}
#else
  NAudioAllocationAllowed() noexcept;
  ~NAudioAllocationAllowed();

private:
  int64_t mAllocationsBefore = 0;
#endif
  NAudioAllocationAllowed(const NAudioAllocationAllowed&) = delete;
  NAudioAllocationAllowed& operator=(const NAudioAllocationAllowed&) = delete;
};

// Called by a lock that is about to wait for another thread's hold: inside an
// audio entry that is a report ("AUDIO THREAD WAIT! " and the entry's name),
// since the holder may keep the lock for as long as it likes. Any thread.
#ifdef NDEBUG
inline void NoteAudioThreadWait() noexcept {}
#else
void NoteAudioThreadWait() noexcept;
#endif

// The test hooks: the calling thread's count of heap blocks taken so far
// (null: no allocation check), and the observer of every report (null by
// default). Each setter returns the previous one.
using NThreadAllocationCounter = int64_t (*)();
NThreadAllocationCounter SetThreadAllocationCounter(NThreadAllocationCounter counter);
using NThreadContractObserver = void (*)(const NString& report);
NThreadContractObserver SetThreadContractObserver(NThreadContractObserver observer);
