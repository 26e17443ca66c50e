#include "signal/samples/NAudioSamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/containers/NException.h"
#include "core/module/NSpecialFolder.h"
#include "signal/samples/NSincInterpolationTable.h"
#include "text/files/NFile.h"

namespace {

void FillRamp(NAudioSamples& samples) {
  for (int32_t c = 0; c < samples.GetChannelCount(); ++c)
    for (int32_t i = 0; i < samples.GetFrameCount(); ++i)
      samples.GetChannel(c)[i] = static_cast<float>(c * 1000 + i);
}

TEST(NAudioSamplesTest, OwnedBlocksCarryZeroGuardsAndShapeChangesFollowTheRules) {
  NAudioSamples samples;
  EXPECT_EQ(samples.SampleRate, 48000.0);
  EXPECT_EQ(samples.SourceBitDepth, 32);
  samples.SetSize(2, 5);
  FillRamp(samples);
  for (int32_t c = 0; c < 2; ++c) {
    const float* x = samples.GetChannel(c);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(x - 1) % 32, 0u);
    EXPECT_EQ(x[-1], 0.0f);
    EXPECT_EQ(x[5], 0.0f);
    EXPECT_EQ(x[7], 0.0f);
  }
  // The same shape and a rate within 1e-10 keep the samples; clear zeroes them.
  samples.Setup(2, 48000.0 + 1e-11, 5, false);
  EXPECT_EQ(samples.GetChannel(1)[4], 1004.0f);
  samples.Setup(2, 48000.0, 5, true);
  EXPECT_EQ(samples.GetChannel(1)[4], 0.0f);
  samples.Free();
  EXPECT_EQ(samples.GetFrameCount(), 0);
  EXPECT_EQ(samples.GetChannelCount(), 0);
  EXPECT_EQ(samples.SampleRate, 48000.0);
  EXPECT_THROW(samples.SetSize(-1, 4), NException);
}

TEST(NAudioSamplesTest, CopiesAreIndependentAndBorrowedArraysSurviveFree) {
  NAudioSamples source;
  source.SetSize(1, 4);
  FillRamp(source);
  source.SourcePath = NString::FromAnsi("a.wav");
  source.SourceBitDepth = 16;
  NAudioSamples copy;
  copy.CopyFrom(source);
  copy.GetChannel(0)[0] = 9.0f;
  EXPECT_EQ(source.GetChannel(0)[0], 0.0f);
  EXPECT_EQ(copy.SourceBitDepth, 16);
  EXPECT_TRUE(copy.SourcePath.IsEmpty());

  std::vector<float> a{1, 2, 3, 4}, b{5, 6, 7, 8};
  float* arrays[] = {a.data(), b.data()};
  NAudioSamples borrowed;
  borrowed.AttachExternal(arrays, 2, 3, 1);
  EXPECT_TRUE(borrowed.IsBorrowed());
  EXPECT_EQ(borrowed.GetChannel(1)[0], 6.0f);
  borrowed.Free();
  EXPECT_EQ(a[0], 1.0f);
  borrowed.AttachExternal(arrays, 2, 3, 0);
  borrowed.DetachExternal();
  EXPECT_EQ(borrowed.GetChannelCount(), 0);
  EXPECT_FALSE(borrowed.IsBorrowed());
}

TEST(NAudioSamplesTest, ViewsStayInsideTheOtherBuffer) {
  NAudioSamples source;
  source.SetSize(2, 10);
  FillRamp(source);
  source.SourcePath = NString::FromAnsi("x.aif");
  struct Case {
    int32_t maxFrames, offset, frames;
    float first;
  } cases[] = {
      {4, 0, 4, 0.0f},  {100, 0, 10, 0.0f}, {100, 3, 7, 3.0f}, {4, 8, 2, 8.0f},
      {5, 10, 0, 0.0f}, {5, 50, 0, 0.0f},   {5, -3, 5, 0.0f},  {-2, 0, 0, 0.0f},
  };
  for (const Case& c : cases) {
    NAudioSamples view;
    view.AttachView(source, c.maxFrames, c.offset);
    SCOPED_TRACE(testing::Message() << c.maxFrames << " from " << c.offset);
    EXPECT_EQ(view.GetFrameCount(), c.frames);
    EXPECT_EQ(view.GetChannelCount(), 2);
    EXPECT_TRUE(view.SourcePath == source.SourcePath);
    if (c.frames > 0) {
      EXPECT_EQ(view.GetChannel(0)[0], c.first);
      EXPECT_EQ(view.GetChannel(1)[c.frames - 1], 1000.0f + c.first + c.frames - 1);
    }
  }
}

TEST(NAudioSamplesTest, SincTableHasItsTellingRowsAndFirstSignChange) {
  const double* h = SincInterpolationTable();
  const std::pair<int32_t, double> rows[] = {{0, 0.8314723729548406},
                                             {64, 0.6124609274882937},
                                             {128, 0.1586992324220288},
                                             {256, -0.13174368939679199},
                                             {1024, 0.014894145069194628},
                                             {2048, -0.0002483677962776488},
                                             {2464, 0.0}};
  for (const auto& [m, value] : rows)
    EXPECT_NEAR(h[m], value, 6e-6) << m;
  int32_t firstChange = 0;
  while (h[firstChange + 1] > 0.0)
    ++firstChange;
  EXPECT_EQ(firstChange + 1, 154);
}

