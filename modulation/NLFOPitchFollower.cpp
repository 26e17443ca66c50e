// The pitch follower: the analyzer's set-up and the detection of a block,
// with the auto-tune and the shift, in its linear (follower) and
// logarithmic ("Pitch" mode) forms.
#include <algorithm>
#include <cmath>

#include "dsp/spectral/NPitchAnalyzer.h"
#include "modulation/NLFO.h"
#include "modulation/NLFOPitchMapping.h"

// The two envelope modes need the analyzer only while PitchModulation is away from zero; 1e-10 is
// the tolerance for that.
bool NAudioPlugin::NLFO::NeedsPitchAnalyzer() const {
  if (!HasAudioInput()) return false;
  if (Mode == kLFOPitch) return true;
  return (Mode == kLFOEnvelope || Mode == kLFOMIDIEnvelope) &&
         std::fabs(PitchModulation.GetProcessingValue()) >= 1e-10;
}

// Makes the analyzer on first need and keeps it from then on, even if the mode changes. It
// allocates, so Setup and the loading of settings call it, while DetectPitch just uses what is
// there.
void NAudioPlugin::NLFO::SetupPitch() {
  NLFOPitch& p = pitch;
  const double rate = GetOwner().GetProcessingRate();
  if (!p.analyzer && NeedsPitchAnalyzer()) p.analyzer = std::make_unique<NPitchAnalyzer>();
  if (p.analyzer && rate >= 1) {
    NPitchAnalyzer& a = *p.analyzer;
    const int32_t exponent = std::clamp(p.FFTSize.GetValue().GetValue(), 8, 14);
    const int32_t length = NLFOPitchMapping::FrameLength(exponent, rate);
    a.settings.sampleRate = rate;
    if (length != a.frameLength) a.frameLength = length;
    a.NFFTAnalyzer::Setup();
    // Takes the frame length and the overlap as arguments, so both must be settled before this
    // call.
    a.settings.Setup(a.overlap, rate, a.frameLength);
    a.NFFTAnalyzer::Reset();
  }
  p.autoTune.timeScale = rate;
  p.autoTune.UpdateCoefficients();
  // DetectPitch returns this until a usable frequency arrives, so a fresh set-up starts from 0.
  p.lastPitch = 0;
}

// Copies the parameters into the analyzer's settings, feeds it the first channel, then takes the
// frequency through auto-tune, shift and range form in that order. A block without a usable
// frequency returns the previous value.
double NAudioPlugin::NLFO::DetectPitch(float* const* channels, int32_t n, bool linear) noexcept {
  NLFOPitch& p = pitch;
  // The analyzer is made and sized by the set-up; without one, or before
  // its first frame length, the last value stands.
  if (!p.analyzer || p.analyzer->frameLength <= 0) return p.lastPitch;
  NPitchAnalyzer& a = *p.analyzer;
  NPitchSettings& s = a.settings;
  const double threshold = p.Threshold.GetProcessingValue();
  // The setting is squared for the analyzer: 0.1 becomes 0.01.
  s.levelThreshold = threshold * threshold;
  // The recognition limits are kept as log10 of Hz, so a stored 3 means 1000 Hz.
  s.minFrequency = std::pow(10.0, p.MinRecognizedFrequency.GetProcessingValue());
  s.maxFrequency = std::pow(10.0, p.MaxRecognizedFrequency.GetProcessingValue());
  s.mode = std::clamp(p.PitchDetectionMode.GetValue().GetIndex(), 0, 2);
  s.UpdateBinRange();
  const double accuracy = 1 - p.DetectionAccuracy.GetProcessingValue();
  // Accuracy 0 gives an overlap of 0.7 and accuracy 1 gives 0.995; a setting of 0.8 gives 0.995 -
  // 0.295 * 0.04 = 0.9832.
  const double overlap = 0.995 - 0.295 * accuracy * accuracy;
  if (std::fabs(overlap - a.overlap) >= 1e-10) {
    a.overlap = overlap;
    try {
      a.NFFTAnalyzer::Setup();
    } catch (...) {
      // The frame length is unchanged, so nothing is built; kept for safety.
    }
  }
  const double stabilization = p.Stabilization.GetProcessingValue();
  // The derived values are worked out again only when the parameter has moved, not on each block.
  if (std::fabs(stabilization - s.holdTime) >= 1e-10) {
    s.holdTime = stabilization;
    s.UpdateFrameRate();
  }
  const double speed = p.Speed.GetProcessingValue();
  if (std::fabs(speed - s.stabilizationSpeed) >= 1e-10) {
    s.stabilizationSpeed = speed;
    s.UpdateSmoothing();
  }
  if (n >= 1 && channels) a.Process(channels[0], n);
  double f = s.resultFrequency;
  // The negated test also catches a frequency that is not a number.
  if (!(f >= 20)) return p.lastPitch;
  if (p.AutoTuneEnable) f = AutoTune(f, n);
  double lo = p.MinFrequency.GetProcessingValue(), hi = p.MaxFrequency.GetProcessingValue();
  // Works on local copies, so an empty range falls back to the default without changing the
  // parameters.
  NLFOPitchMapping::FixRange(lo, hi);
  const double shifted = NLFOPitchMapping::Shift(f, p.ShiftOctaves.GetValue().GetValue(),
                                                 p.ShiftSemitones.GetValue().GetValue(),
                                                 p.ShiftCents.GetProcessingValue());
  const double value = linear ? NLFOPitchMapping::LinearForm(shifted, lo, hi)
                              : NLFOPitchMapping::LogForm(shifted, lo, hi);
  if (std::isfinite(value)) p.lastPitch = value;
  return p.lastPitch;
}

// Quantises in fractional notes: the frequency becomes a note, passes through the quantizer and is
// turned back. AutoTuneDepth feeds smoothingSpeed and AutoTuneSpeed feeds attackSpeed.
double NAudioPlugin::NLFO::AutoTune(double frequency, int32_t n) noexcept {
  NPitchQuantizer& q = pitch.autoTune;
  const double depth = pitch.AutoTuneDepth.GetProcessingValue();
  const double speed = pitch.AutoTuneSpeed.GetProcessingValue();
  if (std::fabs(depth - q.smoothingSpeed) >= 1e-10) {
    q.smoothingSpeed = depth;
    q.UpdateCoefficients();
  }
  if (std::fabs(speed - q.attackSpeed) >= 1e-10) {
    q.attackSpeed = speed;
    q.UpdateCoefficients();
  }
  q.Process(NLFOPitchMapping::NoteOf(frequency), n);
  return NLFOPitchMapping::FrequencyOf(q.outputNote);
}
