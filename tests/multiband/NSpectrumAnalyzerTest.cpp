#include "multiband/analyzer/NSpectrumAnalyzer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "modules/FakeGraphDrawer.h"
#include "tests/WaitUntil.h"
#include "tests/multiband/AnalyzerProbes.h"

namespace {

constexpr double kRate = 48000;

using analyzertest::FrameCounter;
using analyzertest::RecordingGraph;

std::vector<float> Sine(double frequency, int32_t count, double amplitude = 1,
                        double rate = kRate) {
  return analyzertest::Sine(frequency, count, rate, amplitude);
}

// The counters outlive the analyzer, whose graphs tell them when they go.
struct AnalyzerFixture {
  explicit AnalyzerFixture(int32_t fftSizePow = 12, double rate = kRate, int32_t maxBlock = 4096) {
    analyzer = std::make_unique<NSpectrumAnalyzer>();
    analyzer->FFTSizePow = fftSizePow;
    analyzer->AnalyzerFlags |= kAnalyzerInputOutputChoice | kAnalyzerSideChainChoice;
    analyzer->Source = 0;
    for (int32_t g = 0; g < 2; ++g)
      analyzer->GetGraph(g).AddListener(counters[g]);
    analyzer->Attach(graph);
    EXPECT_TRUE(analyzer->Setup(rate, true, maxBlock));
  }
  // Feeds x to graph in blocks of block samples, on channels copies.
  void FeedGraph(const std::vector<float>& x, int32_t block, int32_t graphIndex = -1) {
    for (size_t at = 0; at < x.size(); at += size_t(block)) {
      const auto count = static_cast<int32_t>(std::min(x.size() - at, size_t(block)));
      float* rows[1] = {const_cast<float*>(x.data() + at)};
      analyzer->FeedGraph(rows, count, 1, graphIndex);
    }
  }
  std::vector<float> Render(int32_t graphIndex, int32_t kind = 0) {
    std::vector<float> curve(kAnalyzerDisplayPoints);
    analyzer->RenderSpectrum(analyzer->GetGraph(graphIndex), curve.data(), kind, 0);
    return curve;
  }

  FrameCounter counters[2];
  RecordingGraph graph;
  std::unique_ptr<NSpectrumAnalyzer> analyzer;
};

int32_t PeakPoint(const std::vector<float>& curve) {
  return static_cast<int32_t>(std::max_element(curve.begin(), curve.end()) - curve.begin());
}

float PeakValue(const std::vector<float>& curve) {
  return *std::max_element(curve.begin(), curve.end());
}

// The frequency a curve peaks at, or 0 when it holds nothing above silence.
double PeakFrequency(const std::vector<float>& curve) {
  return PeakValue(curve) > 1e-6f ? AnalyzerDisplayFrequency(PeakPoint(curve)) : 0;
}

} // namespace

// A frame every hop (N / 4 at "OverlapPow" 2) once N samples are in, whatever
// the block size; above 100 kHz the hop counts reduced samples.
TEST(SpectrumAnalyzer, FramesEveryQuarterFrameAcrossBlockSizes) {
  struct Case {
    double rate;
    int32_t block;
  };
  for (const Case c :
       {Case{kRate, 1}, Case{kRate, 63}, Case{kRate, 4096}, Case{192000, 63}, Case{192000, 4096}}) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, blocks of " << c.block);
    AnalyzerFixture f(12, c.rate);
    const int32_t factor = AnalyzerReductionFactor(c.rate);
    const int32_t total = 4096 * 6 * factor + 77;
    f.FeedGraph(Sine(1000, total, 1, c.rate), c.block);
    const int32_t reduced = (total + factor - 1) / factor;
    EXPECT_EQ(f.counters[0].frames.load(), 1 + (reduced - 4096) / 1024);
    EXPECT_EQ(f.counters[1].frames.load(), 0);
  }
}

// A sine shows as the curve's peak at its frequency, one level or five.
TEST(SpectrumAnalyzer, ASinePeaksAtItsFrequencyWithAndWithoutLevels) {
  for (const bool levels : {false, true}) {
    for (const double frequency : {100.0, 1000.0, 9000.0}) {
      SCOPED_TRACE(testing::Message() << frequency << " Hz, levels " << levels);
      AnalyzerFixture f;
      f.analyzer->SuperResolution = levels;
      ASSERT_TRUE(f.analyzer->Rebuild(true));
      f.FeedGraph(Sine(frequency, 2048 * 16 * 3), 1000);
      EXPECT_EQ(f.analyzer->GetAnalysisLength(), levels ? 2048 : 4096);
      EXPECT_NEAR(std::log(PeakFrequency(f.Render(0))), std::log(frequency), 0.03);
      // A kind that is off has no units: a cleared curve.
      EXPECT_EQ(PeakValue(f.Render(0, 1)), 0.0f);
    }
  }
}

