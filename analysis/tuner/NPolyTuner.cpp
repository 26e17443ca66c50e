/*
 * Looks for each slot's target pitch in the peak list of one spectrum. OnTunerSpectrum analyses
 * the frame, ListCandidates keeps the loud peaks, and then the slots are served in index order:
 * MatchSlot finds a harmonic series with the help of Nearest, and Report publishes it and marks
 * its peaks as used. Those marks last for one frame and make the result of a later slot depend on
 * the earlier ones. Settings reach the frame through atomics, while a new rate resizes analyser
 * and spectrum together under the analyser's lock.
 */
#include "analysis/tuner/NPolyTuner.h"

#include <algorithm>
#include <cmath>

#include "analysis/tuner/NTuner.h"
#include "core/threads/NScopedLock.h"
#include "core/threads/NTriedLock.h"

namespace {

// One equal-tempered semitone as a ratio, 2^(-1/12) and 2^(1/12). Around 110 Hz the window runs
// from about 103.8 to 116.5 Hz.
constexpr double kSemitoneDown = 0.943874313;
constexpr double kSemitoneUp = 1.059463094;
// Below this magnitude the strongest peak is taken for silence.
constexpr float kQuietestPeak = 10;

} // namespace

NPolyTuner::NPolyTuner(NTunerAnalyzer& analyzer) : mAnalyzer(analyzer) {
  for (int32_t i = 0; i < kSlots; ++i) {
    mTarget[i].store(-1, std::memory_order_relaxed);
    mDeviation[i].store(0, std::memory_order_relaxed);
    mFound[i].store(false, std::memory_order_relaxed);
  }
  // Targets and thresholds are filled in before SetEngine, because frames can arrive as soon as
  // the engine is registered and the lock is released.
  ApplySettings();
  const NScopedLock lock(mAnalyzer.GetLock(), true, true);
  mAnalyzer.SetEngine(this);
}

NPolyTuner::~NPolyTuner() {
  const NScopedLock lock(mAnalyzer.GetLock(), true, true);
  // Another engine may have been registered since; its registration has to stay.
  if (mAnalyzer.GetEngine() == this) mAnalyzer.SetEngine(nullptr);
}

// Each value is stored on its own, so a frame running meanwhile may combine old and new settings.
void NPolyTuner::ApplySettings() {
  const NTunerSettings& s = *mSettings;
  for (int32_t i = 0; i < kSlots; ++i) {
    // Note 40 with a base of 440 Hz gives 440 x 2^(-29/12), about 82.4 Hz. A negative note gives
    // -1, which OnTunerSpectrum skips.
    const double target =
        s.Note[i] >= 0 ? s.BaseFrequency * std::exp2((s.Note[i] - 69) / 12.0) : -1;
    mTarget[i].store(target, std::memory_order_relaxed);
  }
  mLevelThreshold.store(s.LevelThreshold, std::memory_order_relaxed);
  mMinAverageLevel.store(s.MinAverageLevel, std::memory_order_relaxed);
  // The count indexes Harmonics and sizes the estimates in Report, so it must stay within 1 ..
  // kMaxHarmonics; a setting of 40 is used as 16.
  mHarmonicCount.store(std::clamp(s.HarmonicCount, 1, kMaxHarmonics), std::memory_order_relaxed);
  mMaxHarmonicDeviation.store(s.MaxHarmonicDeviation, std::memory_order_relaxed);
}

bool NPolyTuner::SetSampleRate(double rate) {
  // Written as a negation so that NaN is turned away too.
  if (!(rate >= 1)) return true;
  mRate = rate;
  const NTriedLock held(mAnalyzer.GetLock(), true);
  if (!held.Held()) {
    mPendingRate = rate;
    return false;
  }
  mPendingRate = 0;
  const int32_t n = NTuner::FrameLengthFor(rate, 16384);
  const int32_t before = mAnalyzer.frameLength;
  mAnalyzer.frameLength = n;
  try {
    mAnalyzer.Setup();
  } catch (...) {
    mAnalyzer.frameLength = before; // the last set-up runs on
    throw;
  }
  mAnalyzer.Reset();
  mSpectrum.foldingPasses = 0; // no harmonic product spectrum
  // Still under the lock: no frame can run between the analyser's new length and the matching
  // spectrum set-up.
  mSpectrum.Setup(mAnalyzer.overlap, rate, n);
  return true;
}

bool NPolyTuner::ApplyPending() {
  if (mPendingRate > 0) SetSampleRate(mPendingRate);
  return !HasPending();
}

void NPolyTuner::ClearFound() {
  for (auto& found : mFound)
    found.store(false, std::memory_order_relaxed);
}

// Bin order is kept, because Nearest and MatchSlot stop early and rely on frequencies that rise
// with the index. With a largest magnitude of 1000 and a threshold of 0.0316, peaks from 31.6 up
// are kept, and one of 500 gets level 0.5. Once the list is full, the higher bins are left out.
int32_t NPolyTuner::ListCandidates() {
  const int32_t* peaks = mSpectrum.peaks.Items();
  const float* m = mSpectrum.magnitudes.Items();
  float largest = 0;
  for (int32_t i = 0; i < mSpectrum.peakCount; ++i)
    largest = std::max(largest, m[peaks[i]]);
  mCandidateCount = 0;
  if (mSpectrum.peakCount == 0 || !(largest >= kQuietestPeak)) return 0;
  const double threshold = mLevelThreshold.load(std::memory_order_relaxed) * largest;
  for (int32_t i = 0; i < mSpectrum.peakCount && mCandidateCount < kMaxCandidates; ++i) {
    const float magnitude = m[peaks[i]];
    if (magnitude >= threshold)
      mCandidates[mCandidateCount++] = {mSpectrum.frequencies[peaks[i]],
                                        std::max(magnitude / static_cast<double>(largest), 1e-10),
                                        false};
  }
  return mCandidateCount;
}

