// The two renderers of the signal generator: a shape-settings block into one
// cycle (catalogue morph, mixed stages, transforms, smoothing, normalisation,
// final stage) and a harmonic spectrum into one cycle by an inverse FFT.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/containers/NRounding.h"
#include "core/threads/NScopedLock.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "dsp/spectral/NFFT.h"
#include "platform/ipp/NIppVector.h"
#include "signal/generator/NShapeCatalogue.h"
#include "signal/generator/NSignalGenerator.h"
#include "signal/generator/SignalGeneratorFFT.h"

namespace {

// Two routes lead to one 8192-point cycle. A shape render blends two neighbouring catalogue
// shapes, or takes the custom sample alone at full depth, then runs stages that rewrite r in
// place, reading from the copy b and using c as a second scratch cycle. The stage order shapes the
// result: positions are bent before harmonics are added, and normalisation precedes the amplitude
// curve and the final stage. A harmonics render fills a spectrum and lets an inverse FFT build the
// cycle. Both routes honour Normalize and apply Invert last.
constexpr int32_t kN = kOscTableSize;
constexpr int32_t kHalf = kN / 2;
// Depths below this skip a stage; at or above kReplacing its signal replaces the result.
constexpr double kSkipped = 1e-5;
constexpr double kReplacing = 0.99999;
constexpr double kNoAmount = 1e-10;

// Mixes signal into r by weight: skipped, replacing, or a blend.
void MixStage(float* r, const float* signal, double weight) {
  // The negated comparison makes a NaN weight skip the stage, just as a negative one does.
  if (!(weight >= kSkipped)) return;
  if (weight >= kReplacing)
    ippsCopy_32f(signal, r, kN);
  else
    gSimdKernels.VecLinComb(r, r, signal, kN, static_cast<float>(1 - weight),
                            static_cast<float>(weight));
}

// b read at position y (clamped into the cycle), linear toward the next
// point, which wraps.
float ReadAt(const float* b, double y) {
  // The negated test also sends NaN to 0, because casting NaN to an integer is undefined. At y =
  // 8191 the fraction is 0, so the wrapped neighbour b[0] gets no weight.
  if (!(y > 0)) y = 0;
  if (y > kN - 1) y = kN - 1;
  const int32_t j = static_cast<int32_t>(y);
  return static_cast<float>(b[j] + (y - j) * (b[(j + 1) % kN] - b[j]));
}

// In runs of positions first, then of reads: a position may be a call of
// the library's pow, and the reads of a run then wait on none of them.
template <class Position>
void Warp(float* r, float* b, Position position) {
  constexpr int32_t kRun = 256;
  static_assert(kN % kRun == 0);
  // Reads must come from a copy, since r is overwritten in order while later positions may still
  // point at earlier points.
  ippsCopy_32f(r, b, kN);
  double positions[kRun];
  for (int32_t start = 0; start < kN; start += kRun) {
    for (int32_t k = 0; k < kRun; ++k)
      positions[k] = position(start + k);
    for (int32_t k = 0; k < kRun; ++k)
      r[start + k] = ReadAt(b, positions[k]);
  }
}

// Moves the cycle later by phase: 0.25 gives n = 2048, so the last 2048 points go to the front and
// b[0] lands at r[2048]. A phase of -0.25 becomes 6144. Phases that round to 0, 1 or -1 cycles
// return with r unchanged.
void Rotate(float* r, float* b, double phase) {
  double n = RoundHalfEven(phase * kN);
  if (n < 0) n += kN;
  if (!(n >= 1 && n <= kN - 1)) return;
  const int32_t shift = static_cast<int32_t>(n);
  ippsCopy_32f(r, b, kN);
  ippsCopy_32f(b + kN - shift, r, shift);
  ippsCopy_32f(b, r + shift, kN - shift);
}

// Source points from..from + 4095 stretched onto r[to .. to + m].
void StretchHalf(float* r, const float* b, int32_t from, int32_t to, int32_t m) {
  if (m <= 0) {
    r[to] = b[from];
    return;
  }
  const double step = 4095.0 / m;
  double position = 0;
  for (int32_t u = 0; u <= m; ++u, position += step) {
    // The summed position can drift past 4095, so the index is capped. The last source point is
    // then taken alone, because p[1] would belong to the other half or lie past the cycle.
    const int32_t j = std::min(static_cast<int32_t>(position), 4095);
    const float* p = b + from + j;
    r[to + u] = j >= 4095 ? p[0] : static_cast<float>(p[0] + (position - j) * (p[1] - p[0]));
  }
}

// Moves the boundary between the two halves by k points. For halve = 0.5, k is 2047: the first
// half fills points 0 to 6142 and the second fills 6143 to 8191. The clamp to 4095 leaves each
// half at least one point, and NaN counts as no move.
void Halve(float* r, float* b, double halve) {
  const double scaled = std::clamp(std::trunc(halve * 4094), -4095.0, 4095.0);
  const int32_t k = scaled == scaled ? static_cast<int32_t>(scaled) : 0;
  if (k == 0) return;
  ippsCopy_32f(r, b, kN);
  StretchHalf(r, b, 0, 0, kHalf - 1 + k);
  StretchHalf(r, b, kHalf, kHalf + k, kHalf - 1 - k);
}

void AddHarmonics(float* r, float* b, float* c, const NSignalGenerator::ShapeSettings& s,
                  double fundamental) {
  bool any = false;
  for (double amount : s.Harmonic)
    any = any || std::fabs(amount) >= kNoAmount;
  if (!any) return;
  // b keeps the unscaled cycle, so Fundamental changes the level of r but not that of the added
  // harmonics. With no harmonic amount set, the early return leaves Fundamental without effect.
  ippsCopy_32f(r, b, kN);
  if (std::fabs(fundamental - 1) >= kNoAmount)
    ippsMulC_32f_I(static_cast<float>(fundamental), r, kN);
  for (int32_t h = 0; h < kGeneratorAddedHarmonics; ++h) {
    const double amount = s.Harmonic[h];
    if (!(std::fabs(amount) >= kNoAmount)) continue;
    const uint32_t m = static_cast<uint32_t>(h + 2);
    double phase = std::fmod(s.HarmonicPhase[h], 1.0);
    if (!(phase == phase)) phase = 0;
    if (phase < 0) phase += 1;
    const float gain = static_cast<float>(amount);
    if (std::fabs(phase) < kNoAmount) {
      // c[i] = b[(i m) mod N], one strided run per pass through the cycle.
      for (uint32_t i = 0; i < kN;) {
        const uint32_t start = (i * m) % kN;
        // The run is the number of strided reads left before the cycle ends. For m = 3 the first
        // pass makes 2731 reads, up to index 8190, and the next starts at 8193 mod 8192 = 1.
        const uint32_t run = std::min((kN - start + m - 1) / m, kN - i);
        gSimdKernels.VecGatherStrided(c + i, b + start, static_cast<int32_t>(run),
                                      static_cast<int32_t>(m));
        i += run;
      }
      gSimdKernels.VecMulAdd(r, c, kN, gain);
      continue;
    }
    const double p = phase * kN;
    // A tiny negative phase plus 1 can round to exactly 1, giving p = 8192. The cap then yields j
    // = 8191 and g = 1, which reads b[0] as it should.
    const uint32_t j = std::min(static_cast<uint32_t>(p), uint32_t{kN - 1});
    const double g = p - j;
    for (uint32_t i = 0; i < kN; ++i) {
      const uint32_t q = (j + i * m) % kN;
      r[i] += static_cast<float>(amount * (b[q] + g * (b[(q + 1) % kN] - b[q])));
    }
  }
}

void TransformPositions(float* r, float* b, float* c, NEnvelopeCurve& curve,
                        const NEnvelope& envelope) {
  ippsCopy_32f(r, b, kN);
  curve.BuildFrom(envelope);
  curve.RenderRamp(c, 0, 1.0 / (kN - 1), kN);
  gSimdKernels.VecClamp(c, c, kN, 0.0f, 1.0f);
  for (int32_t i = 0; i < kN; ++i) {
    const float y = c[i] * kN;
    // A curve value of 1 gives y = 8192, which the modulo wraps to point 0 with no fraction.
    const int32_t whole = static_cast<int32_t>(y);
    const int32_t j = whole % kN;
    r[i] = b[j] + (y - static_cast<float>(whole)) * (b[(j + 1) % kN] - b[j]);
  }
}

void FinalStage(float* d, const NSignalGenerator::ShapeSettings& s) {
  const float scale = static_cast<float>(s.PostScale);
  gSimdKernels.VecScaleOffset(d, d, kN, scale, static_cast<float>((1 + s.PostScale) * s.PostAdd));
  if (!s.PostWrap) {
    gSimdKernels.VecClamp(d, d, kN, -1.0f, 1.0f);
    return;
  }
  // Folds values into -1 .. 1 with period 2: 1.5 rounds to one period and becomes -0.5, while
  // exactly 1 stays 1 because the half rounds to even.
  for (int32_t i = 0; i < kN; ++i)
    d[i] -= 2 * RoundHalfEven(d[i] * 0.5f);
}

} // namespace