// Linear averaging: units that have seen no frame yet start at levels meant
// as logarithms; the curve stays finite and not negative, one level or five.
TEST(SpectrumAnalyzer, LinearAveragingRendersUnfilledUnitsAsSilence) {
  for (const bool levels : {false, true}) {
    SCOPED_TRACE(levels);
    AnalyzerFixture f;
    f.analyzer->LogAveraging = false;
    f.analyzer->SuperResolution = levels;
    for (bool& on : f.analyzer->APEnabled)
      on = true;
    ASSERT_TRUE(f.analyzer->Rebuild(true));
    f.FeedGraph(Sine(1000, levels ? 4096 : 100), 4096);
    for (int32_t kind = 0; kind < 4; ++kind)
      for (float v : f.Render(0, kind))
        ASSERT_TRUE(v >= 0 && std::isfinite(v)) << "kind " << kind << ": " << v;
  }
}

// With levels, the coarsest level fills only after 16 frames of input, and
// a 50 Hz tone shows at its frequency only once it has.
TEST(SpectrumAnalyzer, LevelsFeedTheirFramesAtHalvedRates) {
  AnalyzerFixture f;
  f.analyzer->SuperResolution = true;
  ASSERT_TRUE(f.analyzer->Rebuild(true));
  const std::vector<float> tone = Sine(50, 2048 * 16 * 2);
  f.FeedGraph(std::vector<float>(tone.begin(), tone.begin() + 2048 * 8), 512);
  const std::vector<float> early = f.Render(0);
  f.FeedGraph(std::vector<float>(tone.begin() + 2048 * 8, tone.end()), 512);
  EXPECT_NEAR(std::log(PeakFrequency(f.Render(0))), std::log(50.0), 0.05);
  EXPECT_GT(PeakValue(f.Render(0)), PeakValue(early));
}

// Which channel or mix each mode analyses, as a share of the tone's power.
TEST(SpectrumAnalyzer, ChannelModesPickTheirSignal) {
  struct Case {
    int32_t mode;
    int32_t channels;
    int32_t graph;
    int32_t toneChannel;
    double gain; // of the tone's amplitude
  };
  const Case cases[] = {{0, 2, -1, 0, 1},       {0, 2, -1, 1, 0},  {1, 2, -1, 1, 1},
                        {1, 2, -1, 0, 0},       {1, 1, -1, 0, 1},  {2, 2, -1, 1, 0.5},
                        {2, 3, -1, 2, 1.0 / 3}, {3, 2, -1, 0, 1},  {3, 2, -1, 1, 0},
                        {3, 2, 0, 1, 0.5},      {9, 2, -1, 0, 0.5}};
  const std::vector<float> tone = Sine(1000, 4096 * 3), silence(tone.size(), 0.0f);
  AnalyzerFixture reference;
  reference.FeedGraph(tone, 4096);
  const float full = PeakValue(reference.Render(0));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.channels
                                    << " channels, tone on " << c.toneChannel);
    AnalyzerFixture f;
    f.analyzer->AnalyzerChannelMode = c.mode;
    f.analyzer->Rebuild(false);
    float* rows[3];
    for (int32_t k = 0; k < 3; ++k)
      rows[k] = const_cast<float*>(k == c.toneChannel ? tone.data() : silence.data());
    f.analyzer->FeedGraph(rows, static_cast<int32_t>(tone.size()), c.channels, c.graph);
    const float peak = PeakValue(f.Render(c.graph < 0 ? 0 : c.graph));
    if (c.gain == 0)
      EXPECT_LT(peak, full * 1e-6f);
    else
      EXPECT_NEAR(peak / full, c.gain * c.gain, 0.02 * c.gain * c.gain);
  }
}

