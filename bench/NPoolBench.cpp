// Item pools beside malloc/free, and scratch blocks beside aligned_alloc/free,
// on the same sizes, in 1 and 8 threads sharing one pool.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "core/NPool.h"
#include "core/NScratchBuffer.h"

namespace {

// Items held at once per thread: enough that reuse does not stay in one line.
constexpr int kBatch = 64;

template <class Pool>
Pool& SharedPool() {
  static Pool pool;
  return pool;
}

template <class Pool>
void PoolAllocFree(benchmark::State& state) {
  Pool& pool = SharedPool<Pool>();
  void* items[kBatch];
  for (auto _ : state) {
    for (void*& item : items)
      item = pool.Alloc();
    benchmark::DoNotOptimize(items);
    for (void* item : items)
      pool.Free(item);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

template <class Pool>
void MallocFree(benchmark::State& state) {
  void* items[kBatch];
  for (auto _ : state) {
    for (void*& item : items)
      item = std::malloc(Pool::kItemSize);
    benchmark::DoNotOptimize(items);
    for (void* item : items)
      std::free(item);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

BENCHMARK(PoolAllocFree<NBufferRecordPool>)->Threads(1)->Threads(8);
BENCHMARK(MallocFree<NBufferRecordPool>)->Threads(1)->Threads(8);
BENCHMARK(PoolAllocFree<NAttributeNodePool>)->Threads(1)->Threads(8);
BENCHMARK(MallocFree<NAttributeNodePool>)->Threads(1)->Threads(8);
BENCHMARK(PoolAllocFree<NElementPool>)->Threads(1)->Threads(8);
BENCHMARK(MallocFree<NElementPool>)->Threads(1)->Threads(8);

// A processing block takes a few scratch blocks and gives them back.
constexpr int kScratchHeld = 4;

void ScratchAcquireRelease(benchmark::State& state) {
  const auto bytes = static_cast<uint32_t>(state.range(0));
  NScratchBuffer* blocks[kScratchHeld];
  for (auto _ : state) {
    for (NScratchBuffer*& block : blocks)
      block = NScratchBuffer::Acquire(bytes);
    benchmark::DoNotOptimize(blocks[0]->GetData());
    for (NScratchBuffer*& block : blocks)
      NScratchBuffer::Release(&block);
  }
  state.SetItemsProcessed(state.iterations() * kScratchHeld);
}

void AlignedAllocFree(benchmark::State& state) {
  const auto bytes = static_cast<size_t>(state.range(0));
  void* blocks[kScratchHeld];
  for (auto _ : state) {
    for (void*& block : blocks)
      block = std::aligned_alloc(NScratchBuffer::kAlignment, bytes);
    benchmark::DoNotOptimize(blocks);
    for (void* block : blocks)
      std::free(block);
  }
  state.SetItemsProcessed(state.iterations() * kScratchHeld);
}

// Sizes are multiples of the alignment, as aligned_alloc requires.
#define SCRATCH_SIZES Arg(256)->Arg(4096)->Arg(65536)->Arg(262144)->Threads(1)->Threads(8)
BENCHMARK(ScratchAcquireRelease)->SCRATCH_SIZES;
BENCHMARK(AlignedAllocFree)->SCRATCH_SIZES;

} // namespace

BENCHMARK_MAIN();