// Works in the same curves and scratch cycles as the table's renderer and sets the wavetable's
// MorphFraction, so it must not overlap another render that uses them.
void NSignalGenerator::RenderShape(float* destination, ShapeSettings& settings) {
  RenderShapeWith(destination, settings, mUpdateCurves, mUpdateWork, &Wavetable.MorphFraction);
}

void NSignalGenerator::RenderShapeWith(float* destination, ShapeSettings& s, RenderCurves& curves,
                                       float* work, double* morphFraction) {
  const NShapeCatalogue& catalogue = BuildShapeCatalogue();
  float* r = work;
  float* b = work + kN;
  float* c = work + 2 * kN;

  // Written back only when they change: the block may be an edit copy that
  // another thread reads under the lock.
  const double shape = s.Shape == s.Shape ? std::clamp(s.Shape, 0.0, 15.0) : 0.0;
  if (!(s.Shape == shape)) s.Shape = shape;
  // At position 15 the pair stays 14 and 15 with f = 1, so a + 1 never leaves the catalogue.
  // Position 5.25 mixes 0.75 of shape 5 with 0.25 of shape 6.
  const int32_t a = shape >= 15 ? 14 : static_cast<int32_t>(shape);
  const double f = shape - a;
  if (morphFraction) *morphFraction = f;

  if (!CustomSampleLoaded && s.CustomSampleDepth != 0) s.CustomSampleDepth = 0;
  if (CustomSampleLoaded && s.CustomSampleDepth >= kReplacing) {
    ippsCopy_32f(CustomSampleTable, r, kN);
  } else {
    gSimdKernels.VecLinComb(r, catalogue.Shapes[a], catalogue.Shapes[a + 1], kN,
                            static_cast<float>(1 - f), static_cast<float>(f));
    if (s.EnvelopeDepth >= kSkipped) {
      curves.Custom.BuildFrom(CustomShape);
      curves.Custom.RenderRamp(c, 0, 1.0 / kN, kN);
      MixStage(r, c, s.EnvelopeDepth);
    }
    if (s.StepDepth >= kSkipped) {
      RenderSteps(s, c, s.StepDepth);
      MixStage(r, c, s.StepDepth);
    }
    MixStage(r, CustomSampleTable, s.CustomSampleDepth);
  }

  if (std::fabs(s.Phase) >= kNoAmount) Rotate(r, b, s.Phase);
  if (std::fabs(s.Skew) >= kNoAmount) {
    // e is 3 to the power Skew. The cubic keeps 0, 0.5 and 1 in place and has slope e at both
    // ends; at Skew 1 it maps 0.25 to 0.4375 and its slope at the centre falls to 0.
    const double e = std::exp2(s.Skew * 1.584962500721156);
    Warp(r, b, [e](int32_t i) {
      const double x = i / double{kN - 1};
      const double p = (2 * e - 2) * x * x * x + (3 - 3 * e) * x * x + e * x;
      return static_cast<float>(p) * double{kN - 1};
    });
  }
  if (std::fabs(s.FullSkew) >= kNoAmount) {
    const double fullSkew = s.FullSkew;
    // e is 10 to the power of the absolute FullSkew. At 1 the middle of the cycle reads near point
    // 8, at -1 near point 8183.
    const double e =
        fullSkew <= 0 ? std::exp2(-fullSkew * 3.321928094887362) : std::pow(10.0, fullSkew);
    Warp(r, b, [e, fullSkew](int32_t i) {
      const double x = i / double{kN - 1};
      return fullSkew <= 0 ? (kN - 1) - (kN - 1) * std::pow(1 - x, e) : (kN - 1) * std::pow(x, e);
    });
  }
  if (std::fabs(s.Halve) >= kNoAmount) Halve(r, b, s.Halve);
  AddHarmonics(r, b, c, s, Fundamental);
  if (TransformEnable) TransformPositions(r, b, c, curves.Transform, Transform);
  if (s.Smoothness > kNoAmount) {
    // Table and preview renders use the same SmoothingFilter, so its width and its run must stay
    // under one hold.
    NScopedLock hold(RenderLock, true, true);
    SmoothingFilter.SetWidth(std::clamp(s.Smoothness * 256, 1.0, 256.0), 0);
    SmoothingFilter.Process(r, r, kN, true);
  }

  if (Normalize) {
    float peak = 0;
    ippsMaxAbs_32f(r, kN, &peak);
    // The floor of 0.1 limits the gain to 10: a peak of 0.05 rises only to 0.5, and silence is not
    // divided by 0.
    ippsMulC_32f(r, 1.0f / std::max(peak, 0.1f), destination, kN);
  } else {
    ippsCopy_32f(r, destination, kN);
  }
  if (AmplitudeTransformEnable) {
    curves.Amplitude.BuildFrom(AmplitudeTransform);
    ippsCopy_32f(destination, c, kN);
    curves.Amplitude.Evaluate(destination, c, kN);
  }
  if (s.PostEnable) FinalStage(destination, s);
  if (Invert) gSimdKernels.VecNegate(destination, kN);
}