// Input, side chain and output reach the graphs by the option bits and the
// source tables; a "Source" outside them counts as 3.
TEST(SpectrumAnalyzer, SourceTablesRouteTheSignals) {
  constexpr double kInput = 1000, kSide = 3000, kOutput = 8000;
  constexpr uint8_t kIO = kAnalyzerInputOutputChoice, kSC = kAnalyzerSideChainChoice;
  struct Case {
    uint8_t bits;
    int32_t source;
    double graph0, graph1;
  };
  const Case cases[] = {{0, 4, kOutput, 0},
                        {kIO, 0, kInput, 0},
                        {kIO, 1, kOutput, 0},
                        {kIO, 2, kInput, kOutput},
                        {kIO, 5, kInput, kOutput},
                        {kSC, 0, kOutput, 0},
                        {kSC, 1, kSide, 0},
                        {kSC, 2, kOutput, kSide},
                        {kSC, 3, kOutput, 0},
                        {kIO | kSC, 0, kInput, 0},
                        {kIO | kSC, 1, kOutput, 0},
                        {kIO | kSC, 2, kSide, 0},
                        {kIO | kSC, 3, kInput, kOutput},
                        {kIO | kSC, 4, kInput, kSide},
                        {kIO | kSC, 5, kOutput, kSide},
                        {kIO | kSC, 42, kInput, kOutput}};
  const int32_t count = 1024 * 8;
  std::vector<float> input = Sine(kInput, count), side = Sine(kSide, count),
                     output = Sine(kOutput, count);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "bits " << int(c.bits) << ", source " << c.source);
    AnalyzerFixture f(10);
    f.analyzer->AnalyzerFlags = static_cast<uint8_t>((kAnalyzerConstructedFlags & ~0x06) | c.bits);
    f.analyzer->Source = c.source;
    f.analyzer->Rebuild(false);
    float* in[1] = {input.data()};
    float* sc[1] = {side.data()};
    float* out[1] = {output.data()};
    f.analyzer->FeedInput(in, sc, count, 1);
    f.analyzer->FeedOutput(out, count, 1);
    const double heard[2] = {PeakFrequency(f.Render(0)), PeakFrequency(f.Render(1))};
    const double expected[2] = {c.graph0, c.graph1};
    for (int32_t g = 0; g < 2; ++g) {
      if (expected[g] == 0)
        EXPECT_EQ(heard[g], 0) << "graph " << g;
      else
        EXPECT_NEAR(std::log(heard[g]), std::log(expected[g]), 0.05) << "graph " << g;
    }
    EXPECT_EQ(f.analyzer->GetCurveLayer(1).IsActive(), c.graph1 != 0);
  }
}

// The input and output feeds run only while someone looks, unless
// "EnableWhenHidden"; "Freeze" stops them; FeedGraph always runs.
TEST(SpectrumAnalyzer, FeedsRunWhileShownOrEnabledWhenHidden) {
  struct Case {
    bool enabled, attached, freeze, whenHidden, sonogram, fed;
  };
  const Case cases[] = {
      {true, true, false, false, false, true}, {true, false, false, false, false, false},
      {true, true, true, false, false, false}, {false, true, false, false, false, false},
      {false, true, false, false, true, true}, {false, false, true, true, false, true}};
  const std::vector<float> tone = Sine(1000, 4096);
  float* rows[1] = {const_cast<float*>(tone.data())};
  for (const Case& c : cases) {
    FrameCounter counter;
    RecordingGraph graph;
    NSpectrumAnalyzer analyzer;
    analyzer.GetGraph(0).AddListener(counter);
    analyzer.AnalyzerFlags = kAnalyzerConstructedFlags | kAnalyzerInputOutputChoice;
    analyzer.Source = 0;
    analyzer.Enabled = c.enabled;
    analyzer.Freeze = c.freeze;
    analyzer.EnableWhenHidden = c.whenHidden;
    analyzer.SonogramEnabled = c.sonogram;
    if (c.attached) analyzer.Attach(graph);
    analyzer.Setup(kRate, true, 4096);
    analyzer.FeedInput(rows, nullptr, 4096, 1);
    EXPECT_EQ(counter.frames.load(), c.fed ? 1 : 0);
    analyzer.FeedGraph(rows, 4096, 1, -1);
    EXPECT_EQ(counter.frames.load(), c.fed ? 5 : 1); // then one per hop
  }
}

