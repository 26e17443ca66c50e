#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "io/xml/NXmlElement.h"
#include "multiband/analyzer/NSpectrumAnalyzer.h"
#include "tests/AllocationCounter.h"
#include "tests/WaitUntil.h"
#include "tests/multiband/AnalyzerProbes.h"
#include "tests/multiband/MultibandRig.h"

using namespace mbtest;
using analyzertest::FrameCounter;
using analyzertest::RecordingGraph;
using analyzertest::Sine;

namespace {

constexpr double kRate = 48000;
constexpr uint8_t kIO = kAnalyzerInputOutputChoice, kSC = kAnalyzerSideChainChoice;

// Bands that take the side chain as a second input bus.
struct SideChainBand : TestBand {
  SideChainBand() : TestBand(BandKind::kTransparent) { SetBusCounts(2, 1); }
};

struct SideChainMultiband : NAudioPluginMB {
  SideChainMultiband() : NAudioPluginMB("SideChain") {
    for (int i = 0; i < kMaxBands; ++i)
      AddBand(std::make_unique<SideChainBand>());
  }
};

// A plug-in's analyzer with a display attached and its graphs' frames counted.
struct Probe {
  explicit Probe(NAudioPluginMB& mb) : analyzer(mb.GetAnalyzer()) {
    for (int32_t g = 0; g < 2; ++g)
      analyzer.GetGraph(g).AddListener(counters[g]);
    analyzer.Attach(display);
  }
  ~Probe() {
    for (int32_t g = 0; g < 2; ++g)
      analyzer.GetGraph(g).RemoveListener(counters[g]);
  }
  int32_t Frames(int32_t graph) const { return counters[graph].frames.load(); }
  // The frequency the graph's curve peaks at; 0 for a silent graph.
  double PeakFrequency(int32_t graph) {
    std::vector<float> curve(kAnalyzerDisplayPoints);
    analyzer.RenderSpectrum(analyzer.GetGraph(graph), curve.data(), 0, 0);
    const auto peak = std::max_element(curve.begin(), curve.end());
    return *peak > 1e-6f ? AnalyzerDisplayFrequency(static_cast<int32_t>(peak - curve.begin())) : 0;
  }

  NSpectrumAnalyzer& analyzer;
  FrameCounter counters[2];
  RecordingGraph display;
};

void RunBlocks(NAudioPluginMB& mb, const std::vector<float>& main, const std::vector<float>& side,
               int32_t block) {
  std::vector<float> outL(main.size()), outR(main.size());
  std::vector<float> l = main, r = main, sl = side, sr = side;
  for (size_t at = 0; at < main.size(); at += size_t(block)) {
    const auto n = static_cast<int32_t>(std::min(main.size() - at, size_t(block)));
    // An empty side chain has no buffer to point into.
    float* in[4] = {l.data() + at, r.data() + at, sl.empty() ? nullptr : sl.data() + at,
                    sr.empty() ? nullptr : sr.data() + at};
    float* out[2] = {outL.data() + at, outR.data() + at};
    mb.ProcessBlock(in, out, n, nullptr);
  }
}

} // namespace

// The analyzer shows input against output, and the side chain too when the
// plug-in has one, at the plug-in's opacity.
TEST(MultibandAnalyzer, ConfiguredForTheBusLayout) {
  MultibandRig rig(3, kCrossoverAnalog);
  SideChainMultiband side;
  side.InitializePlugin();
  ASSERT_EQ(side.GetInputBusCount(), 2);
  struct Case {
    NAudioPluginMB* mb;
    uint8_t sideChainBit;
    int32_t source;
  };
  for (const Case& c : {Case{&rig.mb, 0, 2}, Case{&side, kSC, 3}}) {
    const NSpectrumAnalyzer& analyzer = c.mb->GetAnalyzer();
    const uint8_t expected =
        (kAnalyzerConstructedFlags & ~0x10 & ~kSC) | kIO | 0x20 | c.sideChainBit;
    EXPECT_EQ(analyzer.AnalyzerFlags, expected);
    EXPECT_EQ(analyzer.Source, c.source);
    EXPECT_EQ(analyzer.Alpha, 0.3f);
    EXPECT_EQ(analyzer.AlphaDefault, 0.3f);
  }
}

// Written always; read only from a document that holds the element, and
// then applied: the next blocks analyse at the stored size.
TEST(MultibandAnalyzer, SettingsStoredInTheirOwnElement) {
  MultibandRig rig(3, kCrossoverAnalog, kRate);
  NSpectrumAnalyzer& analyzer = rig.mb.GetAnalyzer();
  analyzer.FFTSizePow = 13;
  NXmlElement stored;
  rig.mb.Store(NStoreContext(NStoreContext::kWrite, &stored));
  ASSERT_TRUE(stored.HasSubItem("CrossoverAnalyzer2"));
  EXPECT_EQ(stored.GetSubItem().GetRequiredAttribute("FFTSizePow").ToInt(), 13);

  analyzer.FFTSizePow = 11;
  NXmlElement without;
  rig.mb.Store(NStoreContext(NStoreContext::kWrite, &without));
  without.GetRequiredSubItem("CrossoverAnalyzer2").Delete();
  rig.mb.Store(NStoreContext(0, &without));
  EXPECT_EQ(analyzer.FFTSizePow, 11);

  rig.mb.Store(NStoreContext(0, &stored));
  EXPECT_EQ(analyzer.FFTSizePow, 13);
  analyzer.EnableWhenHidden = true;
  analyzer.Rebuild(false);
  RunBlocks(rig.mb, Sine(1000, 256, kRate), {}, 256);
  EXPECT_EQ(analyzer.GetAnalysisLength(), 8192);
}

