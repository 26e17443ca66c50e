// An equaliser's response curve over 3840 pixel columns with 24 bell
// sections: EqShapeCurve's paint (the snapshot under the lock, one response
// per column with z^-1 and z^-2 shared by the sections, the points and the
// drawer's two calls, which draw nothing here) beside a plain loop over the
// same coefficients with std::complex (goal: at most 1.2 times its time).

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include "bench/BenchPair.h"
#include "NullDrawer.h"
#include "dsp/equalizer/NEqualizer.h"
#include "editors/eq/EqShapeGraph.h"

namespace {

constexpr int32_t kColumns = 3840;
constexpr int32_t kSections = 24;
constexpr double kRate = 48000;
constexpr double kGoal = 1.2;

struct Plot : NGraphControl {
  NDrawRect GetRect() const override { return {0, 0, kColumns, 400}; }
  NGraphValueRange GetHorizontalRange() const override { return {}; }
  NGraphValueRange GetVerticalRange() const override { return {}; }
  void RepaintLayer(NGraphLayer&) override {}
  void RemoveLayer(NGraphLayer&) override {}
};

// Style colour 1 opaque; the clip covers the plot.
struct Drawer : NullDrawer {
  uint32_t GetColor(int32_t) const override { return 0xFFFFFFFFu; }
  void GetClipRect(NRect& rect) const override { rect = clip; }
  void SetClipRect(const NRect& rect) override { clip = rect; }
  NRect clip{0, 0, kColumns, 400};
};

struct Work {
  Work() {
    eq.SetBandCount(kSections);
    eq.UpdateBands(false);
    eq.SetSampleRate(2, kRate);
    eq.cascade.SetCount(kSections, true);
    for (int32_t i = 0; i < kSections; ++i) {
      EqFilterSection& section = eq.cascade[i];
      const double hz = 25 * std::pow(1.3, i);
      section.filter.Setup(0, (i % 2 ? -6 : 6), hz, kRate, 1.5);
      section.enabled[0] = section.enabled[1] = true;
      section.band = &eq.GetBands()[i];
    }
    eq.cascadeCount = kSections;
    curve.ShowEqualizer(eq, 0);
    curve.Update(plot);
    points.resize(kColumns);
  }

  // The same columns, sections and clamp with std::complex.
  void Reference() {
    const NBiquadFilter* filters[kSections];
    for (int32_t i = 0; i < kSections; ++i)
      filters[i] = &eq.cascade[i].filter;
    const double nyquist = std::log10(kRate / 2);
    for (int32_t c = 0; c < kColumns; ++c) {
      const double x = curve.FromPixelX(c);
      double db = -200;
      if (x < nyquist) {
        const double w = 2 * M_PI * std::pow(10.0, x) / kRate;
        const std::complex<double> z1 = std::polar(1.0, -w), z2 = z1 * z1;
        double m = 1;
        for (const NBiquadFilter* f : filters)
          m *= std::abs((f->b0 + f->b1 * z1 + f->b2 * z2) / (1.0 - f->a1 * z1 - f->a2 * z2));
        db = 20 * std::log10(std::max(m, 1e-10));
      }
      points[c] = curve.ToPixelY(std::clamp(db, -24.0, 24.0));
    }
  }

  NEqualizer eq;
  EqShapeCurve curve;
  Plot plot;
  Drawer drawer;
  std::vector<double> points;
};

void CurveBesideComplexLoop(benchmark::State& state) {
  Work work;
  BenchPair pair;
  for (auto _ : state) {
    pair.Run(
        [&] {
          work.curve.Paint(work.plot, work.drawer);
          benchmark::ClobberMemory();
        },
        [&] {
          work.Reference();
          benchmark::DoNotOptimize(work.points.data());
          benchmark::ClobberMemory();
        });
  }
  pair.Report(state, kColumns, kGoal);
}

BENCHMARK(CurveBesideComplexLoop)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
