/*
 * Debug-build checks of which thread runs an entry and whether an audio entry takes heap blocks.
 * Nesting depths and allocation totals are kept per thread, while a contract's two thread ids are
 * atomics shared between threads. Breaches go through Report to the log, then to the observer. The
 * two setters exist in release builds too, where nothing here calls the hooks.
 */
#include "core/threads/NThreadContract.h"

#include <cstddef>
#include <cstring>

#include "core/threads/NEntryGuard.h"
#include "text/format/NFormat.h"
#include "text/strings/NString.h"

namespace {

std::atomic<NThreadAllocationCounter> gAllocationCounter{nullptr};
std::atomic<NThreadContractObserver> gContractObserver{nullptr};

} // namespace

NThreadAllocationCounter SetThreadAllocationCounter(NThreadAllocationCounter counter) {
  return gAllocationCounter.exchange(counter);
}

NThreadContractObserver SetThreadContractObserver(NThreadContractObserver observer) {
  return gContractObserver.exchange(observer);
}

#ifndef NDEBUG

namespace {

std::atomic<uint64_t> gLastThreadId{0};
// Plain thread-local storage of the program takes no heap block.
thread_local uint64_t tThreadId = 0;
thread_local int32_t tAudioDepth = 0;   // audio entries open on this thread
thread_local int32_t tMainDepth = 0;    // main-thread entries open on this thread
thread_local int32_t tAllowedDepth = 0; // allowances open on this thread; the outermost counts
thread_local int64_t tAllowedAllocations = 0;
thread_local const char* tAudioEntryName = nullptr; // the outermost audio entry open

uint64_t CurrentThreadId() {
  // Zero means no id yet, so the first thread to ask gets 1.
  if (tThreadId == 0) tThreadId = gLastThreadId.fetch_add(1, std::memory_order_relaxed) + 1;
  return tThreadId;
}

int64_t AllocationCount() {
  const NThreadAllocationCounter counter = gAllocationCounter.load();
  return counter ? counter() : 0;
}

// The report's own blocks are no fault of the entry it reports on.
template <size_t N>
void Report(const char (&pattern)[N], const char* entryName) noexcept {
  const NAudioAllocationAllowed reporting;
  try {
    const NString name =
        NString::FromLiteral(entryName, static_cast<int32_t>(std::strlen(entryName)));
    const NString report = NFormat(pattern).Arg(name).GetText();
    LogSystemException(report);
    if (const NThreadContractObserver observer = gContractObserver.load()) observer(report);
  } catch (...) {
  }
}

} // namespace

NThreadContract::NThreadContract() : mCreatorThread(CurrentThreadId()) {}

NAudioEntryScope::NAudioEntryScope(NThreadContract& contract, const char* entryName) noexcept
    : mEntryName(entryName) {
  if (tMainDepth > 0) Report("WRONG THREAD! {0}", entryName);
  contract.mAudioThread.store(CurrentThreadId(), std::memory_order_relaxed);
  if (tAudioDepth++ == 0) {
    // Allowed blocks are subtracted here and at the end, so they cancel out: with 10 taken and 2
    // allowed the mark is 8, and 3 more inside an allowance give 13 - 5 = 8, no report.
    mAllocationsBefore = AllocationCount() - tAllowedAllocations;
    tAudioEntryName = entryName;
  }
}

NAudioEntryScope::~NAudioEntryScope() {
  // Only the outermost entry compares, so a block taken in a nested entry is reported once, under
  // the outer name.
  if (--tAudioDepth > 0) return;
  if (AllocationCount() - tAllowedAllocations != mAllocationsBefore)
    Report("AUDIO THREAD ALLOCATION! {0}", mEntryName);
}

NMainEntryScope::NMainEntryScope(NThreadContract& contract, const char* entryName) noexcept {
  const uint64_t thread = CurrentThreadId();
  // A creator that also runs the audio entry may run main entries between its blocks, so it does
  // not count as dedicated.
  const bool dedicatedAudioThread =
      thread == contract.mAudioThread.load(std::memory_order_relaxed) &&
      thread != contract.mCreatorThread.load(std::memory_order_relaxed);
  if (tAudioDepth > 0 || dedicatedAudioThread) Report("WRONG THREAD! {0}", entryName);
  ++tMainDepth;
}

NMainEntryScope::~NMainEntryScope() {
  --tMainDepth;
}

void NoteAudioThreadWait() noexcept {
  if (tAudioDepth > 0) Report("AUDIO THREAD WAIT! {0}", tAudioEntryName);
}

NAudioAllocationAllowed::NAudioAllocationAllowed() noexcept {
  if (tAllowedDepth++ == 0) mAllocationsBefore = AllocationCount();
}

NAudioAllocationAllowed::~NAudioAllocationAllowed() {
  // An inner allowance adds nothing: its blocks lie within the outer span and would count twice.
  if (--tAllowedDepth == 0) tAllowedAllocations += AllocationCount() - mAllocationsBefore;
}

#endif