void NSignalGenerator::RenderSteps(const ShapeSettings& s, float* destination, double depth) const {
  const int32_t n = std::min(StepCount, kGeneratorSteps);
  if (n < 1) {
    ippsZero_32f(destination, kN);
    return;
  }
  const NShapeCatalogue& catalogue = BuildShapeCatalogue();
  int32_t start = 0;
  for (int32_t step = 0; step < n; ++step) {
    // Taking each end from the step number keeps rounding from adding up: three steps end at 2730,
    // 5461 and 8192.
    const int32_t end = static_cast<int32_t>((step + 1) * double{kN} / n);
    const int32_t length = end - start;
    const double v = s.StepValues[step] * depth;
    const int32_t type = std::clamp(StepTypes[step], 0, kStepCurveCount - 1);
    float* out = destination + start;
    if (type == 0) {
      ippsSet_32f(static_cast<float>(v), out, length);
    } else {
      const float* curve = catalogue.StepCurves[type];
      // With StepBaseLowest the curve rises from -1 to the level, so v = 0.5 maps w = 0 to -1 and
      // w = 1 to 0.5. Otherwise it scales from 0.
      const float level = static_cast<float>(StepBaseLowest ? v + 1 : v);
      for (int32_t j = 0; j < length; ++j) {
        const float w = curve[j * kStepCurveLength / length];
        out[j] = StepBaseLowest ? w * level - 1 : w * level;
      }
    }
    start = end;
  }
}