// Hostile blocks: not-a-number and infinite samples count as silence, null
// rows and counts below 1 feed nothing, and a block longer than the set-up's
// is analysed whole.
TEST(SpectrumAnalyzer, HostileBlocksLeaveTheAnalysisSound) {
  AnalyzerFixture f(12, kRate, 64);
  std::vector<float> poison = Sine(1000, 4096);
  poison[10] = NAN;
  poison[20] = INFINITY;
  poison[30] = -INFINITY;
  poison[40] = 3e38f; // its power overflows
  float* none[2] = {nullptr, nullptr};
  f.analyzer->FeedGraph(nullptr, 4096, 1, -1);
  f.analyzer->FeedGraph(none, 4096, 2, -1);
  float* rows[1] = {poison.data()};
  f.analyzer->FeedGraph(rows, -5, 1, -1);
  f.analyzer->FeedGraph(rows, 4096, 0, -1);
  f.analyzer->FeedGraph(rows, 4096, 1, 7);
  EXPECT_EQ(f.counters[0].frames.load(), 0);
  f.analyzer->FeedGraph(rows, 4096, 1, -1);
  EXPECT_EQ(f.counters[0].frames.load(), 1);
  f.FeedGraph(Sine(1000, 4096 * 4), 4096);
  EXPECT_EQ(f.counters[0].frames.load(), 1 + 16);
  const std::vector<float> curve = f.Render(0);
  for (float v : curve)
    ASSERT_TRUE(std::isfinite(v));
  EXPECT_NEAR(std::log(PeakFrequency(curve)), std::log(1000.0), 0.03);
}

// A new FFT size is published; the old size runs until the next feed takes
// the new set, whose first frame needs its own N samples.
TEST(SpectrumAnalyzer, AnFFTSizeChangeTakesEffectAtTheNextFeed) {
  AnalyzerFixture f;
  f.FeedGraph(Sine(1000, 4096 * 2), 512);
  EXPECT_EQ(f.counters[0].frames.load(), 5);
  f.analyzer->FFTSizePow = 10;
  ASSERT_TRUE(f.analyzer->Rebuild(false));
  EXPECT_EQ(f.analyzer->GetAnalysisLength(), 4096);
  EXPECT_GT(PeakValue(f.Render(0)), 1e-3f); // still the old set's averages
  f.FeedGraph(Sine(1000, 1024 + 256 * 3), 256);
  EXPECT_EQ(f.analyzer->GetAnalysisLength(), 1024);
  EXPECT_EQ(f.counters[0].frames.load(), 5 + 4);
}

// While the display holds a graph's lock, the feed skips that graph's
// blocks instead of waiting.
TEST(SpectrumAnalyzer, AHeldGraphLockSkipsTheBlock) {
  AnalyzerFixture f;
  std::atomic<bool> held{false}, release{false};
  std::thread display([&] {
    f.analyzer->GetGraph(0).GetLock().Acquire(true, true, false);
    held = true;
    while (!release)
      std::this_thread::yield();
    f.analyzer->GetGraph(0).GetLock().Release(true);
  });
  while (!held)
    std::this_thread::yield();
  f.FeedGraph(Sine(1000, 4096 * 3), 4096);
  f.FeedGraph(Sine(1000, 4096), 4096, 1);
  EXPECT_EQ(f.counters[0].frames.load(), 0);
  EXPECT_EQ(f.counters[1].frames.load(), 1);
  release = true;
  display.join();
  f.FeedGraph(Sine(1000, 4096), 4096);
  EXPECT_EQ(f.counters[0].frames.load(), 1);
}

// A sample rate below 1 Hz leaves the analyzer without a set: nothing is fed.
TEST(SpectrumAnalyzer, NoSetBelowOneHertz) {
  NSpectrumAnalyzer analyzer;
  FrameCounter counter;
  analyzer.GetGraph(0).AddListener(counter);
  EXPECT_TRUE(analyzer.Setup(0.5, true, 4096));
  EXPECT_TRUE(analyzer.Setup(NAN, true, 4096));
  EXPECT_EQ(analyzer.GetAnalysisLength(), 0);
  std::vector<float> x(4096, 0.5f);
  float* rows[1] = {x.data()};
  analyzer.FeedGraph(rows, 4096, 1, -1);
  EXPECT_EQ(counter.frames.load(), 0);
  std::vector<float> curve(kAnalyzerDisplayPoints, 1.0f);
  analyzer.RenderSpectrum(analyzer.GetGraph(0), curve.data(), 0, 0);
  EXPECT_EQ(PeakValue(curve), 0.0f);
  analyzer.GetGraph(0).RemoveListener(counter);
}

