// The waveform layer: its length label, the render that runs only when
// something changed, the frames of the view, the channel choice, and a
// scene of a stereo waveform with its label compared with its reference.

#include "editors/graph/NWaveformGraphLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "OverlayFixture.h"
#include "TestText.h"
#include "controls/scales/NZoomer.h"
#include "editors/graph/GraphEditorFixture.h"
#include "signal/samples/NAudioSamples.h"

#define DRAWER_SCENE_OUTPUT CONTROLS_SCENE_OUTPUT
#define DRAWER_TEST_DATA EDITORS_TEST_DATA
#include "drawer/SceneReference.h"

namespace {

// channels x frames of a sine of period frames / 3 at rate, each channel
// at its own level.
void FillSine(NAudioSamples& samples, int32_t channels, int32_t frames, double rate) {
  samples.Setup(channels, rate, frames, true);
  for (int32_t c = 0; c < channels; ++c)
    for (int32_t i = 0; i < frames; ++i)
      samples.GetChannel(c)[i] =
          float((0.8 - 0.4 * c) * std::sin(6 * 3.141592653589793 * i / frames));
}

// Whether a visible pixel of the bitmap has that dominant channel (16 red,
// 8 green, 0 blue): brighter there than in the other two together.
bool HasPixelOf(const NBitmap& bitmap, int32_t shift) {
  for (int32_t y = 0; y < bitmap.Height; ++y)
    for (int32_t x = 0; x < bitmap.Width; ++x) {
      const uint32_t p = *bitmap.Pixel(x, y);
      const int32_t r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
      const int32_t own = p >> shift & 0xFF;
      if ((p >> 24) >= 0x80 && own > r + g + b - own) return true;
    }
  return false;
}

constexpr int32_t kRed = 16, kGreen = 8, kBlue = 0;

// The painted windows' style gives the label its font.
class WaveformLayerTest : public GraphEditorTest {
protected:
  void SetUp() override {
    GraphEditorTest::SetUp();
    FillSine(samples, 2, 1000, 48000);
    layer.samples = &samples;
  }
  std::vector<std::string> Paint() {
    drawer.calls.clear();
    layer.Paint(graph, drawer);
    return drawer.calls;
  }

