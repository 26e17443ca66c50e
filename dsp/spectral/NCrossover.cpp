/*
 * Shares the bins of each spectrum frame among bands by one gain per band and bin, taken from the
 * bin's level or from a transient detector's output. Setup sizes the scratch and fills the edges
 * and detectors that the frame code reads, so it comes before processing. Process runs the
 * overlap-add base for band 0 only; the base hands spectra to ProcessFrame, where SplitChannel
 * derives a dB value per bin and ApplyBandGain writes each band's spectrum. The resynthesised
 * bands land in bandBuffers, from which CopyBand serves each band's call.
 */
#include "dsp/spectral/NCrossover.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "dsp/kernels/table/NSimdKernelTable.h"
#include "platform/ipp/NIppVector.h"

void NBandEdges::Set(int32_t count, const double* levels, double s) {
  bandCount = count;
  slope = std::fabs(s);
  const int32_t n = std::max(count, 0);
  if (lower.Count() != n) lower.SetCount(n);
  if (upper.Count() != n) upper.SetCount(n);
  for (int32_t i = 0; i < count - 1; ++i) {
    // An edge sits 6 / slope dB from the crossing, so both neighbours lose 6 dB there. With a
    // level of -20 dB and slope 2, lower is -17 and upper -23; at -20 dB each side gives 2 * -3 =
    // -6 dB.
    lower[i] = levels[i] + 6 / slope;
    upper[i] = levels[i] - 6 / slope;
  }
}

void NCrossoverBandBuffers::Resize(int32_t bands, int32_t channelCount, int32_t strideCount,
                                   int32_t samples) {
  if (bands == bandCount && channelCount == channels && strideCount == stride && samples == count)
    return;
  // largestCount never shrinks, so changing block lengths up to the longest seen reuse the block
  // and only rebuild the pointers.
  if (bands * channelCount != bandCount * channels || samples > largestCount) {
    largestCount = std::max(largestCount, samples);
    block.SetCount(0);
    block.SetCount(bands * channelCount * largestCount);
  }
  bandCount = bands;
  channels = channelCount;
  stride = strideCount;
  count = samples;
  table.SetCount(bands * strideCount);
  std::fill_n(table.Items(), table.Count(), nullptr);
  // Blocks are packed by the current length, not by largestCount. With 2 channels, stride 3 and
  // 512 samples, band 1 channel 0 is table entry 3 and starts at float 1024.
  for (int32_t b = 0; b < bands; ++b)
    for (int32_t c = 0; c < channelCount; ++c)
      table[b * strideCount + c] = block.Items() + (b * channelCount + c) * samples;
}

NCrossover::NCrossover() {
  frameLength = 2048;
  overlap = 0.75;
  stride = 2;
}

void NCrossover::Setup(NCrossoverSettings& settings) {
  // A bad frame length raises before the bands and channels change.
  NFFT::CheckSize(settings.frameLength);
  overlap = settings.overlap;
  mode = settings.mode;
  channels = settings.channels;
  // The band table is indexed by band * stride + channel, so a stride below the channel count
  // would let one band's entries run into the next band's.
  settings.stride = std::max(settings.channels, settings.stride);
  stride = settings.stride;
  frameLength = settings.frameLength;
  bandCount = std::max(settings.bandCount, 1);
  sampleRate = settings.sampleRate;
  crossingLevels = settings.crossingLevels;
  crossingLevels.SetCount(bandCount - 1); // missing levels read as 0 dB
  slope = settings.slope;
  tone = settings.tone;
  smoothingWidth = settings.smoothingWidth;
  transientTime = settings.transientTime;
  transientRelease = settings.transientRelease;
  inputs = 1;
  outputs = bandCount;
  NOverlapProcessor::Setup();
  // SplitChannel cuts this into four runs of N/2 floats, hence 2N.
  mFrameWork.SetCount(0);
  mFrameWork.SetCount(2 * std::max(frameLength, 0));
  edges.Set(bandCount, crossingLevels.Items(), slope);
  if (mode == kSpectralCrossoverTransient) ConfigureDetectors();
}

void NCrossover::ConfigureDetectors() {
  // Detectors advance once per frame, so their times are set against the frame rate: 2048-sample
  // frames overlapping by 1536 at 44100 Hz come about 86.1 times a second.
  const double frameRate = sampleRate / (frameLength - overlapLength);
  detectors.resize(channels);
  for (std::vector<NTransientDetector>& bins : detectors) {
    bins.resize(frameLength >= 2 ? frameLength / 2 : 0);
    for (NTransientDetector& detector : bins)
      detector.Configure(transientTime, transientRelease, frameRate);
  }
}

void NCrossover::Reset() {
  NOverlapProcessor::Reset();
  for (std::vector<NTransientDetector>& bins : detectors)
    for (NTransientDetector& detector : bins)
      detector.Reset();
}

