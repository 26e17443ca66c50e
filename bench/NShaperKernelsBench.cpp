// The shaper kernels of every kind and build at 64, 512 and 4096 samples,
// each beside a plain scalar loop of its formula and beside y = x c (the
// bound); Soft 1's plain kernel also beside a loop of sinf on the same inputs,
// with its largest error in float ulps against the curve in double.

#include <cmath>
#include <string>
#include <vector>

#include "bench/KernelBenchSupport.h"
#include "bench/reference/NScalarKernels.h"

namespace {

using namespace kernelbench;

const int32_t kShaperCounts[] = {64, 512, 4096};
const char* const kShapeNames[] = {"Soft1", "Soft2", "Soft3"};
// Kinds in the reference's order, then the anti-aliased one.
const char* const kKindNames[] = {"Plain", "Fold", "Threshold", "ThresholdFold", "Antialiased"};
constexpr int kAntialiased = 4;

// The normalised fields the waveshaper gives each shape without and with the
// threshold 0.5: inputScale, shapeScale, outputScale, and the anti-aliased
// kernel's outputScale.
struct ShapeFields {
  float inputScale, shapeScale, outputScale, antialiasedScale;
  float inputScaleAt, shapeScaleAt, outputScaleAt;
};
const ShapeFields kFields[] = {
    {1.5707964f, 0.63661975f, 1.5707964f, 1.0f, 3.1415927f, 0.31830987f, 1.2220309f},
    {1.1941919f, 0.83738637f, 1.647563f, 1.3796468f, 2.3883839f, 0.41869318f, 1.2445883f},
    {1.0f, 0.5f, 2.0f, 1.0f, 2.0f, 0.25f, 1.3333334f},
};

NShaperRecord RecordOf(int shape, int kind) {
  const ShapeFields& f = kFields[shape];
  const bool threshold = kind == 2 || kind == 3;
  NShaperRecord r;
  r.mix = 0.75f;
  r.evenHarmonics = 0.25f;
  r.threshold = threshold ? 0.5f : 0.0f;
  r.gain = threshold ? 2.0f : 1.0f;
  r.inputScale = threshold ? f.inputScaleAt : f.inputScale;
  r.shapeScale = threshold ? f.shapeScaleAt : f.shapeScale;
  r.outputScale = kind == kAntialiased ? f.antialiasedScale
                  : threshold          ? f.outputScaleAt
                                       : f.outputScale;
  return r;
}

scalar::ShaperParams ParamsOf(const NShaperRecord& r) {
  return {r.mix,     r.evenHarmonics, r.threshold,  r.outputScale,
          r.ceiling, r.inputScale,    r.shapeScale, r.gain};
}

// A signal that moves every sample and reaches 1.4 times full scale.
const std::vector<float>& Input() {
  static const std::vector<float> input = [] {
    std::vector<float> x(4096);
    for (size_t i = 0; i < x.size(); ++i)
      x[i] = 1.4f * std::sin(0.05f * static_cast<float>(i)) + 0.01f * static_cast<float>(i % 7);
    return x;
  }();
  return input;
}

ShaperKernel KernelOf(KernelIsa isa, int shape, int kind) {
  const auto select = reinterpret_cast<ShaperSelectFn>(
      FindSimdKernel("ShaperSelect")->variants[static_cast<int>(isa)]);
  return select(kind == kAntialiased, kind == 2 || kind == 3, kind == 1 || kind == 3, shape);
}

// The kernel against `reference` on the same inputs, one batch each per
// iteration; `even` false runs the kernel without the even-harmonic term.
template <typename Reference>
void RegisterPair(const std::string& name, KernelIsa isa, int shape, int kind, int32_t count,
                  double goal, Reference reference, bool even = true) {
  benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
    const ShaperKernel kernel = KernelOf(isa, shape, kind);
    NShaperRecord record = RecordOf(shape, kind);
    if (!even) record.evenHarmonics = 0.0f;
    const float* x = Input().data();
    std::vector<float> out(count), refOut(count);
    NShaperState shaperState;
    const int reps = Repetitions(count);
    BenchPair pair;
    for (auto _ : state)
      pair.Run(
          [&] {
            for (int r = 0; r < reps; ++r)
              kernel(&record, &shaperState, x, out.data(), count);
            benchmark::DoNotOptimize(out.data());
          },
          [&] {
            for (int r = 0; r < reps; ++r)
              reference(refOut.data(), x, count, record);
            benchmark::DoNotOptimize(refOut.data());
          });
    pair.Report(state, static_cast<int64_t>(reps) * count, goal);
  });
}

