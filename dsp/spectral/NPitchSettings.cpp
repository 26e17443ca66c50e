/*
 * Finds the fundamental of a frame from its spectrum, helped by an autocorrelation of the raw
 * samples. Setup sizes the tables and derives hold, smoothing and bin range. For each frame
 * AnalyzeSpectrum fills magnitudes and phase-based frequencies, then DetectPitch picks a bin by
 * mode, checks its frequency and passes it through the hold to SetResult. These steps share the
 * work buffer, trackedBin and the last result, which stays in place when a frame yields no pitch.
 */
#include "dsp/spectral/NPitchSettings.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "dsp/kernels/table/NSimdKernelTable.h"
#include "dsp/spectral/NFFTAnalyzer.h"
#include "platform/ipp/NIppVector.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

int32_t AutocorrelationSize(int32_t n) {
  // At least 2n points leave room for zero padding, so the circular correlation does not wrap onto
  // the lags in use: n = 1000 gives 2048.
  return n == 1 ? 2 : static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(2 * n)));
}

// The first lag from `from` on where the sign test holds, n when none does.
template <class Test>
int32_t FirstLag(const float* r, int32_t from, int32_t n, Test test) {
  int32_t i = from;
  while (i < n && !test(r[i]))
    ++i;
  return i;
}

// The period from the autocorrelation r of a frame of n samples.
int32_t PeriodFromAutocorrelation(const float* r, int32_t n) {
  const int32_t negative = FirstLag(r, 1, n, [](float v) { return v < 0; });
  // The peak around lag 0 is always the highest and says nothing of the period, so the search
  // starts once r has gone negative and turned positive again, at lag 3 or later.
  const int32_t start = std::max(FirstLag(r, negative, n, [](float v) { return v > 0; }), 3);
  if (start >= n) return start - 1;
  float low = 0, high = 0;
  int32_t lowAt = 0, highAt = 0;
  ippsMinIndx_32f(r + start, n - start, &low, &lowAt);
  ippsMaxIndx_32f(r + start, n - start, &high, &highAt);
  // The extreme of larger magnitude wins, be it the minimum or the maximum; a tie goes to the
  // minimum.
  return start + (std::fabs(low) >= std::fabs(high) ? lowAt : highAt);
}

// Wraps a phase difference to its principal value.
double WrapPhase(double delta) {
  // A spectrum of NaN or infinities has no principal value; the integer cast
  // below is defined for finite differences only.
  if (!std::isfinite(delta)) return delta;
  // A difference of 1.5 pi gives (1 + 1) / 2 = 1 turn and becomes -0.5 pi, while 0.5 pi gives 1 /
  // 2 = 0 turns and stays. Negative values mirror this.
  if (delta > 0) return delta - kTwoPi * ((static_cast<int64_t>(delta / std::numbers::pi) + 1) / 2);
  return delta + kTwoPi * ((static_cast<int64_t>(-delta / std::numbers::pi) + 1) / 2);
}

} // namespace

int32_t AutocorrelationPeriod(int32_t n, const float* frame, int32_t* periods, const NFFT& fft,
                              float* work) {
  *periods = -1;
  const int32_t m = AutocorrelationSize(n);
  if (n < 1 || fft.size != m) return -1;
  // The caller's work buffer must hold m floats, more than the frame itself.
  float* r = work;
  ippsCopy_32f(frame, r, n);
  ippsZero_32f(r + n, m - n);
  fft.Forward(r);
  // In the packed layout the first two values are the real DC and Nyquist terms. They are squared
  // one by one, since the complex product would mix them.
  r[0] *= r[0];
  r[1] *= r[1];
  gSimdKernels.VecComplexMulConj(r + 2, r + 2, r + 2, m / 2 - 1); // the power spectrum
  fft.Inverse(r);
  if (std::fabs(fft.scale - 1.0f) >= 1e-10f) ippsMulC_32f_I(fft.scale, r, m);
  int32_t period = -1;
  // Lag 0 holds the energy of the frame; near silence there is no period, and both results stay at
  // -1.
  if (r[0] > 1e-5f) {
    period = PeriodFromAutocorrelation(r, n);
    *periods = n / period;
  }
  return period;
}

NPitchSettings::NPitchSettings() {
  transform.normalizeInverse = true;
}