// Running out of memory in a rebuild, at its first block or its last, keeps
// the running set: the analysis goes on at the old size. (The FFT library
// stops the process when its own blocks fail, so not every block is tried;
// its first plan of a size takes many more blocks than later ones, so both
// sizes are built once before the blocks are counted.)
TEST(SpectrumAnalyzer, RebuildAllocationFailureKeepsTheRunningSet) {
  AnalyzerFixture f;
  const std::vector<float> x = Sine(1000, 4096);
  float* rows[1] = {const_cast<float*>(x.data())};
  auto switchTo = [&](int32_t sizePow) {
    f.analyzer->FFTSizePow = sizePow;
    const int64_t taken = allocationtest::AllocationsDuring([&] { f.analyzer->Rebuild(true); });
    f.analyzer->FeedGraph(rows, 4096, 1, -1);
    f.analyzer->CollectRetired();
    return taken;
  };
  switchTo(10);
  switchTo(11);
  const int64_t blocks = switchTo(10);
  switchTo(11);
  ASSERT_EQ(f.analyzer->GetAnalysisLength(), 2048);
  for (const int64_t n : {int64_t{1}, blocks}) {
    f.analyzer->FFTSizePow = 10;
    allocationtest::FailAllocation(n);
    EXPECT_FALSE(f.analyzer->Rebuild(true)) << n;
    EXPECT_TRUE(allocationtest::AllocationFailureHappened());
    allocationtest::FailAllocation(0);
    f.analyzer->FeedGraph(rows, 4096, 1, -1);
    EXPECT_EQ(f.analyzer->GetAnalysisLength(), 2048) << n;
    f.analyzer->FFTSizePow = 11;
  }
  f.analyzer->FFTSizePow = 10;
  EXPECT_TRUE(f.analyzer->Rebuild(false));
  f.analyzer->FeedGraph(rows, 4096, 1, -1);
  EXPECT_EQ(f.analyzer->GetAnalysisLength(), 1024);
}

// The prefilter is off for an envelope flat at 0 dB; otherwise its gains are
// the envelope's levels negated and scaled by "Depth".
TEST(SpectrumAnalyzer, PrefilterCurveFollowsTheEnvelopeAndDepth) {
  AnalyzerFixture f;
  std::vector<float> curve(kAnalyzerDisplayPoints, -1.0f);
  EXPECT_TRUE(f.analyzer->GetPrefilterCurve(curve.data()));
  EXPECT_EQ(curve[0], -1.0f);

  f.analyzer->PrefilteringEnvelope.Reset(-20, -20);
  f.analyzer->PrefilteringDepth = 0.5;
  f.analyzer->Rebuild(false);
  EXPECT_TRUE(f.analyzer->GetPrefilterCurve(curve.data()));
  for (int32_t k : {0, 511, 1023})
    EXPECT_NEAR(curve[size_t(k)], std::pow(10.0, 0.5), 1e-4) << k;

  f.analyzer->Enabled = false;
  f.analyzer->Rebuild(false);
  std::fill(curve.begin(), curve.end(), -1.0f);
  EXPECT_FALSE(f.analyzer->GetPrefilterCurve(curve.data()));
  EXPECT_EQ(curve[0], -1.0f);
}

// The smoothing bank spans "MinSmoothness" x x to x; an unbounded minimum
// never makes a kernel wider than the display nor throws.
TEST(SpectrumAnalyzer, SetSmoothingBoundsTheKernelWidths) {
  struct Case {
    double smoothness, minSmoothness;
    int32_t kernels;
    double widest;
  };
  const Case cases[] = {{0.05, 1.0, 1, 51.2},
                        {0.5, 0.25, 3, 512},
                        {2.0, 1e300, 1, 1024},
                        {1.0, -5, 11, 1024},
                        {NAN, INFINITY, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.smoothness << ", " << c.minSmoothness);
    NSpectrumAnalyzer analyzer;
    analyzer.Smoothness = c.smoothness;
    analyzer.MinSmoothness = c.minSmoothness;
    EXPECT_NO_THROW(analyzer.SetSmoothing());
    const NSmoothingBank& bank = analyzer.GetSmoothingBank();
    ASSERT_EQ(bank.GetKernelCount(), c.kernels);
    if (c.kernels > 0) {
      EXPECT_NEAR(bank.GetMaximumWidth(), c.widest, 1e-9);
    }
  }
}

