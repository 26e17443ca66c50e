// NSRWLock beside std::shared_mutex: one take and release per item, in shared
// and exclusive mode, on one lock of each kind that all benchmark threads
// share. Goals for a shared take: within 1.5x on one thread, 2x on eight;
// for an exclusive take, 2x on eight threads.

#include <benchmark/benchmark.h>

#include <shared_mutex>

#include "bench/BenchPair.h"
#include "core/threads/NSRWLock.h"

namespace {

constexpr int kBatch = 64;

NSRWLock rwLock;
std::shared_mutex sharedMutex;
// Touched under each lock so the section is not empty.
int64_t guardedByLock = 0;
int64_t guardedByMutex = 0;

void SharedBesideSharedMutex(benchmark::State& state) {
  BenchPair pair;
  for (auto _ : state) {
    pair.Run(
        [] {
          for (int i = 0; i < kBatch; ++i) {
            rwLock.Acquire(true, false, false);
            benchmark::DoNotOptimize(guardedByLock);
            rwLock.Release(false);
          }
        },
        [] {
          for (int i = 0; i < kBatch; ++i) {
            sharedMutex.lock_shared();
            benchmark::DoNotOptimize(guardedByMutex);
            sharedMutex.unlock_shared();
          }
        });
  }
  pair.Report(state, kBatch, state.threads() == 1 ? 1.5 : 2.0);
}

// Contended exclusive takes: the writers of a lock that eight threads share.
void ExclusiveBesideSharedMutex(benchmark::State& state) {
  BenchPair pair;
  for (auto _ : state) {
    pair.Run(
        [] {
          for (int i = 0; i < kBatch; ++i) {
            rwLock.Acquire(true, true, false);
            benchmark::DoNotOptimize(++guardedByLock);
            rwLock.Release(true);
          }
        },
        [] {
          for (int i = 0; i < kBatch; ++i) {
            sharedMutex.lock();
            benchmark::DoNotOptimize(++guardedByMutex);
            sharedMutex.unlock();
          }
        });
  }
  pair.Report(state, kBatch, state.threads() == 1 ? 0 : 2.0);
}

} // namespace

BENCHMARK(SharedBesideSharedMutex)->Threads(1)->Threads(8);
BENCHMARK(ExclusiveBesideSharedMutex)->Threads(1)->Threads(8);

BENCHMARK_MAIN();