void NPitchSettings::Setup(double newOverlap, double rate, int32_t n) {
  overlap = newOverlap;
  sampleRate = rate;
  fftSize = n;
  overlapSamples = OverlapLengthFor(overlap, n);
  overlapFraction = n ? static_cast<double>(overlapSamples) / n : 0.0;
  hopFraction = 1 - overlap;
  // This is 2 pi * hop / N, the phase a bin's centre frequency gains per bin number in one hop: pi
  // at half overlap.
  expectedPhaseAdvance = n ? kTwoPi - kTwoPi * overlapSamples / n : 0.0;
  binWidth = n ? rate / n : 0.0;
  binsPerHertz = rate > 0 ? n / rate : 0.0;
  const int32_t half = std::max(n / 2, 0);
  magnitudes.SetCount(half);
  phases.SetCount(half);
  work.SetCount(half);
  frequencies.SetCount(half);
  previousPhases.SetCount(half);
  mEstimates.SetCount(half + 1);
  std::fill_n(previousPhases.Items(), half, 0.0);
  // Must follow the same size rule as AutocorrelationPeriod, which refuses a transform of any
  // other size.
  transform.SetSize(n >= 1 ? AutocorrelationSize(n) : 0);
  correlation.SetCount(transform.size);
  trackedBin = -1;
  resultBin = -1;
  resultFrequency = -1;
  candidateFrequency = 0;
  holdCountdown = 0;
  // UpdateSmoothing reads holdFrames, so the frame rate update has to come first.
  UpdateFrameRate();
  UpdateSmoothing();
  UpdateBinRange();
}

void NPitchSettings::UpdateFrameRate() {
  if (sampleRate >= 1 && fftSize != 0)
    holdFrames =
        static_cast<int32_t>(std::lround(holdTime * sampleRate / (fftSize - overlapSamples)));
}

void NPitchSettings::UpdateSmoothing() {
  if (sampleRate < 1) return;
  stabilizationOn = stabilizationSpeed + 1e-10 < 1;
  if (!stabilizationOn) return;
  const double s2 = stabilizationSpeed * stabilizationSpeed;
  // A limit in decades per frame. A speed of 0.5 allows 20 * 0.0625 + 0.01 = 1.26 decades per
  // second; a hop of 1024 at 48000 Hz makes that 0.0269, about 6 % in frequency.
  maxChange = (fftSize - overlapSamples) * (20 * s2 * s2 + 0.01) / sampleRate;
  // With a hold, results come once in holdFrames frames, so each may move that much further.
  if (holdFrames > 0) maxChange *= holdFrames;
}

void NPitchSettings::UpdateBinRange() {
  if (sampleRate < 1) return;
  const int32_t top = std::max(fftSize / 2 - 1, 0);
  // Rounds outward to cover the asked range: 80 to 1000 Hz with N = 2048 at 48000 Hz gives 3.4 and
  // 42.7, so bins 3 to 43. The limits keep both inside the tables and lastBin at or above
  // firstBin.
  firstBin =
      std::clamp(static_cast<int32_t>(std::floor(minFrequency * fftSize / sampleRate)), 0, top);
  lastBin =
      std::max(std::min(static_cast<int32_t>(std::ceil(maxFrequency * fftSize / sampleRate)), top),
               firstBin);
}

void NPitchSettings::AnalyzeSpectrum(const float* spectrum, int32_t first, int32_t end) {
  const int32_t d = fftSize / 2;
  if (d < 1) return;
  // The first pair (DC, Nyquist) counts as one complex value.
  const auto* bins = reinterpret_cast<const Ipp32fc*>(spectrum);
  ippsMagnitude_32fc(bins, magnitudes.Items(), d);
  // Phases only where a frequency is asked: the arc tangent is the frame's
  // dearest step, and the range is often a few dozen of N/2 bins.
  const int32_t last = std::min(end, d - 1);
  for (int32_t k = std::max(first, 0); k <= last; ++k) {
    phases[k] = std::atan2(bins[k].im, bins[k].re);
    // What remains after the expected advance is the offset from the bin centre. With N = 2048,
    // half overlap and 48000 Hz, a wrapped pi / 4 at bin 10 means 10.25 bins, or 240.2 Hz.
    const double delta = phases[k] - (previousPhases[k] + k * expectedPhaseAdvance);
    previousPhases[k] = phases[k];
    frequencies[k] = binWidth * (k + WrapPhase(delta) / expectedPhaseAdvance);
  }
  ippsMax_32f(magnitudes.Items(), d, &maxMagnitude);
  if (foldingPasses >= 1) FoldSpectrum();
}