  NAudioSamples samples;
  NWaveformGraphLayer layer;
  OverlayGraph graph;
  OverlayRecorder drawer;
};

TEST(WaveformLengthText, IsSecondsWithThreeDigitsOfRoundedMilliseconds) {
  struct Case {
    int32_t frames;
    double rate;
    const char* text;
  };
  const Case cases[] = {
      {44100, 44100, "1.000"},
      {123456, 48000, "2.572"},
      {28800000, 48000, "600.000"},
      {0, 48000, "0.000"},
      {47, 48000, "0.001"},
      {23, 48000, "0.000"}, // 0.479 ms rounds down
      {1000, 0, ""},
      {1000, -44100, ""},
      {1000, std::numeric_limits<double>::quiet_NaN(), ""},
      {2147483647, 1e-300, ""}, // too long to count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Printable(NWaveformGraphLayer::LengthText(c.frames, c.rate)), c.text);
  }
}

TEST(WaveformVisibleFrames, AreTheViewFractionsOfTheBufferHeldToIt) {
  struct Case {
    double start, end;
    int32_t count, first, last;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {0.25, 0.5, 1000, 250, 500}, {0, 1, 1000, 0, 999},   {-1, 2, 1000, 0, 999},
      {0.9999, 1e300, 10, 9, 9},   {nan, nan, 1000, 0, 0}, {0, 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    int32_t first = -1, last = -1;
    NWaveformGraphLayer::VisibleFrames(c.start, c.end, c.count, first, last);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
  }
}

TEST_F(WaveformLayerTest, AStretchedBlitAtTheLayerAlphaAndTheLabelTopRight) {
  layer.flags |= NGraphLayer::kLate;
  drawer.font = &style->normal;
  drawer.fontIndex = layer.labelFont;
  layer.samples->SampleRate = 1000; // 1000 frames: one second
  Paint();
  EXPECT_EQ(layer.bitmap.Width, 100);
  EXPECT_EQ(layer.bitmap.Height, 50);
  // Style colour 1 (alpha 255) at the alpha factor 0.75.
  std::ostringstream blit;
  blit << "StretchBlt (10,20,109,69) " << &layer.bitmap << " (0,0,99,49) 191 m1";
  EXPECT_EQ(drawer.Calls("StretchBlt"), std::vector<std::string>{blit.str()});
  // Right-aligned in the plot, opaque, red from the colour index's low byte.
  EXPECT_EQ(drawer.Calls("Text"),
            std::vector<std::string>{"Text (10,20,109,69) 1.000 2 ff010000 m1"});

  // No label without a rate, and none on a layer that is not late.
  layer.samples->SampleRate = 0;
  Paint();
  EXPECT_EQ(drawer.Calls("StretchBlt").size(), 1u);
  EXPECT_TRUE(drawer.Calls("Text").empty());
  layer.samples->SampleRate = 1000;
  layer.flags &= ~NGraphLayer::kLate;
  Paint();
  EXPECT_TRUE(drawer.Calls("Text").empty());
}

TEST(WaveformLayerFields, StartDirtyWithoutASourceAtThreeQuartersOpacity) {
  NWaveformGraphLayer layer;
  EXPECT_EQ(layer.styleColorIndex, 1);
  EXPECT_EQ(layer.color, 0x00FFFFFFu) << "no colour of its own";
  EXPECT_EQ(layer.alphaFactor, 0.75f);
  EXPECT_EQ(layer.flags, 0x73u);
  EXPECT_EQ(layer.samples, nullptr);
  EXPECT_EQ(layer.shownBitmap, &layer.bitmap);
  EXPECT_EQ(layer.renderFlags & 0x0F, NWaveformGraphLayer::kDirty);
  EXPECT_EQ(layer.levelRange[0], -140);
  EXPECT_EQ(layer.levelRange[1], 0);
  EXPECT_EQ(layer.labelFont, 4);
  EXPECT_EQ(layer.amplitudeMode, 0);
  EXPECT_EQ(layer.channel, -1);
}

TEST_F(WaveformLayerTest, ANewSourceShowsTheOwnBitmapAgainRenderedAfresh) {
  Paint();
  ASSERT_GT(layer.bitmap.Width, 0);
  // An owner shows a picture of its own in place of the render.
  NBitmap other;
  other.Create(7, 3);
  layer.shownBitmap = &other;
  std::ostringstream blit;
  blit << "StretchBlt (10,20,109,69) " << &other << " (0,0,6,2) 191 m1";
  Paint();
  EXPECT_EQ(drawer.Calls("StretchBlt"), std::vector<std::string>{blit.str()});

  // The control that holds the layer repaints it.
  struct CountingGraph : OverlayGraph {
    void RepaintLayer(NGraphLayer&) override { ++repaints; }
    int32_t repaints = 0;
  } holder;
  layer.owner = &holder;
  NAudioSamples mono;
  FillSine(mono, 1, 500, 48000);
  layer.SetSource(&mono);
  layer.owner = nullptr;
  EXPECT_EQ(holder.repaints, 1);
  EXPECT_EQ(layer.samples, &mono);
  EXPECT_EQ(layer.shownBitmap, &layer.bitmap);
  EXPECT_EQ(layer.bitmap.Width, 0) << "the old picture is freed";
  EXPECT_TRUE(layer.renderFlags & NWaveformGraphLayer::kDirty);
  Paint();
  EXPECT_EQ(layer.bitmap.Width, 100);
  EXPECT_TRUE(HasPixelOf(layer.bitmap, kRed));
  EXPECT_FALSE(HasPixelOf(layer.bitmap, kGreen)) << "one channel now";
}

TEST_F(WaveformLayerTest, TheLayerOutlivesItsEditor) {
  auto editor = std::make_unique<NGraphEditor>(root, NString("Graph"));
  editor->AddLayer(layer, false);
  ASSERT_EQ(layer.owner, editor.get());
  layer.SetSource(nullptr);
  EXPECT_EQ(layer.samples, nullptr);
  EXPECT_TRUE(Paint().empty());
  editor.reset();
  EXPECT_EQ(layer.owner, nullptr) << "the editor going first leaves the layer alone";
  layer.SetSource(&samples); // no editor to repaint
  EXPECT_EQ(layer.samples, &samples);
}

TEST_F(WaveformLayerTest, WithoutSamplesNothingIsPaintedAndTheBitmapIsFreed) {
  layer.flags |= NGraphLayer::kLate;
  Paint();
  ASSERT_GT(layer.bitmap.Width, 0);
  NAudioSamples empty;
  empty.SampleRate = 48000;
  for (NAudioSamples* source : {static_cast<NAudioSamples*>(nullptr), &empty}) {
    layer.samples = source;
    EXPECT_TRUE(Paint().empty());
    layer.Render(graph, drawer);
    EXPECT_EQ(layer.bitmap.Width, 0);
  }
}

TEST_F(WaveformLayerTest, RendersOnlyWhenDirtyOrResized) {
  Paint();
  EXPECT_TRUE(layer.bitmap.IsChanged());
  EXPECT_FALSE(layer.renderFlags & NWaveformGraphLayer::kDirty);
  // A second paint without changes only blits the same picture.
  layer.bitmap.ClearChanged();
  EXPECT_EQ(Paint().size(), drawer.Calls("GetColor").size() + 1);
  EXPECT_FALSE(layer.bitmap.IsChanged());
  // A zoom reaches the layer through Update: the next paint renders.
  graph.view.xStart = 0.5;
  layer.Update(graph);
  EXPECT_TRUE(layer.renderFlags & NWaveformGraphLayer::kDirty);
  Paint();
  EXPECT_TRUE(layer.bitmap.IsChanged());
  // A new plot size renders at that size even without Update.
  layer.bitmap.ClearChanged();
  graph.plot = {0, 0, 59, 29};
  Paint();
  EXPECT_TRUE(layer.bitmap.IsChanged());
  EXPECT_EQ(layer.bitmap.Width, 60);
  EXPECT_EQ(layer.bitmap.Height, 30);
  // An empty plot frees the picture and blits nothing.
  graph.plot = {5, 5, 4, 20};
  EXPECT_TRUE(drawer.Calls("StretchBlt").size() == 1u);
  Paint();
  EXPECT_EQ(layer.bitmap.Width, 0);
  EXPECT_TRUE(drawer.Calls("StretchBlt").empty());
}

TEST_F(WaveformLayerTest, AZoomOfTheEditorRendersAgain) {
  NGraphEditor& editor = MakeEditor({300, 200});
  editor.AddLayer(layer, false);
  layer.Paint(editor, drawer);
  ASSERT_GT(layer.bitmap.Width, 0);
  layer.bitmap.ClearChanged();
  layer.Paint(editor, drawer);
  EXPECT_FALSE(layer.bitmap.IsChanged());
  editor.ZoomerX->PageStart.Set(0.25);
  editor.ZoomerX->PageSize.Set(0.5);
  NControlEventData data;
  editor.OnZoomerChanged(data);
  layer.Paint(editor, drawer);
  EXPECT_TRUE(layer.bitmap.IsChanged());
}

TEST_F(WaveformLayerTest, TheSpectrogramJobTakesTheViewsFramesAndAmplitudeRange) {
  layer.renderFlags |= NWaveformGraphLayer::kSpectrogram;
  layer.levelRange[0] = -100;
  graph.view = {0.25, 0.5, 0.1, 0.9};
  Paint();
  EXPECT_EQ(layer.spectrogram.FirstFrame, 250);
  EXPECT_EQ(layer.spectrogram.LastFrame, 500);
  EXPECT_FALSE(layer.spectrogram.Vertical);
  EXPECT_EQ(layer.spectrogram.FrequencyLow, 0.1);
  EXPECT_EQ(layer.spectrogram.FrequencyHigh, 0.9);
  EXPECT_EQ(layer.spectrogram.LevelFloor, -100);
  EXPECT_EQ(layer.spectrogram.LevelCeiling, 0);
  // Vertical: time runs along the Y view.
  layer.renderFlags |= NWaveformGraphLayer::kVertical | NWaveformGraphLayer::kDirty;
  Paint();
  EXPECT_TRUE(layer.spectrogram.Vertical);
  EXPECT_EQ(layer.spectrogram.FirstFrame, 100);
  EXPECT_EQ(layer.spectrogram.LastFrame, 900);
  EXPECT_EQ(layer.spectrogram.FrequencyLow, 0.25);
}

TEST_F(WaveformLayerTest, ChannelsTakeTheirColoursAndAMissingChannelShowsNothing) {
  // Without an own colour: even channels red, odd ones green.
  Paint();
  EXPECT_TRUE(HasPixelOf(layer.bitmap, kRed));
  EXPECT_TRUE(HasPixelOf(layer.bitmap, kGreen));
  EXPECT_FALSE(HasPixelOf(layer.bitmap, kBlue));
  // Channel 0 alone: no green.
  layer.channel = 0;
  layer.Update(graph);
  Paint();
  EXPECT_TRUE(HasPixelOf(layer.bitmap, kRed));
  EXPECT_FALSE(HasPixelOf(layer.bitmap, kGreen));
  // An own blue: channel 1 of a stereo buffer is drawn alone, as the one
  // channel of its view, so in the even channels' colour.
  layer.color = 0xFF2030E0u;
  layer.channel = 1;
  layer.Update(graph);
  Paint();
  EXPECT_TRUE(HasPixelOf(layer.bitmap, kBlue));
  EXPECT_FALSE(HasPixelOf(layer.bitmap, kRed));
  // Channel 1 of a mono buffer: nothing.
  NAudioSamples mono;
  FillSine(mono, 1, 1000, 48000);
  layer.samples = &mono;
  layer.Update(graph);
  Paint();
  EXPECT_EQ(layer.bitmap.Width, 0);
  EXPECT_TRUE(drawer.Calls("StretchBlt").empty());
}

using WaveformSceneTest = GraphEditorTest;

// Above: a stereo waveform in the style's colours with its length label.
// Below: the second quarter zoomed, as magnitudes, in an own colour.
TEST_F(WaveformSceneTest, AStereoWaveformWithItsLengthAndAZoomedMagnitude) {
  NAudioSamples samples;
  FillSine(samples, 2, 2000, 1000);
  NBitmap scene;
  scene.Create(320, 200);
  scene.Fill(0xFFF4F4F0u);
  OverlaySceneDrawer drawer(&scene, style->normal);

  OverlayGraph top;
  top.plot = {4, 4, 315, 97};
  NWaveformGraphLayer wave;
  wave.samples = &samples;
  wave.flags |= NGraphLayer::kLate;
  wave.Paint(top, drawer);

  OverlayGraph bottom;
  bottom.plot = {4, 102, 315, 195};
  bottom.view = {0.25, 0.5, 0, 1};
  NWaveformGraphLayer zoomed;
  zoomed.samples = &samples;
  zoomed.color = 0xFF8040C0u;
  zoomed.amplitudeMode = 1;
  zoomed.Paint(bottom, drawer);
  ExpectSceneMatchesReference("waveform-layer", scene, 8, 40);
}

} // namespace
