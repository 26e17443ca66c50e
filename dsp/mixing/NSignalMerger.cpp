/*
 * Turns the input and the bus into a contribution by the current mode and blends that into the
 * bus. Process works in chunks: for each channel Contribute fills one stack buffer from the bus as
 * it still stands, then Mix applies it before the next channel reuses the buffer. Plain mixing and
 * ring modulation at a steady mix of 1 skip the buffer. Filter states, window lines, delay rings
 * and sync counters are kept per channel between calls, and Setup must have prepared those of the
 * mode before Process uses them.
 */
#include "dsp/mixing/NSignalMerger.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "dsp/filters/NBiquadDesign.h"
#include "dsp/kernels/table/NSimdKernelTable.h"
#include "platform/ipp/NIppVector.h"

namespace {

enum MergeMode : int32_t {
  kMix = 0,
  kFrequencyModulation = 1,
  kFrequencyModulationAbs = 2,
  kRingModulation = 3,
  kFrequencyShift = 4,
  kMaximization = 5,
  kConvolution = 6,
  kSync = 7,
};

constexpr double kTolerance = 1e-10;
constexpr double kAllPassRate = 44100;
constexpr int32_t kAllPass = static_cast<int32_t>(BiquadType::AllPass);
// Window samples per unit depth per Hz: 200 samples at 44100 Hz.
constexpr double kConvolutionWindow = 0.0045351473922902496;

bool UsesDelays(int32_t mode) {
  return mode == kFrequencyModulation || mode == kFrequencyModulationAbs || mode == kSync;
}

double BusGain(double x) {
  return std::min(2 - std::abs(x), 1.0);
}
double SourceGain(double x) {
  return std::clamp(x, -1.0, 1.0);
}

double ClampDepth(double depth) {
  // NaN compares false with both limits and would pass through the clamp, so it is caught first.
  return std::isnan(depth) ? 0 : std::clamp(depth, 0.0, 1.0);
}

template <class T>
void ZeroRecords(NSmallArray<T, 2>& records, int32_t count) {
  records.SetCount(count);
  std::memset(static_cast<void*>(records.Items()), 0, sizeof(T) * static_cast<size_t>(count));
}

// A ramp takes each gain from the index rather than a running sum, so rounding does not build up
// along the block. A steady x of 0, 1 or 2 has a short cut; other values scale the bus, then add
// the scaled source. At x = 0.5 the bus gain is 1, so only half the source is added.
void MixChannel(const float* s, float* q, int32_t n, double x, double step, bool ramp) {
  if (ramp) {
    for (int32_t i = 0; i < n; ++i) {
      const double xi = x + i * step;
      q[i] = static_cast<float>(BusGain(xi)) * q[i] + static_cast<float>(SourceGain(xi)) * s[i];
    }
    return;
  }
  if (std::abs(x) < kTolerance) return;
  if (std::abs(x - 1) < kTolerance) {
    ippsAdd_32f_I(s, q, n);
    return;
  }
  if (std::abs(x - 2) < kTolerance) {
    ippsCopy_32f(s, q, n);
    return;
  }
  const float busGain = static_cast<float>(BusGain(x));
  if (std::abs(busGain - 1.0) >= kTolerance) ippsMulC_32f_I(busGain, q, n);
  gSimdKernels.VecMulAdd(q, s, n, static_cast<float>(SourceGain(x)));
}

// The bus plus its product with the input, rounded as the product and the
// sum are apart.
void AddRingProduct(const float* p, float* q, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    q[i] = q[i] * p[i] + q[i];
}

// Samples of the bus AddRingProducts takes through every input while they
// stay in the first-level cache.
constexpr int32_t kRingChunk = 512;

// AddRingProduct with the input scaled by gain first, rounded as a gain
// stage rounds it, unless the gain is 1.
void AddScaledRingProduct(const float* p, float gain, float* q, int32_t n) {
  if (gain == 1.0f) return AddRingProduct(p, q, n);
  for (int32_t i = 0; i < n; ++i) {
    const float x = p[i] * gain;
    q[i] = q[i] * x + q[i];
  }
}

// The bus set to from scaled by gain, as a gain stage makes it.
void StartRing(const float* from, float gain, float* q, int32_t n) {
  if (gain != 1.0f) {
    for (int32_t i = 0; i < n; ++i)
      q[i] = from[i] * gain;
  } else if (from != q) {
    std::memmove(q, from, sizeof(float) * static_cast<size_t>(n));
  }
}

} // namespace