// Each pass reinforces the bins whose octave above is strong, rescaled to the
// maximum measured before the passes.
void NPitchSettings::FoldSpectrum() {
  const int32_t d = fftSize / 2;
  float* m = magnitudes.Items();
  for (int32_t pass = 1; pass <= foldingPasses; ++pass) {
    const int32_t o = d >> pass;
    if (o < 1) break;
    for (int32_t j = 0; j < o; ++j)
      work[j] = (m[2 * j] + m[2 * j + 1]) * m[j];
    float peak = 0;
    ippsMax_32f(work.Items(), o, &peak);
    // The lower bound on the peak avoids a division by zero on a silent frame.
    const float gain = maxMagnitude / std::max(peak, 1e-10f);
    for (int32_t j = 0; j < o; ++j)
      m[j] = work[j] * gain;
  }
  // Each pass halves the bins that still carry a product, so 1024 bins and two passes keep 256.
  // The test on the pass count avoids a shift wider than the integer.
  const int32_t kept = foldingPasses < 31 ? d >> foldingPasses : 0;
  std::fill(m + kept, m + d, 0.0f);
}

// Climbs from bin i to a local maximum of the magnitudes while first < i < last.
int32_t NPitchSettings::Climb(int32_t i, int32_t first, int32_t last) const {
  const float* m = magnitudes.Items();
  // A start outside the range, such as -1 for no tracked bin, is returned as it is; TrackPeak
  // clamps it afterwards.
  if (i <= first || i >= last) return i;
  while (i < last) {
    if (m[i - 1] >= m[i + 1]) {
      // A step needs a strictly larger magnitude, so a plateau ends the climb instead of making it
      // swing back and forth.
      if (m[i - 1] <= m[i]) break;
      if (--i == first) break;
    } else {
      if (m[i] >= m[i + 1]) break;
      ++i;
    }
  }
  return i;
}

int32_t NPitchSettings::TrackPeak(int32_t first, int32_t last) {
  last = std::min(last, fftSize / 2 - 1);
  if (last < first) return first; // no bins to track in
  int32_t d = std::clamp(Climb(trackedBin, first, last), first, last);
  // A much louder octave above 500 Hz is taken instead.
  const int32_t octave = 2 * d;
  // The first test keeps bin 2 * d inside the tables; 0.0316 is a level ratio of about -30 dB.
  if (d < magnitudes.Count() / 2 && frequencies[d] >= 500 &&
      magnitudes[d] < 0.0316f * magnitudes[octave])
    d = std::clamp(Climb(octave, first, last), first, last);
  trackedBin = d;
  return d;
}

int32_t NPitchSettings::StrongestBin(const float* values, int32_t first, int32_t end) const {
  // Here end is exclusive. An empty range gives first - 1, which FindPeakRobust's test against
  // firstBin then rejects.
  if (end <= first) return first - 1;
  float peak = 0;
  int32_t at = 0;
  ippsMaxIndx_32f(values + first, end - first, &peak, &at);
  return first + at;
}

// Weights the work copy by the second and third harmonics from the lowest bin
// reaching 1 % of bin p; returns that bin.
int32_t NPitchSettings::HarmonicWeights(int32_t p) {
  const int32_t d = fftSize / 2;
  const float* m = magnitudes.Items();
  float* w = work.Items();
  const float floor = 0.01f * m[p];
  bool reaches = false;
  for (int32_t j = firstBin; j < p - 1 && !reaches; ++j)
    reaches = m[j] >= floor;
  // Nothing but the flank of the peak lies below it, so the work copy stays unweighted.
  if (!reaches) return firstBin;
  int32_t q = p;
  for (int32_t j = p - 1; j >= firstBin; --j) {
    if (w[j] < floor)
      w[j] = 0;
    else
      q = j;
  }
  int32_t j = q;
  for (; 2 * j < d - 2; ++j)
    w[j] *= m[2 * j] + m[2 * j + 1];
  for (j = q; 3 * j < d - 3; ++j)
    w[j] *= m[3 * j] + m[3 * j + 1] + m[3 * j + 2];
  // Bins whose third harmonic would run past the table cannot be weighted like the rest and drop
  // out: with d = 1024, those from 341 up.
  std::fill(w + j, w + d, 0.0f);
  return q;
}

// The lowest of w / 2, w / 3 and w / 4 (or a neighbour) reaching 10 % of w.
int32_t NPitchSettings::LowestSubharmonic(int32_t w) const {
  const float* m = work.Items();
  const float threshold = 0.1f * m[w];
  int32_t result = w;
  for (int32_t k = 2; k <= 4; ++k) {
    // The limits keep w / k at 2 or more, so f - 1 never falls below bin 1. The caller handles w
    // below 4 itself.
    if ((k == 3 && w < 6) || (k == 4 && w < 8)) continue;
    const int32_t f = w / k;
    if (m[f] >= threshold)
      result = f;
    else if (m[f + 1] >= threshold)
      result = f + 1;
    else if (m[f - 1] >= threshold)
      result = f - 1;
  }
  return result;
}