// The layers take their kinds and graphs, the styles' colours and the
// opacity; the level scale runs from "ResolutiondB" to 0 dB.
TEST(SpectrumAnalyzer, LayersAndDisplaySettings) {
  AnalyzerFixture f;
  EXPECT_EQ(f.graph.layers.size(), 8u);
  f.analyzer->ResolutiondB = -90;
  f.analyzer->Alpha = 0.3f;
  f.analyzer->APEnabled[2] = true;
  f.analyzer->Rebuild(false);
  for (int32_t i = 0; i < NSpectrumAnalyzer::kCurveLayers; ++i) {
    NSpectrumAnalyzer::CurveLayer& layer = f.analyzer->GetCurveLayer(i);
    EXPECT_EQ(layer.kind, i / 2);
    EXPECT_EQ(layer.GetGraph(), &f.analyzer->GetGraph(i % 2));
    EXPECT_EQ(layer.alphaFactor, 0.3f);
    const NAnalyzerGraphStyle& style = f.analyzer->APStyles[i / 2];
    EXPECT_EQ(layer.color, i % 2 == 0 ? style.color0 : style.color1);
    EXPECT_EQ(layer.IsActive(), (i == 0 || i == 4)) << i; // Source 0: graph 0 only
  }
  EXPECT_EQ(f.analyzer->GetLevelScale().min, -90);
  EXPECT_EQ(f.analyzer->GetLevelScale().max, 0);
  EXPECT_EQ(f.analyzer->GetLevelScale().markCount, 10);
  f.analyzer->ResolutiondB = 0; // bounded at -1 where it is used, kept as stored
  f.analyzer->Rebuild(false);
  EXPECT_EQ(f.analyzer->GetLevelScale().min, -1);
  EXPECT_EQ(f.analyzer->ResolutiondB, 0);

  f.FeedGraph(Sine(1000, 4096), 4096);
  EXPECT_TRUE(f.analyzer->GetCurveLayer(0).TakeUpdate());
  EXPECT_FALSE(f.analyzer->GetCurveLayer(0).TakeUpdate());
  EXPECT_FALSE(f.analyzer->GetCurveLayer(1).TakeUpdate());
  std::vector<float> curve(kAnalyzerDisplayPoints);
  f.analyzer->GetCurveLayer(0).Render(curve.data());
  EXPECT_EQ(f.analyzer->GetCurveLayer(0).GetPeak(), PeakValue(curve));
}

// The feed allocates nothing over varied blocks while the settings change
// and rebuilds are published between them.
TEST(SpectrumAnalyzer, FeedsAllocateNothingOverVariedBlocks) {
  AnalyzerFixture f;
  const std::vector<float> left = Sine(700, 4096), right = Sine(3100, 4096);
  float* rows[3] = {const_cast<float*>(left.data()), const_cast<float*>(right.data()),
                    const_cast<float*>(left.data())};
  uint32_t seed = 12345;
  int64_t blocks = 0;
  for (int32_t i = 0; i < 1000; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const int32_t count = 1 + static_cast<int32_t>(seed >> 8) % 4096;
    if (i % 100 == 50) {
      f.analyzer->SuperResolution = !f.analyzer->SuperResolution;
      f.analyzer->FFTSizePow = 8 + i / 100;
      f.analyzer->OverlapPow = i / 100 % 5;
      f.analyzer->APEnabled[i / 100 % 4] = true;
      f.analyzer->Rebuild(false);
    }
    if (i % 10 == 5) {
      f.analyzer->AnalyzerChannelMode = i / 10 % 4;
      f.analyzer->Source = i / 10 % 6;
      f.analyzer->Rebuild(false);
      f.analyzer->CollectRetired();
    }
    blocks += allocationtest::AllocationsDuring([&] {
      f.analyzer->FeedInput(rows, rows, count, 2);
      f.analyzer->FeedOutput(rows, count, 2);
      f.analyzer->FeedGraph(rows, count, i % 3 + 1, i % 3 - 1);
    });
  }
  EXPECT_GT(f.counters[0].frames.load(), 100);
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(blocks, 0);
  }
}

