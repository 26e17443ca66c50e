// The level analysis: slices of the marked part of the audio's first
// channel, their peaks scaled onto the Y range, silence, markers beyond the
// audio, a window that rounds to nothing, and the window's graph following
// the audio.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EnvelopeEditFixture.h"
#include "editors/envelope/NSampleLevelAnalyzerWindow.h"
#include "editors/graph/NGraphEditor.h"

namespace {

class SampleLevelAnalyzerTest : public EnvelopeEditTest {
protected:
  // A mono or stereo buffer: sample i of channel 0 is level(i), channel 1
  // is loud throughout.
  template <class Level>
  void Fill(NSampleLevelAnalyzerWindow& window, int32_t channels, double rate, int32_t frames,
            Level level) {
    // The buffer has to be set up before its channels are written. Channel 1 is filled with 1.0 so
    // that reading it by mistake would push every peak to the maximum.
    window.Audio.Setup(channels, rate, frames, true);
    for (int32_t i = 0; i < frames; ++i)
      window.Audio.GetChannel(0)[i] = float(level(i));
    if (channels > 1)
      for (int32_t i = 0; i < frames; ++i)
        window.Audio.GetChannel(1)[i] = 1.0f;
  }
};

// A detail of 0.01 s at 44100 Hz is 441 samples, and the end marker at 1 s leaves 44100 of the
// 88200 samples: 100 slices.
TEST_F(SampleLevelAnalyzerTest, TwoSecondsMarkedToOneGiveAHundredPoints) {
  NSampleLevelAnalyzerWindow window(*editor, *graph);
  EXPECT_EQ(window.Detail, 0.01);
  EXPECT_EQ(window.StartPosition, 0.0);
  EXPECT_EQ(window.EndPosition, 1.0);
  Envelope().MinY = -1;
  Envelope().MaxX = 2;
  // Slice k (441 samples) peaks at (k % 10) / 20, negative half of the
  // time; slice 37 peaks at -0.9.
  Fill(window, 2, 44100, 88200, [](int32_t i) {
    const int32_t k = i / 441;
    const double peak = k == 37 ? 0.9 : (k % 10) / 20.0;
    // Each slice reaches its peak in one sample only and stays at a quarter of it elsewhere, with
    // odd slices negative. Only the largest absolute value over the whole slice gives the expected
    // level.
    return (i % 441 == 200 ? peak : peak / 4) * (k % 2 ? -1 : 1);
  });
  window.Analyse();
  ASSERT_EQ(Envelope().PointCount(), 100);
  for (int32_t k = 0; k < 100; ++k) {
    // The marked second is spread over the X range of 0 to 2, so neighbouring slices lie 0.02
    // apart.
    EXPECT_NEAR(Envelope().Point(k).X, k * 2.0 / 100, 1e-12) << k;
    const double peak = k == 37 ? 0.9 : (k % 10) / 20.0;
    // Peaks are divided by the loudest, 0.9, and stretched over -1 to 1: slice 5 peaks at 0.25 and
    // lands at about -0.444. The float casts match the precision of the stored samples.
    EXPECT_NEAR(Envelope().Point(k).Y, float(peak) * 2 / float(0.9) - 1, 1e-6) << k;
  }
  EXPECT_DOUBLE_EQ(Envelope().Point(37).Y, 1) << "the loudest slice at MaxY";
  EXPECT_EQ(Envelope().Point(0).Y, -1) << "a silent slice at MinY";
}

// There is no loudest peak to divide by here; the levels must still come out as MinY and not as
// something that is no number. One second in slices of 0.1 s makes ten points.
TEST_F(SampleLevelAnalyzerTest, SilenceGivesPointsAtTheBottom) {
  NSampleLevelAnalyzerWindow window(*editor, *graph);
  Fill(window, 1, 48000, 48000, [](int32_t) { return 0.0; });
  Envelope().MinY = 0.25;
  window.Detail = 0.1;
  window.Analyse();
  ASSERT_EQ(Envelope().PointCount(), 10);
  for (double y : Ys())
    EXPECT_EQ(y, 0.25);
}

TEST_F(SampleLevelAnalyzerTest, AnEndPastTheFileStopsAtItsLastSample) {
  NSampleLevelAnalyzerWindow window(*editor, *graph);
  // 1000 samples at 1000 Hz, the last one loud.
  Fill(window, 1, 1000, 1000, [](int32_t i) { return i == 999 ? 1.0 : 0.1; });
  window.StartPosition = 0.5;
  // Far beyond the single second of audio, so the end is held at the last sample, 999.
  window.EndPosition = 7;
  window.Detail = 0.3;
  window.Analyse();
  // s = 500, e = 999: slices at 500, 800; the second is cut at the end.
  ASSERT_EQ(Envelope().PointCount(), 2);
  EXPECT_EQ(Xs()[0], 0);
  // The second slice starts 300 samples into a marked length of 499, and that share becomes its x.
  EXPECT_DOUBLE_EQ(Xs()[1], 300.0 / 499);
  EXPECT_EQ(Ys(), (std::vector<double>{float(0.1), 1}));
  // Two seconds is sample 2000, past the end. Unlike a window without audio, which leaves the
  // envelope alone, this empties it.
  window.StartPosition = 2;
  window.Analyse();
  EXPECT_EQ(Envelope().PointCount(), 0) << "the start at or after the end: no points";
}

// 0.4 samples round to 0, and a step of 0 would never advance, so the step is at least one sample.
// The end marker at 0.002 s is sample 8, giving eight points that alternate like the samples.
TEST_F(SampleLevelAnalyzerTest, AWindowThatRoundsToNothingStepsBySingleSamples) {
  NSampleLevelAnalyzerWindow window(*editor, *graph);
  Fill(window, 1, 4000, 4000, [](int32_t i) { return i % 2 ? 1.0 : 0.5; });
  window.Detail = 0.0001; // 0.4 samples
  window.EndPosition = 0.002;
  window.Analyse();
  EXPECT_EQ(Ys(), (std::vector<double>{0.5, 1, 0.5, 1, 0.5, 1, 0.5, 1}));
}

TEST_F(SampleLevelAnalyzerTest, TheSampleGraphFollowsTheAudio) {
  NSampleLevelAnalyzerWindow window(*editor, *graph);
  EXPECT_EQ(window.Name, NString("SampleLevelAnalyzer"));
  EXPECT_FALSE(window.SampleGraph->visible);
  SetPoints({{0, 0.5}, {1, 0.5}});
  window.Analyse();
  EXPECT_EQ(Envelope().PointCount(), 2) << "no audio: nothing changes";
  Fill(window, 1, 1000, 2500, [](int32_t) { return 0.5; });
  // The graph does not watch the buffer: it changes only on this call, both after filling and
  // after freeing. 2500 frames at 1000 Hz make the 2.5 s of its range and end marker.
  window.UpdateSample();
  EXPECT_TRUE(window.SampleGraph->visible);
  EXPECT_EQ(window.SampleGraph->XRange.max, 2.5);
  EXPECT_EQ(window.SampleGraph->YRange.min, -1);
  EXPECT_EQ(window.EndMarker.xMax, 2.5);
  // The waveform refers to the window's own buffer, so the two have to be kept in step.
  EXPECT_EQ(window.Waveform.samples, &window.Audio);
  window.Audio.Free();
  window.UpdateSample();
  EXPECT_FALSE(window.SampleGraph->visible);
}

// The window already has audio when the load dialog is cancelled. The old audio is dropped all the
// same, the graph is hidden and the waveform's pointer is cleared.
TEST_F(SampleLevelAnalyzerTest, ACancelledLoadLeavesTheWindowWithoutAudio) {
  NSampleLevelAnalyzerWindow window(*editor, *graph);
  Fill(window, 1, 1000, 2000, [](int32_t) { return 0.5; });
  window.UpdateSample();
  std::vector<std::string> asked;
  envelopeSystem->modal = [&](NControl& shown) {
    asked.push_back(Text(shown.Name) + " " + Text(shown.Caption));
    shown.EndModal(NControl::kResultCancel);
  };
  NControlEventData click;
  window.OnLoadFile(click);
  EXPECT_EQ(asked, std::vector<std::string>{
                       "File_SampleLevelAnalyzerLoad Convert audio level into graph"});
  EXPECT_EQ(window.Audio.GetFrameCount(), 0);
  EXPECT_FALSE(window.SampleGraph->visible);
  EXPECT_EQ(window.Waveform.samples, nullptr);
  SetPoints({{0, 0.5}, {1, 0.5}});
  window.Detail = 0.5;
  // With no frames left the analysis returns without touching the two points set just before.
  window.Analyse();
  EXPECT_EQ(Envelope().PointCount(), 2) << "a detail change afterwards changes nothing";
}

} // namespace
