// libFuzzer target of the tuner's stored settings: the bytes are loaded as a
// document and read as tuner settings, which both engines then take (the
// detector's search, the string targets and thresholds), both are sized for
// a rate the input picks and fed a few frames of a chord. No input may
// crash; a named note's deviation stays within half a semitone, and the
// strings' readings are numbers.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "tests/fuzz/FuzzDocument.h"
#include "analysis/tuner/NPolyTuner.h"
#include "analysis/tuner/NTuner.h"
#include "core/containers/NException.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "text/strings/NString.h"

namespace {

constexpr double kRates[4] = {44100, 48000, 96000, 8000};

std::vector<float> Chord(double rate, size_t count) {
  std::vector<float> x(count);
  for (double f : {82.41, 110.0, 146.83, 196.0, 246.94, 329.63})
    for (int32_t m = 1; m <= 4; ++m)
      for (size_t t = 0; t < count; ++t)
        x[t] += static_cast<float>(0.1 / m * std::sin(2 * std::numbers::pi * f * m * t / rate));
  return x;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NXmlElement root;
  if (!LoadFuzzDocument(data, size, root)) return 0;
  NTunerSettings settings;
  try {
    settings.Store(NStoreContext(0, &root));
  } catch (const NException&) {
    return 0;
  }
  NTunerAnalyzer first, second;
  NTuner tuner(first);
  NPolyTuner poly(second);
  tuner.SetSettings(settings);
  poly.SetSettings(settings);
  poly.ApplySettings();
  tuner.UpdatePitchSettings();
  const double rate = kRates[size % 4];
  tuner.SetSampleRate(rate);
  poly.SetSampleRate(rate);
  const std::vector<float> x = Chord(rate, static_cast<size_t>(poly.GetFrameLength()) * 3 / 2);
  first.Feed(x.data(), static_cast<int32_t>(x.size()));
  second.Feed(x.data(), static_cast<int32_t>(x.size()));

  double frequency = 0, deviation = 0;
  NString note;
  if (tuner.GetNote(frequency, deviation, note) &&
      (!(std::fabs(deviation) <= 0.5) || note.IsEmpty()))
    std::abort();
  for (int32_t slot = 0; slot < NPolyTuner::kSlots; ++slot)
    if (!std::isfinite(poly.GetDeviation(slot))) std::abort();
  return 0;
}