const AllPassPair AllPassPairTable[4][8] = {
    {{11629.519168, 0.089854},
     {13678.52373, 0.282245},
     {10391.091572, 0.365443},
     {72.411621, 0.289566},
     {14284.124297, 0.186869},
     {16529.744963, 0.106929},
     {15265.468762, 0.432385},
     {222.787805, 0.342432}},
};

void SetupAllPassPair(NBiquadFilter* filters, int32_t row) {
  const AllPassPair* pairs = AllPassPairTable[row];
  for (int32_t k = 0; k < 4; ++k) {
    filters[2 * k].Setup(kAllPass, 0, pairs[k].frequency, kAllPassRate, pairs[k].q);
    filters[2 * k + 1].Setup(kAllPass, 0, pairs[k + 4].frequency, kAllPassRate, pairs[k + 4].q);
  }
}

void RunAllPassChain(NBiquadFilter* filters, NBiquadState* states, int32_t first, const float* in,
                     float* out, int32_t n) {
  gSimdKernels.BiquadProcessF(&filters[first], &states[first], in, out, n);
  for (int32_t k = first + 2; k < 8; k += 2)
    gSimdKernels.BiquadProcessF(&filters[k], &states[k], out, out, n);
}

int32_t MaxMergeDelay(double sampleRate) {
  return static_cast<int32_t>(std::ceil(sampleRate * 0.01));
}

// The ring length is a power of two so that positions wrap with a mask. With maxDelay 441 the
// cubic reader needs 882 + 4 + 1 = 887 slots and gets 1024. Its read base is then 2 + 1019 = 1021,
// which after a write lies 2 samples behind the newest, so the later samples the cubic needs are
// already there.
void NMergeDelayRecord::Setup(int32_t maxDelay, bool sinc) {
  taps = sinc ? 39 : 5;
  const int64_t reach = sinc ? 38 : 4;
  const int64_t span = std::max<int64_t>(2 * int64_t{maxDelay}, 1) + reach;
  const int32_t ringLength = static_cast<int32_t>(std::bit_ceil(static_cast<uint64_t>(span + 1)));
  SetLength(ringLength);
  ippsZero_32f(Data(), ringLength);
  lengthMinusTaps = ringLength - taps;
  interpolate = sinc;
  length = ringLength;
  readBase = taps / 2 + lengthMinusTaps;
}

// A NaN or infinite offset (from a non-finite input) reads as offset 0;
// none reaches further than the ring holds.
double NMergeDelayRecord::ReadPosition(double offset) const {
  return (std::isfinite(offset) && offset > -Length() ? offset : 0) + readBase;
}

float NMergeDelayRecord::ReadCubic(double offset) const {
  const double where = ReadPosition(offset);
  const int32_t i = static_cast<int32_t>(where);
  const float f = static_cast<float>(where - i);
  const int32_t mask = Length() - 1;
  // Adding Length() keeps b - 1 from going below 0 before the mask wraps it.
  const int32_t b = i + position + Length();
  const float* ring = Data();
  const float sm1 = ring[(b - 1) & mask], s0 = ring[b & mask];
  const float s1 = ring[(b + 1) & mask], s2 = ring[(b + 2) & mask];
  // f = 0 gives s0 and f = 1 gives s1, so successive pieces of the curve meet.
  return s0 + f * ((s1 - sm1) / 2 +
                   f * ((2 * s1 + sm1 - (5 * s0 + s2) / 2) + f * (s2 - sm1 + 3 * (s0 - s1)) / 2));
}

