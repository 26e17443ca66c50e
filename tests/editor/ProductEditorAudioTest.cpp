// The product's editor open while the product plays a sine on its own
// thread and the editor's timers run on this one: what the audio hands the
// displays shows in the analyzer's curves and every meter, and the audio
// thread allocates nothing for it.

#include "ProductEditorFixture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

#include "graphics/bitmap/NBitmap.h"
#include "modular/product/NPluginDefinition.h"
#include "multiband/analyzer/NAnalyzerSizing.h"
#include "multiband/analyzer/NSpectrumAnalyzer.h"
#include "tests/AllocationCounter.h"
#include "tests/FakeClock.h"
#include "tests/LockHolder.h"
#include "tests/WaitUntil.h"
#include "windows/NWindowSystem.h"

namespace {

constexpr double kAudioRate = 48000;
constexpr int32_t kAudioMaxBlock = 512;
// Block lengths the audio thread cycles through: the longest announced, one
// longer (the first grows the buffers once), short and odd ones.
constexpr int32_t kAudioLengths[] = {512, 64, 333, 1, 1500, 480, 256, 17};
constexpr int32_t kAudioLongest = 1500;
// -12 dBFS.
const double kSineAmplitude = std::pow(10.0, -12.0 / 20);

class ProductEditorAudio : public ProductEditorTest {
protected:
  void SetUp() override {
    ProductEditorTest::SetUp();
    plugin->SetHostChannelCount(2);
    plugin->SetProcessingChannelCount(2);
    plugin->SetRequestedMaxBlockLength(kAudioMaxBlock);
    plugin->SetHostMaxBlockLength(kAudioMaxBlock);
    Restart(kAudioRate);
  }

  // A host's new sample rate: the rate, then the set-up.
  void Restart(double rate) {
    mRate = rate;
    plugin->SetSampleRate(rate);
    plugin->Setup();
  }

  // Plays seconds of a sine of amplitude (1 kHz unless said) in varied blocks
  // on its own thread while this one runs the editor's timers; returns the
  // heap blocks the audio thread took.
  int64_t PlayWhileTheTimersRun(double seconds, double amplitude, double frequency = 1000) {
    std::atomic<bool> done{false};
    int64_t allocations = -1;
    std::thread audio([&] {
      allocations = Play(seconds, amplitude, frequency);
      done.store(true);
    });
    WaitUntil([&] {
      RunTheHostLoopOnce();
      return done.load();
    });
    audio.join();
    return allocations;
  }

  int64_t Play(double seconds, double amplitude, double frequency) {
    std::vector<std::vector<float>> in(2, std::vector<float>(kAudioLongest));
    std::vector<std::vector<float>> out(2, std::vector<float>(kAudioLongest));
    float* inputs[] = {in[0].data(), in[1].data()};
    float* outputs[] = {out[0].data(), out[1].data()};
    const auto total = static_cast<int64_t>(seconds * mRate);
    int64_t allocations = 0;
    for (int32_t block = 0; mPlayed < total; ++block) {
      const int32_t samples = kAudioLengths[block % std::size(kAudioLengths)];
      for (int32_t i = 0; i < samples; ++i) {
        const double t = static_cast<double>(mPlayed + i) / mRate;
        in[0][static_cast<size_t>(i)] = in[1][static_cast<size_t>(i)] =
            static_cast<float>(amplitude * std::sin(6.283185307179586 * frequency * t));
      }
      allocations += allocationtest::AllocationsDuring(
          [&] { plugin->ProcessBlock(inputs, outputs, samples, nullptr); });
      mPlayed += samples;
    }
    mPlayed = 0;
    return allocations;
  }

  // The editor's timers, then the window's queued messages (its paints).
  void RunTheHostLoopOnce() {
    module->GetWindows().Fire();
    module->GetWindows().GetWindowSystem()->ProcessPendingMessages();
  }