int32_t NPitchSettings::FindPeakRobust() {
  const int32_t d = fftSize / 2;
  if (fftSize < 2) return -1;
  float largest = 0;
  ippsMax_32f(magnitudes.Items(), d, &largest);
  if (largest < 1.0f) return -1;
  ippsCopy_32f(magnitudes.Items(), work.Items(), d);
  const int32_t p = StrongestBin(magnitudes.Items(), firstBin, lastBin);
  const int32_t q = p > firstBin ? HarmonicWeights(p) : firstBin;
  const int32_t w = StrongestBin(work.Items(), q, lastBin);
  int32_t result = -1;
  if (w > firstBin) result = w < 4 ? w : LowestSubharmonic(w);
  trackedBin = result;
  return result;
}

// The median of the harmonics' estimates of the fundamental near frequency.
double NPitchSettings::HarmonicMedian(int32_t bin, double frequency) {
  double* estimates = mEstimates.Items();
  int32_t count = 0;
  estimates[count++] = frequency;
  const float loudness = magnitudes[bin];
  // The 64-bit product cannot overflow for a large harmonicCount, and the limit keeps each
  // harmonic inside the tables.
  for (int32_t i = 2; i <= harmonicCount + 1 && int64_t{i} * bin < fftSize / 2 - 4; ++i) {
    const int32_t harmonic = i * bin;
    if (magnitudes[harmonic] < 0.1f * loudness) continue;
    const double estimate = frequencies[harmonic] / i;
    // Harmonics more than 10 % off belong to something else. With 220 Hz, 441 / 2 = 220.5 and 663
    // / 3 = 221, the median is 220.5.
    if (std::fabs(estimate / frequency - 1) < 0.1 && count < mEstimates.Count())
      estimates[count++] = estimate;
  }
  if (count <= 2) return frequency;
  std::sort(estimates, estimates + count);
  return estimates[count / 2];
}

void NPitchSettings::SetResult(int32_t bin) {
  double b = frequencies[bin];
  if (b >= 1 && harmonicCount > 0) b = HarmonicMedian(bin, b);
  resultBin = bin;
  // Setup leaves the result at -1, so the first pitch is taken whole. Later ones move by at most
  // maxChange in log10: with 0.0269, a jump from 220 to 440 Hz first reaches about 234.
  if (stabilizationOn && resultFrequency >= 1) {
    if (b < 1) return;
    const double previous = std::log10(resultFrequency);
    b = std::pow(10.0, std::clamp(std::log10(b), previous - maxChange, previous + maxChange));
  }
  resultFrequency = b;
}

bool NPitchSettings::HoldAllows(double frequency) {
  // Compares with the previous candidate, not the published result, so a slow glide still counts
  // as steady.
  const bool near = frequency >= 0.8 * candidateFrequency && frequency <= 1.25 * candidateFrequency;
  candidateFrequency = frequency;
  if (!near) {
    holdCountdown = holdFrames;
    return false;
  }
  // With holdFrames = 5 a new candidate sets the count to 5; the steady frames after it see 5, 4,
  // 3, 2 and 1, and the fifth is due.
  const bool due = holdCountdown-- < 2;
  if (due) holdCountdown = holdFrames;
  return due;
}

void NPitchSettings::DetectPitch() {
  const int32_t half = fftSize / 2;
  if (half < 1) return;
  // The threshold is scaled by N / 2 and compared with the maximum from before folding; a
  // threshold of 0 turns the test off.
  if (levelThreshold > 1e-20 && levelThreshold * half > maxMagnitude) return;
  int32_t bin = -1;
  switch (mode) {
  case kPitchRobust:
    bin = periodValid ? TrackPeak(firstBin, lastBin) : FindPeakRobust();
    break;
  case kPitchSpectrum:
    bin = FindPeakRobust();
    break;
  case kPitchLoudestFrequency:
    bin = StrongestBin(magnitudes.Items(), firstBin, lastBin);
    break;
  default:
    return;
  }
  // Bin 0 mixes DC and Nyquist and has no pitch; the upper test guards the table read that
  // follows.
  if (bin < 1 || bin >= half) return;
  const double f = frequencies[bin];
  if (f < minFrequency || f > maxFrequency) return;
  if (holdFrames < 1 || HoldAllows(f)) SetResult(bin);
}
