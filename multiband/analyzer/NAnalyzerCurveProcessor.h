#pragma once
// The display processing every spectrum curve goes through before it is
// drawn: a tilt in dB per octave, a gain, the smoothing bank, flat bands,
// and the one normalisation the curve layers and the sonogram share. Its
// settings are pointers into the analyzer's settings; a null pointer reads
// as 0 or off. GUI thread, on curves of kAnalyzerDisplayPoints values
// (linear amplitudes over 20 Hz to 20 kHz, evenly spaced in log frequency).

#include <cstdint>

class NSmoothingBank;

class NAnalyzerCurveProcessor {
public:
  virtual ~NAnalyzerCurveProcessor() = default;

  virtual double GetSlope() const { return slope ? *slope : 0.0; }
  virtual double GetGain() const { return gain ? *gain : 0.0; }
  virtual double GetDeharmonize() const { return deharmonize ? *deharmonize : 0.0; }
  virtual bool GetNormalize() const { return normalize && *normalize; }

  // Tilt, gain, smoothing (the weighted maximum with "MaximizedSmoothing",
  // else the weighted average through the FFT) and bands, in place.
  void Process(float* curve) const;
  // Divides the curve by the common maximum (when bound and "UsePeakMax"
  // is not off) or by its own maximum, at least 0.0001: always with
  // normalizeNow, else with "NormalizeAbove0" (on when unbound) once that
  // maximum exceeds 1.
  void Normalize(float* curve, bool normalizeNow) const;
  void Normalize(float* curve) const { Normalize(curve, GetNormalize()); }
  // The number of flat bands Process makes: an explicit band count of 1 or
  // more, else 30 for view type 1 and 10 for view type 2; 0 for none.
  int32_t GetBandCount() const;

  const double* slope = nullptr;       // "Slope", dB per octave
  const double* gain = nullptr;        // "Gain", dB
  const double* deharmonize = nullptr; // "Deharmonize", for the analyzer's rendering
  NSmoothingBank* smoothing = nullptr;
  const int32_t* bandCount = nullptr;
  const int32_t* viewType = nullptr; // "ViewType"
  const bool* maximizedSmoothing = nullptr;
  const bool* normalize = nullptr;       // "Normalize"
  const bool* normalizeAbove0 = nullptr; // "NormalizeAbove0"
  const float* commonMaximum = nullptr;  // the largest maximum of the shown curves
  const bool* usePeakMax = nullptr;      // "UsePeakMax"

private:
  void ApplyBands(float* curve, int32_t bands) const;
};
