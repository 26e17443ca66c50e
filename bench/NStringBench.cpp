// NString beside std::u16string on the same texts: copying, appending and
// comparing, with the heap allocations each operation makes.
//
// Allocations are counted in this program's own malloc family (NString's heap
// blocks) and global operator new (std::u16string); both forward to glibc's
// allocator, so nothing is counted twice.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <type_traits>

#include "text/NString.h"

namespace {

// Bumped from the benchmark thread only, so a relaxed load and store suffice
// and no locked instruction distorts the timings.
std::atomic<int64_t> gAllocations{0};

void CountAllocation() {
  gAllocations.store(gAllocations.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

} // namespace

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* memory, size_t size);
void __libc_free(void* memory);

void* malloc(size_t size) noexcept {
  CountAllocation();
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) noexcept {
  CountAllocation();
  return __libc_calloc(count, size);
}
void* realloc(void* memory, size_t size) noexcept {
  CountAllocation();
  return __libc_realloc(memory, size);
}
void free(void* memory) noexcept {
  __libc_free(memory);
}
}

void* operator new(size_t size) {
  CountAllocation();
  void* memory = __libc_malloc(size);
  if (!memory) throw std::bad_alloc();
  return memory;
}
void operator delete(void* memory) noexcept {
  __libc_free(memory);
}
void operator delete(void* memory, size_t) noexcept {
  __libc_free(memory);
}

namespace {

struct TextCase {
  const char* name;
  int32_t length; // 0 for the literal
};

// A borrowed literal, an inline text, the longest inline text and a heap text.
constexpr TextCase kCases[] = {{"literal", 0}, {"20", 20}, {"59", 59}, {"200", 200}};
constexpr char kLiteral[] = "Cutoff";

std::u16string StdText(const TextCase& c) {
  if (c.length == 0) return u"Cutoff";
  std::u16string text;
  for (int32_t i = 0; i < c.length; ++i)
    text += static_cast<char16_t>(u'a' + i % 26);
  return text;
}

// The same text as a fresh NString (a private copy unless literal).
NString MakeNString(const TextCase& c) {
  if (c.length == 0) return NString(kLiteral);
  const std::u16string text = StdText(c);
  return NString::FromUnits(text.data(), static_cast<int32_t>(text.size()));
}

template <class T>
T MakeText(const TextCase& c) {
  if constexpr (std::is_same_v<T, NString>)
    return MakeNString(c);
  else
    return StdText(c);
}

void ReportAllocations(benchmark::State& state, int64_t before, const char* counter) {
  state.counters[counter] = benchmark::Counter(static_cast<double>(gAllocations.load() - before),
                                               benchmark::Counter::kAvgIterations);
}

template <class T>
void Copy(benchmark::State& state, const TextCase& c) {
  const T source = MakeText<T>(c);
  const int64_t before = gAllocations.load();
  for (auto _ : state) {
    T copy(source);
    benchmark::DoNotOptimize(copy);
  }
  ReportAllocations(state, before, "allocs/copy");
}

void AppendTo(NString& text, const NString& tail) {
  text.Append(tail);
}
void AppendTo(std::u16string& text, const std::u16string& tail) {
  text.append(tail);
}

// A copy of the text with the text appended to it.
template <class T>
void Append(benchmark::State& state, const TextCase& c) {
  const T source = MakeText<T>(c);
  const int64_t before = gAllocations.load();
  for (auto _ : state) {
    T text(source);
    AppendTo(text, source);
    benchmark::DoNotOptimize(text);
  }
  ReportAllocations(state, before, "allocs/append");
}

int32_t CompareTexts(const NString& a, const NString& b) {
  return a.CompareSubNoCase(0, b, 0, a.Length());
}
int CompareTexts(const std::u16string& a, const std::u16string& b) {
  return a.compare(b);
}

// Two equal texts in separate storage, so every unit is read.
template <class T>
void Compare(benchmark::State& state, const TextCase& c) {
  const T a = MakeText<T>(c);
  const T b = MakeText<T>(c);
  for (auto _ : state) {
    benchmark::DoNotOptimize(&a);
    benchmark::DoNotOptimize(&b);
    benchmark::DoNotOptimize(CompareTexts(a, b));
  }
}

using Run = void (*)(benchmark::State&, const TextCase&);

// Each text's NString case next to its std::u16string case.
void RegisterSideBySide(const char* operation, Run nstring, Run reference) {
  for (const TextCase& c : kCases) {
    const std::string name = std::string(operation) + "/" + c.name;
    benchmark::RegisterBenchmark((name + "/NString").c_str(), nstring, c);
    benchmark::RegisterBenchmark((name + "/u16string").c_str(), reference, c);
  }
}

} // namespace

int main(int argc, char** argv) {
  RegisterSideBySide("Copy", Copy<NString>, Copy<std::u16string>);
  RegisterSideBySide("Append", Append<NString>, Append<std::u16string>);
  RegisterSideBySide("Compare", Compare<NString>, Compare<std::u16string>);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