void NSignalGenerator::SynthesizeHarmonics(float* destination, const HarmonicSettings& h) {
  ippsZero_32f(destination, kN);
  const int32_t count = std::clamp(HarmonicCount, 0, kGeneratorHarmonics);
  for (int32_t k = 0; k < count; ++k) {
    // Magnitudes are squared, so 0.5 gives an amplitude of 0.25. The pair at index 0 stays 0,
    // which leaves the cycle without an offset, and phase 0 gives (0, -a), the bin of a sine.
    const float a = h.Magnitudes[k] * h.Magnitudes[k];
    const float phi = static_cast<float>(h.Phases[k] * 2 * std::numbers::pi);
    destination[2 * k + 2] = a * std::sin(phi);
    destination[2 * k + 3] = -a * std::cos(phi);
  }
  {
    SignalGeneratorFFT fft;
    fft.Transform().Inverse(destination);
  }
  float m = 0;
  ippsMaxAbs_32f(destination, kN, &m);
  if (Normalize) {
    if (m > 1e-10f) ippsMulC_32f_I(1.0f / m, destination, kN);
  } else {
    // Without Normalize a fixed gain of 4096 applies, unless it would lift the peak above 1; then
    // the peak becomes exactly 1.
    ippsMulC_32f_I(4096 * m > 1 ? 1.0f / m : 4096.0f, destination, kN);
  }
  if (Invert) gSimdKernels.VecNegate(destination, kN);
}
