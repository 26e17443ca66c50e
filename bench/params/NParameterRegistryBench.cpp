// The registry's look-ups on 2000 records, by name and by parameter object,
// beside std::unordered_map over the same keys. The goal: each look-up
// within 2 times the map's time; the ratios are printed after the runs.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/BenchRatioReporter.h"
#include "params/parameters/NParameter.h"
#include "plugin/object/NAudioPluginBase.h"

namespace {

constexpr double kGoal = 2;
constexpr int kRecords = 2000;

class BenchParameter : public NParameter {
public:
  BenchParameter(NParameterOwner* owner, const std::string& name) {
    Setup(owner, NString::FromAnsi(name.c_str()), NString::FromAnsi(name.c_str()), NString());
  }
};

class BenchPlugin : public NAudioPluginBase {
public:
  BenchPlugin() : NAudioPluginBase(NString("Bench")) {}
  NSwitchableCaption GetCaption() const override { return {}; }
};

// Names as a modular plug-in's registry holds them.
std::string NameOf(int i) {
  // The index at the end keeps all names distinct, so byName ends up with one entry per record.
  // For i = 799 the name is "Module 20 - Band 8 - Parameter 799" (799 / 40 + 1 and 799 % 8 + 1).
  return "Module " + std::to_string(i / 40 + 1) + " - Band " + std::to_string(i % 8 + 1) +
         " - Parameter " + std::to_string(i);
}

struct Registry {
  Registry() {
    for (int i = 0; i < kRecords; ++i) {
      const std::string name = NameOf(i);
      parameters.push_back(std::make_unique<BenchParameter>(&plugin, name));
      names.push_back(NString::FromAnsi(name.c_str()));
      keys.push_back(name);
      byName[name] = i;
      byObject[parameters.back().get()] = i;
    }
    // Runs after the loop, once all the parameters have been constructed with this plug-in as
    // their owner.
    plugin.BuildParameterRegistry(false);
  }
  // Declared before the parameters, which are given its address: members are destroyed in reverse
  // order, so the plug-in outlives them.
  BenchPlugin plugin;
  std::vector<std::unique_ptr<BenchParameter>> parameters;
  std::vector<NString> names;
  std::vector<std::string> keys;
  std::unordered_map<std::string, int> byName;
  std::unordered_map<const void*, int> byObject;
};

Registry& TheRegistry() {
  // Built on the first call and then shared by the four cases. Each case calls this before its
  // timed loop, so building the records is not measured.
  static Registry registry;
  return registry;
}

// Visits the records in a scattered order, the same for every case.
int Next(int i) {
  // 797 shares no factor with 2000, so the steps reach every record once before repeating: 0, 797,
  // 1594, 391 and so on.
  return (i + 797) % kRecords;
}

void BM_FindParameter(benchmark::State& state) {
  Registry& r = TheRegistry();
  int i = 0;
  for (auto _ : state) {
    // The key was converted to NString when the registry was built, so the loop times the look-up
    // and not the conversion.
    benchmark::DoNotOptimize(r.plugin.FindParameter(r.names[static_cast<size_t>(i)]));
    i = Next(i);
  }
}

void BM_UnorderedMapByName(benchmark::State& state) {
  Registry& r = TheRegistry();
  int i = 0;
  for (auto _ : state) {
    // The result of find is dereferenced unchecked, which holds because every entry of keys was
    // also inserted into byName.
    benchmark::DoNotOptimize(r.byName.find(r.keys[static_cast<size_t>(i)])->second);
    i = Next(i);
  }
}

void BM_GetParameterIndex(benchmark::State& state) {
  Registry& r = TheRegistry();
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        r.plugin.GetParameterIndex(r.parameters[static_cast<size_t>(i)].get()));
    i = Next(i);
  }
}

void BM_UnorderedMapByObject(benchmark::State& state) {
  Registry& r = TheRegistry();
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(r.byObject.find(r.parameters[static_cast<size_t>(i)].get())->second);
    i = Next(i);
  }
}

BENCHMARK(BM_FindParameter);
BENCHMARK(BM_UnorderedMapByName);
BENCHMARK(BM_GetParameterIndex);
BENCHMARK(BM_UnorderedMapByObject);

} // namespace

int main(int argc, char** argv) {
  BenchRatioReporter reporter;
  RunBenchmarks(argc, argv, reporter);
  // These strings must match the function names registered with BENCHMARK, and the ratios can only
  // be read after the runs have gone through the reporter.
  const double byName = reporter.Ratio("BM_FindParameter", "BM_UnorderedMapByName");
  const double byObject = reporter.Ratio("BM_GetParameterIndex", "BM_UnorderedMapByObject");
  if (byName > 0)
    std::printf("FindParameter / unordered_map by name: %.2fx (goal: within %.0fx) %s\n", byName,
                kGoal, GoalVerdict(byName, kGoal));
  if (byObject > 0)
    std::printf("GetParameterIndex / unordered_map by object: %.2fx (goal: within %.0fx) %s\n",
                byObject, kGoal, GoalVerdict(byObject, kGoal));
  // A missed goal shows only in the printed verdict; the exit code stays 0.
  return 0;
}
