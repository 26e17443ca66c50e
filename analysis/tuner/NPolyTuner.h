#pragma once
// The multi-string tuner: up to eight expected notes (the strings of an
// instrument) checked at once in one spectrum. Each frame lists the peaks of
// the spectrum, looks for each slot's target by its harmonic series among
// them and reports per slot whether the string sounds and how far, in
// semitones, it is off its target.
//
// Threads: OnTunerSpectrum runs where the analyser is fed (audio thread,
// under the analyser's tried lock) and allocates nothing. ApplySettings runs
// on the GUI or set-up thread and writes what a frame reads as relaxed
// atomics; SetSampleRate only tries the analyser's lock and leaves a busy
// one's rate pending for ApplyPending (the GUI timer's tick). The results
// are read on any thread without a lock: a reading may mix two frames.

#include <atomic>
#include <cstdint>

#include "analysis/tuner/NPolyTunerSpectrum.h"
#include "analysis/tuner/NTunerSettings.h"
#include "dsp/spectral/NTunerAnalyzer.h"

class NPolyTuner : public NTunerEngine {
public:
  static constexpr int32_t kSlots = NTunerSettings::kSlots;
  static constexpr int32_t kMaxCandidates = 256;
  static constexpr int32_t kMaxHarmonics = 16;

  explicit NPolyTuner(NTunerAnalyzer& analyzer);
  virtual ~NPolyTuner();
  NPolyTuner(const NPolyTuner&) = delete;
  NPolyTuner& operator=(const NPolyTuner&) = delete;

  // Targets BaseFrequency x 2^((Note - 69) / 12) Hz (-1 for a slot without a
  // note) and the recognition thresholds, from the settings in use.
  void ApplySettings();
  // The frame: 16384 samples at 44.1 and 48 kHz, 32768 at 88.2 and 96 kHz.
  // A rate below 1 does nothing. False when the lock was busy (pending).
  bool SetSampleRate(double rate);
  bool ApplyPending();
  bool HasPending() const { return mPendingRate > 0; }
  double GetSampleRate() const { return mRate; }
  int32_t GetFrameLength() const { return mAnalyzer.frameLength; }
  NTunerAnalyzer& GetAnalyzer() { return mAnalyzer; }

  NTunerSettings& GetSettings() { return *mSettings; }
  void SetSettings(NTunerSettings& settings) { mSettings = &settings; }

  // Per slot: the string was recognised in the last frame, its shown
  // deviation (semitones, positive sharp) and its target (Hz, -1 none).
  bool IsFound(int32_t slot) const { return mFound[slot].load(std::memory_order_relaxed); }
  double GetDeviation(int32_t slot) const {
    return mDeviation[slot].load(std::memory_order_relaxed);
  }
  double GetTarget(int32_t slot) const { return mTarget[slot].load(std::memory_order_relaxed); }

  void OnTunerSpectrum(int32_t n, const float* spectrum) override;

private:
  struct Candidate {
    double frequency; // Hz
    double level;     // of the strongest peak, at least 1e-10
    bool used;
  };
  // The harmonics 1 .. H of a recognised string, as candidate indices.
  using Harmonics = int32_t[kMaxHarmonics + 1];

  void ClearFound();
  int32_t ListCandidates();
  // The best anchor in the slot's window and its harmonics; false for none.
  bool MatchSlot(double target, int32_t anchor, int32_t h, bool usedAnchors, Harmonics& best);
  int32_t Nearest(double expected) const;
  void Report(int32_t slot, double target, int32_t h, const Harmonics& harmonics);

  NTunerAnalyzer& mAnalyzer;
  double mRate = 0;
  double mPendingRate = 0; // GUI thread
  NPolyTunerSpectrum mSpectrum;
  std::atomic<double> mTarget[kSlots];
  std::atomic<double> mDeviation[kSlots];
  double mLastEstimate[kSlots] = {}; // feeding thread
  std::atomic<bool> mFound[kSlots];
  // ApplySettings' copies of the thresholds, for the feeding thread.
  std::atomic<double> mLevelThreshold{NTunerSettings::kDefaultLevelThreshold};
  std::atomic<double> mMinAverageLevel{0.01};
  std::atomic<int32_t> mHarmonicCount{4};
  std::atomic<double> mMaxHarmonicDeviation{0.05};
  Candidate mCandidates[kMaxCandidates];
  int32_t mCandidateCount = 0;
  NTunerSettings mOwnSettings;
  NTunerSettings* mSettings = &mOwnSettings;
};
