#pragma once
// Merges one signal (the input, p) into another (the bus, q, changed in
// place) in one of eight modes, then mixes the contribution into the bus by a
// dry/wet amount:
//   0 "Mix", 1 "Frequency modulation", 2 "Frequency modulation (abs)",
//   3 "Ring modulation", 4 "Frequency shift", 5 "Maximization",
//   6 "Convolution", 7 "Sync".
// A mode outside 0 .. 7 mixes as "Mix". The depth is clamped to [0, 1] (NaN
// counts as 0), so modulated reads stay inside the rings.
// Modes 1 and 2 clamp the input to [-1, 1] in the caller's buffer and leave it
// so. The frequency shifter's all-pass pair is designed at 44100 Hz at every
// rate: its 90-degree band moves with the rate.
//
// Setup runs at set-up and, when an input's mode changes, on the audio thread
// just before Process; the two never overlap and the merger has no lock.
// Storage grows on a mode's first use (and in mode 6 with a longer window)
// and is never released there: Setup zeroes it instead. Process allocates
// nothing else, takes no lock and throws nothing.

#include <cstdint>

#include "core/containers/NArray.h"
#include "core/memory/NRelocatable.h"
#include "dsp/buffers/NDelayLine.h"
#include "dsp/buffers/NRingBuffer.h"
#include "dsp/kernels/filter/NBiquadFilter.h"

// (frequency in Hz, Q) pairs of the all-pass chains; row 0 is the one in use.
struct AllPassPair {
  double frequency;
  double q;
};
extern const AllPassPair AllPassPairTable[4][8];

// Filter 2k gets pair k and filter 2k + 1 pair k + 4 of the row, all-pass at
// 44100 Hz.
void SetupAllPassPair(NBiquadFilter* filters, int32_t row);
// One chain of such a pair over n samples, in to out (which may be in):
// filters first, first + 2, ... below 8, each with its state.
void RunAllPassChain(NBiquadFilter* filters, NBiquadState* states, int32_t first, const float* in,
                     float* out, int32_t n);

// The longest modulation delay in samples for a rate: 10 ms.
int32_t MaxMergeDelay(double sampleRate);

// A ring with the read settings of one channel's modulated delay. Offsets are
// 0 or negative: 0 reads the fixed minimum distance behind the newest sample.
class NMergeDelayRecord : public NRingBuffer {
public:
  // Sizes the ring for delays up to maxDelay samples with the reach of the
  // sinc (interpolate) or cubic reader, zeroes it and sets the read base.
  void Setup(int32_t maxDelay, bool interpolate);
  void Write(float sample) {
    Data()[position] = sample;
    position = (position + 1) & (Length() - 1);
  }
  float ReadCubic(double offset) const;
  using NRingBuffer::ReadSinc;
  float ReadSinc(double offset) const;
  float Read(double offset) const { return interpolate ? ReadSinc(offset) : ReadCubic(offset); }
  // The ring position an offset reads from.
  double ReadPosition(double offset) const;

  int32_t lengthMinusTaps = 0;
  int32_t taps = 0; // 5 for cubic, 39 for sinc
  bool interpolate = false;
  double length = 0;
  double readBase = 0; // taps / 2 + (length - taps)
};

// The ring's storage and the read settings hold no pointer into the record.
template <>
struct NIsRelocatable<NMergeDelayRecord> : std::true_type {};

class NSignalMerger {
public:
  static constexpr int32_t kChunk = 1024;

  void Setup(int32_t channels, double sampleRate, int32_t mode, int32_t maxDelay, bool interpolate);
  // Makes the storage of every mode for these settings, so that a later
  // Setup with them, or Process at any depth, allocates nothing. Set-up;
  // leaves the merger in mode 0.
  void Reserve(int32_t channels, double sampleRate, int32_t maxDelay, bool interpolate);
  // Merges p into q over n samples. The mix value starts at mixStart and, with
  // mixRamp, moves by mixStep per sample; the depth likewise.
  void Process(float* const* p, float* const* q, int32_t n, double mixStart, double mixStep,
               bool mixRamp, double depthStart, double depthStep, bool depthRamp);
  // Mixes the source channels into destination[c] + offset with the mix law:
  // the bus keeps min(2 - |x|, 1) and the source enters with x limited to
  // [-1, 1] (0 leaves the bus, 1 adds, 2 replaces, negative subtracts).
  static void Mix(const float* const* source, float* const* destination, int32_t channels,
                  int32_t n, int32_t offset, double x, double step, bool ramp);
  // Process in this mode at this mix only adds the ring product to the bus.
  static bool AddsRingProduct(int32_t mode, double mixStart, bool mixRamp);
  // Channels taking part in AddRingProducts, each scaled by gain first
  // (as a gain stage would scale it) unless the gain is 1.
  struct RingSource {
    const float* const* channels;
    float gain;
  };
  // What Process at full ring mix gives for each of count inputs in turn,
  // made a chunk of the bus at a time: channel c of q starts from start's
  // channel c (q[c] itself when that is missing) and takes each input's
  // channel c that is there. No input may be one of the bus's channels.
  static void AddRingProducts(const RingSource& start, const RingSource* inputs, int32_t count,
                              float* const* q, int32_t channels, int32_t n);

  int32_t Mode() const { return mMode; }
  // Modes 1 and 2 write their input; the others only read it.
  static bool WritesInput(int32_t mode) { return mode == 1 || mode == 2; }

private:
  struct SectionStates {
    NBiquadState s[8];
  };
  struct SyncState {
    float lastInput, lastBus;
    double replayOffset, counter;
  };
  struct Depth {
    double start, step;
    bool ramp;
    double At(int32_t i) const;
  };

  void SetupDelays();
  void SetupAllPass();
  void SetupConvolution();
  void Contribute(int32_t channel, float* p, const float* q, int32_t m, const Depth& depth,
                  float* out);
  void Modulate(int32_t channel, float* p, const float* q, int32_t m, const Depth& depth,
                bool magnitude, float* out);
  void Shift(int32_t channel, const float* p, const float* q, int32_t m, float* out);
  void Convolve(int32_t channel, const float* p, const float* q, int32_t m, double depth,
                float* out);
  void Sync(int32_t channel, const float* p, int32_t m, const float* q, float* out);

  bool mInterpolate = false;
  int32_t mChannels = 0;
  double mSampleRate = 0;
  int32_t mMaxDelay = 0;
  int32_t mMode = 0;
  NSmallArray<NMergeDelayRecord, 2> mDelays;
  NBiquadFilter mAllPass[8]; // chain B: 0, 2, 4, 6; chain A: 1, 3, 5, 7
  NSmallArray<SectionStates, 2> mBusStates;
  NSmallArray<SectionStates, 2> mInputStates;
  NSmallArray<NDelayLine, 2> mInputLines;
  NSmallArray<NDelayLine, 2> mBusLines;
  NSmallArray<SyncState, 2> mSync;
};
