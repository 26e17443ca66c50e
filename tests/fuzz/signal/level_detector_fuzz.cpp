// libFuzzer target of the level detector's stored settings: the bytes are
// loaded as a document, the root is read as detector settings, and a detector
// and one channel set up at 48000 Hz run a burst and a silence through. No
// input may crash; the envelope must stay finite and not negative, and the
// windows no larger than the widest stored times allow. The same root is
// read as side-chain filter settings (with the band keys, the equaliser and
// its cut parameters) and a stereo pair runs through the filter; the
// equaliser's bands must stay inside their ranges. It is last read as a
// dynamics processor's state and a stereo block run through.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "tests/fuzz/FuzzDocument.h"
#include "dsp/dynamics/NDynamicsProcessor.h"
#include "dsp/dynamics/NLevelDetector.h"
#include "dsp/dynamics/NSideChainFilter.h"
#include "dsp/dynamics/TransferCurve.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "params/sets/NEqualizerCutParameter.h"
#include "params/kinds/NParameterInt.h"
#include "params/kinds/NParameterLogFrequency.h"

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

// The same document read as a dynamics processor's state (with the band
// keys) over the detector settings, set up with a 4:1 curve and run on a
// stereo block: every output must be finite.
void RunDynamics(NXmlElement& root, const NLevelDetectorSettings& detectorSettings) {
  NDynamicsProcessor engine;
  engine.ResetSideChain(nullptr);
  engine.Store(NStoreContext{0, &root}, true);
  engine.keepEnvelope = engine.keepGain = true;
  NDynamicsSettings settings;
  static_cast<NLevelDetectorSettings&>(settings) = detectorSettings;
  const TransferSegment segment{0.01, 4, 0.3, 96, true};
  BuildTransferCurve(&segment, 1, nullptr, settings.transferCurve, 0, false);
  engine.SetSideChainSampleRate(kRate);
  engine.Setup(settings);
  engine.channels.SetCount(2);
  NDynamicsProcessor::Channel* states[2] = {&engine.channels[0], &engine.channels[1]};
  for (NDynamicsProcessor::Channel* channel : states) {
    engine.ResetChannel(*channel);
    engine.SetupChannel(*channel);
  }
  std::vector<float> left = Signal(), right = Signal();
  for (float& v : left)
    v = std::sqrt(v);
  float* buffers[2] = {left.data(), right.data()};
  engine.Process(buffers, buffers, buffers, kBlock, 2, states, false);
  engine.ProcessSilence(kBlock, 2, states);
  for (const std::vector<float>* x : {&left, &right})
    for (int32_t i = 0; i < kBlock; ++i)
      if (!std::isfinite((*x)[size_t(i)])) std::abort();
}

// The side-chain filter as its owners make it, loaded from root, then two
// channels of the signal filtered in place.
void RunSideChain(NXmlElement& root, std::vector<float> x) {
  NSideChainFilter filter;
  filter.Init(nullptr);
  NSideChainEqualizer& eq = filter.equalizer;
  eq.lowCutFrequency = std::make_unique<NEqualizerCutParameter<NParameterLogFrequency>>();
  eq.highCutFrequency = std::make_unique<NEqualizerCutParameter<NParameterLogFrequency>>();
  eq.lowCutSlope = std::make_unique<NEqualizerCutParameter<NParameterInt>>(0, 11, 2);
  eq.highCutSlope = std::make_unique<NEqualizerCutParameter<NParameterInt>>(0, 11, 2);
  filter.Store(NStoreContext{0, &root}, true);
  filter.SetSampleRate(kRate);
  const NEqBandList& bands = eq.GetBands();
  for (int32_t i = 0; i < bands.Count(); ++i)
    if (!(bands[i].x >= bands.xMin && bands[i].x <= bands.xMax) ||
        !(bands[i].y >= bands.yMin && bands[i].y <= bands.yMax))
      std::abort();
  NSideChainFilter::ChannelState left, right;
  filter.Process(left, x.data(), x.data(), kBlock, true);
  filter.Process(right, x.data() + kBlock, x.data() + kBlock, kBlock, false);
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
  RunDynamics(root, settings);
  RunSideChain(root, Signal());
  return 0;
}