  // What the editor's window shows once the timers ran: the pixels its
  // paints presented, no repaint of its own.
  NBitmap Presented(NAudioPluginEditor& editor) {
    RunTheHostLoopOnce();
    HWND window = module->GetWindows().GetWindowSystem()->GetNativeHandle(&editor);
    const NHeadlessSurface surface = NHeadlessDisplay::GetSurface(window);
    NBitmap shown(surface.width, surface.height);
    std::copy(surface.pixels, surface.pixels + int64_t{surface.width} * surface.height,
              shown.Pixels.Items());
    return shown;
  }

private:
  double mRate = kAudioRate;
  int64_t mPlayed = 0;
};

// Whether a channel of two pixels differs by more than a step.
bool PixelChanged(uint32_t a, uint32_t b) {
  for (int32_t shift = 0; shift < 32; shift += 8)
    if (std::abs(int32_t(a >> shift & 0xFF) - int32_t(b >> shift & 0xFF)) > 8) return true;
  return false;
}

// The share of the pixels of rect (editor pixels) that changed between two
// pictures.
double ChangedShare(const NBitmap& a, const NBitmap& b, const NRect& rect) {
  int64_t changed = 0, all = 0;
  for (int32_t y = rect.Top; y <= rect.Bottom; ++y)
    for (int32_t x = rect.Left; x <= rect.Right; ++x, ++all)
      changed += PixelChanged(*a.Pixel(x, y), *b.Pixel(x, y));
  return all > 0 ? static_cast<double>(changed) / static_cast<double>(all) : 0;
}

// The largest peak of an engine's curve layers.
float CurvePeak(NSpectrumAnalyzer& engine) {
  float peak = 0;
  for (int32_t i = 0; i < NSpectrumAnalyzer::kCurveLayers; ++i)
    peak = std::max(peak, engine.GetCurveLayer(i).GetPeak());
  return peak;
}

TEST_F(ProductEditorAudio, TwoSecondsOfASineShowInTheAnalyzerAndEveryMeter) {
  NAudioPluginEditor& editor = OpenEditor();
  PlayWhileTheTimersRun(0.5, 0);
  const NBitmap silent = Presented(editor);
  const int64_t allocations = PlayWhileTheTimersRun(2, kSineAmplitude);
  const NBitmap playing = Presented(editor);
  ASSERT_EQ(playing.Width, 1100);
  ASSERT_EQ(playing.Height, 875);

  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0) << "the audio thread's feed of the displays";
  }
  NPluginDefinition& definition = plugin->Definition();
  // Source 1 is the input; the sine lies in the third band (400 Hz to 2.5 kHz).
  for (int32_t slot : {0, 3}) {
    NSpectrumAnalyzer* engine = definition.GetAnalyzers().Get(slot);
    ASSERT_NE(engine, nullptr) << slot;
    EXPECT_GT(CurvePeak(*engine), 0.0f) << "analyzer of source " << slot + 1;
  }
  // The analyzer's graph, at the editor's half scale.
  EXPECT_GT(ChangedShare(silent, playing, {0, 175, 1099, 354}), 0.01) << "analyzer";
  for (int32_t number : {57, 58}) {
    SCOPED_TRACE(number);
    NPluginMultiParameter& meter = *plugin->GetMultiParameters()[static_cast<size_t>(number - 1)];
    EXPECT_GT(meter.GetValue(), 0.0);
  }
  EXPECT_GT(ChangedShare(silent, playing, {50, 785, 1049, 804}), 0.2) << "input meter";
  EXPECT_GT(ChangedShare(silent, playing, {50, 825, 1049, 844}), 0.2) << "output meter";
}

// Each lock the audio thread meets on its way to the displays, held by
// another thread for long: the blocks go on without waiting for it (a wait
// would outlast the holder, which then gives up).
TEST_F(ProductEditorAudio, ABusyDisplayLockNeverHoldsABlockUp) {
  OpenEditor();
  NPluginDefinition& definition = plugin->Definition();
  NSpectrumAnalyzer* engine = definition.GetAnalyzers().Get(0);
  ASSERT_NE(engine, nullptr);
  NLockable* locks[] = {&definition.GetEngineLock(), &engine->GetGraph(0).GetLock(),
                        &engine->GetGraph(1).GetLock()};
  for (NLockable* lock : locks) {
    LockHolder holder(*lock, true, std::chrono::seconds(20));
    Play(0.25, kSineAmplitude, 1000);
    EXPECT_FALSE(holder.GaveUp());
  }
}

