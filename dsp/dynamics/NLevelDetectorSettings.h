#pragma once
// What a level detector is set up from: times in seconds, levels as linear
// amplitudes, the law of each follower direction and how the release time is
// found. The owner fills the sample rate (and the floor level, which is not
// stored); SetDefaults and Store give every other field.

#include <cstdint>

struct NStoreContext;

enum ReleaseTimeMode : int32_t {
  kReleaseManual = 0,
  kReleaseAutomatic = 1,
  kReleaseAutomaticFast = 2,
  kReleaseLinear1 = 3,
  kReleaseLinear2 = 4,
  kReleaseOpto = 5,
};
constexpr int32_t kReleaseTimeModeCount = 6;

// The laws of the attack and release steps, shared by both directions.
enum DetectorLaw : int32_t {
  kLawSlowest = 0,
  kLawSlow = 1,
  kLawMedium = 2,
  kLawFast = 3,
  kLawFastest = 4,
  kLawExtreme = 5,
  kLawCustom = 6,
  kLawCustomLogarithmic = 7,
};
constexpr int32_t kDetectorLawCount = 8;

struct NLevelDetectorSettings {
  // The stored names, by value.
  static const char* const kReleaseTimeModeNames[kReleaseTimeModeCount];
  static const char* const kLawNames[kDetectorLawCount];
  // The widest windows that a stored state may ask for, in seconds.
  static constexpr double kMaxRMSLength = 1.0;
  static constexpr double kMaxPeakHold = 10.0;
  static constexpr double kMaxAutoReleaseSpeed = 10.0;

  // Every field but the sample rate.
  void SetDefaults();
  // Writes the fields that differ from their defaults, or reads them back
  // (absent keys as their defaults) within bounds: no negative time or speed,
  // the windows and the speed at most their maxima, a NaN or an infinity as
  // the key's default.
  void Store(const NStoreContext& context);

  double sampleRate = 0;         // Hz
  double attack = 0.001;         // s
  double floorLevel = 0;         // the envelope's lower bound when above 0.00001
  double release = 0.01;         // s; the longest release of the signal-dependent modes
  double releaseMin = 0;         // s; the shortest release of the signal-dependent modes
  double autoReleaseSpeed = 0.1; // change of the automatic modes' release time
  double threshold = 0.3;        // reference level of the signal-dependent modes
  double rmsLength = 0;          // s; 0 switches the RMS stage off
  double peakHold = 0;           // s; 0 switches the hold off
  bool trueRMS = true;           // moving average (true) or one-pole smoother
  bool trueHold = true;          // exact sliding maximum (true) or exponential decay
  bool limitLevel = false;       // the envelope at most 1
  int32_t releaseTimeMode = kReleaseManual;
  int32_t attackMode = kLawFast;
  int32_t releaseMode = kLawFast;
};