// Feed, display and rebuild threads at once (for ThreadSanitizer): every
// curve the display reads is finite.
TEST(SpectrumAnalyzer, FeedDisplayAndRebuildThreads) {
  AnalyzerFixture f(10, kRate, 512);
  std::atomic<bool> done{false};
  std::atomic<int32_t> fed{0}, shown{0};
  std::thread feeder([&] {
    const std::vector<float> tone = Sine(1000, 512);
    float* rows[1] = {const_cast<float*>(tone.data())};
    while (!done) {
      f.analyzer->FeedInput(rows, rows, 512, 1);
      f.analyzer->FeedOutput(rows, 300, 1);
      ++fed;
      std::this_thread::yield();
    }
  });
  std::atomic<bool> finite{true};
  std::thread display([&] {
    std::vector<float> curve(kAnalyzerDisplayPoints), prefilter(kAnalyzerDisplayPoints);
    while (!done) {
      for (int32_t i = 0; i < NSpectrumAnalyzer::kCurveLayers; ++i) {
        f.analyzer->GetCurveLayer(i).Render(curve.data());
        for (float v : curve)
          if (!std::isfinite(v)) finite = false;
      }
      f.analyzer->GetPrefilterCurve(prefilter.data());
      ++shown;
    }
  });
  const int32_t shownBefore = shown.load();
  int32_t i = 0;
  const auto rebuild = [&] {
    f.analyzer->FFTSizePow = 8 + i % 4;
    f.analyzer->SuperResolution = i % 5 == 4;
    f.analyzer->Rebuild(i % 2 == 0);
    f.analyzer->CollectRetired();
    // Each set is fed before the next rebuild.
    const int32_t fedBefore = fed.load();
    WaitUntil([&] { return fed.load() > fedBefore + 1; });
    ++i;
  };
  while (i < 40)
    rebuild();
  // Then rebuilds until the display read 40 times beside them.
  WaitUntil([&] {
    rebuild();
    return shown.load() >= shownBefore + 40;
  });
  done = true;
  feeder.join();
  display.join();
  EXPECT_TRUE(finite);
}

// A flat curve for the paint slot.
class FlatCurve : public NSpectrumCurveData {
public:
  bool UpdateCurve(float* curve) override {
    std::fill(curve, curve + kAnalyzerDisplayPoints, 0.5f);
    return true;
  }
  void ConvertForDisplay(float* curve) override { (void)curve; }
};

// The editor paints a layer while another thread applies new colours and
// opacity (for ThreadSanitizer): every fill takes one setting whole.
TEST(SpectrumAnalyzer, PaintWhileTheDisplaySettingsChange) {
  AnalyzerFixture f(10, kRate, 512);
  NAnalyzerGraphStyle& style = f.analyzer->APStyles[0];
  const uint32_t fills[2] = {0x7F112233u, 0x40445566u}; // alpha 0xFF x 0.5, 0x80 x 0.5
  const auto apply = [&](int32_t k) {
    style.color0 = k == 0 ? 0xFF112233u : 0x80445566u;
    f.analyzer->Alpha = 0.5f;
    f.analyzer->Rebuild(false);
  };
  apply(0);
  FlatCurve curve;
  NSpectrumAnalyzer::CurveLayer& layer = f.analyzer->GetCurveLayer(0);
  layer.data = &curve;
  std::atomic<bool> done{false};
  std::atomic<int32_t> torn{0}, paints{0};
  std::thread editor([&] {
    FakeGraphControl control;
    control.horizontal = {NSpectrumCurveLayer::kLogMinFrequency,
                          NSpectrumCurveLayer::kLogMaxFrequency};
    while (!done) {
      FakeDrawer drawer;
      static_cast<NGraphLayer&>(layer).Paint(control, drawer);
      for (const FakeDrawer::Call& call : drawer.calls)
        if (call.color != fills[0] && call.color != fills[1]) ++torn;
      ++paints;
    }
  });
  for (int32_t i = 0; paints.load() < 2000; ++i)
    apply(i % 2);
  done = true;
  editor.join();
  layer.data = nullptr;
  EXPECT_EQ(torn.load(), 0);
}

