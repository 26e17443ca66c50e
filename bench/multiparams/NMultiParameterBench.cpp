// One block's multiparameter steps: 58 smoothing multiparameters with 8 links
// each (identity, "x*x" and a shape in turn) over 8 targets, beside the same
// 464 bare SetNormalized and ApplyNormalized calls on the targets. The goal:
// within 3 times the bare calls; the ratio and the share of a 64-sample block
// at 48000 Hz are printed after the runs.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <memory>

#include "bench/BenchRatioReporter.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "multiparams/NMultiParameter.h"
#include "multiparams/NParameterLink.h"
#include "params/kinds/NParameterDouble.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/children/NPluginChildCreators.h"

namespace {

constexpr int32_t kMultiParameters = 58;
constexpr int32_t kLinks = 8;
constexpr int32_t kBlock = 64;
constexpr double kRate = 48000;
constexpr double kGoal = 3.0;

// "T1" to "T8".
NString TargetName(int32_t i) {
  // The index counts from zero and the name from one. The targets are declared and the links are
  // loaded through this function, so the names agree on both sides.
  return NString("T").Append(NString::FromInt(i + 1, 10, 0, ' '));
}

// A minimal plug-in that owns the eight target parameters and the multiparameters driving them.
// Each benchmark builds its own, so neither starts from values the other left behind.
class BenchPlugin : public NAudioPlugin {
public:
  BenchPlugin() : NAudioPlugin(NString("Bench")) {
    for (size_t i = 0; i < targets.size(); ++i) {
      targets[i] = std::make_unique<NPercentParameter>(0.0, 1.0);
      const NString name = TargetName(static_cast<int32_t>(i));
      targets[i]->Declare(this, name, name, NString());
    }
    // The creator and both counts are set before Initialize, and the creator entry is cleared once
    // it has run, so each new BenchPlugin has to install it again.
    NMultiParameter::InstallCreator();
    Config().multiParameterCount = kMultiParameters;
    Config().requestedMultiParameterCount = kMultiParameters;
    Initialize();
    PluginChildCreators().multiParameter = nullptr;
    SetSampleRate(kRate);
    Setup();
  }
  void Store(const NStoreContext&) override {}
  NMultiParameter& Multi(int32_t i) {
    // The cast is unchecked: it relies on the installed creator having made these objects, and on
    // i lying below kMultiParameters.
    return static_cast<NMultiParameter&>(*GetMultiParameters()[static_cast<size_t>(i)]);
  }
  std::array<std::unique_ptr<NPercentParameter>, 8> targets;
};

// The link kind follows k % 3: links 0, 3 and 6 stay identity, 1, 4 and 7 get the expression, and
// 2 and 5 get a shape. The shapes are switched on after StoreLinks, on the links it loaded, and
// AttachLinks comes last, when every link has its final form.
void LoadBenchLinks(NMultiParameter& multi) {
  NXmlElement document(NString("MultiParameter"));
  for (int32_t k = 0; k < kLinks; ++k) {
    NXmlElement& link = document.AddSubItem(NString("Parameter"));
    link.SetAttribute(NString("ParameterName"), NVariant(TargetName(k)));
    if (k % 3 == 1) {
      link.SetAttribute(NString("ParameterExpressionEnabled"), NVariant(int8_t{1}));
      link.SetAttribute(NString("ParameterExpression"), NVariant(NString("x*x")));
    }
  }
  multi.StoreLinks(NStoreContext{0, &document});
  for (int32_t k = 2; k < kLinks; k += 3) {
    multi.GetLink(k).SetShapeEnabled(true);
    multi.GetLink(k).RebuildShapeCurve();
  }
  multi.AttachLinks();
}

// Keeps every multiparameter smoothing: a value whose movement ended turns
// back.
void KeepMoving(NMultiParameter& multi) {
  if (multi.PrepareBlock()) return;
  // The new destination is the opposite end: a value that settled at 1 is sent to 0, and one at 0
  // back to 1. Without this the smoothing would end and later iterations would time idle
  // multiparameters.
  multi.Value().ApplyNormalized(multi.GetProcessingValue() >= 0.5 ? 0.0 : 1.0);
}

void BM_MultiParameterBlock(benchmark::State& state) {
  BenchPlugin plugin;
  for (int32_t i = 0; i < kMultiParameters; ++i) {
    NMultiParameter& multi = plugin.Multi(i);
    LoadBenchLinks(multi);
    multi.Speed().GetValue().SetValue(10);
    multi.Value().ApplyNormalized(1);
  }
  plugin.UpdateMultiParameterActivity();
  plugin.MarkAudioThread();
  // One iteration is one block: all multiparameters are prepared first, PrepareModulation runs
  // once for the whole plug-in, and then each one advances by 64 samples.
  for (auto _ : state) {
    for (int32_t i = 0; i < kMultiParameters; ++i)
      KeepMoving(plugin.Multi(i));
    plugin.PrepareModulation();
    for (auto& multi : plugin.GetMultiParameters())
      multi->AdvanceBlock(kBlock);
  }
}

void BM_BareTargetCalls(benchmark::State& state) {
  BenchPlugin plugin;
  double x = 0;
  for (auto _ : state) {
    for (int32_t i = 0; i < kMultiParameters * kLinks; ++i) {
      // The ramp gives each call a new value; between two visits to the same target x moves by
      // 8e-4, apart from the wrap to 0.
      x = x >= 1 ? 0 : x + 1e-4;
      NPercentParameter& target = *plugin.targets[static_cast<size_t>(i % 8)];
      if (target.SetNormalized(x)) target.ApplyNormalized(x);
    }
    benchmark::DoNotOptimize(x);
  }
}

BENCHMARK(BM_MultiParameterBlock);
BENCHMARK(BM_BareTargetCalls);

} // namespace

int main(int argc, char** argv) {
  BenchRatioReporter reporter;
  RunBenchmarks(argc, argv, reporter);
  const double ratio = reporter.Ratio("BM_MultiParameterBlock", "BM_BareTargetCalls");
  // The time one block lasts, 64 / 48000 s or about 1,333,333 ns. An iteration of 13,333 ns would
  // therefore print as a share of 1%.
  const double blockNs = kBlock / kRate * 1e9;
  const double share = reporter.times["BM_MultiParameterBlock"] / blockNs;
  std::printf("multiparameter block / bare calls: %.2f (goal <= %.1f: %s)\n", ratio, kGoal,
              GoalVerdict(ratio, kGoal));
  std::printf("share of a %d-sample block at %.0f Hz: %.2f%%\n", kBlock, kRate, 100 * share);
  return 0;
}