// Input before and output after the bands (table A at "Source" 2), only
// while the editor is shown or the analyzer runs while hidden.
TEST(MultibandAnalyzer, BlocksFeedInputAndOutputWhileSomeoneLooks) {
  struct Case {
    bool editorShown;
    bool whenHidden;
    bool fed;
  };
  const Case cases[] = {{false, false, false}, {true, false, true}, {false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "shown " << c.editorShown << ", hidden " << c.whenHidden);
    MultibandRig rig(3, kCrossoverAnalog, kRate, kAnalogMode24db, BandKind::kDoubling);
    Probe probe(rig.mb);
    if (c.editorShown) rig.mb.OpenEditor();
    probe.analyzer.EnableWhenHidden = c.whenHidden;
    probe.analyzer.Rebuild(false);
    RunBlocks(rig.mb, Sine(1000, 16384, kRate, 0.25), {}, 512);
    EXPECT_EQ(probe.Frames(0) > 0, c.fed);
    EXPECT_EQ(probe.Frames(1) > 0, c.fed);
    if (!c.fed) continue;
    std::vector<float> input(kAnalyzerDisplayPoints), output(kAnalyzerDisplayPoints);
    probe.analyzer.RenderSpectrum(probe.analyzer.GetGraph(0), input.data(), 0, 0);
    probe.analyzer.RenderSpectrum(probe.analyzer.GetGraph(1), output.data(), 0, 0);
    // Doubling bands: the output's power is four times the input's.
    const float in = *std::max_element(input.begin(), input.end());
    const float out = *std::max_element(output.begin(), output.end());
    EXPECT_NEAR(out / in, 4.0f, 0.2f);
  }
}

// With two input buses the side chain is the second bus ("Source" 4: input
// to graph 0, side chain to graph 1, the output unanalysed).
TEST(MultibandAnalyzer, SideChainIsTheSecondBus) {
  SideChainMultiband mb;
  mb.InitializePlugin();
  mb.SetSampleRate(kRate);
  mb.SetDefaultBandLayout(2);
  mb.Setup();
  Probe probe(mb);
  probe.analyzer.AnalyzerFlags |= kIO | kSC;
  probe.analyzer.Source = 4;
  probe.analyzer.EnableWhenHidden = true;
  probe.analyzer.Rebuild(false);
  RunBlocks(mb, Sine(1000, 16384, kRate), Sine(5000, 16384, kRate), 1024);
  EXPECT_NEAR(std::log(probe.PeakFrequency(0)), std::log(1000.0), 0.05);
  EXPECT_NEAR(std::log(probe.PeakFrequency(1)), std::log(5000.0), 0.05);
}

// Feeding takes nothing from the heap over blocks of every length, also
// longer than announced, in pieces of the analysis set's size.
TEST(MultibandAnalyzer, FeedsAllocateNothing) {
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP() << "counts only without TSan";
  MultibandRig rig(4, kCrossoverAnalog, kRate);
  Probe probe(rig.mb);
  rig.mb.OpenEditor();
  probe.analyzer.SuperResolution = true;
  probe.analyzer.Rebuild(false);
  const int32_t longest = 3 * rig.mb.GetHostMaxBlockLength();
  std::vector<float> l = Sine(440, longest, kRate), r = l;
  std::vector<float> outL(static_cast<size_t>(longest)), outR(static_cast<size_t>(longest));
  float* in[2] = {l.data(), r.data()};
  float* out[2] = {outL.data(), outR.data()};
  rig.mb.ProcessBlock(in, out, 4096, nullptr);
  int64_t allocations = 0;
  for (int32_t i = 0; i < 1000; ++i) {
    const int32_t n = i % 100 == 99 ? longest : 1 + (i * 389) % 2048;
    allocations +=
        allocationtest::AllocationsDuring([&] { rig.mb.ProcessBlock(in, out, n, nullptr); });
  }
  EXPECT_EQ(allocations, 0);
  EXPECT_GT(probe.Frames(0), 0);
}

// The editor changes the analyzer's settings (a new analysis set each time)
// and the main thread frees the sets let go while blocks feed it.
TEST(MultibandAnalyzer, SettingsChangeBesideRunningBlocks) {
  MultibandRig rig(3, kCrossoverAnalog, kRate);
  Probe probe(rig.mb);
  rig.mb.OpenEditor();
  std::atomic<bool> done{false};
  std::atomic<int32_t> blocks{0};
  std::thread editor([&] {
    for (int32_t i = 0; i < 60; ++i) {
      probe.analyzer.FFTSizePow = 10 + i % 3;
      probe.analyzer.SuperResolution = i % 4 == 0;
      probe.analyzer.Rebuild(false);
      rig.mb.RunMainThreadTasks();
      // Each set is fed before the next change.
      const int32_t blocksBefore = blocks.load();
      WaitUntil([&] { return blocks.load() > blocksBefore + 1; });
    }
    done = true;
  });
  std::vector<float> l = Sine(1000, 512, kRate), r = l, outL(512), outR(512);
  float* in[2] = {l.data(), r.data()};
  float* out[2] = {outL.data(), outR.data()};
  while (!done) {
    rig.mb.ProcessBlock(in, out, 512, nullptr);
    ++blocks;
  }
  editor.join();
  rig.mb.ProcessBlock(in, out, 512, nullptr);
  EXPECT_EQ(probe.analyzer.GetAnalysisLength(), 1 << (10 + 59 % 3));
}
