// Scratch blocks beside aligned_alloc/free on the same sizes, in 1 and 8
// threads. Goal: blocks of a size class that was used before come faster than
// aligned_alloc on one and on eight threads.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/BenchPair.h"
#include "core/memory/NScratchBuffer.h"

namespace {

// A processing block takes a few scratch blocks and gives them back.
constexpr int kHeld = 4;

void ScratchBesideAlignedAlloc(benchmark::State& state) {
  const auto bytes = static_cast<uint32_t>(state.range(0));
  NScratchBuffer* blocks[kHeld];
  void* allocated[kHeld];
  BenchPair pair;
  for (auto _ : state) {
    pair.Run(
        [&] {
          for (NScratchBuffer*& block : blocks)
            block = NScratchBuffer::Acquire(bytes);
          benchmark::DoNotOptimize(blocks[0]->GetData());
          for (NScratchBuffer*& block : blocks)
            NScratchBuffer::Release(&block);
        },
        [&] {
          for (void*& block : allocated)
            block = std::aligned_alloc(NScratchBuffer::kAlignment, bytes);
          benchmark::DoNotOptimize(allocated);
          for (void* block : allocated)
            std::free(block);
        });
  }
  pair.Report(state, kHeld, 1.0);
}

// Sizes are multiples of the alignment, as aligned_alloc requires; all of
// them lie in the size classes (the large-block path may allocate).
BENCHMARK(ScratchBesideAlignedAlloc)->Arg(256)->Arg(4096)->Arg(65536)->Threads(1)->Threads(8);

} // namespace

BENCHMARK_MAIN();
