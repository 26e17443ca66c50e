#pragma once
// What the dynamics processor is set up from: the detector's settings, then
// the gain, curve-domain and transfer-curve fields. Owners fill a working copy
// per set-up: NDynamicsProcessor::Setup overwrites its TrueRMS and floor level
// and converts its transfer curves in place.

#include <cstdint>

#include "dsp/dynamics/NLevelDetectorSettings.h"
#include "signal/envelope/NEnvelope.h"

// The domain in which the transfer curve is interpolated.
enum NCurveDomain : int32_t {
  kCurveLinear = 0,
  kCurveSquareRoot = 1,
  kCurveLogarithmic = 2,
};

struct NDynamicsSettings : NLevelDetectorSettings {
  double mix = 1;          // a: gain' = (1 - a) + a * ...
  double inputGain = 1;    // g: scales the detected signal and the result
  double outputGain = 1;   // c before the automatic make-up
  double gainFactor = 1;   // k, a further factor of the result
  double makeUpAmount = 0; // f, 0..1: share of the curve's loss at full scale made up
  bool invert = false;     // negates the computed part of the result
  int32_t curveDomain = kCurveSquareRoot;
  bool secondCurve = false;
  NEnvelope transferCurve;       // output level over detected level, both linear
  NEnvelope secondTransferCurve; // a copy of the first is used when it has no points
};
