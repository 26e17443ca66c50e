#include "editors/analyzer/Sonogram.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "WaitUntil.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "graphics/bitmap/NBitmap.h"

#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA EDITORS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

constexpr double kRate = 48000;
constexpr int32_t kBlock = 512;

// A graph area over the analyzer's whole frequency range.
class AreaControl : public NGraphControl {
public:
  NDrawRect GetRect() const override { return rect; }
  NGraphValueRange GetHorizontalRange() const override {
    return {NSpectrumCurveLayer::kLogMinFrequency, NSpectrumCurveLayer::kLogMaxFrequency};
  }
  NGraphValueRange GetVerticalRange() const override { return {0, 1}; }
  NGraphView GetView() const override { return view; }
  void RepaintLayer(NGraphLayer&) override { ++repaints; }
  void RemoveLayer(NGraphLayer&) override {}

  NDrawRect rect{0, 0, 200, 100};
  NGraphView view;
  int32_t repaints = 0;
};

// Paints into a bitmap with an opaque style colour 1.
class SceneDrawer : public NDrawerToNBitmap {
public:
  using NDrawerToNBitmap::NDrawerToNBitmap;
  uint32_t GetColor(int32_t index) const override { return index == 1 ? 0xFF3070C0u : 0; }
};

// Blits are recorded, nothing is drawn.
class BlitCounter : public SceneDrawer {
public:
  BlitCounter() : SceneDrawer(&mTarget) { mTarget.Create(400, 400); }
  void BitBlt(const NRect& destination, const NBitmap& source, NPoint position, uint8_t alpha,
              BlendMode mode) override {
    blits.push_back({destination, position, alpha});
    SceneDrawer::BitBlt(destination, source, position, alpha, mode);
  }
  struct Blit {
    NRect destination;
    NPoint position;
    uint8_t alpha;
  };
  std::vector<Blit> blits;

private:
  NBitmap mTarget;
};

// A tone whose frequency steps up every block group, so that rows differ.
std::vector<float> Tone(int32_t count, double frequency, double amplitude = 0.5) {
  std::vector<float> x(count);
  for (int32_t i = 0; i < count; ++i)
    x[i] = static_cast<float>(amplitude * std::sin(2 * M_PI * frequency * i / kRate));
  return x;
}

class SonogramTest : public ::testing::Test {
protected:
  void SetUp() override {
    analyzer.FFTSizePow = 10;
    analyzer.SonogramEnabled = true;
    ASSERT_TRUE(analyzer.Setup(kRate, true, kBlock));
    Feed(Tone(kBlock, 1000)); // the feed takes its first set
    owned = std::make_unique<Sonogram>(analyzer);
    sonogram = owned.get();
  }
  void Feed(const std::vector<float>& x) {
    float* rows[1] = {const_cast<float*>(x.data())};
    analyzer.FeedGraph(rows, static_cast<int32_t>(x.size()), 1, -1);
  }
  void Paint() {
    BlitCounter drawer;
    sonogram->Paint(control, drawer);
  }

  NSpectrumAnalyzer analyzer;
  std::unique_ptr<Sonogram> owned;
  Sonogram* sonogram = nullptr;
  AreaControl control;
};

TEST_F(SonogramTest, FramesWaitForAHeight) {
  sonogram->PushLine();
  EXPECT_EQ(sonogram->GetPendingCount(), 0);
  control.rect = {0, 10, 200, 10}; // no height
  Paint();
  EXPECT_EQ(sonogram->GetRowCount(), 0);
  Feed(Tone(8192, 1000));
  EXPECT_EQ(sonogram->GetPendingCount(), 0);
  EXPECT_EQ(sonogram->GetDroppedCount(), 0);
  control.rect = {0, 10, 200, 60};
  Paint();
  EXPECT_EQ(sonogram->GetRowCount(), 50);
  Feed(Tone(8192, 1000));
  EXPECT_GT(sonogram->GetPendingCount(), 0);

  analyzer.SonogramEnabled = false; // off: no frames taken, nothing drawn
  BlitCounter drawer;
  sonogram->Paint(control, drawer);
  EXPECT_TRUE(drawer.blits.empty());
  Feed(Tone(8192, 1000));
  EXPECT_EQ(sonogram->GetPendingCount(), 0);
  analyzer.SonogramEnabled = true;
  sonogram->Paint(control, drawer);
  EXPECT_FALSE(drawer.blits.empty());
  Feed(Tone(8192, 1000));
  EXPECT_GT(sonogram->GetPendingCount(), 0);
}

// 256 wait between two paints; the other 44 of 300 are dropped. The ring
// takes them oldest first, wrapping at its height.
TEST_F(SonogramTest, ThreeHundredFramesBetweenPaints) {
  Paint();
  ASSERT_EQ(sonogram->GetRowCount(), 100);
  EXPECT_EQ(sonogram->GetRenderCount(), 100);
  for (int32_t i = 0; i < 300; ++i)
    sonogram->PushLine();
  EXPECT_EQ(sonogram->GetPendingCount(), 256);
  EXPECT_EQ(sonogram->GetDroppedCount(), 44);
  Paint();
  EXPECT_EQ(sonogram->GetPendingCount(), 0);
  EXPECT_EQ(sonogram->GetWriteIndex(), 256 % 100);
  EXPECT_EQ(sonogram->GetRenderIndex(), 256 % 100);
  EXPECT_EQ(sonogram->GetRenderCount(), 200); // each row once more, not 256 times
  sonogram->PushLine();
  Paint();
  EXPECT_EQ(sonogram->GetWriteIndex(), 57);
  EXPECT_EQ(sonogram->GetRenderCount(), 201);
}