void RegisterShaper(KernelIsa isa, int shape, int kind) {
  const std::string prefix = std::string("Shaper/") + kShapeNames[shape] + "/" + kKindNames[kind] +
                             "/" + IsaName(isa) + "/";
  const bool avx2 = isa == KernelIsa::kAvx2;
  for (int32_t count : kShaperCounts) {
    const std::string at = prefix + std::to_string(count);
    if (kind == kAntialiased) {
      RegisterPair(at + "/vs_double_loop", isa, shape, kind, count, 1.2,
                   [shape](float* dst, const float* src, int32_t n, const NShaperRecord& r) {
                     static double state[3] = {};
                     scalar::ShaperAntialiased(dst, src, n, shape, ParamsOf(r), state);
                   });
    } else {
      const double goal = avx2 && shape > 0 ? 0.25 : 0.0;
      RegisterPair(at + "/vs_scalar", isa, shape, kind, count, goal,
                   [shape, kind](float* dst, const float* src, int32_t n, const NShaperRecord& r) {
                     scalar::ShaperDirect(dst, src, n, shape, kind, ParamsOf(r));
                   });
    }
    if (shape == 0 && kind == 0) {
      const auto sine = [](float* dst, const float* src, int32_t n, const NShaperRecord&) {
        scalar::Sine(dst, src, n);
      };
      RegisterPair(at + "/vs_sinf", isa, shape, kind, count, avx2 ? 0.2 : 0.0, sine);
      RegisterPair(at + "/no_even_term/vs_sinf", isa, shape, kind, count, avx2 ? 0.2 : 0.0, sine,
                   false);
    }
    RegisterPair(at + "/vs_scale", isa, shape, kind, count, 0.0,
                 [](float* dst, const float* src, int32_t n, const NShaperRecord& r) {
                   scalar::Scale(dst, src, n, r.outputScale);
                 });
  }
}

// Soft 1's plain kernel (mix 1, no even term) against sin(pi/2 x) in double
// over (-1, 1), in ulps of the float result.
void Soft1MaxUlps(benchmark::State& state, KernelIsa isa) {
  constexpr int32_t n = 4096;
  std::vector<float> x(n), y(n);
  for (int32_t i = 0; i < n; ++i)
    x[i] = -1.0f + 2.0f * (static_cast<float>(i) + 0.5f) / n;
  NShaperRecord record = RecordOf(0, 0);
  record.mix = 1.0f;
  record.evenHarmonics = 0.0f;
  NShaperState shaperState;
  double worst = 0;
  for (auto _ : state) {
    KernelOf(isa, 0, 0)(&record, &shaperState, x.data(), y.data(), n);
    for (int32_t i = 0; i < n; ++i) {
      const double exact = std::sin(1.5707963267948966 * x[i]);
      const float rounded = static_cast<float>(exact);
      const double ulp = std::nextafter(std::fabs(rounded), INFINITY) - std::fabs(rounded);
      worst = std::max(worst, std::fabs(y[i] - exact) / ulp);
    }
  }
  state.counters["max_ulps"] = worst;
}

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (KernelIsa isa : kAllIsas) {
    if (!Runs(isa)) continue;
    benchmark::RegisterBenchmark(
        (std::string("Shaper/Soft1/Plain/") + IsaName(isa) + "/max_ulps").c_str(),
        [isa](benchmark::State& state) { Soft1MaxUlps(state, isa); })
        ->Iterations(1);
    for (int shape = 0; shape < 3; ++shape)
      for (int kind = 0; kind <= kAntialiased; ++kind)
        RegisterShaper(isa, shape, kind);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
