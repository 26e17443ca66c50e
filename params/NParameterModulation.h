#pragma once
// The per-parameter modulation object as the parameters see it: owned by its
// double parameter, created by the modulators, stored beside the value. The
// modulators give it its sources and settings.

#include <cstdint>

#include "io/NStoreContext.h"

// The modulation state of one processing block, as the modulators hand it to
// the parameters they modulate. A voice's context carries the voice's 48-bit
// random state (x = x * 25214903917 + 11 modulo 2^48; a draw is x >> 16).
struct NModulationContext {
  uint64_t random = 0;

  uint32_t NextRandom() noexcept {
    random = (random * 25214903917ull + 11) & ((uint64_t{1} << 48) - 1);
    return static_cast<uint32_t>(random >> 16);
  }
};

class NParameterModulation {
public:
  static constexpr int32_t kFrequencyDomain = 1;

  virtual ~NParameterModulation() = default;
  // Writes or reads the modulation's settings in the context's element.
  virtual void Store(const NStoreContext& context) = 0;

  virtual bool IsEnabled() const { return false; }
  virtual bool HasSources() const { return false; }
  // kFrequencyDomain: the modulation moves a frequency in Hz.
  virtual int32_t GetDomain() const { return 0; }
  // Positions wrap into 0..1 instead of being limited.
  virtual bool IsCircular() const { return false; }
  // The owning plug-in's drift switches allow analog drift and its amount is
  // above 1e-8.
  virtual bool IsDriftActive() const { return false; }
  // The sum of the sources for count samples. Audio thread.
  virtual void RenderBlock(float* block, int32_t count) noexcept {
    for (int32_t i = 0; i < count; ++i)
      block[i] = 0;
  }

  // The normalised amount the modulation adds to a position over a block of
  // samples; in units of 10000 Hz for the frequency domain. Audio thread.
  virtual double GetBlockAmount(const NModulationContext& context, int32_t samples) noexcept {
    (void)context, (void)samples;
    return 0;
  }

  // A position moved by amount: in Hz over 20..20000 for the frequency
  // domain, else added; then wrapped (circular) or limited to 0..1.
  static double Apply(const NParameterModulation& modulation, double position,
                      double amount) noexcept;

  // Adds the modulation to count positions in place: in Hz over 20..20000
  // for the frequency domain, else to the positions; then wraps them
  // (circular) or limits them to 0..1. Nothing while disabled, or without
  // sources and drift. Audio thread; allocates only a thread's first
  // scratch block.
  static void ApplyBlock(NParameterModulation& modulation, float* values, int32_t count) noexcept;
  // The same with the caller's scratch block of count floats: allocates
  // nothing.
  static void ApplyBlock(NParameterModulation& modulation, float* values, float* scratch,
                         int32_t count) noexcept;
};
