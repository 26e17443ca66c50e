#include "plugin/channels/ChannelBufferHelpers.h"

#include <algorithm>
#include <cmath>

#include "dsp/kernels/table/NSimdKernelTable.h"
#include "params/kinds/NParameterDouble.h"
#include "platform/ipp/NIppVector.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

// Values, steps and gains closer than this are equal.
constexpr double kTolerance = 1e-10;
// A pan law factor this close to 1 is the plain law.
constexpr double kPlainLawTolerance = 1e-5;
constexpr double kHalfPi = 1.5707963267948966;
// ln(10) / 20, and ln(10) / 20 x 6: a law in dB to its factor relative to
// the plain 6 dB law.
constexpr double kDecibelToExponent = 0.11512925464970228;
constexpr double kPlainLawExponent = 0.6907755278982137;
// The moving mix fills its weights in chunks of this many samples: two
// weight arrays of a whole block could overflow the audio thread's stack.
constexpr int32_t kMixChunk = 256;

bool Differs(double a, double b) {
  return !(std::abs(a - b) < kTolerance);
}

// The channels a call walks: the plug-in's count, read once, and no more
// than every list holds.
int32_t ChannelsOf(const NAudioPlugin& plugin, size_t first, size_t second) {
  const size_t lists = std::min(first, second);
  const int32_t count = plugin.GetProcessingChannelCount();
  if (count <= 0) return 0;
  return static_cast<int32_t>(std::min(static_cast<size_t>(count), lists));
}

// The change of a parameter that a block of no samples consumes.
void ConsumeChange(NParameterDouble& parameter) {
  parameter.SetRampStartTo(parameter.GetProcessingValue());
}

// A parameter read directly: the value the last block ended at and the
// current one; a move is consumed (the ramp start takes the current value).
struct Move {
  double from;
  double to;
  bool moved;
};

Move TakeMove(NParameterDouble& parameter) {
  const double to = parameter.GetProcessingValue();
  const double from = parameter.GetRampStart();
  const bool moved = Differs(to, from);
  if (moved) parameter.SetRampStartTo(to);
  return {from, to, moved};
}

// A gain parameter's ramp over a block, in the single precision the kernels
// take; asking consumes the change.
struct GainRamp {
  float start;
  float step;
  bool moved;
};

GainRamp AskGainRamp(NParameterDouble& gain, int32_t n) {
  double start = 0, step = 0;
  const bool moved = gain.GetRamp(n, start, step, 1);
  return {static_cast<float>(start), static_cast<float>(step), moved};
}

// AddWithGainRamp for n > 0, inlined into the helpers that ask a ramp.
inline void ApplyGainRamp(const float* source, float* destination, int32_t n, float gainStart,
                          float gainStep, bool add) {
  if (Differs(gainStep, 0)) {
    if (add)
      gSimdKernels.VecMulAddRamp(destination, source, n, gainStart, gainStep);
    else
      gSimdKernels.VecMulRamp(destination, source, n, gainStart, gainStep);
  } else if (add) {
    if (Differs(gainStart, 0)) gSimdKernels.VecMulAdd(destination, source, n, gainStart);
  } else if (Differs(gainStart, 1)) {
    if (source == destination)
      ippsMulC_32f_I(gainStart, destination, n);
    else
      ippsMulC_32f(source, gainStart, destination, n);
  } else if (source != destination) {
    ippsCopy_32f(source, destination, n);
  }
}

void AddGainToChannels(const GainRamp& ramp, std::span<const float* const> sources,
                       std::span<float* const> destinations, int32_t channels, int32_t n,
                       bool add) {
  for (int32_t c = 0; c < channels; ++c)
    ApplyGainRamp(sources[c], destinations[c], n, ramp.start, ramp.step, add);
}

// A pan over a block of n > 0 samples: a moving pan ramps from its ramp start
// toward the current value, both clamped to -1..1, so that it stops at the
// bound; the ramp start then takes the current value.
struct PanRamp {
  bool moving;
  double start; // the steady pan, or the first sample's
  double step;
};

double ClampPan(double pan) {
  return std::clamp(pan, -1.0, 1.0);
}

PanRamp ReadPan(NParameterDouble& pan, int32_t n) {
  const Move move = TakeMove(pan);
  if (!move.moved) return {false, ClampPan(move.to), 0};
  const double start = ClampPan(move.from);
  return {true, start, (ClampPan(move.to) - start) / n};
}

