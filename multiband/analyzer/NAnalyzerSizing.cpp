/*
 * Turns settings and rates into frame sizes and display frequencies, keeping no state between
 * calls. The overlap and averaging lengths bound their raw settings through the clamping functions
 * here, so callers need not do it first.
 */
#include "multiband/analyzer/NAnalyzerSizing.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>

int32_t AnalyzerReductionFactor(double rate) {
  if (!(rate > 100000) || !std::isfinite(rate)) return 1;
  const auto base = static_cast<int64_t>(std::floor(rate / 50000));
  // From 150 kHz: the smallest power of two above base - 1.
  const int64_t d =
      rate < 150000 ? base : static_cast<int64_t>(std::bit_ceil(static_cast<uint64_t>(base)));
  // Rounding up can overshoot, and halving corrects it: 192000 Hz gives base 3 and d 4, but 48000
  // is too low, so the factor is 2.
  const int64_t factor = rate / static_cast<double>(d) >= 50000 ? d : d / 2;
  return static_cast<int32_t>(std::clamp<int64_t>(factor, 1, INT32_MAX));
}

int32_t AnalyzerFFTSize(int32_t fftSizePow, bool superResolution) {
  if (superResolution) return kAnalyzerLevelFFTSize;
  return int32_t{1} << std::clamp(fftSizePow, 8, 15);
}

int32_t AnalyzerOverlapPow(int32_t overlapPow) {
  return std::clamp(overlapPow, 0, 4);
}

double AnalyzerAverageSeconds(double seconds) {
  return seconds >= 0 ? std::min(seconds, 10.0) : 0.0;
}

int32_t AnalyzerWindowLength(int32_t n, double rate, double timeResolution) {
  const double t = timeResolution >= 0 ? std::min(timeResolution, 1.0) : 0.0;
  const double twentyMs = rate > 0 ? std::min(0.02 * rate, static_cast<double>(n)) : 0.0;
  const int32_t e = std::max(static_cast<int32_t>(twentyMs), 1);
  // With n 4096, 48000 Hz and t 0.5, e is 960 and the length 960 + 0.25 x 3136 = 1744.
  const int32_t length = e + static_cast<int32_t>((1 - t) * (1 - t) * (n - e));
  return std::clamp(length, e, std::max(n, e));
}

int32_t AnalyzerOverlapLength(int32_t n, int32_t overlapPow) {
  const double fraction = 1 - 1.0 / (1 << AnalyzerOverlapPow(overlapPow));
  // At most 15/16 is shared, so frames still advance: n 256 at pow 4 shares 240.
  return static_cast<int32_t>(n * fraction) & ~3;
}

int32_t AnalyzerAveragingLength(double seconds, double rate, int32_t hop) {
  if (hop <= 0 || !(rate > 0)) return 1;
  const double frames = AnalyzerAverageSeconds(seconds) * rate / hop;
  // The 1e9 cap keeps the cast within int32_t.
  return std::max(1, static_cast<int32_t>(std::min(frames, 1e9)));
}

double AnalyzerDisplayFrequency(int32_t point) {
  const double low = std::log10(kAnalyzerMinFrequency);
  const double high = std::log10(kAnalyzerMaxFrequency);
  return std::pow(10.0, low + point * (high - low) / (kAnalyzerDisplayPoints - 1));
}
