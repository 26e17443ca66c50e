#pragma once
// Every user choice of the spectrum analyzer, named after its stored key,
// with the values a new analyzer starts with. The stored defaults (what a
// document without the key reads as) are the Store's and differ in places.
// Edited on the GUI thread or by a state load; the analysis reads them when
// it next builds its set-up, the feed reads only the switches.

#include <cstdint>

#include "multiband/analyzer/NAnalyzerGraphStyle.h"
#include "multiband/analyzer/NAnalyzerSizing.h"
#include "params/sets/NGraphRange.h"
#include "signal/envelope/NEnvelope.h"

// AnalyzerFlags bits.
enum : uint8_t {
  kAnalyzerSideChainChoice = 0x02,   // the owner has a side-chain bus
  kAnalyzerInputOutputChoice = 0x04, // input and output can be shown
  kAnalyzerConstructedFlags = 0xD9,  // bits 0, 3, 4, 6 and 7: the engine's
};

inline constexpr int32_t kAnalyzerKinds = 4;
inline constexpr int32_t kSonogramColours = 5;
inline constexpr uint32_t kDefaultSonogramRamp[kSonogramColours] = {
    0x00000000, 0xFF143C78, 0xFFBE6E00, 0xFFFFBE00, 0xFFFFFFFF};

struct NStoreContext;

struct NSpectrumAnalyzerSettings {
  NSpectrumAnalyzerSettings();
  virtual ~NSpectrumAnalyzerSettings() = default;

  // Writes every setting into the context's element or reads every one back,
  // by its direction. A read leaves absent settings at the stored defaults
  // and rebuilds the smoothing. Raises the XML, stream and envelope services'
  // NException. The thread that stores or loads the state, or the GUI thread.
  void Store(const NStoreContext& context);
  // The curve as the element's value: 4096 bytes, 1024 little-endian floats.
  // A read of another size stretches what it holds; under 4 bytes it leaves
  // the curve as it is.
  static void StoreComparisonCurve(float* curve, const NStoreContext& context);
  // The five colours as "Color0" to "Color4"; a read leaves a missing one.
  static void StoreSonogramRamp(uint32_t* ramp, const NStoreContext& context);

  bool Enabled = true;
  int32_t Source = 1;
  double Slope = 3.0;
  double Gain = 0;
  double Deharmonize = 0;
  double Decay = 0;
  int32_t AnalyzerChannelMode = 2; // "Left", "Right", "Mix", "Left and right"
  bool Normalize = true;
  bool NormalizeAbove0 = true;
  bool Freeze = false;
  bool SuperResolution = false;
  int32_t ViewType = 0;
  float Alpha = 0.75f;
  double AverageLength = 0.3; // s
  double Smoothness = 0.05;
  double MinSmoothness = 1.0;
  double TimeResolution = 0;
  double PeakDetection = 0;            // 0..1: non-peaks lose up to 120 dB
  double PeakDetectionThreshold = -40; // dB below the maximum
  bool MaximizedSmoothing = false;
  bool LogAveraging = true;
  bool EnableWhenHidden = false;
  bool UsePeakMax = true;
  bool RainbowEnabled = true;
  float RainbowAlpha = 0.6f;
  int32_t ResolutiondB = -60;
  int32_t FFTSizePow = 12;
  int32_t OverlapPow = 2;
  int32_t WindowType = 2; // Hann
  uint32_t AxisColor = 0;
  uint32_t GridColor = 0;
  bool ComparisonEnable = false;

  uint8_t AnalyzerFlags = kAnalyzerConstructedFlags;
  float AlphaDefault = 0.75f;
  NEnvelope SmoothnessEnvelope;   // 0..1 by 0..1
  NEnvelope PrefilteringEnvelope; // log10 Hz, dB
  double PrefilteringDepth = 1.0;
  NGraphRange Zoom;
  bool APEnabled[kAnalyzerKinds] = {true, false, false, false};
  NAnalyzerGraphStyle APStyles[kAnalyzerKinds] = {
      NAnalyzerGraphStyle::ForCurve(0), NAnalyzerGraphStyle::ForCurve(1),
      NAnalyzerGraphStyle::ForCurve(2), NAnalyzerGraphStyle::ForCurve(3)};
  float ComparisonCurve[kAnalyzerDisplayPoints] = {};
  NAnalyzerGraphStyle ComparisonStyle = NAnalyzerGraphStyle::ForComparison();
  bool SonogramEnabled = false;
  float SonogramAlpha = 1.0f;
  uint32_t SonogramRamp[kSonogramColours] = {kDefaultSonogramRamp[0], kDefaultSonogramRamp[1],
                                             kDefaultSonogramRamp[2], kDefaultSonogramRamp[3],
                                             kDefaultSonogramRamp[4]};

protected:
  // Rebuilds the smoothing from Smoothness and MinSmoothness; the analyzer's.
  virtual void SetSmoothing() {}

private:
  void StorePlainSettings(const NStoreContext& context);
  void StoreSizes(const NStoreContext& context);
  void StoreEnvelopes(const NStoreContext& context);
  void StoreCurves(const NStoreContext& context);
  void StoreSonogram(const NStoreContext& context);
};

// Fills the 1024-point curve from count source values by linear resampling.
// source may be curve itself; then count values at its start are stretched.
// A source of another array with more than 1023 values is resampled in
// place. count < 1 leaves the curve as it is.
void ResampleCurveTo1024(float* source, int32_t count, float* curve);
