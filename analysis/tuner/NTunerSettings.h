#pragma once
// The one settings object of a tuner: the reference pitch, the single-note
// detector's search range, stabilisation and method, the eight string slots
// of the multi-string tuner with its recognition thresholds, and the two
// enable switches. The display, both engines and the settings window share
// one; it is stored as presets of the store "TunerSettings".
//
// Threads: GUI thread. The engines take what the audio thread needs of it
// into their own state (NTuner::UpdatePitchSettings, NPolyTuner::ApplySettings).

#include <cstdint>

#include "presets/presetable/NStorePresetable.h"

class NTunerSettings : public NStorePresetable {
public:
  static constexpr int32_t kSlots = 8;
  static constexpr int32_t kModeCount = 3;
  // "Robust", "Spectrum", "Loudest frequency".
  static const char* const kModeNames[kModeCount];
  static constexpr int32_t kDefaultNotes[kSlots] = {-1, 40, 45, 50, 55, 59, 64, -1};
  static constexpr double kDefaultLevelThreshold = 0.0316227766016838; // about -30 dB

  NTunerSettings();

  // Every key is read when present and set to its loading default otherwise;
  // a write leaves out what equals that default, save "PitchDetectionMode".
  void Store(const NStoreContext& context) override;

  double BaseFrequency = 440; // Hz of MIDI note 69
  bool HighAccuracy = true;   // the single-note tuner's shorter frame
  double MinFrequency = 20;   // Hz
  double MaxFrequency = 1000; // Hz
  double Stabilization = 0.1; // seconds a new pitch must last
  int32_t PitchDetectionMode = 0;
  int32_t Note[kSlots];                           // MIDI notes of the string slots; -1 none
  double LevelThreshold = kDefaultLevelThreshold; // fraction of the strongest peak
  double MinAverageLevel = 0.01;
  int32_t HarmonicCount = 4;          // stored as read; the engine uses 1 .. 16
  double MaxHarmonicDeviation = 0.05; // fraction of the expected frequency
  bool TunerEnabled = true;
  bool PolyTunerEnabled = true;
};

// The mode of a stored name ("spectrum" gives 1); 0 for any other text.
int32_t FindPitchDetectionMode(const NString& name);
