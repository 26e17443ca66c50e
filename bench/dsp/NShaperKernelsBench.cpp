// The shaper kernels of every kind and build at 64, 512 and 4096 samples,
// each beside a plain scalar loop of its formula and beside y = x c (the
// bound); the plain kernels of Soft 1, Clip 1 and Clip 3 also beside a loop of
// sinf, tanhf and atanf on the same inputs, with their largest error in float
// ulps against the curve in double.

#include <cmath>
#include <string>
#include <vector>

#include "bench/KernelBenchSupport.h"
#include "bench/reference/NScalarKernels.h"

namespace {

using namespace kernelbench;

const int32_t kShaperCounts[] = {64, 512, 4096};
const char* const kShapeNames[] = {"Soft1", "Soft2", "Soft3", "Soft4", "Clip1", "Clip2", "Clip3"};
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
    {1.0f, 1.0f, 2.0f, 2.0f, 2.0f, 0.5f, 1.3333334f},
    {3.1415927f, 0.31830987f, 3.1533482f, 1.0037419f, 6.2831855f, 0.15915494f, 1.5184609f},
    {3.0f, 0.33333334f, 3.0f, 1.0f, 6.0f, 0.16666667f, 1.5f},
    {6.2831855f, 0.15915494f, 4.4468083f, 0.70773149f, 12.566371f, 0.079577468f, 1.6328126f},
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
    TimeBatches(
        state, count, goal,
        [&] {
          kernel(&record, &shaperState, x, out.data(), count);
          benchmark::DoNotOptimize(out.data());
        },
        [&] {
          reference(refOut.data(), x, count, record);
          benchmark::DoNotOptimize(refOut.data());
        });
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
      // 4 times on the shapes without a library function (the others are
      // measured against their function's loop below).
      const double goal =
          avx2 && (shape == 1 || shape == 2 || shape == 3 || shape == 5) ? 0.25 : 0.0;
      RegisterPair(at + "/vs_scalar", isa, shape, kind, count, goal,
                   [shape, kind](float* dst, const float* src, int32_t n, const NShaperRecord& r) {
                     scalar::ShaperDirect(dst, src, n, shape, kind, ParamsOf(r));
                   });
    }
    if ((shape == 0 || shape == 4 || shape == 6) && kind == 0) {
      // The library function of the shape on the same inputs.
      const auto function = [shape](float* dst, const float* src, int32_t n, const NShaperRecord&) {
        if (shape == 0) scalar::Sine(dst, src, n);
        if (shape == 4) scalar::Tanh(dst, src, n);
        if (shape == 6) scalar::Atan(dst, src, n);
      };
      const std::string versus = shape == 0 ? "/vs_sinf" : shape == 4 ? "/vs_tanhf" : "/vs_atanf";
      RegisterPair(at + versus, isa, shape, kind, count, avx2 ? 0.2 : 0.0, function);
      RegisterPair(at + "/no_even_term" + versus, isa, shape, kind, count, avx2 ? 0.2 : 0.0,
                   function, false);
    }
    RegisterPair(at + "/vs_scale", isa, shape, kind, count, 0.0,
                 [](float* dst, const float* src, int32_t n, const NShaperRecord& r) {
                   scalar::Scale(dst, src, n, r.outputScale);
                 });
  }
}

// A plain kernel (mix 1, no even term) against its curve in double with the
// record's own factors over (-1, 1), in ulps of the float result.
void MaxUlps(benchmark::State& state, KernelIsa isa, int shape) {
  constexpr int32_t n = 4096;
  std::vector<float> x(n), y(n);
  for (int32_t i = 0; i < n; ++i)
    x[i] = -1.0f + 2.0f * (static_cast<float>(i) + 0.5f) / n;
  NShaperRecord record = RecordOf(shape, 0);
  record.mix = 1.0f;
  record.evenHarmonics = 0.0f;
  const double wetScale = record.shapeScale * record.outputScale;
  NShaperState shaperState;
  double worst = 0;
  for (auto _ : state) {
    KernelOf(isa, shape, 0)(&record, &shaperState, x.data(), y.data(), n);
    for (int32_t i = 0; i < n; ++i) {
      const double u = static_cast<double>(x[i]) * record.inputScale;
      const double exact = shape == 0   ? std::sin(1.5707963267948966 * x[i])
                           : shape == 4 ? std::tanh(u) * wetScale
                                        : std::atan(u) * wetScale;
      worst = std::max(worst, UlpsFrom(y[i], exact));
    }
  }
  state.counters["max_ulps"] = worst;
}

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (KernelIsa isa : kAllIsas) {
    if (!Runs(isa)) continue;
    for (int shape : {0, 4, 6})
      benchmark::RegisterBenchmark(
          (std::string("Shaper/") + kShapeNames[shape] + "/Plain/" + IsaName(isa) + "/max_ulps")
              .c_str(),
          [isa, shape](benchmark::State& state) { MaxUlps(state, isa, shape); })
          ->Iterations(1);
    for (int shape = 0; shape < 7; ++shape)
      for (int kind = 0; kind <= kAntialiased; ++kind)
        RegisterShaper(isa, shape, kind);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
