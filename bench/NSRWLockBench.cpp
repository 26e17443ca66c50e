// NSRWLock beside std::shared_mutex: one take and release per iteration, in
// shared and exclusive mode, on one lock that all benchmark threads share.

#include <benchmark/benchmark.h>

#include <shared_mutex>

#include "core/NSRWLock.h"

namespace {

NSRWLock rwLock;
std::shared_mutex sharedMutex;
int64_t guarded = 0; // touched under the lock so the section is not empty

void BM_NSRWLockShared(benchmark::State& state) {
  for (auto _ : state) {
    rwLock.Acquire(true, false, false);
    benchmark::DoNotOptimize(guarded);
    rwLock.Release(false);
  }
}

void BM_SharedMutexShared(benchmark::State& state) {
  for (auto _ : state) {
    sharedMutex.lock_shared();
    benchmark::DoNotOptimize(guarded);
    sharedMutex.unlock_shared();
  }
}

void BM_NSRWLockExclusive(benchmark::State& state) {
  for (auto _ : state) {
    rwLock.Acquire(true, true, false);
    benchmark::DoNotOptimize(++guarded);
    rwLock.Release(true);
  }
}

void BM_SharedMutexExclusive(benchmark::State& state) {
  for (auto _ : state) {
    sharedMutex.lock();
    benchmark::DoNotOptimize(++guarded);
    sharedMutex.unlock();
  }
}

} // namespace

BENCHMARK(BM_NSRWLockShared)->Threads(1)->Threads(8);
BENCHMARK(BM_SharedMutexShared)->Threads(1)->Threads(8);
BENCHMARK(BM_NSRWLockExclusive)->Threads(1)->Threads(8);
BENCHMARK(BM_SharedMutexExclusive)->Threads(1)->Threads(8);

BENCHMARK_MAIN();
