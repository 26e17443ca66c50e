#pragma once
// Tables, guarded buffers and double oracles for the oscillator kernels' tests.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "dsp/kernels/oscillator/NOscTable.h"

namespace osctest {

// Counts that meet every split into groups of 16, 8 and 4 and single samples.
inline constexpr int32_t kOscCounts[] = {0, 1, 3, 4, 5, 7, 8, 13, 16, 17, 20, 256, 600, 1000};

// A periodic 8192-entry table with its three guard entries, inside a larger
// block so that a read past the guards lands on a known value.
class OscTable {
public:
  template <typename F>
  static OscTable Of(F value) {
    OscTable t;
    for (int32_t j = 0; j < kOscTableSize; ++j)
      t.mStore[kLead + j] = value(j);
    t.mStore[kLead - 1] = t.mStore[kLead + kOscTableSize - 1];
    t.mStore[kLead + kOscTableSize] = t.mStore[kLead];
    t.mStore[kLead + kOscTableSize + 1] = t.mStore[kLead + 1];
    return t;
  }
  static OscTable Smooth() {
    return Of([](int32_t j) {
      const double p = j / 8192.0;
      return static_cast<float>(0.6 * std::sin(6.283185307179586 * p) +
                                0.3 * std::cos(18.84955592153876 * p));
    });
  }
  static OscTable Random() {
    uint32_t state = 12345u;
    return Of([&](int32_t) {
      state = state * 1664525u + 1013904223u;
      return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    });
  }
  // T[j] = j / 8192: a read gives back its phase within one cycle.
  static OscTable Probe() {
    return Of([](int32_t j) { return static_cast<float>(j) / 8192.0f; });
  }

  OscTable(const OscTable& other) : mStore(other.mStore) { mRecord.entries = &mStore[kLead]; }
  const NOscTable* Get() const { return &mRecord; }
  const float* Entries() const { return &mStore[kLead]; }

private:
  static constexpr int32_t kLead = 64;
  OscTable() : mStore(kLead + kOscTableSize + 64, 1e30f) { mRecord.entries = &mStore[kLead]; }
  std::vector<float> mStore;
  NOscTable mRecord;
};

// count elements at `offset` elements past an aligned start, canaries after.
template <typename T>
class Guarded {
public:
  Guarded(int32_t count, int offset)
      : mCount(count > 0 ? count : 0), mOffset(offset), mStore(mCount + offset + 16, kCanary) {}
  T* data() { return mStore.data() + mOffset; }
  T& operator[](int32_t i) { return data()[i]; }
  void Fill(const std::vector<T>& values) {
    for (int32_t i = 0; i < mCount; ++i)
      data()[i] = values[i];
  }
  bool Intact() const {
    for (size_t i = mOffset + mCount; i < mStore.size(); ++i)
      if (!(mStore[i] == kCanary)) return false;
    return true;
  }

private:
  static constexpr T kCanary = static_cast<T>(-12345.0);
  int32_t mCount;
  int mOffset;
  std::vector<T> mStore;
};

// Phases from 0 to `top`, irregular, ending on the exact endpoints 0 and 1.
inline std::vector<float> SweepPhases(int32_t count, float top) {
  std::vector<float> p(count > 0 ? count : 0);
  for (int32_t i = 0; i < count; ++i)
    p[i] = static_cast<float>(std::fmod(i * 0.6180339887 * top, static_cast<double>(top)));
  if (count > 1) p[1] = 1.0f;
  return p;
}

struct Point {
  int32_t n;
  double t;
};
inline Point PointOf(float phase) {
  const double v = static_cast<double>(phase) * 8192.0;
  const double whole = std::trunc(v);
  return {static_cast<int32_t>(static_cast<int64_t>(whole) & 8191), v - whole};
}
inline double Linear(const float* e, Point p) {
  return e[p.n] + (static_cast<double>(e[p.n + 1]) - e[p.n]) * p.t;
}
inline double Cubic(const float* e, Point p) {
  const double ym = e[p.n - 1], y0 = e[p.n], y1 = e[p.n + 1], y2 = e[p.n + 2];
  const double c1 = 0.5 * (y1 - ym), c2 = ym - 2.5 * y0 + 2 * y1 - 0.5 * y2,
               c3 = 1.5 * (y0 - y1) + 0.5 * (y2 - ym);
  return y0 + p.t * (c1 + p.t * (c2 + p.t * c3));
}
inline double OracleLinear(const OscTable& table, float phase) {
  return Linear(table.Entries(), PointOf(phase));
}
inline double OracleCubic(const OscTable& table, float phase) {
  return Cubic(table.Entries(), PointOf(phase));
}
inline double OracleFixed(const OscTable& table, uint32_t acc, bool cubic) {
  const Point p{static_cast<int32_t>(acc >> 19), (acc & 0x7ffff) / 524288.0};
  return cubic ? Cubic(table.Entries(), p) : Linear(table.Entries(), p);
}

// The single-precision formulas a single sample follows: rounded step by step
// in the SSE2 build, fused in the others.
inline float FloatLinear(const OscTable& table, float phase, bool fused) {
  const Point p = PointOf(phase);
  const float* e = table.Entries();
  const float a = e[p.n], b = e[p.n + 1], t = static_cast<float>(p.t);
  return fused ? std::fma(t, b - a, a) : a + (b - a) * t;
}
inline float FloatCubic(const OscTable& table, float phase, bool fused) {
  const Point p = PointOf(phase);
  const float* e = table.Entries();
  const float ym = e[p.n - 1], y0 = e[p.n], y1 = e[p.n + 1], y2 = e[p.n + 2];
  const float t = static_cast<float>(p.t);
  if (!fused) {
    const float c1 = 0.5f * (y1 - ym);
    const float c2 = ym - 2.5f * y0 + 2.0f * y1 - 0.5f * y2;
    const float c3 = 1.5f * (y0 - y1) + 0.5f * (y2 - ym);
    return y0 + t * (c1 + t * (c2 + t * c3));
  }
  const float a = std::fma(3.0f, y0 - y1, y2 - ym);
  const float b = std::fma(-0.5f, std::fma(5.0f, y0, y2), std::fma(2.0f, y1, ym));
  const float q = std::fma(std::fma(0.5f * t, a, b), t, 0.5f * (y1 - ym));
  return std::fma(q, t, y0);
}

} // namespace osctest
