#pragma once
// The block helpers with which the effect modules, the multiband base and the
// modular host copy, clear, gain, pan, widen and dry/wet-mix their channel
// buffers. A parameter that moved since the last block (by 1e-10 or more)
// glides across the block, sample i of n taking start + i (end - start) / n,
// so that the next block starts exactly at the new value; each call consumes
// the change (the ramp start takes the value the block ends at). Trivial
// cases (gain 1, pan 0, width unchanged, mix 1) do no sample work.
//
// A channel list comes with its length; the multichannel helpers read the
// plug-in's processing channel count once per call and walk at most the
// shorter of it and their lists. Sources and destinations may be the same
// buffers. A block of 0 samples (or fewer) writes nothing and still consumes
// the change.
//
// Audio thread, inside a module's block processing under the processing lock:
// nothing allocates, locks or throws. Each helper reads a parameter's current
// value once per call.

#include <bit>
#include <cstdint>
#include <span>

#include "params/kinds/NParameterDouble.h"

class NAudioPlugin;

// Both the parameter's processing value and its ramp start are value, bit
// for bit: a helper has nothing to ramp or consume and applies value.
inline bool RestsAt(const NParameterDouble& parameter, double value) noexcept {
  const auto bits = std::bit_cast<uint64_t>(value);
  return ((std::bit_cast<uint64_t>(parameter.GetProcessingValue()) ^ bits) |
          (std::bit_cast<uint64_t>(parameter.GetRampStart()) ^ bits)) == 0;
}

// Per channel: source copied to destination unless both are the same buffer.
void CopyChannelBuffers(const NAudioPlugin& plugin, std::span<const float* const> sources,
                        std::span<float* const> destinations, int32_t n) noexcept;
// Per channel: the buffer filled with zeros.
void ClearChannelBuffers(const NAudioPlugin& plugin, std::span<float* const> buffers,
                         int32_t n) noexcept;
// Per channel: the buffer multiplied in place by the gain parameter's ramp.
void ApplyGainParameter(const NAudioPlugin& plugin, NParameterDouble& gain,
                        std::span<float* const> buffers, int32_t n) noexcept;
// Per channel: destination = source x gain, or += with add.
void AddWithGainParameter(const NAudioPlugin& plugin, NParameterDouble& gain,
                          std::span<const float* const> sources,
                          std::span<float* const> destinations, int32_t n, bool add) noexcept;
// The same for one buffer pair.
void AddChannelWithGainParameter(NParameterDouble& gain, const float* source, float* destination,
                                 int32_t n, bool add) noexcept;
// One buffer pair with a known gain ramp (already in single precision):
// a step of 1e-10 or more ramps, else a constant gain; a gain within 1e-10
// of 1 only copies (nothing in place), with add one within 1e-10 of 0 adds
// nothing.
void AddWithGainRamp(const float* source, float* destination, int32_t n, float gainStart,
                     float gainStep, bool add) noexcept;
// True when AddWithGainRamp without add only copies: a step below 1e-10 and
// a gain within 1e-10 of 1.
bool IsUnityGainRamp(float gainStart, float gainStep) noexcept;
// Stereo: gain and panorama in one pass (the pan clamped to -1..1, and a
// moving pan stopping at the bound). Any other channel count, or lists
// shorter than a pair: AddWithGainParameter, the pan left unconsumed.
void AddWithGainAndPanParameters(const NAudioPlugin& plugin, NParameterDouble& gain,
                                 NParameterDouble& pan, std::span<const float* const> sources,
                                 std::span<float* const> destinations, int32_t n,
                                 bool add) noexcept;
// One stereo pair panned at unity gain, replacing the outputs; pan 0 passes
// the inputs through.
void PanStereoPair(NParameterDouble& pan, const float* inLeft, const float* inRight, float* outLeft,
                   float* outRight, int32_t n) noexcept;
// The same with a pan law in dB (not ramped): the level, relative to the
// centre, at which a mono source arrives at full pan; 6 dB is the plain law.
void PanStereoPairWithLaw(NParameterDouble& pan, NParameterDouble& law, const float* inLeft,
                          const float* inRight, float* outLeft, float* outRight,
                          int32_t n) noexcept;
// Per channel: wet = dry x (1 - mix) + wet x mix, or with sineLaw
// dry x cos(mix pi/2) + wet x sin(mix pi/2). Mix 0 is dry only, 1 wet only
// (nothing to do).
void MixDryWetParameter(const NAudioPlugin& plugin, NParameterDouble& mix,
                        std::span<const float* const> dry, std::span<float* const> wet, int32_t n,
                        bool sineLaw) noexcept;
// The width of buffers 0 and 1 in place, w = value + 1: 0 keeps the image,
// -1 makes it mono, +1 doubles the side signal; normalise lifts a mono result
// by 3 dB. Fewer than 2 channels: nothing, the change left unconsumed.
void WidenStereoPair(const NAudioPlugin& plugin, NParameterDouble& widening,
                     std::span<float* const> buffers, int32_t n, bool normalise) noexcept;