float NMergeDelayRecord::ReadSinc(double offset) const {
  const double where = ReadPosition(offset);
  const int32_t i = static_cast<int32_t>(where);
  return ReadSinc(i + position, where - i);
}

double NSignalMerger::Depth::At(int32_t i) const {
  return ClampDepth(ramp ? start + i * step : start);
}

// The settings are stored first because the helpers read them from the members. Only the state
// that the chosen mode uses is zeroed.
void NSignalMerger::Setup(int32_t channels, double sampleRate, int32_t mode, int32_t maxDelay,
                          bool interpolate) {
  mChannels = std::max(channels, 0);
  mSampleRate = sampleRate;
  mMode = mode;
  mMaxDelay = maxDelay;
  mInterpolate = interpolate;
  if (mode == kFrequencyShift) SetupAllPass();
  if (mode == kConvolution) SetupConvolution();
  if (UsesDelays(mode)) SetupDelays();
}

void NSignalMerger::Reserve(int32_t channels, double sampleRate, int32_t maxDelay,
                            bool interpolate) {
  // Sync stands in for both frequency modulations: all three share the delay rings, and Sync adds
  // its own records.
  for (int32_t mode : {kFrequencyShift, kConvolution, kSync})
    Setup(channels, sampleRate, mode, maxDelay, interpolate);
  // The longest convolution window: depth 1.
  const double extra = std::floor(sampleRate * kConvolutionWindow);
  // A NaN or negative product reserves nothing, and the upper bound keeps the cast to int32_t in
  // range.
  if (extra >= 0 && extra < 1e7)
    for (NSmallArray<NDelayLine, 2>* lines : {&mInputLines, &mBusLines})
      for (int32_t c = 0; c < mChannels; ++c)
        (*lines)[c].Reserve(1 + static_cast<int32_t>(extra));
  Setup(channels, sampleRate, kMix, maxDelay, interpolate);
}

void NSignalMerger::SetupAllPass() {
  SetupAllPassPair(mAllPass, 0);
  ZeroRecords(mBusStates, mChannels);
  ZeroRecords(mInputStates, mChannels);
}

void NSignalMerger::SetupConvolution() {
  for (NSmallArray<NDelayLine, 2>* lines : {&mInputLines, &mBusLines}) {
    lines->SetCount(mChannels);
    for (int32_t c = 0; c < mChannels; ++c) {
      NDelayLine& line = (*lines)[c];
      std::fill(line.Storage(), line.Storage() + line.StorageCount(), 0.0f);
    }
  }
}

void NSignalMerger::SetupDelays() {
  mDelays.SetCount(mChannels);
  for (int32_t c = 0; c < mChannels; ++c)
    mDelays[c].Setup(mMaxDelay, mInterpolate);
  // A zeroed record has both last samples at 0, and a crossing needs one below 0, so the first
  // sample never triggers. Until the bus first crosses, offset 0 lets the input through with only
  // the fixed delay.
  if (mMode == kSync) ZeroRecords(mSync, mChannels);
}

// The offset moves only the destination: Process hands over its chunk buffer, which starts at 0,
// for a later stretch of the bus.
void NSignalMerger::Mix(const float* const* source, float* const* destination, int32_t channels,
                        int32_t n, int32_t offset, double x, double step, bool ramp) {
  if (n <= 0) return;
  for (int32_t c = 0; c < channels; ++c)
    MixChannel(source[c], destination[c] + offset, n, x, step, ramp);
}

// At a steady mix of 1 both gains are 1, so the result is q + q * p and needs no separate buffer.
// A ramp is excluded because its mix moves away from 1.
bool NSignalMerger::AddsRingProduct(int32_t mode, double mixStart, bool mixRamp) {
  return mode == kRingModulation && !mixRamp && std::abs(mixStart - 1) < kTolerance;
}

