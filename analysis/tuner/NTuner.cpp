/*
 * Feeds an analyser's frames and spectra to a pitch detector and names the detected frequency as a
 * note. OnTunerSpectrum publishes the result in mFrequency, the one value GetNote takes from the
 * feeding side. Rate and search settings are written only while the analyser's lock is held; when
 * it is busy, a pending mark is left for ApplyPending to work off.
 */
#include "analysis/tuner/NTuner.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/threads/NScopedLock.h"
#include "core/threads/NTriedLock.h"
#include "text/format/NFormat.h"
#include "text/strings/NString.h"

namespace {

constexpr const char* kNoteNames[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                        "F#", "G",  "G#", "A",  "A#", "B"};

// Assigns value when it differs by 1e-10 or more; true when it did.
bool AssignChanged(double& target, double value) {
  if (std::fabs(target - value) < 1e-10) return false;
  target = value;
  return true;
}

constexpr double kHighestFrequency = 1e6; // Hz
constexpr double kLongestHold = 3600;     // seconds

// Infinities also give otherwise, not the nearer bound. The finite test is needed because clamp
// would pass NaN through.
double Held(double value, double low, double high, double otherwise) {
  return std::isfinite(value) ? std::clamp(value, low, high) : otherwise;
}

} // namespace

NTuner::NTuner(NTunerAnalyzer& analyzer) : mAnalyzer(analyzer) {
  NPitchSettings& s = mDetector.settings;
  s.levelThreshold = 0.001;
  if (AssignChanged(s.holdTime, 0.1)) s.UpdateFrameRate();
  if (std::fabs(mAnalyzer.overlap - 0.8) >= 1e-10) {
    mAnalyzer.overlap = 0.8;
    // Without a frame length there is nothing to set up yet; Resize does it once a rate has given
    // one.
    if (mAnalyzer.frameLength > 0) mAnalyzer.Setup();
  }
  if (AssignChanged(s.stabilizationSpeed, 0.75)) s.UpdateSmoothing();
  s.harmonicCount = 8;
  const NScopedLock lock(mAnalyzer.GetLock(), true, true);
  mAnalyzer.SetEngine(this);
}

NTuner::~NTuner() {
  const NScopedLock lock(mAnalyzer.GetLock(), true, true);
  if (mAnalyzer.GetEngine() == this) mAnalyzer.SetEngine(nullptr);
}

// The factor is 1 / 48000. For 44100 Hz and a base of 16384, k is 15053; it lies 1331 below 16384
// but 6861 above 8192, so the result is 16384. A tie takes the smaller power: 36000 Hz gives k =
// 12288 and a frame of 8192.
int32_t NTuner::FrameLengthFor(double rate, int32_t base48k) {
  const int64_t k = std::llround(rate * 2.0833333333333333e-5 * base48k);
  if (k < 3) return static_cast<int32_t>(k);
  const int64_t p = static_cast<int64_t>(std::bit_ceil(static_cast<uint64_t>(k)));
  const int64_t n = std::llabs(p - k) < std::llabs(p / 2 - k) ? p : p / 2;
  return static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX));
}

bool NTuner::SetSampleRate(double rate) {
  if (!(rate >= 1)) return true;
  mRate = rate;
  const NTriedLock held(mAnalyzer.GetLock(), true);
  if (!held.Held()) {
    mPendingRate = rate;
    return false;
  }
  mPendingRate = 0;
  Resize(rate);
  return true;
}

// The caller holds the analyser's lock. HighAccuracy is read here, so changing it takes effect
// with the next applied rate.
void NTuner::Resize(double rate) {
  const int32_t n = FrameLengthFor(rate, mSettings->HighAccuracy ? 4096 : 16384);
  if (n != mAnalyzer.frameLength) {
    const int32_t before = mAnalyzer.frameLength;
    mAnalyzer.frameLength = n;
    try {
      mAnalyzer.Setup();
    } catch (...) {
      mAnalyzer.frameLength = before; // the last set-up runs on
      throw;
    }
  }
  // Needed even when the length stays the same: 44.1 and 48 kHz share a frame length, but the
  // detector still has to learn the new rate.
  mDetector.settings.Setup(mAnalyzer.overlap, rate, n);
  mAnalyzer.Reset();
  // Withdraws the old pitch, so GetNote reports none until the next spectrum.
  mFrequency.store(-1.0, std::memory_order_relaxed);
}

bool NTuner::UpdatePitchSettings() {
  const NTriedLock held(mAnalyzer.GetLock(), true);
  if (!held.Held()) {
    // Only the fact is noted, not the values; the retry reads the settings as they are by then.
    mPendingPitch = true;
    return false;
  }
  mPendingPitch = false;
  WritePitchSettings();
  return true;
}

// The caller holds the analyser's lock, as the detector reads these values while a frame runs.
void NTuner::WritePitchSettings() {
  NPitchSettings& s = mDetector.settings;
  // Stored settings come from outside: what is no number keeps the
  // detector's value, and the rest is held to what its bin and frame
  // arithmetic can count.
  s.minFrequency = Held(mSettings->MinFrequency, 0, kHighestFrequency, s.minFrequency);
  s.maxFrequency = Held(mSettings->MaxFrequency, 0, kHighestFrequency, s.maxFrequency);
  s.UpdateBinRange();
  if (AssignChanged(s.holdTime, Held(mSettings->Stabilization, 0, kLongestHold, s.holdTime)))
    s.UpdateFrameRate();
  s.mode = mSettings->PitchDetectionMode;
}

bool NTuner::ApplyPending() {
  if (mPendingPitch) UpdatePitchSettings();
  if (mPendingRate > 0) SetSampleRate(mPendingRate);
  return !HasPending();
}

void NTuner::OnTunerFrame(int32_t n, const float* frame) {
  mDetector.ProcessFrame(n, frame);
}

void NTuner::OnTunerSpectrum(int32_t n, const float* spectrum) {
  mDetector.ProcessSpectrum(n, spectrum);
  mFrequency.store(mDetector.settings.resultFrequency, std::memory_order_relaxed);
}

bool NTuner::GetNote(double& frequency, double& deviation, NString& note) const {
  const double f = mFrequency.load(std::memory_order_relaxed);
  frequency = f;
  if (!(f > 0)) return false;
  // 12 / ln 2 semitones per unit of ln; 1269 is note 69 plus 1200, which keeps
  // every audible pitch above 0.
  const double x = std::log(f / mSettings->BaseFrequency) * 17.31234049066756 + 1269;
  // A base frequency that is no pitch (0, negative, NaN) names nothing.
  if (!(x >= 0 && x < 1e9)) return false;
  // For 445 Hz with a base of 440, x is about 1269.196: n is 1269 and the deviation 0.196.
  const double rounded = std::nearbyint(x);
  const int64_t n = static_cast<int64_t>(rounded);
  deviation = x - rounded;
  // The added 1200 is 100 whole octaves, so n % 12 is unaffected and the octave loses 100 plus the
  // usual 1: 1269 gives index 9 and 105 - 101, "A4".
  note =
      NFormat("{0}{1}").Arg(NString::FromAnsi(kNoteNames[n % 12])).ArgInt(n / 12 - 101).GetText();
  return true;
}