// The feed runs the frame sink on its own thread: 1000 blocks of varied
// lengths, the display painting between them, take no heap block there.
TEST_F(SonogramTest, TheFeedingPathAllocatesNothing) {
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP();
  Paint();
  const std::vector<float> x = Tone(4 * kBlock, 700);
  int64_t blocks = 0, frames = 0;
  for (int32_t i = 0; i < 1000; ++i) {
    const int32_t count = 1 + (i * 397) % (4 * kBlock - 1);
    float* rows[1] = {const_cast<float*>(x.data())};
    blocks += allocationtest::AllocationsDuring([&] { analyzer.FeedGraph(rows, count, 1, -1); });
    blocks += allocationtest::AllocationsDuring([&] { sonogram->PushLine(); });
    if (i % 100 == 99) {
      frames += sonogram->GetPendingCount();
      Paint();
    }
  }
  EXPECT_EQ(blocks, 0);
  EXPECT_GT(frames, 1000);
}

// Levels from dB over the floor; colours through the ramp (5 steps, the
// last from 0.8 up) or as the alpha of one colour.
TEST(SonogramPixels, LevelsAndColours) {
  struct LevelCase {
    double floor;
    double db;
    float level;
  };
  const LevelCase levels[] = {{-60, -30, 0.5f},   {-60, 0, 1.0f},     {-60, 6, 1.0f},
                              {-60, -90, 0.0f},   {-120, -30, 0.75f}, {0, -0.5, 0.5f},
                              {-0.25, -0.5, 0.5f}};
  for (const LevelCase& c : levels) {
    std::vector<float> curve(Sonogram::kPoints, static_cast<float>(std::pow(10, c.db / 20)));
    curve[5] = 0;
    curve[6] = NAN;
    Sonogram::ToLevels(curve.data(), c.floor);
    EXPECT_NEAR(curve[0], c.level, 1e-5) << c.floor << " " << c.db;
    EXPECT_EQ(curve[5], 0.0f);
  }

  const uint32_t ramp[5] = {0x00000000u, 0xFF143C78u, 0xFFBE6E00u, 0xFFFFBE00u, 0xFFFFFFFFu};
  // Halfway between colours 2 and 3: f = 127.5, rounded to even 128.
  const auto mix = [&](int32_t shift) {
    return (((ramp[3] >> shift & 0xFF) * 128 + (ramp[2] >> shift & 0xFF) * 127) >> 8) << shift;
  };
  const uint32_t half = mix(0) | mix(8) | mix(16) | mix(24);
  struct RampCase {
    float level;
    uint32_t pixel;
  };
  const RampCase ramps[] = {{0.5f, half},     {0.9f, ramp[4]}, {0.8f, ramp[4]},
                            {1.0f, ramp[4]},  {0.0f, ramp[0]}, {0.2f, ramp[1]},
                            {-1.0f, ramp[0]}, {NAN, ramp[0]},  {0.6f, ramp[3]}};
  for (const RampCase& c : ramps)
    EXPECT_EQ(Sonogram::RampPixel(ramp, c.level), c.pixel) << c.level;
  EXPECT_EQ(half, 0xFEDD9500u);

  EXPECT_EQ(Sonogram::SinglePixel(0xFF102030u, 1.0f), 0xFF102030u);
  EXPECT_EQ(Sonogram::SinglePixel(0xFF102030u, 0.5f), 0x7F102030u); // (256 x 127) >> 8
  EXPECT_EQ(Sonogram::SinglePixel(0x80102030u, 1.0f), 0x80102030u); // (129 x 255) >> 8
  EXPECT_EQ(Sonogram::SinglePixel(0xFF102030u, 0.0f), 0x00102030u);
  EXPECT_EQ(Sonogram::SinglePixel(0xFF102030u, 2.0f), 0xFF102030u);
}

// New rows render once; a change of the view or a colour renders them all.
TEST_F(SonogramTest, ReRendersWhatTheViewChanges) {
  Paint();
  int64_t rendered = sonogram->GetRenderCount();
  const auto expectRendered = [&](int64_t more, const char* what) {
    Paint();
    EXPECT_EQ(sonogram->GetRenderCount() - rendered, more) << what;
    rendered = sonogram->GetRenderCount();
  };
  expectRendered(0, "nothing new");
  sonogram->PushLine();
  sonogram->PushLine();
  expectRendered(2, "two frames");
  analyzer.SonogramRamp[4] = 0xFFFFFFFEu;
  expectRendered(100, "the last ramp colour");
  analyzer.Slope = 4.5;
  expectRendered(100, "the slope");
  analyzer.ResolutiondB = -90;
  expectRendered(100, "the floor");
  sonogram->singleColor = true;
  expectRendered(100, "single colour");
  sonogram->color = 0xFF00FF00u;
  expectRendered(100, "the own colour");
  control.view.xStart = 0.5;
  expectRendered(100, "the zoom");
  control.rect.right = 150;
  expectRendered(100, "the width");
  control.rect.bottom = 130;
  expectRendered(130, "the height");
  EXPECT_EQ(sonogram->GetWriteIndex(), 0);
}