// The frequency at which the input's curve peaks as the analyzer's display
// last computed it on the editor's timer.
double ShownPeakFrequency(NSpectrumAnalyzer& engine) {
  const NSpectrumAnalyzer::CurveLayer::Curve& curve = engine.GetCurveLayer(0).GetCurve();
  const auto peak = std::max_element(curve.begin(), curve.end()) - curve.begin();
  return AnalyzerDisplayFrequency(static_cast<int32_t>(peak));
}

// A host that changes the sample rate with the editor open gets readings for
// the new rate: a 1 kHz sine reads 1 kHz in the input's analyzer at 44.1 kHz
// and again at 96 kHz.
TEST_F(ProductEditorAudio, ARateChangeWithTheEditorOpenReachesTheAnalyzer) {
  Restart(44100);
  OpenEditor();
  // Another tone at each rate, so a curve left from the first cannot pass.
  const std::pair<double, double> runs[] = {{44100.0, 1000.0}, {96000.0, 1500.0}};
  for (const auto& [rate, tone] : runs) {
    SCOPED_TRACE(rate);
    Restart(rate);
    PlayWhileTheTimersRun(1, kSineAmplitude, tone);
    RunTheHostLoopOnce(); // the curve of the last blocks' frames
    NSpectrumAnalyzer* engine = plugin->Definition().GetAnalyzers().Get(0);
    ASSERT_NE(engine, nullptr);
    EXPECT_NEAR(std::log(ShownPeakFrequency(*engine)), std::log(tone), 0.05);
  }
}

// The floor of a curve layer's peak: a display point with nothing measured.
constexpr float kSilentCurve = 1e-9f;

// The readings the editor shows: the two meters' values and the input
// analyzer's curve peak.
struct Readings {
  double in = 0, out = 0;
  float curve = 0;
};

// A host that stops calling process leaves the meters and the analyzer to
// the editor's timer: over ticks of 25 ms with no block they fall, never
// rising, to silence within their release (the input's dB meter falls 40 dB
// a second from the sine's -12 dB to its floor, -80 dB); the next blocks
// raise them again.
TEST_F(ProductEditorAudio, WithoutBlocksTheTimerLetsTheMetersAndTheAnalyzerFall) {
  FakeClock clock;
  NAudioPluginEditor& editor = OpenEditor();
  const NBitmap fresh = Presented(editor);
  NSpectrumAnalyzer* engine = plugin->Definition().GetAnalyzers().Get(0);
  ASSERT_NE(engine, nullptr);
  auto read = [&] {
    auto& meters = plugin->GetMultiParameters();
    return Readings{meters[56]->GetValue(), meters[57]->GetValue(), CurvePeak(*engine)};
  };
  PlayWhileTheTimersRun(1, kSineAmplitude);
  RunTheHostLoopOnce();
  const Readings playing = read();
  ASSERT_GT(playing.in, 0.5);
  ASSERT_GT(playing.out, 0.5);
  ASSERT_GT(playing.curve, 0.0f);
  const NBitmap loud = Presented(editor);

  Readings last = playing;
  int32_t silentAt = -1;
  for (int32_t tick = 1; tick <= 120; ++tick) {
    clock.Advance(25);
    RunTheHostLoopOnce();
    const Readings now = read();
    SCOPED_TRACE(tick);
    EXPECT_LE(now.in, last.in);
    EXPECT_LE(now.out, last.out);
    EXPECT_LE(now.curve, last.curve);
    if (silentAt < 0 && now.in == 0 && now.out == 0 && now.curve < kSilentCurve)
      silentAt = tick * 25;
    last = now;
  }
  EXPECT_GT(silentAt, 1000) << "fell faster than the meters' release";
  EXPECT_LE(silentAt, 2000) << "ms to silence (-1: never)";
  const NBitmap fallen = Presented(editor);
  EXPECT_GT(ChangedShare(loud, fallen, {50, 785, 1049, 804}), 0.2) << "input meter";
  EXPECT_GT(ChangedShare(loud, fallen, {0, 175, 1099, 354}), 0.01) << "analyzer";
  // Where a fresh analyzer stands: every curve cleared, nothing to show.
  EXPECT_EQ(CurvePeak(*engine), 0.0f) << "analyzer as before any block";
  EXPECT_EQ(ChangedShare(fresh, fallen, {0, 175, 1099, 354}), 0.0) << "picture";

  PlayWhileTheTimersRun(0.25, kSineAmplitude);
  RunTheHostLoopOnce();
  EXPECT_GT(read().in, 0.5) << "the next blocks raise the meter again";
}