// Only band 0 reads in, and its result goes to bandBuffers before out is written. Later bands of
// the block depend on that run, so band 0 must be called first.
void NCrossover::Process(int32_t band, const float* const* in, float* const* out, int32_t count) {
  if (count <= 0) return;
  if (band == 0) {
    try {
      bandBuffers.Resize(bandCount, channels, stride, count);
    } catch (const std::bad_alloc&) {
      mLastCount = 0; // no memory for the bands: this block is silent
      return CopyBand(band, out, count);
    }
    NOverlapProcessor::Process(in, bandBuffers.table.Items(), count);
    mLastCount = count;
  }
  CopyBand(band, out, count);
}

void NCrossover::CopyBand(int32_t band, float* const* out, int32_t count) const {
  // Table entries beyond the channels it was built for are null, so a larger channel count gets
  // zeros instead of a copy.
  const bool made = band >= 0 && band < bandBuffers.bandCount && channels <= bandBuffers.channels;
  // If the last run made 256 samples and 512 are asked for, 256 are copied and 256 zeroed.
  const int32_t copied = made ? std::min(count, mLastCount) : 0;
  for (int32_t c = 0; c < channels; ++c) {
    if (copied > 0) ippsCopy_32f(bandBuffers.Block(band, c), out[c], copied);
    if (count > copied) ippsZero_32f(out[c] + copied, count - copied);
  }
}

void NCrossover::ProcessFrame(float* const* inputSpectra, float* const* outputSpectra, int32_t n) {
  if (mFrameWork.Count() < 2 * n) {
    // A frame longer than the set-up's: its bands are silent.
    for (int32_t b = 0; b < bandCount; ++b)
      for (int32_t c = 0; c < channels; ++c)
        ippsZero_32f(outputSpectra[b * stride + c], n);
    return;
  }
  // Channels run one after another, so they can share one scratch area.
  for (int32_t c = 0; c < channels; ++c)
    SplitChannel(inputSpectra[c], outputSpectra, c, n, mFrameWork.Items());
}

void NCrossover::SplitChannel(const float* input, float* const* outputSpectra, int32_t channel,
                              int32_t n, float* scratch) {
  const int32_t bins = n / 2;
  float* magnitude = scratch;
  float* phase = scratch + bins;
  float* x = scratch + 2 * bins;
  float* gain = scratch + 3 * bins;
  // The first pair (DC, Nyquist) is one complex value: both get bin 0's gain.
  ippsCartToPolar_32fc(reinterpret_cast<const Ipp32fc*>(input), magnitude, phase, bins);
  // Only the detection copy x is scaled, by 1/32 for n = 1024; magnitude stays as it came because
  // the band gains apply to it.
  ippsMulC_32f(magnitude, static_cast<float>(1 / std::sqrt(static_cast<double>(n))), x, bins);
  // Tilt by tone dB per octave above 20 Hz: bin k is at k rate / N Hz.
  if (std::fabs(tone) >= 1e-10) gSimdKernels.VecPowGain(x, x, bins, tone, sampleRate);
  if (smoothingWidth >= 1) {
    // gain is free until the band loop, so it holds the smoothed values before they go back to x.
    gSimdKernels.VecMovingAverage(gain, x, bins, smoothingWidth, true);
    ippsCopy_32f(gain, x, bins);
  }
  // Detectors work on linear values, so this has to come before the conversion to dB.
  if (mode == kSpectralCrossoverTransient) DetectTransients(x, channel, bins);
  // The logarithm of 0 is minus infinity; the floor holds silent bins at -300 dB.
  ippsThreshold_LT_32f_I(x, bins, 1e-15f);
  ippsLn_32f_I(x, bins);
  // The factor is 20 / ln 10: a value of 0.1 has logarithm -2.3026 and becomes -20 dB.
  ippsMulC_32f_I(8.68588924f, x, bins); // dB
  for (int32_t b = 0; b < bandCount; ++b)
    ApplyBandGain(x, magnitude, phase, gain, b, bins, outputSpectra[b * stride + channel]);
}

void NCrossover::DetectTransients(float* x, int32_t channel, int32_t bins) {
  if (channel >= static_cast<int32_t>(detectors.size())) return;
  std::vector<NTransientDetector>& list = detectors[channel];
  // Bins without a detector keep their plain level.
  const int32_t count = std::min(bins, static_cast<int32_t>(list.size()));
  for (int32_t k = 0; k < count; ++k)
    x[k] = list[k].Process(x[k]);
}

void NCrossover::ApplyBandGain(const float* x, const float* magnitude, const float* phase,
                               float* gain, int32_t band, int32_t bins, float* spectrum) const {
  for (int32_t k = 0; k < bins; ++k)
    gain[k] = static_cast<float>(edges.GainDb(band, x[k]));
  // ln 10 / 20 turns dB into an exponent: -6 dB gives -0.691, and exp of that is 0.501, so two
  // bands at their crossing add up to about 1.
  ippsMulC_32f_I(0.115129255f, gain, bins);
  ippsExp_32f_I(gain, bins);
  // gain now holds the band's magnitudes and is refilled for the next band, while x, magnitude and
  // phase must stay intact for it.
  ippsMul_32f_I(magnitude, gain, bins);
  ippsPolarToCart_32fc(gain, phase, reinterpret_cast<Ipp32fc*>(spectrum), bins);
}
