// The value objects' block forms (positions turned into values in place, as
// the per-sample modulation of a parameter does) for time, ratio, frequency,
// plain double and single-precision (NValueFloat) values, 512 positions a
// block, beside:
// - 512 virtual Denormalize calls through the NValue interface (goal: the
//   block form 4x faster);
// - a memcpy of the block (goal: within 2x, the linear and curved values);
// - a plain std::exp loop over the block (goal: within 1.2x, frequency);
// - for NValueFloat's float block, the plain double value's double block
//   (goal: within 1.2x).
// Each block case first copies its positions into the block, as a caller
// does. After the run a table prints each ratio beside its goal.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "params/values/NValueDouble.h"
#include "params/values/NValueFloat.h"
#include "params/units/NValueFrequency.h"
#include "params/units/NValueRatio.h"
#include "params/units/NValueTime.h"

namespace {

constexpr int32_t kBlock = 512;
const char* const kKinds[] = {"time", "ratio", "frequency", "plain", "single"};
const char* const kPrecisions[] = {"float", "double"};

std::unique_ptr<NValue> MakeValue(const std::string& kind) {
  if (kind == "time") return std::make_unique<NValueTime>(NValueRef<double>(), 0.001, 10);
  if (kind == "ratio") return std::make_unique<NValueRatio>(NValueRef<double>(), 0, 20);
  if (kind == "plain") return std::make_unique<NValueDouble>(NValueRef<double>(), -2.5, 7);
  if (kind == "single") return std::make_unique<NValueFloat>(NValueRef<float>(), -2.5f, 7.0f);
  return std::make_unique<NValueFrequency>(NValueRef<double>(), 20, 20000);
}

template <class T>
std::vector<T> Positions() {
  std::vector<T> positions(kBlock);
  for (int32_t i = 0; i < kBlock; ++i)
    positions[i] = static_cast<T>(std::fmod(i * 0.6180339887498949, 1.0));
  return positions;
}

template <class T>
void DenormalizeBlockOf(const NValue& value, T* block, int32_t count) {
  if constexpr (sizeof(T) == sizeof(float))
    value.DenormalizeBlockFloat(block, count);
  else
    value.DenormalizeBlock(block, count);
}

template <class T>
void BlockForm(benchmark::State& state, std::string kind) {
  const std::unique_ptr<NValue> value = MakeValue(kind);
  const std::vector<T> positions = Positions<T>();
  std::vector<T> block(kBlock);
  for (auto _ : state) {
    std::memcpy(block.data(), positions.data(), kBlock * sizeof(T));
    DenormalizeBlockOf(*value, block.data(), kBlock);
    benchmark::DoNotOptimize(block.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}

template <class T>
void VirtualCalls(benchmark::State& state, std::string kind) {
  std::unique_ptr<NValue> owned = MakeValue(kind);
  NValue* value = owned.get();
  benchmark::DoNotOptimize(value); // keeps the calls virtual
  const std::vector<T> positions = Positions<T>();
  std::vector<T> block(kBlock);
  for (auto _ : state) {
    for (int32_t i = 0; i < kBlock; ++i)
      block[i] = static_cast<T>(value->Denormalize(positions[i]));
    benchmark::DoNotOptimize(block.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}

template <class T>
void Memcpy(benchmark::State& state) {
  const std::vector<T> positions = Positions<T>();
  std::vector<T> block(kBlock);
  for (auto _ : state) {
    std::memcpy(block.data(), positions.data(), kBlock * sizeof(T));
    benchmark::DoNotOptimize(block.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}

template <class T>
void ExpLoop(benchmark::State& state) {
  const std::vector<T> positions = Positions<T>();
  std::vector<T> block(kBlock);
  for (auto _ : state) {
    for (int32_t i = 0; i < kBlock; ++i)
      block[i] = std::exp(positions[i]);
    benchmark::DoNotOptimize(block.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}

std::string Name(const char* what, const std::string& kind, const std::string& precision) {
  return std::string(what) + "/" + kind + "/" + precision;
}

void Register() {
  for (const char* kind : kKinds) {
    benchmark::RegisterBenchmark(Name("Block", kind, "float").c_str(), BlockForm<float>, kind);
    benchmark::RegisterBenchmark(Name("Block", kind, "double").c_str(), BlockForm<double>, kind);
    benchmark::RegisterBenchmark(Name("Virtual", kind, "float").c_str(), VirtualCalls<float>, kind);
    benchmark::RegisterBenchmark(Name("Virtual", kind, "double").c_str(), VirtualCalls<double>,
                                 kind);
  }
  benchmark::RegisterBenchmark("Memcpy/float", Memcpy<float>);
  benchmark::RegisterBenchmark("Memcpy/double", Memcpy<double>);
  benchmark::RegisterBenchmark("ExpLoop/float", ExpLoop<float>);
  benchmark::RegisterBenchmark("ExpLoop/double", ExpLoop<double>);
}

// Keeps each run's time per iteration, for the table of ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration)
        times[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

// A goal is a bound on the ratio: at least it (atLeast) or at most it.
struct Goal {
  bool atLeast;
  double bound;
};

void PrintRatio(const RatioReporter& reporter, const std::string& label, const std::string& slow,
                const std::string& fast, Goal goal) {
  const auto a = reporter.times.find(slow);
  const auto b = reporter.times.find(fast);
  if (a == reporter.times.end() || b == reporter.times.end() || b->second <= 0) return;
  const double ratio = a->second / b->second;
  const bool meets = goal.atLeast ? ratio >= goal.bound : ratio <= goal.bound;
  std::printf("%-44s %8.2f   goal %s %.1f   %s\n", label.c_str(), ratio,
              goal.atLeast ? ">=" : "<=", goal.bound, meets ? "meets goal" : "misses goal");
}

void PrintRatios(const RatioReporter& reporter) {
  std::printf("\n%-44s %8s\n", "ratio", "measured");
  for (const char* kind : kKinds)
    for (const std::string precision : kPrecisions) {
      const std::string block = Name("Block", kind, precision);
      PrintRatio(reporter, "virtual calls / block, " + std::string(kind) + " " + precision,
                 Name("Virtual", kind, precision), block, {true, 4});
      if (std::string(kind) == "frequency")
        PrintRatio(reporter, "block / exp loop, frequency " + precision, block,
                   "ExpLoop/" + precision, {false, 1.2});
      else
        PrintRatio(reporter, "block / memcpy, " + std::string(kind) + " " + precision, block,
                   "Memcpy/" + precision, {false, 2});
    }
  PrintRatio(reporter, "single float block / plain double block", Name("Block", "single", "float"),
             Name("Block", "plain", "double"), {false, 1.2});
}

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Register();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintRatios(reporter);
  return 0;
}