// Bursts of blocks with pauses between, beside the editor's timers and the
// interface's tick, whose clock runs on so that they let the meters and
// the analyzer fall while bursts start and end: the fall and the blocks
// never write the same state at once, no block passes dry, and the blocks
// raise the meters again.
TEST_F(ProductEditorAudio, TheTimersLetTheMetersFallBesideBlocksThatStopAndResume) {
  constexpr int32_t kBursts = 100, kBlocksABurst = 4, kBlock = 256;
  FakeClock clock;
  OpenEditor();
  std::atomic<int64_t> ticks{0}, dryBlocks{0};
  std::atomic<bool> done{false};
  std::thread audio([&] {
    std::vector<std::vector<float>> in(2, std::vector<float>(kBlock));
    std::vector<std::vector<float>> out(2, std::vector<float>(kBlock));
    float* inputs[] = {in[0].data(), in[1].data()};
    float* outputs[] = {out[0].data(), out[1].data()};
    int64_t played = 0;
    for (int32_t burst = 0; burst < kBursts; ++burst) {
      for (int32_t block = 0; block < kBlocksABurst; ++block, played += kBlock) {
        for (int32_t i = 0; i < kBlock; ++i)
          in[0][static_cast<size_t>(i)] = in[1][static_cast<size_t>(i)] =
              static_cast<float>(kSineAmplitude * std::sin(0.13 * static_cast<double>(played + i)));
        plugin->ProcessBlock(inputs, outputs, kBlock, nullptr);
        // The processed signal lags by the latency: only a dry pass equals
        // its input.
        if (std::equal(in[0].begin(), in[0].end(), out[0].begin())) dryBlocks.fetch_add(1);
      }
      // A pause of none to three ticks.
      const int64_t from = ticks.load();
      WaitUntil([&] { return ticks.load() >= from + burst % 4; });
    }
    done = true;
  });
  while (!done.load()) {
    clock.Advance(60);
    RunTheHostLoopOnce();
    plugin->CompleteWaitingDrives();
    ticks.fetch_add(1);
  }
  audio.join();
  EXPECT_EQ(dryBlocks.load(), 0);
  PlayWhileTheTimersRun(0.1, kSineAmplitude);
  EXPECT_GT(plugin->GetMultiParameters()[56]->GetValue(), 0.5) << "Meter In";
}

// An editor opened before any block shows its meters at silence.
TEST_F(ProductEditorAudio, AnEditorOpenedBeforeAnyBlockShowsTheMetersAtSilence) {
  NAudioPluginEditor& editor = OpenEditor();
  const NBitmap shown = Presented(editor);
  EXPECT_EQ(plugin->GetMultiParameters()[56]->GetValue(), 0.0) << "Meter In";
  // The input meter's bar looks as the output meter's, 40 pixels below.
  int64_t differing = 0;
  for (int32_t y = 785; y <= 804; ++y)
    for (int32_t x = 50; x <= 1049; ++x)
      differing += PixelChanged(*shown.Pixel(x, y), *shown.Pixel(x, y + 40));
  EXPECT_LT(differing, 100);
}

} // namespace
