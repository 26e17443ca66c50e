// The wavetable readers and phase accumulators (slots 0 to 7). Compiled once
// per instruction set; see NOscFrame.h.

#include "dsp/kernels/NKernelVariants.h"
#include "dsp/kernels/oscillator/NOscFrame.h"

namespace N_KERNEL_NAMESPACE {

using osc::PointOf;

void OscWavetableRead(const NOscTable* table, float* out, const float* phase, int32_t count) {
  const float* e = table->entries;
  for (int32_t i = 0; i < count; ++i)
    out[i] = osc::Linear(e, PointOf(phase[i])); // phase[i] is read first: out may be phase
}

void OscWavetableReadD(const NOscTable* table, double* out, const float* phase, int32_t count) {
  const float* e = table->entries;
  for (int32_t i = 0; i < count; ++i)
    out[i] = static_cast<double>(osc::Linear(e, PointOf(phase[i])));
}

void OscWavetableReadCubic(const NOscTable* table, float* out, const float* phase, int32_t count) {
  const float* e = table->entries;
  for (int32_t i = 0; i < count; ++i)
    out[i] = osc::Cubic(e, PointOf(phase[i]));
}

double OscPhaseRamp(float* out, double startPhase, double phaseStep, int32_t count) {
  uint32_t acc = osc::ToFixed(startPhase);
  if (count < 1) return osc::FixedToRoundedPhase(acc);
  const uint32_t step = osc::ToFixed(phaseStep);
  for (int32_t i = 0; i < count; ++i, acc += step)
    out[i] = osc::FixedToBufferPhase(acc);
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
    for (int32_t i = 0; i < count; ++i, acc += step)
      out[i] = read(e, PointOf(acc));
  }
  return static_cast<double>(acc) * osc::kFixedToCycles;
}

// Phases staged on the stack a block at a time.
constexpr int32_t kBlock = 256;

} // namespace

double OscWavetablePhase(const NOscTable* table, float* out, double startPhase, double phaseStep,
                         int32_t count) {
  return ReadAlongFixed(table, out, startPhase, phaseStep, count,
                        [](const float* e, osc::TablePoint p) { return osc::Linear(e, p); });
}

double OscWavetablePhaseCubic(const NOscTable* table, float* out, double startPhase,
                              double phaseStep, int32_t count) {
  return ReadAlongFixed(table, out, startPhase, phaseStep, count,
                        [](const float* e, osc::TablePoint p) { return osc::Cubic(e, p); });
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
