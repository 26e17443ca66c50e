#pragma once
// The single-note tuner: the pitch detector fed by one tuner analyser's
// hooks, and the query that names the detected pitch as a note with its
// octave and its deviation in semitones.
//
// Threads: the analyser's feed (audio thread, under the analyser's lock)
// runs the detector and publishes its frequency; GetNote reads that on any
// thread and waits on nothing. SetSampleRate and UpdatePitchSettings run on
// the GUI or set-up thread and only try the analyser's lock: a busy one
// leaves the change pending, and ApplyPending (the GUI timer's tick) retries.

#include <atomic>
#include <cstdint>

#include "analysis/tuner/NTunerSettings.h"
#include "dsp/spectral/NPitchAnalyzer.h"
#include "dsp/spectral/NTunerAnalyzer.h"

class NString;

class NTuner : public NTunerEngine {
public:
  // Bound to analyzer, whose hooks it takes until it goes.
  explicit NTuner(NTunerAnalyzer& analyzer);
  virtual ~NTuner();
  NTuner(const NTuner&) = delete;
  NTuner& operator=(const NTuner&) = delete;

  // The frame for a rate (Hz): 4096 (high accuracy) or 16384 samples at
  // 48 kHz, the nearer power of two to that length scaled by the rate.
  // A rate below 1 does nothing. False when the lock was busy (pending).
  bool SetSampleRate(double rate);
  // The settings' search range, stabilisation and mode into the detector.
  // False when the lock was busy (pending).
  bool UpdatePitchSettings();
  // Retries what a busy lock left pending; true when nothing is left.
  bool ApplyPending();
  bool HasPending() const { return mPendingRate > 0 || mPendingPitch; }

  // The current pitch: false when none is detected, with only frequency
  // written (zero or negative). Otherwise the frequency (Hz), the deviation
  // from the nearest equal-tempered note (-0.5 .. 0.5 semitones, positive
  // sharp) and the note with its octave ("A4").
  bool GetNote(double& frequency, double& deviation, NString& note) const;

  // The rate of the last applied or pending SetSampleRate; 0 before.
  double GetSampleRate() const { return mRate; }
  int32_t GetFrameLength() const { return mAnalyzer.frameLength; }
  NTunerAnalyzer& GetAnalyzer() { return mAnalyzer; }
  // The detector; its settings change only under the analyser's lock.
  NPitchAnalyzer& GetDetector() { return mDetector; }

  NTunerSettings& GetSettings() { return *mSettings; }
  // Points the tuner at the settings in use (the display's).
  void SetSettings(NTunerSettings& settings) { mSettings = &settings; }

  // The frame length for a rate and a base length at 48 kHz.
  static int32_t FrameLengthFor(double rate, int32_t base48k);

  void OnTunerFrame(int32_t n, const float* frame) override;
  void OnTunerSpectrum(int32_t n, const float* spectrum) override;

private:
  void Resize(double rate);
  void WritePitchSettings();

  NTunerAnalyzer& mAnalyzer;
  // Its own transform stays unused: frames and spectra come from mAnalyzer.
  NPitchAnalyzer mDetector;
  NTunerSettings mOwnSettings;
  NTunerSettings* mSettings = &mOwnSettings;
  std::atomic<double> mFrequency{-1.0};
  double mRate = 0;
  double mPendingRate = 0; // GUI thread
  bool mPendingPitch = false;
};
