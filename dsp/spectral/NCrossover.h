#pragma once
// A spectral crossover: every bin of every frame is shared among B bands by
// its level (mode 0, "Spectrum") or by how transient it is (mode 1,
// "Tonal/Transient"), keeping the input's phases; neighbouring bands meet at
// -6 dB at their crossing level. An overlap-add processor with one input and
// one output per band; every band is N samples late.
//
// Setup and Reset run under the owner's processing lock; Process runs on the
// audio thread and allocates only while its band buffers grow to a new block
// length (and the scratch pool's first blocks), never throws and takes no lock
// but the scratch pool's.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/containers/NArray.h"
#include "dsp/spectral/NOverlapProcessor.h"
#include "dsp/spectral/NTransientDetector.h"

enum SpectralCrossoverMode : int32_t {
  kSpectralCrossoverLevel = 0,
  kSpectralCrossoverTransient = 1,
};

struct NCrossoverSettings {
  int32_t mode = kSpectralCrossoverLevel;
  int32_t channels = 1;
  int32_t stride = 1;         // Setup raises it to at least channels
  int32_t frameLength = 2048; // N, a power of two
  int32_t bandCount = 1;      // B
  double sampleRate = 44100;  // Hz
  double overlap = 0.75;
  NArray<double> crossingLevels;  // B - 1 levels in dB, entry i between bands i and i + 1
  double slope = 1;               // dB of gain per dB of detection value
  double tone = 0;                // dB per octave
  int32_t smoothingWidth = 0;     // bins
  double transientTime = 0.05;    // seconds
  double transientRelease = 0.01; // seconds
};

// Where each band reaches 0 dB: a band is full from lower[e] = crossing + 6/s
// up (the band above edge e) or up to upper[e] = crossing - 6/s (below it).
struct NBandEdges {
  // Edges of bandCount bands crossing at levels[0 .. bandCount-2] (dB). The
  // arrays are resized only when the band count changes, so a rebuild at the
  // same count writes in place and allocates nothing.
  void Set(int32_t bandCount, const double* levels, double slope);
  // Band `band`'s gain in dB at level x (dB): each neighbouring crossing
  // lowers it by its slope beyond the edge, -6 dB at the crossing itself.
  double GainDb(int32_t band, double x) const {
    double g = 0;
    for (int32_t e = 0; e < band; ++e)
      g += std::min(0.0, slope * (x - lower[e]));
    for (int32_t e = band; e < bandCount - 1; ++e)
      g += std::min(0.0, slope * (upper[e] - x));
    return g;
  }

  int32_t bandCount = 0;
  NArray<double> lower;
  NArray<double> upper;
  double slope = 0; // |s|
};

// One block of B x channels x count floats, and the table of B x stride block
// pointers the overlap-add processor writes (null for channel >= channels).
struct NCrossoverBandBuffers {
  void Resize(int32_t bandCount, int32_t channels, int32_t stride, int32_t count);
  float* Block(int32_t band, int32_t channel) const { return table[band * stride + channel]; }

  NArray<float, 0, NAlignedHeap> block;
  NArray<float*> table;
  int32_t bandCount = 0;
  int32_t channels = 0;
  int32_t stride = 0;
  int32_t count = 0;
  int32_t largestCount = 0;
};

class NCrossover : public NOverlapProcessor {
public:
  NCrossover();

  // Configures everything; writes the raised stride back into settings.
  void Setup(NCrossoverSettings& settings);
  void Reset() override;
  // Band 0 analyses and resynthesises the block for all bands, then copies
  // band 0 to out (channels blocks); a later band copies what the last band-0
  // run made for it, zeros beyond that run's length.
  void Process(int32_t band, const float* const* in, float* const* out, int32_t count);
  void ProcessFrame(float* const* inputSpectra, float* const* outputSpectra, int32_t n) override;

  NBandEdges edges;
  int32_t mode = kSpectralCrossoverTransient;
  int32_t bandCount = 1;
  double sampleRate = 44100;
  NArray<double> crossingLevels;
  double slope = 1;
  double tone = 0;
  int32_t smoothingWidth = 0;
  double transientTime = 0.05;
  double transientRelease = 0.01;
  NCrossoverBandBuffers bandBuffers;
  std::vector<std::vector<NTransientDetector>> detectors; // per channel, N/2 bins

private:
  using NOverlapProcessor::Setup;
  void ConfigureDetectors();
  void SplitChannel(const float* input, float* const* outputSpectra, int32_t channel, int32_t n,
                    float* scratch);
  void DetectTransients(float* x, int32_t channel, int32_t bins);
  void ApplyBandGain(const float* x, const float* magnitude, const float* phase, float* gain,
                     int32_t band, int32_t bins, float* spectrum) const;
  void CopyBand(int32_t band, float* const* out, int32_t count) const;

  int32_t mLastCount = 0; // samples of the last band-0 run
  // A frame's magnitudes, phases, levels and gains, sized at set-up.
  NAlignedArray<float> mFrameWork;
};