// A settings load rewrites the level scale while the editor reads it: each
// read is one whole scale (ThreadSanitizer checks the handover).
TEST(SpectrumAnalyzer, TheLevelScaleReadsWholeWhileTheSettingsChange) {
  AnalyzerFixture f(10, kRate, 512);
  f.analyzer->ResolutiondB = -90;
  f.analyzer->ApplyDisplaySettings();
  std::atomic<bool> done{false};
  std::atomic<int32_t> reads{0}, torn{0};
  std::thread editor([&] {
    while (!done) {
      const NAxisRange scale = f.analyzer->GetLevelScale();
      if (scale.min != -90 && scale.min != -30) ++torn;
      ++reads;
    }
  });
  for (int32_t i = 0; reads.load() < 2000; ++i) {
    f.analyzer->ResolutiondB = i % 2 == 0 ? -90 : -30;
    f.analyzer->ApplyDisplaySettings();
  }
  done = true;
  editor.join();
  EXPECT_EQ(torn.load(), 0);
}

// The product's three sources by the option bits: table A, table B, the
// index itself with both bits, source 1 alone with neither. The second
// argument is source 2.
TEST(SpectrumAnalyzer, FeedSourcesByTheTables) {
  constexpr double kFrequency[3] = {1000, 3000, 8000}; // sources 0, 1, 2
  constexpr uint8_t kIO = kAnalyzerInputOutputChoice, kSC = kAnalyzerSideChainChoice;
  struct Case {
    uint8_t bits;
    int32_t shown[6][2]; // per "Source" 0..5: graph 0's and graph 1's source, -1 none
  };
  const Case cases[] = {{kIO, {{0, -1}, {1, -1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}}},
                        {kSC, {{1, -1}, {2, -1}, {1, 2}, {1, -1}, {1, -1}, {1, -1}}},
                        {kIO | kSC, {{0, -1}, {1, -1}, {2, -1}, {0, 1}, {0, 2}, {1, 2}}},
                        {0, {{1, -1}, {1, -1}, {1, -1}, {1, -1}, {1, -1}, {1, -1}}}};
  const int32_t count = 1024 * 8;
  std::vector<float> signal[3];
  for (int32_t s = 0; s < 3; ++s)
    signal[s] = Sine(kFrequency[s], count);
  float* rows[3][1] = {{signal[0].data()}, {signal[1].data()}, {signal[2].data()}};
  for (const Case& c : cases)
    for (int32_t source = 0; source < 6; ++source) {
      SCOPED_TRACE(testing::Message() << "bits " << int(c.bits) << ", source " << source);
      AnalyzerFixture f(10);
      f.analyzer->AnalyzerFlags =
          static_cast<uint8_t>((kAnalyzerConstructedFlags & ~(kIO | kSC)) | c.bits);
      f.analyzer->Source = source;
      f.analyzer->Rebuild(false);
      f.analyzer->FeedSources(rows[0], rows[2], rows[1], count, 1);
      for (int32_t g = 0; g < 2; ++g) {
        const double heard = PeakFrequency(f.Render(g));
        const int32_t expected = c.shown[source][g];
        if (expected < 0)
          EXPECT_EQ(heard, 0) << "graph " << g;
        else
          EXPECT_NEAR(std::log(heard), std::log(kFrequency[expected]), 0.05) << "graph " << g;
      }
    }
}

// The common maximum is the largest of the active curve layers' computed
// curves; the curve layers normalise by it.
TEST(SpectrumAnalyzer, UpdateCurvesKeepsTheCommonMaximum) {
  AnalyzerFixture f(10, kRate, 512);
  f.FeedGraph(Sine(1000, 16384, 0.5), 512, 0);
  f.FeedGraph(Sine(3000, 16384, 0.05), 512, 1);
  NSpectrumAnalyzer& analyzer = *f.analyzer;
  analyzer.Source = 3; // two graphs: both halves of each pair are shown
  ASSERT_TRUE(analyzer.Rebuild(false));
  const float maximum = analyzer.UpdateCurves();
  EXPECT_GT(maximum, 0.0f);
  EXPECT_EQ(analyzer.commonMaximum, maximum);
  EXPECT_EQ(analyzer.GetCurveLayer(0).GetCurveMaximum(), maximum);
  EXPECT_LT(analyzer.GetCurveLayer(1).GetCurveMaximum(), maximum);

  NSpectrumCurveLayer& second = analyzer.GetCurveLayer(1);
  second.NormalizeCurve(true);
  EXPECT_LT(second.GetCurveMaximum(), 1.0f); // by the common maximum, not its own

  for (bool& on : analyzer.APEnabled)
    on = false;
  ASSERT_TRUE(analyzer.Rebuild(false));
  EXPECT_EQ(analyzer.UpdateCurves(), 0.0f);
  EXPECT_EQ(analyzer.commonMaximum, 0.0f);
}
