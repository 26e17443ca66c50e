// Item pools beside malloc/free on the same sizes, in 1 and 8 threads sharing
// one pool. Goals: no slower than malloc on one thread, within 2x on eight.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/BenchPair.h"
#include "core/memory/NPool.h"

namespace {

// Items held at once per thread: enough that reuse does not stay in one line.
constexpr int kBatch = 64;

template <class Pool>
Pool& SharedPool() {
  static Pool pool;
  return pool;
}

template <class Pool>
void PoolBesideMalloc(benchmark::State& state) {
  Pool& pool = SharedPool<Pool>();
  void* items[kBatch];
  BenchPair pair;
  for (auto _ : state) {
    pair.Run(
        [&] {
          for (void*& item : items)
            item = pool.Alloc();
          benchmark::DoNotOptimize(items);
          for (void* item : items)
            pool.Free(item);
        },
        [&] {
          for (void*& item : items)
            item = std::malloc(Pool::kItemSize);
          benchmark::DoNotOptimize(items);
          for (void* item : items)
            std::free(item);
        });
  }
  pair.Report(state, kBatch, state.threads() == 1 ? 1.0 : 2.0);
}

BENCHMARK(PoolBesideMalloc<NBufferRecordPool>)->Threads(1)->Threads(8);
BENCHMARK(PoolBesideMalloc<NAttributeNodePool>)->Threads(1)->Threads(8);
BENCHMARK(PoolBesideMalloc<NElementPool>)->Threads(1)->Threads(8);

} // namespace

BENCHMARK_MAIN();
