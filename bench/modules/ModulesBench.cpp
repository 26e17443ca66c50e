// The effect modules' block processing at 48 kHz stereo, blocks of 32, 256
// and 4096 samples, in ns per sample beside a plain fused scalar loop of the
// same work on the same buffers: Volume & Panorama at its defaults (beside
// memcpy; goal 1.2) and with every stage moving, Ratio constant and moving,
// and the mixer over six inputs in "Mix" and in "Ring modulation", constant
// and moving (goal 2 for the moving stages; 1.5 for the constant ones at
// blocks of 256 samples and above).
// Flush-to-zero and denormals-are-zero are on, as on the audio thread.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/BenchDenormals.h"
#include "bench/BenchModuleBuffers.h"
#include "bench/BenchModuleParent.h"
#include "bench/BenchPair.h"
#include "modules/mixer/MixerModule.h"
#include "modules/mixer/RatioModule.h"
#include "modules/volume/VolumePanoramaModule.h"

namespace {

constexpr int32_t kMaxSamples = 4096;
constexpr int64_t kSamplesPerBatch = 16384;
constexpr double kRate = 48000;
constexpr double kDecibelToExponent = 0.11512925464970228;
constexpr double kMovingGoal = 2.0;
// Constant settings, the common case, from this block length on.
constexpr double kConstantGoal = 1.5;
constexpr int32_t kConstantGoalFrom = 256;

using Parent = BenchModuleParent;

// Twelve channels of input (six stereo buses) and two of output.
using Buffers = BenchModuleBuffers<12>;

Buffers& TheBuffers() {
  static Buffers buffers(kMaxSamples, [](int32_t) { return 0.5; });
  return buffers;
}

// Runs blocks of n over kSamplesPerBatch samples, module beside loop.
void Pair(benchmark::State& state, const std::function<void(int32_t)>& module,
          const std::function<void(int32_t)>& loop, double goal) {
  RunBlocks(state, kSamplesPerBatch, module, loop, goal);
}

float Db(double decibels) {
  return static_cast<float>(std::exp(decibels * kDecibelToExponent));
}

// Moves a double parameter between two values every block.
void Toggle(NParameterDouble& parameter, double a, double b, bool& phase) {
  parameter.FollowValue(phase ? a : b);
}

void VolPanIdentity(benchmark::State& state) {
  static Parent parent;
  static VolumePanoramaModule module{NPluginDescription{}};
  static bool adopted = (parent.Adopt(module), true);
  (void)adopted;
  Buffers& b = TheBuffers();
  Pair(
      state, [&](int32_t n) { module.ProcessBasicPlugin(b.inputs, b.outputs, n); },
      [&](int32_t n) {
        for (int32_t c = 0; c < 2; ++c)
          std::memcpy(b.outputs[c], b.inputs[c], sizeof(float) * static_cast<size_t>(n));
      },
      1.2);
}

void VolPanMoving(benchmark::State& state) {
  static Parent parent;
  static VolumePanoramaModule module{NPluginDescription{}};
  static bool adopted = (parent.Adopt(module), true);
  (void)adopted;
  Buffers& b = TheBuffers();
  bool phase = false;
  Pair(
      state,
      [&](int32_t n) {
        phase = !phase;
        Toggle(module.gain, 3, -3, phase);
        Toggle(module.panorama, 0.5, -0.5, phase);
        Toggle(module.widening, 0.5, -0.5, phase);
        module.ProcessBasicPlugin(b.inputs, b.outputs, n);
      },
      [&](int32_t n) {
        // Gain ramp, pan ramp and widening ramp fused in one pass.
        phase = !phase;
        const float g0 = Db(phase ? -3 : 3), g1 = Db(phase ? 3 : -3);
        const float p0 = phase ? -0.5f : 0.5f, p1 = -p0, w0 = p0, w1 = p1;
        float* l = b.outputs[0];
        float* r = b.outputs[1];
        const float* il = b.inputs[0];
        const float* ir = b.inputs[1];
        for (int32_t i = 0; i < n; ++i) {
          const float t = static_cast<float>(i) / n;
          const float g = g0 + (g1 - g0) * t, p = p0 + (p1 - p0) * t;
          float a = il[i] * g, c = ir[i] * g;
          if (p < 0)
            a += -p * c, c *= 1 + p;
          else
            c += p * a, a *= 1 - p;
          const float d = 1 + w0 + (w1 - w0) * t;
          const float s = 0.5f / std::sqrt((1 + d * d) * 0.5f);
          l[i] = s * ((1 + d) * a + (1 - d) * c);
          r[i] = s * ((1 + d) * c + (1 - d) * a);
        }
      },
      2.0);
}

RatioModule& TheRatio() {
  static Parent parent;
  static RatioModule module{NPluginDescription{}};
  static bool adopted = (module.SetBusCounts(2, 1), parent.Adopt(module), true);
  (void)adopted;
  module.mode.GetValue().SetIndex(2);
  return module;
}

// The goal of a case at the block length the state runs; 0 for none.
double GoalOf(const benchmark::State& state, bool moving) {
  if (moving) return kMovingGoal;
  return state.range(0) >= kConstantGoalFrom ? kConstantGoal : 0;
}

void RatioCase(benchmark::State& state, bool moving) {
  RatioModule& module = TheRatio();
  Buffers& b = TheBuffers();
  bool phase = false;
  module.ratio.FollowValue(0.3);
  Pair(
      state,
      [&](int32_t n) {
        if (moving) phase = !phase, Toggle(module.ratio, 0.2, 0.8, phase);
        module.ProcessBasicPlugin(b.inputs, b.outputs, n);
      },
      [&](int32_t n) {
        phase = !phase;
        const double x0 = moving ? (phase ? 0.8 : 0.2) : 0.3, x1 = moving ? 1 - x0 : 0.3;
        const auto m = static_cast<float>(std::cos(x0 * M_PI / 2));
        const auto s = static_cast<float>(std::sin(x0 * M_PI / 2));
        for (int32_t c = 0; c < 2; ++c) {
          const float* main = b.inputs[c];
          const float* side = b.inputs[2 + c];
          float* out = b.outputs[c];
          if (!moving) {
            for (int32_t i = 0; i < n; ++i)
              out[i] = main[i] * m + side[i] * s;
            continue;
          }
          for (int32_t i = 0; i < n; ++i) {
            const double x = x0 + (x1 - x0) * i / n;
            out[i] = main[i] * static_cast<float>(std::cos(x * M_PI / 2)) +
                     side[i] * static_cast<float>(std::sin(x * M_PI / 2));
          }
        }
      },
      GoalOf(state, moving));
}

MixerModule& TheMixer() {
  static Parent parent;
  static MixerModule module{NPluginDescription{}};
  static bool adopted =
      (module.SetBusCounts(6, 1), module.SetActiveInputBusCount(6), parent.Adopt(module), true);
  (void)adopted;
  return module;
}

void MixerCase(benchmark::State& state, int32_t mode, bool moving) {
  MixerModule& module = TheMixer();
  for (int32_t k = 1; k < 6; ++k)
    module.GetInput(k).mode.GetValue().SetIndex(mode);
  Buffers& b = TheBuffers();
  bool phase = false;
  Pair(
      state,
      [&](int32_t n) {
        phase = !phase;
        if (moving)
          for (int32_t k = 0; k < 6; ++k)
            Toggle(module.GetInput(k).gain, 1, -1, phase);
        module.ProcessBasicPlugin(b.inputs, b.outputs, n);
      },
      [&](int32_t n) {
        phase = !phase;
        const float g0 = moving ? Db(phase ? -1 : 1) : 1, g1 = moving ? Db(phase ? 1 : -1) : 1;
        for (int32_t c = 0; c < 2; ++c) {
          float* out = b.outputs[c];
          for (int32_t i = 0; i < n; ++i) {
            const float g = g0 + (g1 - g0) * static_cast<float>(i) / n;
            float mix = b.inputs[c][i] * g;
            for (int32_t k = 1; k < 6; ++k) {
              const float x = b.inputs[2 * k + c][i] * g;
              mix = mode == 0 ? mix + x : mix + mix * x;
            }
            out[i] = mix;
          }
        }
      },
      GoalOf(state, moving));
}

void Register() {
  const std::pair<const char*, std::function<void(benchmark::State&)>> cases[] = {
      {"VolPan/identity", VolPanIdentity},
      {"VolPan/moving", VolPanMoving},
      {"Ratio/constant", [](benchmark::State& s) { RatioCase(s, false); }},
      {"Ratio/moving", [](benchmark::State& s) { RatioCase(s, true); }},
      {"Mixer6/Mix constant", [](benchmark::State& s) { MixerCase(s, 0, false); }},
      {"Mixer6/Mix moving", [](benchmark::State& s) { MixerCase(s, 0, true); }},
      {"Mixer6/Ring modulation constant", [](benchmark::State& s) { MixerCase(s, 3, false); }},
      {"Mixer6/Ring modulation moving", [](benchmark::State& s) { MixerCase(s, 3, true); }},
  };
  for (const auto& [name, run] : cases)
    benchmark::RegisterBenchmark(name, run)->Arg(32)->Arg(256)->Arg(4096);
}

} // namespace

int main(int argc, char** argv) {
  FlushDenormals();
  Register();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