// Each input copied to its output where the two differ.
void PassPair(const float* inLeft, const float* inRight, float* outLeft, float* outRight,
              int32_t n) {
  if (outLeft != inLeft) ippsCopy_32f(inLeft, outLeft, n);
  if (outRight != inRight) ippsCopy_32f(inRight, outRight, n);
}

// Samples base .. base + length - 1 of the mix ramp from start by step:
// their wet and dry weights (the angles hold the sine law's arguments).
void FillMixWeights(double start, double step, int32_t base, int32_t length, bool sineLaw,
                    float* wetWeights, float* dryWeights, float* angles) {
  if (!sineLaw) {
    for (int32_t i = 0; i < length; ++i) {
      const double mix = start + static_cast<double>(base + i) * step;
      wetWeights[i] = static_cast<float>(mix);
      dryWeights[i] = static_cast<float>(1 - mix);
    }
    return;
  }
  for (int32_t i = 0; i < length; ++i)
    angles[i] = static_cast<float>((start + static_cast<double>(base + i) * step) * kHalfPi);
  ippsSinCos_32f_A24(angles, wetWeights, dryWeights, length);
}

void MixRamp(std::span<const float* const> dry, std::span<float* const> wet, int32_t channels,
             int32_t n, double start, double step, bool sineLaw) {
  alignas(16) float wetWeights[kMixChunk];
  alignas(16) float dryWeights[kMixChunk];
  alignas(16) float angles[kMixChunk];
  for (int32_t base = 0; base < n; base += kMixChunk) {
    const int32_t length = std::min(kMixChunk, n - base);
    FillMixWeights(start, step, base, length, sineLaw, wetWeights, dryWeights, angles);
    for (int32_t c = 0; c < channels; ++c)
      gSimdKernels.VecWeightedSum(wet[c] + base, dry[c] + base, length, wetWeights, dryWeights);
  }
}

} // namespace

void CopyChannelBuffers(const NAudioPlugin& plugin, std::span<const float* const> sources,
                        std::span<float* const> destinations, int32_t n) noexcept {
  if (n <= 0) return;
  const int32_t channels = ChannelsOf(plugin, sources.size(), destinations.size());
  for (int32_t c = 0; c < channels; ++c)
    if (sources[c] != destinations[c]) ippsCopy_32f(sources[c], destinations[c], n);
}

void ClearChannelBuffers(const NAudioPlugin& plugin, std::span<float* const> buffers,
                         int32_t n) noexcept {
  if (n <= 0) return;
  const int32_t channels = ChannelsOf(plugin, buffers.size(), buffers.size());
  for (int32_t c = 0; c < channels; ++c)
    ippsZero_32f(buffers[c], n);
}

void ApplyGainParameter(const NAudioPlugin& plugin, NParameterDouble& gain,
                        std::span<float* const> buffers, int32_t n) noexcept {
  AddWithGainParameter(plugin, gain, buffers, buffers, n, false);
}

void AddWithGainParameter(const NAudioPlugin& plugin, NParameterDouble& gain,
                          std::span<const float* const> sources,
                          std::span<float* const> destinations, int32_t n, bool add) noexcept {
  if (n <= 0) return ConsumeChange(gain);
  const GainRamp ramp = AskGainRamp(gain, n);
  AddGainToChannels(ramp, sources, destinations,
                    ChannelsOf(plugin, sources.size(), destinations.size()), n, add);
}

void AddChannelWithGainParameter(NParameterDouble& gain, const float* source, float* destination,
                                 int32_t n, bool add) noexcept {
  if (n <= 0) return ConsumeChange(gain);
  const GainRamp ramp = AskGainRamp(gain, n);
  ApplyGainRamp(source, destination, n, ramp.start, ramp.step, add);
}

bool IsUnityGainRamp(float gainStart, float gainStep) noexcept {
  return !Differs(gainStep, 0) && !Differs(gainStart, 1);
}

void AddWithGainRamp(const float* source, float* destination, int32_t n, float gainStart,
                     float gainStep, bool add) noexcept {
  if (n > 0) ApplyGainRamp(source, destination, n, gainStart, gainStep, add);
}