// The scan ends after the first candidate above expected; a used candidate
// counts at twice its distance, so later slots prefer other peaks.
int32_t NPolyTuner::Nearest(double expected) const {
  // Stays -1 only for an empty list; MatchSlot calls this while it holds a candidate, so it gets a
  // valid index. For 103 Hz, a used peak at 100 counts as 6 away and loses to an unused one at
  // 108, which is 5 away.
  int32_t nearest = -1;
  double best = 0;
  for (int32_t k = 0; k < mCandidateCount; ++k) {
    const Candidate& c = mCandidates[k];
    const double distance = std::fabs(c.frequency - expected) * (c.used ? 2 : 1);
    if (nearest < 0 || distance < best) {
      nearest = k;
      best = distance;
    }
    if (c.frequency > expected) break;
  }
  return nearest;
}

// Takes each candidate in the window as harmonic number anchor and predicts the others from it,
// keeping the series with the smallest sum of relative errors. With anchor 4, a peak at 332 Hz
// predicts 83, 166 and 249 Hz.
bool NPolyTuner::MatchSlot(double target, int32_t anchor, int32_t h, bool usedAnchors,
                           Harmonics& best) {
  const double low = target * anchor * kSemitoneDown;
  const double high = target * anchor * kSemitoneUp;
  const double maxDeviation = mMaxHarmonicDeviation.load(std::memory_order_relaxed);
  // The levels are summed, not averaged, so the limit grows with h: four harmonics at 0.01 need a
  // sum of 0.04.
  const double minLevel = h * mMinAverageLevel.load(std::memory_order_relaxed);
  double bestDeviation = 1.7e308;
  bool matched = false;
  Harmonics harmonics;
  for (int32_t a = 0; a < mCandidateCount; ++a) {
    const Candidate& c = mCandidates[a];
    if (c.used && !usedAnchors) continue;
    if (c.frequency < low) continue;
    if (c.frequency >= high) break;
    harmonics[anchor] = a;
    double level = c.level;
    double deviation = 0;
    bool failed = false;
    for (int32_t m = 1; m <= h && !failed; ++m) {
      if (m == anchor) continue;
      const double expected = m * c.frequency / anchor;
      const int32_t k = Nearest(expected);
      // Measured afresh, without the doubling for used candidates: that steers the choice in
      // Nearest but does not tighten the limit here.
      const double distance = std::fabs(mCandidates[k].frequency - expected);
      // A harmonic is a positive frequency, however wide the allowed deviation.
      failed = !(distance < maxDeviation * expected) || !(mCandidates[k].frequency > 0);
      harmonics[m] = k;
      deviation += distance / expected;
      level += mCandidates[k].level;
    }
    // On a tie the lower anchor stays. With h = 1 there is nothing to compare, the deviation is 0
    // and the first candidate that is loud enough wins.
    if (!failed && level >= minLevel && deviation < bestDeviation) {
      bestDeviation = deviation;
      std::copy_n(harmonics, h + 1, best);
      matched = true;
    }
  }
  return matched;
}

// The slot's estimate is the median of its harmonics' estimates (the upper
// middle one for an even count); the shown deviation moves only when two
// successive estimates agree within a tenth of a semitone.
void NPolyTuner::Report(int32_t slot, double target, int32_t h, const Harmonics& harmonics) {
  double estimates[kMaxHarmonics];
  // Dividing by m brings each harmonic back to a fundamental: a second harmonic at 166 Hz against
  // a target of 82.4 Hz gives 83 Hz, about 0.13 semitones sharp.
  for (int32_t m = 1; m <= h; ++m)
    estimates[m - 1] = 12 * std::log2(mCandidates[harmonics[m]].frequency / m / target);
  std::sort(estimates, estimates + h);
  const double estimate = estimates[h / 2];
  if (std::fabs(estimate - mLastEstimate[slot]) < 0.1)
    mDeviation[slot].store(estimate, std::memory_order_relaxed);
  // Kept even when the shown value did not move, so after a jump from 0 to 0.3 a second estimate
  // near 0.3 gets shown.
  mLastEstimate[slot] = estimate;
  mFound[slot].store(true, std::memory_order_relaxed);
  for (int32_t m = 1; m <= h; ++m)
    mCandidates[harmonics[m]].used = true;
}

void NPolyTuner::OnTunerSpectrum(int32_t n, const float* spectrum) {
  if (n != mSpectrum.fftSize) return; // a frame of an older set-up
  mSpectrum.Analyze(spectrum);
  const int32_t h = mHarmonicCount.load(std::memory_order_relaxed);
  if (ListCandidates() < h) {
    ClearFound();
    return;
  }
  for (int32_t slot = 0; slot < kSlots; ++slot) {
    const double target = mTarget[slot].load(std::memory_order_relaxed);
    if (!(target > 0)) continue;
    // The first three slots are located by their fundamental, the others by harmonic h: with h =
    // 4, a target of 146.8 Hz is looked for around 587 Hz.
    const int32_t anchor = slot < 3 ? 1 : h;
    Harmonics harmonics;
    // Unused anchors come first; the second pass lets a string be found whose anchor peak already
    // belongs to an earlier slot.
    if (!MatchSlot(target, anchor, h, false, harmonics) &&
        !MatchSlot(target, anchor, h, true, harmonics)) {
      mFound[slot].store(false, std::memory_order_relaxed);
      continue;
    }
    Report(slot, target, h, harmonics);
  }
}