void NSignalMerger::AddRingProducts(const RingSource& start, const RingSource* inputs,
                                    int32_t count, float* const* q, int32_t channels, int32_t n) {
  if (n <= 0) return;
  for (int32_t c = 0; c < channels; ++c) {
    if (!q[c]) continue;
    const float* from = start.channels[c] ? start.channels[c] : q[c];
    const float gain = start.channels[c] ? start.gain : 1.0f;
    // Inputs act in turn on the result so far: a and b make the bus q into q * (1 + a) * (1 + b).
    // An input that was also a bus channel would be read after it had changed.
    for (int32_t done = 0; done < n; done += kRingChunk) {
      const int32_t m = std::min(n - done, kRingChunk);
      float* bus = q[c] + done;
      StartRing(from + done, gain, bus, m);
      for (int32_t k = 0; k < count; ++k)
        if (const float* p = inputs[k].channels[c])
          AddScaledRingProduct(p + done, inputs[k].gain, bus, m);
    }
  }
}

void NSignalMerger::Process(float* const* p, float* const* q, int32_t n, double mixStart,
                            double mixStep, bool mixRamp, double depthStart, double depthStep,
                            bool depthRamp) {
  if (n <= 0) return;
  if (mMode <= kMix || mMode > kSync) {
    Mix(p, q, mChannels, n, 0, mixStart, mixStep, mixRamp);
    return;
  }
  if (AddsRingProduct(mMode, mixStart, mixRamp)) {
    // The product added in one pass, as the contribution and a full mix give.
    for (int32_t c = 0; c < mChannels; ++c)
      if (p[c] && q[c]) AddRingProduct(p[c], q[c], n);
    return;
  }
  alignas(32) float contribution[kChunk];
  const float* source = contribution;
  for (int32_t done = 0; done < n; done += kChunk) {
    const int32_t m = std::min(n - done, kChunk);
    const double mix = mixStart + done * mixStep;
    const Depth depth{depthStart + done * depthStep, depthStep, depthRamp};
    for (int32_t c = 0; c < mChannels; ++c) {
      Contribute(c, p[c] + done, q[c] + done, m, depth, contribution);
      Mix(&source, q + c, 1, m, done, mix, mixStep, mixRamp);
    }
  }
}

void NSignalMerger::Contribute(int32_t channel, float* p, const float* q, int32_t m,
                               const Depth& depth, float* out) {
  switch (mMode) {
  case kFrequencyModulation:
    Modulate(channel, p, q, m, depth, false, out);
    break;
  case kFrequencyModulationAbs:
    Modulate(channel, p, q, m, depth, true, out);
    break;
  case kRingModulation:
    ippsMul_32f(q, p, out, m);
    break;
  case kFrequencyShift:
    Shift(channel, p, q, m, out);
    break;
  case kMaximization:
    for (int32_t i = 0; i < m; ++i)
      out[i] = std::max(q[i], p[i]);
    break;
  case kConvolution:
    // The depth is taken at the start of each chunk only, so a ramp changes the window length in
    // steps.
    Convolve(channel, p, q, m, depth.At(0), out);
    break;
  case kSync:
    Sync(channel, p, m, q, out);
    break;
  }
}

void NSignalMerger::Modulate(int32_t channel, float* p, const float* q, int32_t m,
                             const Depth& depth, bool magnitude, float* out) {
  // An input beyond 1 in size would push the read offset outside the range the ring was sized for.
  gSimdKernels.VecClamp(p, p, m, -1.0f, 1.0f);
  NMergeDelayRecord& delay = mDelays[channel];
  for (int32_t i = 0; i < m; ++i) {
    delay.Write(q[i]);
    // Both offsets lie between -2 P d and 0.
    const double reach = mMaxDelay * depth.At(i);
    // With mMaxDelay 441 and depth 1, inputs of -1, 0 and 1 read at -882, -441 and 0; the
    // magnitude form gives 0 at silence and -882 at either extreme.
    const double offset = magnitude ? 2 * reach * -std::abs(p[i]) : reach * (p[i] - 1.0);
    out[i] = delay.Read(offset);
  }
}

