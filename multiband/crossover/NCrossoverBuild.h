#pragma once
// The crossover set of the multiband plug-in and its build: for a crossover
// type, the band count and the split values, what the band split runs with
// (IIR design and filter memories, FIR kernels and convolution states, level
// band edges, band weights or spectral crossovers), the latency it adds, the
// band masks and the split points' display template. The build runs off the
// audio thread, into a set the audio thread does not use yet, or in place
// while set-up holds the audio thread out.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/containers/NArray.h"
#include "dsp/filters/NResampler.h"
#include "dsp/spectral/NCrossover.h"
#include "multiband/crossover/NBandDelays.h"
#include "multiband/crossover/NBandWeights.h"
#include "multiband/crossover/NIIRCrossover.h"
#include "multiband/crossover/NLinearPhaseCrossover.h"

enum NCrossoverType : int32_t {
  kCrossoverAnalog = 0,
  kCrossoverAnalogLP = 1,
  kCrossoverLinearPhase = 2,
  kCrossoverHybrid = 3,
  kCrossoverLevel = 4,
  kCrossoverPanorama = 5,
  kCrossoverMidSide = 6,
  kCrossoverParallel = 7,
  kCrossoverSpectrum = 8,
  kCrossoverTonalTransient = 9,
  kCrossoverSerial = 10,
  kCrossoverLastBuilt = kCrossoverSerial, // the reserved types after it build as it
};

// How a split point shows its value: as a frequency (none) or through one of
// the plug-in's three display values.
enum class NSplitTemplate : int32_t { kNone, kLevel, kPercent, kPanorama };
NSplitTemplate SplitTemplateFor(int32_t type);

// m rounded to the nearer of the powers of two around it, a tie going down;
// m below 3 stays m.
int32_t NearestPowerOfTwo(int32_t m);
// K of "Linear-phase" and "Hybrid": 2048 taps at 48 kHz, to the nearest power.
int32_t LinearPhaseKernelLength(double sampleRate);
// K of "Analog LP" in the analog mode (2 .. 7).
int32_t AnalogLPKernelLength(int32_t analogMode, double sampleRate);
// The spectral crossovers' frame length for a resolution 0 .. 1: 512 to 8192
// at 48 kHz.
int32_t SpectralFrameLength(double sampleRate, double resolution);
// A split value (log10 Hz) as a position 0 .. 1 over 20 Hz .. 20 kHz, and a
// position as the level of the "Level" family (dB, -80 .. 0).
double SplitPosition(double value);
double PositionLevel(double position);

// The convolution states of one channel, one per band; the list owns them
// unless its owner says otherwise.
using NResamplerChannelList = NArray<NResampler::ChannelState*>;
// Empties a list: unless keep is set each state is deleted; with release the
// list's storage is given back too.
void ResetBands(NResamplerChannelList& list, bool keep, bool release);

// What the build reads of the plug-in.
struct NCrossoverInputs {
  int32_t bandCount = 1; // N
  int32_t bandSlots = 6; // the band plug-ins the plug-in holds
  int32_t inputBuses = 1;
  int32_t outputBuses = 1;
  int32_t channels = 2;
  int32_t stride = 2;
  double sampleRate = 48000;           // Hz
  int32_t largestBlock = 0;            // samples; the states are sized for it
  const double* splitValues = nullptr; // N - 1 values, log10 Hz
  int32_t analogMode = kAnalogMode24db;
  double levelSlope = 0.5; // 0 .. 1
  double spectralResolution = 0.5;
  double tone = 0;
  double smoothing = 0;
  double transientResolution = 0.05;
  double transientRelease = 0.01;
  // The band latency compensation's lines are reserved for the longest band
  // latency (samples) when it is on; the dry lines only with a dry/wet mix.
  bool latencyCompensation = false;
  bool dryWet = false;
  int32_t longestBandLatency = 0;
};

// The block's working buffers, each of `capacity` samples: the sum, band
// input and band output tables (buses x channels each), the level curve, the
// delayed dry signal, a silent row standing for a missing input channel and
// one that takes the samples of a missing output channel.
struct NMultibandBuffers {
  void Size(int32_t inputBuses, int32_t outputBuses, int32_t channels, int32_t samples);
  float* Sum(int32_t bus, int32_t channel) { return At(bus * channels + channel); }
  float* BandInput(int32_t bus, int32_t channel) {
    return At((outputBuses + bus) * channels + channel);
  }
  float* BandOutput(int32_t bus, int32_t channel) {
    return At((outputBuses + inputBuses + bus) * channels + channel);
  }
  float* LevelCurve() { return At((2 * outputBuses + inputBuses) * channels); }
  float* DryScratch() { return At((2 * outputBuses + inputBuses) * channels + 1); }
  float* Silence() { return At((2 * outputBuses + inputBuses) * channels + 2); }
  float* Discard() { return At((2 * outputBuses + inputBuses) * channels + 3); }
  float* At(int32_t buffer) { return block.Items() + static_cast<size_t>(buffer) * capacity; }

  NAlignedArray<float> block;
  int32_t capacity = 0;
  int32_t inputBuses = 0;
  int32_t outputBuses = 0;
  int32_t channels = 0;
};

struct NCrossoverSet {
  NCrossoverSet() = default;
  NCrossoverSet(const NCrossoverSet&) = delete;
  NCrossoverSet& operator=(const NCrossoverSet&) = delete;
  ~NCrossoverSet();

  NIIRCrossover iir;
  std::vector<std::unique_ptr<NCrossoverStateBank>> banks; // per channel slot
  std::unique_ptr<NLinearPhaseCrossover> linearPhase;      // made on first use
  std::vector<NResamplerChannelList> bandStates;           // per channel slot
  NBandEdges levelEdges;
  NBandWeights weights;
  std::vector<std::unique_ptr<NCrossover>> spectral; // per input bus
  std::vector<int32_t> bandMasks;                    // for the first max(N, 1) bands
  NBandDelays bandInputDelays;                       // hold each band back to the slowest
  NBandDelays dryDelays;                             // delay each band's dry signal like the band
  NMultibandBuffers buffers;
  int32_t bandCount = 1;
  int32_t latency = 0; // samples
  int32_t builtType = kCrossoverAnalog;
  NSplitTemplate splitTemplate = NSplitTemplate::kNone;
};

// Builds `set` for type (0 .. 10) from `in`; with reset the filter memories,
// convolution states and band weights start silent.
void BuildCrossover(NCrossoverSet& set, const NCrossoverInputs& in, int32_t type, bool reset);

// Hands the state that should outlive a rebuild from the running set to the
// one replacing it, where both are alike: filter memories, convolution
// states and delay lines move over, and new stereo weights ramp from the
// old ones. Audio thread, between the two sets; allocates nothing.
void CarryCrossoverState(NCrossoverSet& from, NCrossoverSet& to) noexcept;
