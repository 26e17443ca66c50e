// The zlib filter stream beside zlib's own one-call compress2 and uncompress,
// at level 9 (what every caller asks for) on the same few megabytes of
// text-like data, and the bzip2 filter's reading beside libbz2's. The zlib
// filter's cases run without and with scrambling. The reading cases are a
// first run and the median of repeated runs, each speed ratio beside its goal.

#include <benchmark/benchmark.h>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include <bzlib.h>

#include "bench/BenchTiming.h"
#include "io/streams/NBzip2Stream.h"
#include "io/streams/NMemoryStream.h"
#include "io/streams/NZlibStream.h"
#include "tests/io/TextLikeBytes.h"

namespace {

constexpr size_t kDataSize = 4 << 20;
constexpr int kLevel = 9;
constexpr int32_t kQuality = 100;
// What document writers hand to a stream at a time.
constexpr int64_t kPiece = 65536;

// The tests' text-like data, at the benchmark's size.
Bytes MakeTextLikeData() {
  return TextLikeBytes(kDataSize, 12345);
}

const Bytes& Data() {
  static const Bytes data = MakeTextLikeData();
  return data;
}

Bytes CompressThroughFilter(const Bytes& data, bool scramble) {
  NMemoryStream sink;
  NZlibStream filter;
  filter.Attach(&sink, true, kQuality);
  filter.SetScramble(scramble);
  for (size_t at = 0; at < data.size(); at += kPiece)
    filter.Write(data.data() + at, std::min<int64_t>(kPiece, data.size() - at));
  filter.Finish();
  filter.Close();
  return Bytes(sink.GetData(), sink.GetData() + sink.GetSize());
}

void ReportRatio(benchmark::State& state, size_t compressedSize) {
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Data().size()));
  state.counters["ratio"] = static_cast<double>(Data().size()) / compressedSize;
}

void FilterCompress(benchmark::State& state) {
  const bool scramble = state.range(0) != 0;
  size_t compressedSize = 0;
  for (auto _ : state) {
    const Bytes compressed = CompressThroughFilter(Data(), scramble);
    compressedSize = compressed.size();
    benchmark::DoNotOptimize(compressed.data());
  }
  ReportRatio(state, compressedSize);
}

void ZlibCompress2(benchmark::State& state) {
  Bytes compressed(compressBound(Data().size()));
  uLongf compressedSize = 0;
  for (auto _ : state) {
    compressedSize = compressed.size();
    if (compress2(compressed.data(), &compressedSize, Data().data(), Data().size(), kLevel) != Z_OK)
      state.SkipWithError("compress2 failed");
    benchmark::DoNotOptimize(compressed.data());
  }
  ReportRatio(state, compressedSize);
}

// Reads the compressed bytes through a new filter over an in-memory stream,
// in the pieces document readers ask for; false when the output is short.
template <class Filter>
bool ReadThroughFilter(Bytes& compressed, Bytes& output, bool scramble) {
  NMemoryStream source;
  source.Attach(compressed.data(), static_cast<int64_t>(compressed.size()));
  Filter filter;
  filter.Attach(&source, false, kQuality);
  if constexpr (requires { filter.SetScramble(true); }) filter.SetScramble(scramble);
  int64_t total = 0;
  while (int64_t count =
             filter.Read(output.data() + total, std::min<int64_t>(kPiece, output.size() - total)))
    total += count;
  benchmark::DoNotOptimize(output.data());
  return total == static_cast<int64_t>(Data().size());
}

// A filter's reading beside its raw library's (reference), whose output
// goes to the same buffer.
template <class Filter>
void RunReading(benchmark::State& state, Bytes& compressed, bool scramble, Bytes& output,
                const Reference& reference) {
  bool complete = true;
  RunBeside(state,
            [&] { complete = ReadThroughFilter<Filter>(compressed, output, scramble) && complete; },
            {reference});
  if (!complete) state.SkipWithError("short read");
  ReportRatio(state, compressed.size());
}

// The filter reading an in-memory stream beside zlib's uncompress of the same
// bytes; the goal is at least 0.95 of zlib's speed (without scrambling, which
// zlib has not).
void FilterDecompress(benchmark::State& state) {
  const bool scramble = state.range(0) != 0;
  Bytes compressed = CompressThroughFilter(Data(), scramble);
  Bytes raw = CompressThroughFilter(Data(), false);
  Bytes output(Data().size());
  RunReading<NZlibStream>(state, compressed, scramble, output,
                          {"zlib", scramble ? 0.0 : 0.95,
                           [&] {
                             uLongf outputSize = output.size();
                             uncompress(output.data(), &outputSize, raw.data(), raw.size());
                             benchmark::DoNotOptimize(output.data());
                           },
                           true});
}

void ZlibUncompress(benchmark::State& state) {
  Bytes compressed(compressBound(Data().size()));
  uLongf compressedSize = compressed.size();
  compress2(compressed.data(), &compressedSize, Data().data(), Data().size(), kLevel);
  Bytes output(Data().size());
  for (auto _ : state) {
    uLongf outputSize = output.size();
    if (uncompress(output.data(), &outputSize, compressed.data(), compressedSize) != Z_OK)
      state.SkipWithError("uncompress failed");
    benchmark::DoNotOptimize(output.data());
  }
  ReportRatio(state, compressedSize);
}

// The bzip2 filter reading an in-memory stream beside libbz2's one-call
// decompression of the same bytes; the goal is at least 0.95 of its speed.
void Bzip2FilterDecompress(benchmark::State& state) {
  NMemoryStream sink;
  NBzip2Stream writer;
  writer.Attach(&sink, true, kQuality);
  writer.Write(Data().data(), static_cast<int64_t>(Data().size()));
  writer.Finish();
  writer.Close();
  Bytes compressed(sink.GetData(), sink.GetData() + sink.GetSize());
  Bytes output(Data().size());
  RunReading<NBzip2Stream>(state, compressed, false, output,
                           {"bzip2", 0.95,
                            [&] {
                              auto outputSize = static_cast<unsigned int>(output.size());
                              BZ2_bzBuffToBuffDecompress(
                                  reinterpret_cast<char*>(output.data()), &outputSize,
                                  reinterpret_cast<char*>(compressed.data()),
                                  static_cast<unsigned int>(compressed.size()), 0, 0);
                              benchmark::DoNotOptimize(output.data());
                            },
                            true});
}

BENCHMARK(FilterCompress)->ArgName("scramble")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibCompress2)->Unit(benchmark::kMillisecond);
BENCHMARK(FilterDecompress)
    ->ArgName("scramble")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibUncompress)->Unit(benchmark::kMillisecond);
BENCHMARK(Bzip2FilterDecompress)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