// The single-sideband product: Bp Aq + Ap Bq, each chain four all-pass sections.
void NSignalMerger::Shift(int32_t channel, const float* p, const float* q, int32_t m, float* out) {
  alignas(32) float aq[kChunk], bq[kChunk], ap[kChunk];
  const auto chain = [this, m](SectionStates& states, int32_t first, const float* in, float* y) {
    RunAllPassChain(mAllPass, states.s, first, in, y, m);
  };
  // Where the two chains are 90 degrees apart, the products add up as sin(p) cos(q) + cos(p)
  // sin(q) = sin(p + q): a 100 Hz input moves a 440 Hz bus tone to 540 Hz. The filters are shared,
  // but the bus and the input have their own states in each channel.
  chain(mBusStates[channel], 1, q, aq);
  chain(mBusStates[channel], 0, q, bq);
  chain(mInputStates[channel], 1, p, ap);
  chain(mInputStates[channel], 0, p, out);
  ippsMul_32f_I(aq, out, m);
  ippsAddProduct_32f(ap, bq, out, m);
}

// Each output is the scaled dot product of the latest input magnitudes and the latest bus samples.
// At 48000 Hz and depth 1 the window is 1 + 217 = 218 samples and the scale 1 / floor(14.76) = 1 /
// 14.
void NSignalMerger::Convolve(int32_t channel, const float* p, const float* q, int32_t m,
                             double depth, float* out) {
  NDelayLine& input = mInputLines[channel];
  NDelayLine& bus = mBusLines[channel];
  const double extra = std::floor(mSampleRate * depth * kConvolutionWindow);
  const bool silent = !(extra >= 0); // a negative (or NaN) rate
  const int32_t length = silent ? 1 : 1 + static_cast<int32_t>(std::min(extra, 1e9));
  // Both lines get the same lengths and the same writes, so equal slots hold samples taken
  // together and the product needs no reordering.
  input.SetLength(length);
  bus.SetLength(length);
  const float scale = static_cast<float>(1 / std::floor(std::sqrt(double(length))));
  for (int32_t i = 0; i < m; ++i) {
    float magnitude = std::abs(p[i]), busSample = q[i];
    input.ProcessInPlace(&magnitude, 1);
    bus.ProcessInPlace(&busSample, 1);
    float dot = 0;
    ippsDotProd_32f(input.Storage(), bus.Storage(), length, &dot);
    out[i] = silent ? 0.0f : dot * scale;
  }
}

// The input replayed from its last rising zero crossing at every rising zero
// crossing of the bus; the counter holds minus the samples since the input rose.
void NSignalMerger::Sync(int32_t channel, const float* p, int32_t m, const float* q, float* out) {
  SyncState state = mSync[channel];
  NMergeDelayRecord& delay = mDelays[channel];
  const double longest = -2.0 * mMaxDelay;
  for (int32_t i = 0; i < m; ++i) {
    if (state.lastInput < 0 && p[i] >= 0) state.counter = 0;
    // Taken before the decrement, so a bus crossing on the same sample as the input's gives 0. If
    // the input rises at sample 10 and the bus first rises after that at 110, before is -100 and
    // the output replays from sample 10 until the bus crosses again.
    const double before = state.counter;
    state.counter -= 1;
    if (state.lastBus < 0 && q[i] >= 0) {
      // The ring is sized for 2 * mMaxDelay samples, so an older crossing is cut to that distance.
      state.replayOffset = std::max(before, longest);
      state.counter = before;
    }
    delay.Write(p[i]);
    // The offset is a whole number, so the cubic's fraction is 0 and the stored sample comes back
    // unblended, whichever reader the ring was set up for.
    out[i] = delay.ReadCubic(state.replayOffset);
    state.lastInput = p[i];
    state.lastBus = q[i];
  }
  mSync[channel] = state;
}
