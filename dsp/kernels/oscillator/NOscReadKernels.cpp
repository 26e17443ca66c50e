// The wavetable readers and phase accumulators (slots 0 to 7). Compiled once
// per instruction set; see NOscFrame.h.

#include "dsp/kernels/table/NKernelVariants.h"
#include "dsp/kernels/oscillator/NOscFrame.h"
#include "dsp/kernels/oscillator/NOscLanes.h"

namespace N_KERNEL_NAMESPACE {

using osc::PointOf;

namespace {

// Reads the table at every phase of the buffer: read(e, points) in the
// groups, read(e, point) for single samples; store(i, value) writes sample i
// or the group from i. Each phase is read before its output is written, so
// out may be phase.
template <typename Read, typename Store>
void ReadAtPhases(const NOscTable* table, const float* phase, int32_t count, Read read,
                  Store store) {
  const float* e = table->entries;
  osc::Split(
      count,
      [&](auto width, int32_t first) {
        constexpr int W = decltype(width)::kLanes;
        store(first, read(e, osc::PointsOf<W>(osc::OscLanes<W>::Load(phase + first))));
      },
      [&](int32_t i) { store(i, read(e, PointOf(phase[i]))); });
}

const auto kLinear = [](const float* e, auto p) { return osc::Linear(e, p); };
const auto kCubic = [](const float* e, auto p) { return osc::Cubic(e, p); };

// A float value, or a group of them, into out from i.
auto StoreTo(float* out) {
  return [out](int32_t i, auto v) {
    if constexpr (sizeof(v) != sizeof(float))
      osc::OscLanes<sizeof(v) / sizeof(float)>::Store(out + i, v);
    else
      out[i] = v;
  };
}
auto StoreTo(double* out) {
  return [out](int32_t i, auto v) {
    if constexpr (sizeof(v) != sizeof(float))
      osc::OscLanes<sizeof(v) / sizeof(float)>::StoreDoubles(out + i, v);
    else
      out[i] = static_cast<double>(v);
  };
}

} // namespace

void OscWavetableRead(const NOscTable* table, float* out, const float* phase, int32_t count) {
  ReadAtPhases(table, phase, count, kLinear, StoreTo(out));
}

void OscWavetableReadD(const NOscTable* table, double* out, const float* phase, int32_t count) {
  ReadAtPhases(table, phase, count, kLinear, StoreTo(out));
}

void OscWavetableReadCubic(const NOscTable* table, float* out, const float* phase, int32_t count) {
  ReadAtPhases(table, phase, count, kCubic, StoreTo(out));
}

double OscPhaseRamp(float* out, double startPhase, double phaseStep, int32_t count) {
  uint32_t acc = osc::ToFixed(startPhase);
  if (count < 1) return osc::FixedToRoundedPhase(acc);
  const uint32_t step = osc::ToFixed(phaseStep);
  osc::Split(
      count,
      [&](auto width, int32_t first) {
        constexpr int W = decltype(width)::kLanes;
#if defined(__FMA__)
        osc::OscLanes<W>::StorePhases(out + first, osc::AccumulatorRamp<W>(acc, step));
        acc += static_cast<uint32_t>(W) * step;
#else
        for (int32_t i = first; i < first + W; ++i, acc += step)
          out[i] = osc::FixedToBufferPhase(acc);
#endif
      },
      [&](int32_t i) {
        out[i] = osc::FixedToBufferPhase(acc);
        acc += step;
      });
  return osc::FixedToRoundedPhase(acc);
}

namespace {

template <typename Read>
double ReadAlongFixed(const NOscTable* table, float* out, double startPhase, double phaseStep,
                      int32_t count, Read read) {
  uint32_t acc = osc::ToFixed(startPhase);
  if (count > 0) {
    const uint32_t step = osc::ToFixed(phaseStep);
    const float* e = table->entries;
    const auto store = StoreTo(out);
    osc::Split(
        count,
        [&](auto width, int32_t first) {
          constexpr int W = decltype(width)::kLanes;
#if defined(__FMA__)
          store(first, read(e, osc::PointsOf<W>(osc::AccumulatorRamp<W>(acc, step))));
          acc += static_cast<uint32_t>(W) * step;
#else
          for (int32_t i = first; i < first + W; ++i, acc += step)
            store(i, read(e, PointOf(acc)));
#endif
        },
        [&](int32_t i) {
          store(i, read(e, PointOf(acc)));
          acc += step;
        });
  }
  return static_cast<double>(acc) * osc::kFixedToCycles;
}

// Phases staged on the stack a block at a time.
constexpr int32_t kBlock = 256;

} // namespace

double OscWavetablePhase(const NOscTable* table, float* out, double startPhase, double phaseStep,
                         int32_t count) {
  return ReadAlongFixed(table, out, startPhase, phaseStep, count, kLinear);
}

double OscWavetablePhaseCubic(const NOscTable* table, float* out, double startPhase,
                              double phaseStep, int32_t count) {
  return ReadAlongFixed(table, out, startPhase, phaseStep, count, kCubic);
}

// The phase is re-derived through single precision every 256 samples, so a
// caller feeding the result back continues the same sequence.
double OscWavetablePhaseD(const NOscTable* table, double* out, double startPhase, double phaseStep,
                          int32_t count) {
  if (count < 1) return startPhase;
  float phases[kBlock];
  double phase = startPhase;
  for (int32_t done = 0; done < count; done += kBlock) {
    const int32_t m = count - done < kBlock ? count - done : kBlock;
    phase = OscPhaseRamp(phases, phase, phaseStep, m);
    OscWavetableReadD(table, out + done, phases, m);
  }
  return phase;
}

// A ramp from min(start, limit) by phaseStep that stops at limit, staged in
// blocks of 256 phases (the same values as one unbroken ramp).
double OscWavetableClampedRampD(const NOscTable* table, double* out, double startPhase,
                                double phaseStep, int32_t count, double limit) {
  const double s = startPhase < limit ? startPhase : limit;
  const bool ramps = __builtin_fabs(phaseStep) >= 1e-10 && s + 1e-10 < limit;
  float phases[kBlock];
  double next = s;
  for (int32_t done = 0; done < count; done += kBlock) {
    const int32_t m = count - done < kBlock ? count - done : kBlock;
    if (ramps) {
      next = VecRampClamped(phases, m, next, phaseStep, limit);
    } else {
      for (int32_t i = 0; i < m; ++i)
        phases[i] = static_cast<float>(s);
    }
    OscWavetableReadD(table, out + done, phases, m);
  }
  return next;
}

} // namespace N_KERNEL_NAMESPACE