void AddWithGainAndPanParameters(const NAudioPlugin& plugin, NParameterDouble& gain,
                                 NParameterDouble& pan, std::span<const float* const> sources,
                                 std::span<float* const> destinations, int32_t n,
                                 bool add) noexcept {
  const bool stereo =
      plugin.GetProcessingChannelCount() == 2 && sources.size() >= 2 && destinations.size() >= 2;
  if (!stereo) return AddWithGainParameter(plugin, gain, sources, destinations, n, add);
  if (n <= 0) {
    ConsumeChange(gain);
    return ConsumeChange(pan);
  }
  const PanRamp p = ReadPan(pan, n);
  const GainRamp g = AskGainRamp(gain, n);
  if (!p.moving && !Differs(p.start, 0))
    return AddGainToChannels(g, sources, destinations, 2, n, add);
  if (p.moving || g.moved)
    gSimdKernels.VecStereoPanoramaRamp(destinations[0], destinations[1], sources[0], sources[1], n,
                                       g.start, g.step, static_cast<float>(p.start),
                                       static_cast<float>(p.step), add, nullptr);
  else
    gSimdKernels.VecStereoPanorama(destinations[0], destinations[1], sources[0], sources[1], n,
                                   g.start, static_cast<float>(p.start), add, nullptr);
}

void PanStereoPair(NParameterDouble& pan, const float* inLeft, const float* inRight, float* outLeft,
                   float* outRight, int32_t n) noexcept {
  if (n <= 0) return ConsumeChange(pan);
  const PanRamp p = ReadPan(pan, n);
  if (p.moving)
    gSimdKernels.VecStereoPanoramaRamp(outLeft, outRight, inLeft, inRight, n, 1.0f, 0.0f,
                                       static_cast<float>(p.start), static_cast<float>(p.step),
                                       false, nullptr);
  else if (!Differs(p.start, 0))
    PassPair(inLeft, inRight, outLeft, outRight, n);
  else
    gSimdKernels.VecStereoPanorama(outLeft, outRight, inLeft, inRight, n, 1.0f,
                                   static_cast<float>(p.start), false, nullptr);
}

void PanStereoPairWithLaw(NParameterDouble& pan, NParameterDouble& law, const float* inLeft,
                          const float* inRight, float* outLeft, float* outRight,
                          int32_t n) noexcept {
  const double factor = std::exp(law.GetProcessingValue() * kDecibelToExponent - kPlainLawExponent);
  if (std::abs(factor - 1) < kPlainLawTolerance)
    return PanStereoPair(pan, inLeft, inRight, outLeft, outRight, n);
  if (n <= 0) return ConsumeChange(pan);
  const PanRamp p = ReadPan(pan, n);
  const float c = static_cast<float>(factor);
  if (p.moving)
    gSimdKernels.VecStereoPanoramaLawRamp(outLeft, outRight, inLeft, inRight, n, 1.0f, 0.0f,
                                          static_cast<float>(p.start), static_cast<float>(p.step),
                                          c, 0.0f, false, nullptr);
  else if (!Differs(p.start, 0))
    PassPair(inLeft, inRight, outLeft, outRight, n);
  else
    gSimdKernels.VecStereoPanoramaLaw(outLeft, outRight, inLeft, inRight, n, 1.0f,
                                      static_cast<float>(p.start), c, false, nullptr);
}

void MixDryWetParameter(const NAudioPlugin& plugin, NParameterDouble& mix,
                        std::span<const float* const> dry, std::span<float* const> wet, int32_t n,
                        bool sineLaw) noexcept {
  const int32_t channels = ChannelsOf(plugin, dry.size(), wet.size());
  const Move move = TakeMove(mix);
  if (move.moved) {
    if (n > 0) MixRamp(dry, wet, channels, n, move.from, (move.to - move.from) / n, sineLaw);
    return;
  }
  const double current = move.to;
  if (n <= 0 || !Differs(current, 1)) return;
  const float angle = static_cast<float>(current * kHalfPi);
  const float wetWeight = sineLaw ? std::sin(angle) : static_cast<float>(current);
  const float dryWeight = sineLaw ? std::cos(angle) : static_cast<float>(1 - current);
  for (int32_t c = 0; c < channels; ++c)
    gSimdKernels.VecLinCombInPlace(wet[c], dry[c], n, wetWeight, dryWeight);
}

void WidenStereoPair(const NAudioPlugin& plugin, NParameterDouble& widening,
                     std::span<float* const> buffers, int32_t n, bool normalise) noexcept {
  if (ChannelsOf(plugin, buffers.size(), buffers.size()) < 2) return;
  float* left = buffers[0];
  float* right = buffers[1];
  const Move move = TakeMove(widening);
  if (move.moved) {
    if (n > 0)
      gSimdKernels.VecStereoCrossRamp(left, right, left, right, n, move.from + 1,
                                      (move.to - move.from) / n, normalise);
    return;
  }
  if (n > 0 && Differs(move.to, 0))
    gSimdKernels.VecStereoCross(left, right, left, right, n, static_cast<float>(move.to + 1),
                                normalise);
}
