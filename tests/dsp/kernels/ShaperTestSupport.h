#pragma once
// The shaper kernel tests' helpers: a kernel of one build by type and kind,
// the record fields the waveshaper gives a shape, and a block run through a
// kernel.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "dsp/kernels/NShaperKernel.h"
#include "dsp/kernels/NSimdKernelTable.h"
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
  const float w = v - 1.0f;
  return (1.0f - w * w) * shapeScale;
}

// The normalised fields for type 0, 1, 2 or 7 with threshold t.
inline NShaperRecord RecordFor(int32_t type, float t, bool antialiased = false) {
  static const float constants[3][2] = {
      {1.5707964f, 0.63661975f}, {1.1941919f, 0.83738637f}, {1.0f, 0.5f}};
  const float* pair = constants[type == 7 ? 1 : type];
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

// One worked value: the output for input x with mix 1, in a group of four
// equal samples and alone in the tail, on every build.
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
      const std::vector<float> group = Process(kernel, record, std::vector<float>(4, row.x));
      const float tail = Process(kernel, record, {row.x})[0];
      for (float y : group)
        EXPECT_TRUE(Close(y, row.group, row.ulps))
            << kerneltest::IsaName(isa) << " kind " << row.kind << " t " << row.t << " x " << row.x
            << ": group " << y << ", expected " << row.group;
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

} // namespace shapertest
