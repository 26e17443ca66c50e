#pragma once
// Synthetic tuner input: sums of sine partials, continuous in phase across
// blocks, and the frequency of a MIDI note.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>
#include <vector>

namespace tunertest {

inline double NoteHz(double note, double base = 440) {
  return base * std::exp2((note - 69) / 12);
}

// A string: harmonics 1 .. count of a fundamental, amplitude / m each.
struct Partial {
  double frequency; // Hz
  double amplitude;
};

inline std::vector<Partial> StringPartials(double fundamental, int32_t count, double amplitude) {
  std::vector<Partial> partials;
  for (int32_t m = 1; m <= count; ++m)
    partials.push_back({fundamental * m, amplitude / m});
  return partials;
}

class ToneSource {
public:
  ToneSource(double rate, std::vector<Partial> partials)
      : mRate(rate), mPartials(std::move(partials)) {}
  std::vector<float> Next(int32_t count) {
    std::vector<float> x(count);
    for (int32_t t = 0; t < count; ++t, ++mTime)
      for (const Partial& p : mPartials)
        x[t] += static_cast<float>(p.amplitude *
                                   std::sin(2 * std::numbers::pi * p.frequency * mTime / mRate));
    return x;
  }

private:
  double mRate;
  std::vector<Partial> mPartials;
  int64_t mTime = 0;
};

} // namespace tunertest
