// NString beside std::u16string on the same texts: copying, appending and
// comparing (exact against exact, and without case and accents against a
// folding loop), with the heap allocations each operation makes.
//
// Allocations are counted in this program's own malloc family (NString's heap
// blocks) and global operator new (std::u16string); both forward to glibc's
// allocator, so nothing is counted twice.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <type_traits>

#include "text/strings/NString.h"
#include "text/strings/NTextCompare.h"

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

// Exact comparisons: unit for unit, on both sides.
bool EqualTexts(const NString& a, const NString& b) {
  return a == b;
}
bool EqualTexts(const std::u16string& a, const std::u16string& b) {
  return a == b;
}

// Ordering: std::u16string's exact compare. NString has no exact ordering of
// its own, so only the reference runs this one.
void Order(benchmark::State& state, const TextCase& c) {
  const std::u16string a = StdText(c);
  const std::u16string b = StdText(c);
  for (auto _ : state) {
    benchmark::DoNotOptimize(&a);
    benchmark::DoNotOptimize(&b);
    benchmark::DoNotOptimize(a.compare(b));
  }
}

// Case and accents ignored: NString's comparison beside a loop over the
// std::u16string units through a table of the same folding (accent stripped,
// ASCII lower case) filled once.
const std::u16string& FoldTable() {
  static const std::u16string table = [] {
    std::u16string folded(65536, u'\0');
    for (uint32_t unit = 0; unit < 65536; ++unit) {
      const uint16_t base = StripAccent(static_cast<uint16_t>(unit));
      folded[unit] = static_cast<char16_t>(base >= 'A' && base <= 'Z' ? base + 32 : base);
    }
    return folded;
  }();
  return table;
}

int32_t CompareFolded(const NString& a, const NString& b) {
  return a.CompareSubNoCase(0, b, 0, a.Length());
}
int32_t CompareFolded(const std::u16string& a, const std::u16string& b) {
  const char16_t* fold = FoldTable().data();
  const size_t count = std::min(a.size(), b.size());
  for (size_t i = 0; i < count; ++i) {
    const int32_t difference = fold[a[i]] - fold[b[i]];
    if (difference != 0) return difference;
  }
  return static_cast<int32_t>(a.size()) - static_cast<int32_t>(b.size());
}

// Two equal texts in separate storage, so every unit is read.
template <class T>
void Equal(benchmark::State& state, const TextCase& c) {
  const T a = MakeText<T>(c);
  const T b = MakeText<T>(c);
  for (auto _ : state) {
    benchmark::DoNotOptimize(&a);
    benchmark::DoNotOptimize(&b);
    benchmark::DoNotOptimize(EqualTexts(a, b));
  }
}

template <class T>
void CompareNoCase(benchmark::State& state, const TextCase& c) {
  const T a = MakeText<T>(c);
  const T b = MakeText<T>(c);
  FoldTable();
  for (auto _ : state) {
    benchmark::DoNotOptimize(&a);
    benchmark::DoNotOptimize(&b);
    benchmark::DoNotOptimize(CompareFolded(a, b));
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
  RegisterSideBySide("Equal", Equal<NString>, Equal<std::u16string>);
  for (const TextCase& c : kCases)
    benchmark::RegisterBenchmark((std::string("Order/") + c.name + "/u16string").c_str(), Order, c);
  RegisterSideBySide("CompareNoCase", CompareNoCase<NString>, CompareNoCase<std::u16string>);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
