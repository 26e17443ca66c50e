/*
 * Moves normalised parameter positions by a modulation amount, one at a time or in blocks. Both
 * ways first add the amount, in Hz or directly according to the domain, and then wrap or limit the
 * result. The block form renders the modulation into a scratch block first, either the caller's or
 * one acquired for the call.
 */
#include "params/NParameterModulation.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/NScratchBuffer.h"
#include "dsp/kernels/NSimdKernelTable.h"
#include "platform/ipp/NIppVector.h"

namespace {

// Positions 0..1 span 20 Hz to 20 kHz logarithmically.
constexpr double kLn1000 = 6.907755278982137;
constexpr double kLn20 = 2.995732273553991;
constexpr double kInverseLn1000 = 0.14476482730108395;
constexpr double kLn20OverLn1000 = 0.4336766652213271;
// One unit of modulation moves a frequency by this many Hz.
constexpr double kHzPerUnit = 10000;

// Goes from position to Hz and back. Position 0.5 is about 632 Hz; an amount of 0.1 adds 1000 Hz,
// and 1632 Hz is position 0.637. The limits keep the logarithm's argument positive.
double AddHertz(double position, double amount) {
  double f = std::exp(position * kLn1000 + kLn20);
  f = std::clamp(f + amount * kHzPerUnit, 20.0, 20000.0);
  return std::log(f) * kInverseLn1000 - kLn20OverLn1000;
}

void AddInHertz(float* values, const float* modulation, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    values[i] = static_cast<float>(AddHertz(values[i], modulation[i]));
}

// When this is false the block is left exactly as it is, without even wrapping or limiting. The
// count test also keeps a negative count out of the unsigned scratch size.
bool AddsAnything(const NParameterModulation& modulation, int32_t count) {
  if (!modulation.IsEnabled() || count <= 0) return false;
  return modulation.HasSources() || modulation.IsDriftActive();
}

} // namespace

double NParameterModulation::Apply(const NParameterModulation& modulation, double position,
                                   double amount) noexcept {
  // For circular positions, -0.25 becomes 9.75 and then 0.75, and exactly 1 becomes 0. The lift
  // covers sums down to -10.
  position =
      modulation.GetDomain() == kFrequencyDomain ? AddHertz(position, amount) : position + amount;
  // Lifted above zero first, so the fraction of a negative sum wraps.
  if (modulation.IsCircular()) return (position + 10) - std::floor(position + 10);
  return std::clamp(position, 0.0, 1.0);
}

void NParameterModulation::ApplyBlock(NParameterModulation& modulation, float* values,
                                      int32_t count) noexcept {
  if (!AddsAnything(modulation, count)) return;
  NScratchBuffer* scratch = nullptr;
  try {
    // The function is noexcept, so a failed allocation has to be caught here or it would end the
    // program.
    scratch = NScratchBuffer::Acquire(static_cast<uint32_t>(count) * sizeof(float));
  } catch (const std::bad_alloc&) {
    return; // the values stay unmodulated for this block
  }
  ApplyBlock(modulation, values, scratch->GetData(), count);
  NScratchBuffer::Release(&scratch);
}

void NParameterModulation::ApplyBlock(NParameterModulation& modulation, float* values,
                                      float* scratch, int32_t count) noexcept {
  if (!AddsAnything(modulation, count)) return;
  // Overwrites the scratch block, so its earlier content does not matter; it must not overlap the
  // values, which are still needed for the sum.
  modulation.RenderBlock(scratch, count);
  if (modulation.GetDomain() == kFrequencyDomain)
    AddInHertz(values, scratch, count);
  else
    gSimdKernels.VecAdd(values, scratch, count);
  if (modulation.IsCircular()) {
    // Lifted above zero first, so the fraction of a negative sum wraps.
    ippsAddC_32f_I(10.0f, values, count);
    gSimdKernels.VecFrac(values, values, count);
  } else {
    gSimdKernels.VecClamp(values, values, count, 0.0f, 1.0f);
  }
}
