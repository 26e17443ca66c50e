// The waveshaper and the AGC module at 48 kHz stereo, blocks of 32, 256 and
// 4096 samples, in ns per sample beside a plain scalar loop of the same work
// on the same buffers. The waveshaper runs fully wet through a five-point
// shape in "Linear" (goal 1) and "Logarithmic" beside a scalar
// piecewise-linear lookup of the magnitude with the sign restored; the AGC
// beside a scalar running mean square of main and side-chain with the
// clamped square-root gain (goal 1.5).
// Flush-to-zero and denormals-are-zero are on, as on the audio thread.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "bench/BenchDenormals.h"
#include "bench/BenchModuleBuffers.h"
#include "bench/BenchModuleParent.h"
#include "bench/BenchPair.h"
#include "core/threads/NScopedLock.h"
#include "modules/agc/AgcModule.h"
#include "modules/waveshaper/WaveShaperModule.h"

namespace {

constexpr int32_t kMaxSamples = 4096;
constexpr int64_t kSamplesPerBatch = 16384;
constexpr double kRate = BenchModuleParent::kRate;
constexpr double kShapeX[] = {0, 0.2, 0.5, 0.8, 1};
constexpr double kShapeY[] = {0, 0.4, 0.7, 0.9, 1};
constexpr int32_t kShapePoints = 5;

// Four channels of input (main and side-chain buses) and two of output.
using Buffers = BenchModuleBuffers<4>;

Buffers& TheBuffers() {
  static Buffers buffers(kMaxSamples, [](int32_t c) { return c < 2 ? 0.2 : 0.6; });
  return buffers;
}

void Pair(benchmark::State& state, const std::function<void(int32_t)>& module,
          const std::function<void(int32_t)>& loop, double goal) {
  FlushDenormals();
  RunBlocks(state, kSamplesPerBatch, module, loop, goal);
}

WaveShaperModule& TheShaper() {
  static BenchModuleParent parent;
  static WaveShaperModule module{NPluginDescription{}};
  static bool adopted = [] {
    parent.Adopt(module);
    NEnvelope& shape = module.GetShape();
    const NScopedLock hold(module.GetParameterLock(), true, true);
    shape.DeleteAllPoints();
    for (int32_t k = 0; k < kShapePoints; ++k)
      shape.AddNewPoint(kShapeX[k], kShapeY[k], 0);
    shape.Update();
    module.dryWet.FollowValue(1);
    module.dryWet.SetRampStartTo(1);
    return true;
  }();
  (void)adopted;
  return module;
}

// The magnitude looked up along the five points, the sign put back.
float ScalarLookup(float x) {
  const float a = std::fabs(x);
  int32_t k = 1;
  while (k < kShapePoints - 1 && a >= static_cast<float>(kShapeX[k]))
    ++k;
  const auto x0 = static_cast<float>(kShapeX[k - 1]), x1 = static_cast<float>(kShapeX[k]);
  const auto y0 = static_cast<float>(kShapeY[k - 1]), y1 = static_cast<float>(kShapeY[k]);
  const float y = y0 + (a - x0) * (y1 - y0) / (x1 - x0);
  return x > 0 ? y : -y;
}

void ShaperCase(benchmark::State& state, int32_t mode, double goal) {
  WaveShaperModule& module = TheShaper();
  module.mode.GetValue().SetIndex(mode);
  Buffers& b = TheBuffers();
  Pair(
      state, [&](int32_t n) { module.ProcessBasicPlugin(b.inputs, b.outputs, n); },
      [&](int32_t n) {
        for (int32_t c = 0; c < 2; ++c)
          for (int32_t i = 0; i < n; ++i)
            b.outputs[c][i] = ScalarLookup(b.inputs[c][i]);
      },
      goal);
}

void ShaperLinear(benchmark::State& state) {
  ShaperCase(state, WaveShaperModule::kLinear, 1.0);
}

void ShaperLogarithmic(benchmark::State& state) {
  ShaperCase(state, WaveShaperModule::kLogarithmic, 0);
}

AgcModule& TheAgc() {
  static BenchModuleParent parent;
  static AgcModule module{NPluginDescription{}};
  static bool adopted = (parent.Adopt(module), true);
  (void)adopted;
  return module;
}

// Two running sums of squares over the window, kept in double.
struct ScalarMeanSquare {
  explicit ScalarMeanSquare(int32_t length)
      : length(length), main(static_cast<size_t>(length)), side(static_cast<size_t>(length)) {}
  void Process(const float* const* in, const float* const* sc, float* const* out, int32_t n) {
    const float hi = std::exp(0.11512925464970228f * 40), lo = 1 / hi;
    for (int32_t i = 0; i < n; ++i) {
      const float p = 0.5f * (in[0][i] * in[0][i] + in[1][i] * in[1][i]);
      const float q = 0.5f * (sc[0][i] * sc[0][i] + sc[1][i] * sc[1][i]);
      sumMain += p - main[position];
      sumSide += q - side[position];
      main[position] = p;
      side[position] = q;
      if (++position == length) position = 0;
      const auto mp = std::max(static_cast<float>(sumMain / length), 1e-10f);
      const auto mq = std::max(static_cast<float>(sumSide / length), 1e-10f);
      const float g = std::clamp(std::sqrt(mq / mp), lo, hi);
      out[0][i] = in[0][i] * g;
      out[1][i] = in[1][i] * g;
    }
  }
  int32_t length;
  std::vector<float> main, side;
  double sumMain = 0, sumSide = 0;
  int32_t position = 0;
};

void AgcCase(benchmark::State& state) {
  AgcModule& module = TheAgc();
  Buffers& b = TheBuffers();
  ScalarMeanSquare reference(static_cast<int32_t>(0.3 * kRate));
  Pair(
      state, [&](int32_t n) { module.ProcessBasicPlugin(b.inputs, b.outputs, n); },
      [&](int32_t n) { reference.Process(b.inputs, b.inputs + 2, b.outputs, n); }, 1.5);
}

} // namespace

BENCHMARK(ShaperLinear)->Arg(32)->Arg(256)->Arg(4096);
BENCHMARK(ShaperLogarithmic)->Arg(32)->Arg(256)->Arg(4096);
BENCHMARK(AgcCase)->Arg(32)->Arg(256)->Arg(4096);

BENCHMARK_MAIN();