// Oldest at the top: the rows from the write index on, then the ones
// before it, one blit per run inside a strip, with the layer's opacity
// times the style colour's alpha.
TEST_F(SonogramTest, BlitsTheRingOldestFirst) {
  control.rect = {10, 20, 110, 170}; // 150 rows: strips of 64, 64, 22
  Paint();
  for (int32_t i = 0; i < 70; ++i)
    sonogram->PushLine();
  sonogram->alphaFactor = 0.5f;
  BlitCounter drawer;
  sonogram->Paint(control, drawer);
  ASSERT_EQ(sonogram->GetWriteIndex(), 70);
  struct Expected {
    NRect destination;
    NPoint position;
  };
  const Expected expected[] = {{{10, 20, 109, 77}, {0, 6}},    // rows 70..127
                               {{10, 78, 109, 99}, {0, 0}},    // 128..149
                               {{10, 100, 109, 163}, {0, 0}},  // 0..63
                               {{10, 164, 109, 169}, {0, 0}}}; // 64..69
  ASSERT_EQ(drawer.blits.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(drawer.blits[i].destination, expected[i].destination) << i;
    EXPECT_EQ(drawer.blits[i].position, expected[i].position) << i;
    EXPECT_EQ(drawer.blits[i].alpha, (128 * 255) >> 8) << i; // trunc(0.5 x 255) + 1
  }
}

// The analyzer owns the sonogram, refreshes it with its curve layers and
// gives it its opacity.
TEST_F(SonogramTest, TheAnalyzerOwnsAndRefreshesIt) {
  analyzer.Alpha = 0.5f;
  analyzer.SonogramAlpha = 0.5f;
  analyzer.SetSonogram(std::move(owned));
  EXPECT_EQ(analyzer.GetLayerCount(), NSpectrumAnalyzer::kCurveLayers + 1);
  EXPECT_EQ(&analyzer.GetLayer(NSpectrumAnalyzer::kCurveLayers),
            static_cast<NAnalyzerLayer*>(sonogram));
  EXPECT_FLOAT_EQ(sonogram->alphaFactor, 0.25f);
  sonogram->owner = &control;
  analyzer.GetLayer(NSpectrumAnalyzer::kCurveLayers).Refresh();
  EXPECT_EQ(control.repaints, 1);
  sonogram->owner = nullptr;
}

// A feeder against the display's paints (for ThreadSanitizer).
TEST_F(SonogramTest, FeederAgainstPaints) {
  std::atomic<bool> done{false};
  std::atomic<int32_t> feeds{0};
  std::thread feeder([&] {
    const std::vector<float> x = Tone(kBlock, 2000);
    while (!done) {
      Feed(x);
      ++feeds;
      std::this_thread::yield();
    }
  });
  // 200 paints, then paints until 50 feeds ran beside them.
  const int32_t feedsBefore = feeds.load();
  for (int32_t i = 0; i < 200; ++i) {
    Paint();
    if (i == 100) control.rect.bottom = 80;
  }
  WaitUntil([&] {
    Paint();
    return feeds.load() >= feedsBefore + 50;
  });
  done = true;
  feeder.join();
  EXPECT_EQ(sonogram->GetRowCount(), 80);
}

// A tone and its third harmonic rising through the picture, one frame of
// averaging and 30 dB less gain, through the default ramp: the newest rows
// at the bottom.
TEST_F(SonogramTest, Scene) {
  analyzer.AverageLength = 0;
  analyzer.Gain = -30;
  ASSERT_TRUE(analyzer.Rebuild(false));
  control.rect = {0, 0, 256, 128};
  NBitmap scene;
  scene.Create(256, 128);
  scene.Fill(0xFF000000u);
  SceneDrawer drawer(&scene);
  sonogram->Paint(control, drawer);
  // 32 steps of four frames each fill the 128 rows, 50 Hz to 15 kHz.
  for (int32_t step = 0; step < 32; ++step) {
    const double frequency = 50 * std::pow(2.0, step * 8.2 / 32);
    std::vector<float> x = Tone(2 * kBlock, frequency);
    const std::vector<float> second = Tone(2 * kBlock, 3 * frequency, 0.05);
    for (size_t i = 0; i < x.size(); ++i)
      x[i] += second[i];
    Feed(x);
    if (step % 8 == 7) sonogram->Paint(control, drawer);
  }
  scene.Fill(0xFF000000u);
  sonogram->Paint(control, drawer);
  ExpectSceneMatchesReference("sonogram", scene, 8, 64);
}

} // namespace
