// The power and sine curve array kernels beside loops of powf and sinf on
// the same inputs, and each variant's largest error in float ulps against
// the curve in double through pow and sin.

#include <cmath>

#include "bench/KernelBenchSupport.h"
#include "bench/reference/NScalarKernels.h"

namespace {

using namespace kernelbench;

// Bases over [0, 1), as the power segments fill them.
const PowerCurveParams kSet = {0.0, 1.0, -0.5, 2.0, 1.7, 1.0 / 1.7};
// Several cycles over the bases.
const SineCurveParams kSine = {0.0, 0.0, 0.0, 1.0, 25.0};

std::vector<KernelBench> Benches() {
  Buffers& w = Work();
  const float* a = w.a.data();
  float* c = w.c.data();
  return {
      {"CurvePowerArray", "CurvePowerArray", 8, false, false, kAllIsas,
       [=](int32_t n) { scalar::PowerCurve(c, a, n, 0.0f, 1.0f, -0.5f, 2.0f, 1.7f, 1.0f / 1.7f); },
       [=](AnyKernel k, int32_t n) { reinterpret_cast<CurvePowerArrayFn>(k)(&kSet, c, a, n); }},
      {"CurveSineArray", "CurveSineArray", 8, false, false, kAllIsas,
       [=](int32_t n) { scalar::SineCurve(c, a, n, 0.0f, 25.0f, 0.0f, 1.0f); },
       [=](AnyKernel k, int32_t n) { reinterpret_cast<CurveSineArrayFn>(k)(&kSine, c, a, n); }},
  };
}

double CurveInDouble(double x) {
  const double base = (x + kSet.inputOffset) * kSet.inputScale;
  const double complement = std::max(1.0 - std::pow(base, kSet.innerExponent), 0.0);
  return kSet.outputOffset + kSet.outputScale * (1.0 - std::pow(complement, kSet.outerExponent));
}

double SineInDouble(double x) {
  return std::sin(x * kSine.rate - 1.5707963267948966) * kSine.scale + kSine.offset;
}

// The largest distance, in ulps of the float result, over inputs across [0, 1).
template <typename Fn, typename Params>
void MaxUlps(benchmark::State& state, KernelIsa isa, const char* slot, const Params* params,
             double (*exact)(double)) {
  constexpr int32_t n = 4096;
  std::vector<float> x(n), y(n);
  for (int32_t i = 0; i < n; ++i)
    x[i] = static_cast<float>(i) / n;
  const auto kernel = reinterpret_cast<Fn>(FindSimdKernel(slot)->variants[static_cast<int>(isa)]);
  double worst = 0;
  for (auto _ : state) {
    kernel(params, y.data(), x.data(), n);
    for (int32_t i = 0; i < n; ++i)
      worst = std::max(worst, UlpsFrom(y[i], exact(x[i])));
  }
  state.counters["max_ulps"] = worst;
}

} // namespace

int main(int argc, char** argv) {
  for (KernelIsa isa : kAllIsas) {
    if (!Runs(isa)) continue;
    benchmark::RegisterBenchmark(
        (std::string("CurvePowerArray/") + IsaName(isa) + "/max_ulps").c_str(),
        [isa](benchmark::State& state) {
          MaxUlps<CurvePowerArrayFn>(state, isa, "CurvePowerArray", &kSet, CurveInDouble);
        })
        ->Iterations(1);
    benchmark::RegisterBenchmark(
        (std::string("CurveSineArray/") + IsaName(isa) + "/max_ulps").c_str(),
        [isa](benchmark::State& state) {
          MaxUlps<CurveSineArrayFn>(state, isa, "CurveSineArray", &kSine, SineInDouble);
        })
        ->Iterations(1);
  }
  return RunKernelBenches(argc, argv, Benches());
}
