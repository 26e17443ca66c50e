// libFuzzer target of the spectrum analyzer's stored settings: the bytes are
// loaded as a document and read as analyzer settings, the analyzer is set up
// at a rate the input picks and a stereo block is fed to its input, side
// chain and output and rendered. No input may crash; the analysis must stay
// within its bounds (an FFT of 2^8 to 2^15, 2048 with levels), every curve
// finite, and no smoothing kernel wider than the display.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tests/fuzz/FuzzDocument.h"
#include "core/containers/NException.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "multiband/analyzer/NSpectrumAnalyzer.h"

namespace {

constexpr int32_t kBlock = 4096;
constexpr double kRates[4] = {44100, 48000, 120000, 384000};

void CheckBounds(NSpectrumAnalyzer& analyzer) {
  const int32_t n = analyzer.GetAnalysisLength();
  if (analyzer.SuperResolution ? n != 2048 : (n < 256 || n > 32768)) std::abort();
  const NSmoothingBank& bank = analyzer.GetSmoothingBank();
  if (bank.GetKernelCount() > 12 || bank.GetMaximumWidth() > 1024) std::abort();
  std::vector<float> curve(kAnalyzerDisplayPoints);
  for (int32_t i = 0; i < NSpectrumAnalyzer::kCurveLayers; ++i) {
    analyzer.GetCurveLayer(i).Render(curve.data());
    for (float v : curve)
      if (!std::isfinite(v)) std::abort();
  }
  analyzer.GetPrefilterCurve(curve.data());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NXmlElement root;
  if (!LoadFuzzDocument(data, size, root)) return 0;
  NSpectrumAnalyzer analyzer;
  analyzer.AnalyzerFlags |= kAnalyzerInputOutputChoice | kAnalyzerSideChainChoice;
  try {
    analyzer.Store(NStoreContext(0, &root));
  } catch (const NException&) {
    return 0;
  }
  analyzer.EnableWhenHidden = true;
  if (!analyzer.Setup(kRates[size % 4], true, kBlock)) return 0;

  std::vector<float> left(kBlock), right(kBlock);
  for (int32_t i = 0; i < kBlock; ++i) {
    left[size_t(i)] = static_cast<float>(std::sin(i * 0.05));
    right[size_t(i)] = static_cast<float>(std::sin(i * 0.31) * 0.5);
  }
  float* rows[2] = {left.data(), right.data()};
  for (int32_t pass = 0; pass < 3; ++pass) {
    analyzer.FeedInput(rows, rows, kBlock, 2);
    analyzer.FeedOutput(rows, kBlock, 2);
  }
  CheckBounds(analyzer);
  return 0;
}
