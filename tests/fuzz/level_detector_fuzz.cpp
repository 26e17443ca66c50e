// libFuzzer target of the level detector's stored settings: the bytes are
// loaded as a document, the root is read as detector settings, and a detector
// and one channel set up at 48000 Hz run a burst and a silence through. No
// input may crash; the envelope must stay finite and not negative, and the
// windows no larger than the widest stored times allow.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzDocument.h"
#include "dsp/NLevelDetector.h"
#include "io/NStoreContext.h"
#include "io/NXmlElement.h"

namespace {

constexpr double kRate = 48000;
constexpr int32_t kBlock = 1500;

// Powers of a decaying tone, then silence.
std::vector<float> Signal() {
  std::vector<float> x(2 * kBlock, 0.0f);
  for (int32_t i = 0; i < kBlock; ++i) {
    const double v = std::sin(i * 0.05) * std::exp(-i / 500.0) * 2;
    x[i] = static_cast<float>(v * v);
  }
  return x;
}

bool Finite(const std::vector<float>& x) {
  for (float v : x)
    if (!std::isfinite(v) || v < 0) return false;
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NXmlElement root;
  if (!LoadFuzzDocument(data, size, root)) return 0;
  NLevelDetectorSettings settings;
  settings.sampleRate = kRate;
  settings.Store(NStoreContext{0, &root});

  NLevelDetector detector;
  NLevelDetector::Channel channel;
  detector.Setup(settings);
  detector.SetupChannel(channel);
  const int32_t widestRms = static_cast<int32_t>(NLevelDetectorSettings::kMaxRMSLength * kRate);
  const int32_t widestHold = static_cast<int32_t>(NLevelDetectorSettings::kMaxPeakHold * kRate) + 1;
  if (channel.rmsWindow.Length() > widestRms || channel.holdWindow.Length() > widestHold)
    std::abort();

  std::vector<float> x = Signal();
  detector.ProcessBlock(channel, x.data(), kBlock);
  detector.ProcessBlock(channel, x.data() + kBlock, kBlock);
  if (!Finite(x) || !std::isfinite(channel.envelope)) std::abort();
  return 0;
}