int32_t CountRisingZeroCrossings(const float* x, int32_t n) {
  int32_t count = 0;
  for (int32_t i = 1; i < n; ++i)
    count += x[i - 1] < 0.0f && x[i] >= 0.0f;
  return count;
}

TEST(NAudioSamplesTest, HighQualityResampleKeepsTheSinePeriods) {
  NAudioSamples samples;
  samples.SetSize(1, 1000);
  // Five periods, phase-shifted so that no crossing falls on a frame.
  for (int32_t i = 0; i < 1000; ++i)
    samples.GetChannel(0)[i] =
        static_cast<float>(std::sin(2 * std::numbers::pi * 5 * (i + 0.5) / 1000 - 1.0));
  const int32_t before = CountRisingZeroCrossings(samples.GetChannel(0), 1000);
  samples.Resample(8192, true, false);
  ASSERT_EQ(samples.GetFrameCount(), 8192);
  EXPECT_EQ(CountRisingZeroCrossings(samples.GetChannel(0), 8192), before);
  // Away from the ends the filter gives the sine back closely.
  for (int32_t i = 1000; i < 7000; i += 97) {
    const double expected =
        std::sin(2 * std::numbers::pi * 5 * (i * 1000.0 / 8192 + 0.5) / 1000 - 1.0);
    EXPECT_NEAR(samples.GetChannel(0)[i], expected, 2e-3) << i;
  }
  EXPECT_EQ(samples.SampleRate, 48000.0);
}

TEST(NAudioSamplesTest, ResampleFromNothingGivesZerosAndTheSameCountChangesNothing) {
  for (bool high : {true, false}) {
    NAudioSamples samples;
    samples.SetSize(2, 0);
    samples.Resample(8192, high, true);
    ASSERT_EQ(samples.GetChannelCount(), 2);
    ASSERT_EQ(samples.GetFrameCount(), 8192);
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t i = 0; i < 8192; ++i)
        ASSERT_EQ(samples.GetChannel(c)[i], 0.0f);
  }
  NAudioSamples same;
  same.SetSize(1, 16);
  FillRamp(same);
  const float* before = same.GetChannel(0);
  same.Resample(16, true, true);
  EXPECT_EQ(same.GetChannel(0), before);
}

TEST(NAudioSamplesTest, CubicResampleFollowsARampAndScalesByTheRatio) {
  NAudioSamples samples;
  samples.SetSize(1, 100);
  FillRamp(samples);
  samples.Resample(50, false, true);
  ASSERT_EQ(samples.GetFrameCount(), 50);
  // Every second frame, times the ratio 2.
  for (int32_t i = 1; i < 48; ++i)
    EXPECT_NEAR(samples.GetChannel(0)[i], 2.0f * 2 * i, 1e-3) << i;
}

TEST(NAudioSamplesTest, RenderResampledZeroesOutsideTheSourceAndAdds) {
  NAudioSamples source, destination;
  source.SetSize(1, 10);
  FillRamp(source);
  destination.SetSize(2, 8);
  const double end = NAudioSamples::RenderResampled(destination, 0, 8, source, -2.0, 1.0, 1.0f,
                                                    0.0f, 1.0f, nullptr, false);
  const float expected[] = {0, 0, 0, 1, 2, 3, 4, 5};
  for (int32_t c = 0; c < 2; ++c)
    for (int32_t i = 0; i < 8; ++i)
      EXPECT_NEAR(destination.GetChannel(c)[i], expected[i], 1e-5) << c << " " << i;
  EXPECT_DOUBLE_EQ(end, 6.0);
  NAudioSamples::RenderResampled(destination, 2, 6, source, 0.0, 1.0, 0.5f, 0.0f, 1.0f, nullptr,
                                 true);
  EXPECT_NEAR(destination.GetChannel(0)[3], 1.0f + 0.5f, 1e-5);
  EXPECT_THROW(NAudioSamples::RenderResampled(destination, 0, 8, source, 0.0, 1.0, 1.0f, 0.3f, 1.0f,
                                              nullptr, false),
               NException);
  EXPECT_THROW(NAudioSamples::RenderResampled(destination, 4, 8, source, 0.0, 1.0, 1.0f, 0.0f, 1.0f,
                                              nullptr, false),
               NException);
}

TEST(NAudioSamplesTest, DefaultSampleFolderSitsBesideTheProgramFilesFolder) {
  const NString expected = NFile::CombinePath(
      NFile::GetDirectory(GetSpecialFolder(kSpecialFolderProgramFiles)), "Samples");
  EXPECT_TRUE(DefaultSampleFolder() == expected);
  EXPECT_EQ(DefaultSampleFolder().FindLast("/Samples", DefaultSampleFolder().Length()),
            DefaultSampleFolder().Length() - 8);
}

} // namespace
