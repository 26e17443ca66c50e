#pragma once
// The shaper kernel tests' helpers: a kernel of one build by type and kind,
// the record fields the waveshaper gives a shape, and a block run through a
// kernel.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "dsp/kernels/shaper/NShaperKernel.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "tests/dsp/kernels/KernelTestSupport.h"

namespace shapertest {

enum Kind { kAntialiased, kPlain, kFold, kThreshold, kThresholdFold };
inline const Kind kKinds[] = {kAntialiased, kPlain, kFold, kThreshold, kThresholdFold};

inline ShaperKernel KernelOf(KernelIsa isa, int32_t type, Kind kind) {
  const auto select = kerneltest::Variant<ShaperSelectFn>("ShaperSelect", isa);
  return select(kind == kAntialiased, kind == kThreshold || kind == kThresholdFold,
                kind == kFold || kind == kThresholdFold, type);
}

// The shape's constant pair and its raw value at full scale, as the
// waveshaper forms them.
inline float ShapePeak(int32_t type, float t, float inputScale, float shapeScale) {
  const float v = (1.0f - t) * inputScale;
  if (type == 0) return sinf(v) * shapeScale;
  if (type == 1 || type == 7) {
    const float w = (v * v) * 0.15f;
    return (v - (w * v + w)) * shapeScale;
  }
  if (type == 3) return (1.0f - t) / (1.0f + v * v);
  if (type == 4) return tanhf(v) * shapeScale;
  if (type == 5) return (v * v + 27.0f) * (v * shapeScale) / (9.0f * (v * v) + 27.0f);
  if (type == 6 || type == 8) return atanf(v) * shapeScale;
  const float w = v - 1.0f;
  return (1.0f - w * w) * shapeScale;
}

// The normalised fields for a type 0 to 8 with threshold t.
inline NShaperRecord RecordFor(int32_t type, float t, bool antialiased = false) {
  static const float constants[7][2] = {{1.5707964f, 0.63661975f},
                                        {1.1941919f, 0.83738637f},
                                        {1.0f, 0.5f},
                                        {1.0f, 1.0f},
                                        {3.1415927f, 0.31830987f},
                                        {3.0f, 0.33333334f},
                                        {6.2831855f, 0.15915494f}};
  const float* pair = constants[type == 7 ? 1 : type == 8 ? 6 : type];
  NShaperRecord r;
  r.threshold = t;
  r.shapeType = type;
  r.antialiasing = antialiased;
  r.normalize = 1;
  if (t > 1e-8f) {
    const float g = static_cast<float>(1.0 / (1.0 - static_cast<double>(t)));
    r.inputScale = g * pair[0];
    r.shapeScale = (1.0f - t) * pair[1];
    r.gain = std::fmin(g, 1e5f);
  } else {
    r.inputScale = pair[0];
    r.shapeScale = pair[1];
    r.gain = 1.0f;
  }
  r.shapePeak = ShapePeak(type, t, r.inputScale, r.shapeScale);
  r.ceiling = 1.0f;
  r.outputScale = 1.0f / (r.shapePeak + t);
  if (antialiased) r.outputScale *= r.shapeScale;
  return r;
}

inline std::vector<float> Process(ShaperKernel kernel, const NShaperRecord& record,
                                  std::vector<float> samples, NShaperState* state) {
  kernel(&record, state, samples.data(), samples.data(), static_cast<int32_t>(samples.size()));
  return samples;
}

inline std::vector<float> Process(ShaperKernel kernel, const NShaperRecord& record,
                                  std::vector<float> samples) {
  NShaperState state;
  return Process(kernel, record, std::move(samples), &state);
}

// Within `ulps` units in the last place of the larger magnitude, or equal.
inline bool Close(float a, float b, int ulps = 2) {
  return kerneltest::Near(a, b, ulps);
}

// One worked value: the output for input x with mix 1, in groups of equal
// samples and alone in the tail, on every build.
struct ShapedRow {
  Kind kind;
  float t;
  float x;
  float group;
  float tail;
  float even = 0.0f; // evenHarmonics
  int ulps = 2;      // 0: exactly
};

inline void ExpectShaped(int32_t type, const std::vector<ShapedRow>& rows) {
  for (KernelIsa isa : kerneltest::AvailableIsas())
    for (const ShapedRow& row : rows) {
      NShaperRecord record = RecordFor(type, row.t);
      record.evenHarmonics = row.even;
      const ShaperKernel kernel = KernelOf(isa, type, row.kind);
      const float tail = Process(kernel, record, {row.x})[0];
      // Groups of 4, 8 and 16 where the build has them.
      for (size_t width : {4, 8, 16})
        for (float y : Process(kernel, record, std::vector<float>(width, row.x)))
          EXPECT_TRUE(Close(y, row.group, row.ulps))
              << kerneltest::IsaName(isa) << " kind " << row.kind << " t " << row.t << " x "
              << row.x << ": group of " << width << " " << y << ", expected " << row.group;
      EXPECT_TRUE(Close(tail, row.tail, row.ulps))
          << kerneltest::IsaName(isa) << " kind " << row.kind << " t " << row.t << " x " << row.x
          << ": tail " << tail << ", expected " << row.tail;
    }
}

// An anti-aliased run from the zero state: inputs and their outputs (mix 1,
// no even-harmonic amount).
struct AntialiasedRow {
  std::vector<float> inputs;
  std::vector<float> outputs;
};

inline void ExpectAntialiased(int32_t type, const std::vector<AntialiasedRow>& rows) {
  const NShaperRecord record = RecordFor(type, 0.0f, true);
  for (KernelIsa isa : kerneltest::AvailableIsas())
    for (const AntialiasedRow& row : rows) {
      const std::vector<float> out = Process(KernelOf(isa, type, kAntialiased), record, row.inputs);
      for (size_t i = 0; i < out.size(); ++i)
        EXPECT_TRUE(Close(out[i], row.outputs[i]))
            << kerneltest::IsaName(isa) << " sample " << i << " of input " << row.inputs[i] << ": "
            << out[i] << ", expected " << row.outputs[i];
    }
}

// The anti-aliased antiderivative's two pieces meet at full scale with the
// value F1 and the continuation slope: from a history at d = k with F1, a
// step just beyond full scale and one just below it both give that slope.
inline void ExpectPiecesMeet(int32_t type, double k, double f1, double slope) {
  NShaperRecord record = RecordFor(type, 0.0f, true);
  record.outputScale = 1.0f;
  for (KernelIsa isa : kerneltest::AvailableIsas())
    for (float x : {1.0f + 0x1p-23f, 1.0f - 0x1p-24f, -1.0f - 0x1p-23f}) {
      NShaperState state{std::copysign(k, x), f1, 0.0};
      const float s = Process(KernelOf(isa, type, kAntialiased), record, {x}, &state)[0];
      EXPECT_NEAR(s, std::copysign(slope, x), 2e-6) << kerneltest::IsaName(isa) << " x " << x;
    }
}

} // namespace shapertest
