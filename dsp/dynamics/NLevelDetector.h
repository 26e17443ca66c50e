#pragma once
// Turns blocks of powers (squared samples, or a weighted sum of the squares of
// several channels) into an amplitude envelope, one channel at a time: an RMS
// stage (moving average or one-pole smoother), a peak hold (exponential decay
// or exact sliding maximum), a square root, and an attack/release follower
// whose laws and release-time mode are chosen at set-up. The detector holds
// what Setup computes; every channel has its own Channel state.
//
// CompileShapes after the drawn shapes change (a load, off the audio
// thread), Setup after every settings or rate change, then SetupChannel for
// every channel, then ProcessBlock per block and channel. Setup and
// ProcessBlock allocate nothing, take no lock and throw nothing, so an owner
// may run Setup in a reset on the audio thread. One thread at a time.

#include <cstdint>

#include "dsp/dynamics/NLevelDetectorSettings.h"
#include "dsp/filters/NMovingAverage.h"
#include "dsp/filters/NSlidingMaximum.h"
#include "signal/envelope/NEnvelope.h"
#include "signal/envelope/NEnvelopeCurve.h"

class NLevelDetector {
public:
  // The counter value from which the next sample recomputes the release
  // coefficient of a signal-dependent mode.
  static constexpr int8_t kReleaseTimePeriod = 16;
  // The log state of a silent envelope: ln(1e-15).
  static constexpr double kSilentLogState = -34.538776394910684;

  struct Channel {
    Channel();
    // Back to zeros (quiet marker -1) with the windows' storage freed.
    void FreeState();

    double power = 0;          // state of the RMS or peak stage
    double envelope = 0;       // the follower's output
    double quietMarker = -1.0; // -1 after a reset
    double blockMaximum = 0;   // the largest output of the last block
    double attackCoefficient = 0;
    double releaseCoefficient = 0; // in use, recomputed by the signal-dependent modes
    double releaseTime = 0;        // samples; state of the automatic modes
    NMovingAverage rmsWindow;
    NSlidingMaximum holdWindow;
    int8_t releaseTimeCounter = 0;
    NLevelDetector* detector = nullptr; // whose shapes the custom laws read
    // ln(envelope + 1e-15) as the log-domain laws move it, carried from block
    // to block so that the envelope does not depend on the block size.
    double logState = kSilentLogState;
  };

  // One follower step: the new envelope from the envelope e, the value x, the
  // pole c, t = ln(x + 1e-15) and the log state, which the log-domain laws
  // move (they return exp of it).
  using StepFunction = double (*)(Channel& channel, double e, double x, double c, double t,
                                  double& logState);
  // The release coefficient for the next sample, from the one in use and the
  // new envelope e.
  using ReleaseTimeFunction = double (*)(const NLevelDetector& detector, Channel& channel,
                                         double coefficient, double e);

  // What the signal-dependent release modes compute from; the meaning of each
  // field depends on the mode (seconds or samples).
  struct ReleaseTimeParameters {
    double k0 = 0;
    double k1 = 0;
    double tMin = 0;
    double tMax = 0;
    double threshold = 0;
    double sampleRate = 0;
  };

  NLevelDetector();

  // Both shapes back to a flat speed factor of 1 over the Y range 0 to 4,
  // compiled.
  void ResetShapes();
  // Computes every field from the settings; the custom laws read the shapes
  // as last compiled. A law or mode outside its list gets the default.
  void Setup(const NLevelDetectorSettings& settings);
  // Compiles both shapes (when they changed) for the custom laws. Off the
  // audio thread: it takes the shapes' locks and may allocate.
  void CompileShapes();
  // Applies the detector to a channel; returns the release time mode.
  int32_t SetupChannel(Channel& channel);
  // Forgets the channel's signal history; the detector pointer stays.
  void ResetChannel(Channel& channel) const;
  // Replaces n powers by n envelope values. A NaN or an infinity counts as
  // 0, so that no running sum or follower state keeps it.
  void ProcessBlock(Channel& channel, float* x, int32_t n) noexcept;
  // Sets the NaN and infinite values among n to 0.
  static void ZeroNonFinite(float* x, int32_t n) noexcept;

  double sampleRate = 0;
  bool rmsByAverage = true;
  bool rmsOff = false;
  double rmsLength = 0;           // samples, not rounded
  double rmsInputCoefficient = 0; // 1 - g of the one-pole RMS
  double rmsPole = 0;             // g
  bool trueHold = true;
  bool limitLevel = false;
  double holdCoefficient = 0;
  int32_t holdLength = 0; // samples
  double attackCoefficient = 0;
  double floorLevel = 0;
  int32_t releaseTimeMode = kReleaseManual;
  double manualReleaseCoefficient = 0;
  // Drawn by the user: x a level difference, y a speed factor. The owner
  // stores them.
  NEnvelope attackShape;
  NEnvelope releaseShape;
  NEnvelopeCurve attackShapeCurve;
  NEnvelopeCurve releaseShapeCurve;
  ReleaseTimeParameters releaseTimeParameters;
  ReleaseTimeFunction releaseTimeFunction;
  StepFunction attackStep;
  StepFunction releaseStep;
  bool attackInLog = false;
  bool releaseInLog = false;

private:
  void ProcessPower(Channel& channel, float* x, int32_t n) const;
  void Follow(Channel& channel, float* x, int32_t n) const;
  void SetupReleaseTime(const NLevelDetectorSettings& settings);
};
