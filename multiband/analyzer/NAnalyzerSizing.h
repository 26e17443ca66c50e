#pragma once
// The sizes the spectrum analyzer derives from its settings and the rate:
// the rate reduction above 100 kHz, the window length, the overlap and
// averaging lengths, and the display points each resolution level covers.
// Stored settings are bounded here before they size anything, so no document
// makes a frame, a ring or a hop run away.

#include <cstdint>

inline constexpr int32_t kAnalyzerDisplayPoints = 1024;
inline constexpr int32_t kAnalyzerLevels = 5;
// The FFT length with resolution levels, whatever "FFTSizePow" holds.
inline constexpr int32_t kAnalyzerLevelFFTSize = 2048;
inline constexpr double kAnalyzerMinFrequency = 20;
inline constexpr double kAnalyzerMaxFrequency = 20000;

// The integer factor by which the analysis rate is reduced: 1 up to 100000
// Hz, else the factor that keeps the analysis rate at 50000 Hz or above.
int32_t AnalyzerReductionFactor(double rate);

// The FFT length: 2048 with resolution levels, else 2^pow with pow held to
// 8..15.
int32_t AnalyzerFFTSize(int32_t fftSizePow, bool superResolution);
// "OverlapPow" held to 0..4.
int32_t AnalyzerOverlapPow(int32_t overlapPow);
// "AverageLength" held to 0..10 s (not a number: 0).
double AnalyzerAverageSeconds(double seconds);

// The window length for an FFT of n at the analysis rate: from n down
// towards 20 ms as timeResolution (held to 0..1) rises; at least 1.
int32_t AnalyzerWindowLength(int32_t n, double rate, double timeResolution);
// The samples consecutive frames share: n (1 - 2^-pow) truncated to a
// multiple of 4.
int32_t AnalyzerOverlapLength(int32_t n, int32_t overlapPow);
// The frames a moving average spans: max(1, seconds x rate / hop).
int32_t AnalyzerAveragingLength(double seconds, double rate, int32_t hop);

// The display points a resolution level covers, first to last, at the
// analysis rate divided by 2^level.
struct NAnalyzerLevelRange {
  int32_t first;
  int32_t last;
};
inline constexpr NAnalyzerLevelRange kAnalyzerLevelRanges[kAnalyzerLevels] = {
    {613, 1023}, {408, 818}, {203, 613}, {0, 408}, {0, 203}};
// The boundary points of the fade regions: levels i and i + 1 cross-fade over
// X[i + 2] .. X[i + 1]. X[0] and X[6] bound nothing.
inline constexpr int32_t kAnalyzerFadePoints[kAnalyzerLevels + 2] = {1023, 818, 613, 408,
                                                                     203,  0,   0};

// The frequency of display point k: log-spaced from 20 Hz to 20000 Hz.
double AnalyzerDisplayFrequency(int32_t point);
