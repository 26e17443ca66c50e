/*
 * Checks the spectrogram by painting sounds whose picture is known in advance: a sine placed
 * exactly on one row, a sine followed by silence, and repeatable noise. Rows are spaced
 * logarithmically from 20 Hz upwards with the lowest at the bottom, and columns are centred on
 * frames spread from the first to the last. Levels at the ceiling come out white and those at the
 * floor transparent, so tests set the limits before rendering.
 */
#include "signal/samples/NWaveformRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/containers/NException.h"
#include "graphics/bitmap/NBitmap.h"
#include "signal/samples/NAudioSamples.h"

namespace {

// Frames past soundingFrames are not written here; the test with a short tone relies on them being
// silent.
void MakeSine(NAudioSamples& samples, int32_t frames, double frequency, int32_t soundingFrames) {
  samples.Setup(1, 48000.0, frames, true);
  for (int32_t i = 0; i < soundingFrames; ++i)
    samples.GetChannel(0)[i] =
        static_cast<float>(std::sin(2 * std::numbers::pi * frequency * i / 48000.0));
}

// The frequency that row j of rows shows: 20 Hz times 1000^(j / rows).
double RowFrequency(int32_t j, int32_t rows) {
  return 20.0 * std::pow(1000.0, double(j) / rows);
}

// Whether column x holds white (a level of 0.8 or more) somewhere.
bool HasWhite(NBitmap& bitmap, int32_t x) {
  for (int32_t y = 0; y < bitmap.Height; ++y)
    if (*bitmap.Pixel(x, y) == 0xFFFFFFFF) return true;
  return false;
}

TEST(NWaveformRendererTest, FftSizeFollowsTheRate) {
  // The size is a power of two that grows with the rate, so the time span stays similar: 4096
  // frames at 48000 Hz last 85 ms, and 512 at 8000 Hz last 64 ms.
  const std::pair<double, int32_t> cases[] = {
      {48000.0, 4096}, {44100.0, 4096}, {96000.0, 8192}, {22050.0, 2048}, {8000.0, 512}};
  for (const auto& [rate, size] : cases)
    EXPECT_EQ(NWaveformRenderer::FftSizeFor(rate), size) << rate;
}

TEST(NWaveformRendererTest, ASineShowsWhiteAtItsFrequencyAndTheFloorIsTransparent) {
  NAudioSamples samples;
  MakeSine(samples, 48000, RowFrequency(36, 64), 48000);
  NBitmap bitmap;
  bitmap.Create(8, 64);
  NWaveformRenderer renderer;
  renderer.LevelFloor = -80.0;
  renderer.LevelCeiling = 0.0;
  renderer.RenderSpectrogram(samples, bitmap);
  // Row 36 counts from the bottom, so it is y = 27, at about 974 Hz. The outer columns are left
  // out because half of their window lies beyond the sample.
  for (int32_t x = 1; x < 7; ++x) {
    EXPECT_EQ(*bitmap.Pixel(x, 63 - 36), 0xFFFFFFFFu) << x;
    EXPECT_EQ(*bitmap.Pixel(x, 63), 0u) << x;
    EXPECT_EQ(*bitmap.Pixel(x, 0), 0u) << x;
  }
}

TEST(NWaveformRendererTest, OneWorkerAndAllWorkersPaintTheSamePixels) {
  NAudioSamples samples;
  samples.Setup(1, 44100.0, 30000, true);
  uint32_t state = 12345;
  for (int32_t i = 0; i < 30000; ++i) {
    // Unsigned arithmetic wraps by definition, so the noise is the same everywhere. The top 24
    // bits fit a float exactly and give values from -0.5 up to, but not including, 0.5.
    state = state * 1664525u + 1013904223u;
    samples.GetChannel(0)[i] = static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
  }
  NBitmap one, all;
  // Both sides are prime, so a few workers cannot split the picture into equal shares.
  one.Create(37, 23);
  all.Create(37, 23);
  NWaveformRenderer single, many;
  single.WorkerLimit = 1;
  for (NWaveformRenderer* renderer : {&single, &many}) {
    renderer->LevelFloor = -70.0;
    renderer->LevelCeiling = -10.0;
    renderer->Vertical = true;
  }
  single.RenderSpectrogram(samples, one);
  many.RenderSpectrogram(samples, all);
  for (int32_t i = 0; i < 37 * 23; ++i)
    ASSERT_EQ(one.Pixels[i], all.Pixels[i]) << i;
}

TEST(NWaveformRendererTest, ColumnsAreCentredOnTheirFramesAndEmptyInputsAreHandled) {
  NAudioSamples samples;
  MakeSine(samples, 48000, RowFrequency(20, 32), 4096);
  NWaveformRenderer renderer;
  renderer.LevelFloor = -60.0;
  NBitmap single;
  single.Create(1, 32);
  renderer.RenderSpectrogram(samples, single);
  EXPECT_TRUE(HasWhite(single, 0)); // the one column sits on frame 0
  NBitmap pair;
  pair.Create(2, 32);
  renderer.RenderSpectrogram(samples, pair);
  EXPECT_TRUE(HasWhite(pair, 0));
  EXPECT_FALSE(HasWhite(pair, 1)); // the last frame lies in the silence

  NAudioSamples empty;
  // A fill that is not zero proves that rendering an empty sample clears the bitmap rather than
  // leaving it alone.
  pair.Fill(0x12345678);
  renderer.RenderSpectrogram(empty, pair);
  EXPECT_EQ(pair.Pixels[0], 0u);
  NBitmap none;
  EXPECT_THROW(renderer.RenderSpectrogram(samples, none), NException);
}

} // namespace
