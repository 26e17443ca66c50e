/*
 * Renders short, hand-made samples into tiny bitmaps and compares pixels, so each expected row can
 * be worked out by hand. A value v maps to row (max - v) / (max - min) * height, counted from the
 * top. The tests cover both ways of drawing: connected lines while the frames fit the pixels, and
 * one joined column per pixel once there are more frames than pixels. They also pin the blending
 * of single pixels, the logarithmic scales, the vertical layout and input that must leave the
 * bitmap blank.
 */
#include "signal/samples/NWaveformRender.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <string>

#include "core/containers/NException.h"
#include "signal/samples/NAudioSamples.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlue = 0xFF0000FF;

void MakeMono(NAudioSamples& samples, std::initializer_list<float> values) {
  samples.SetSize(1, static_cast<int32_t>(values.size()));
  int32_t i = 0;
  for (float v : values)
    samples.GetChannel(0)[i++] = v;
}

// The rows (columns when vertical) that are set in column x (row y).
std::string ColumnPattern(NBitmap& bitmap, int32_t x) {
  // Marks any pixel that is not zero, so faint edge pixels count as set; tests that care about
  // coverage compare the pixel value itself.
  std::string pattern;
  for (int32_t y = 0; y < bitmap.Height; ++y)
    pattern += *bitmap.Pixel(x, y) != 0 ? '#' : '.';
  return pattern;
}

TEST(NWaveformRenderTest, TheAveragingBlendCoversFullAndLinePixels) {
  struct Case {
    uint32_t destination, colour;
    int32_t weight;
    bool isFull;
    uint32_t expected;
  } cases[] = {
      {0x00000000, kBlue, 255, true, 0xFF0000FF},
      {0xFF0000FF, 0xFFFF0000, 255, true, 0xFF7F007F}, // a second pass averages
      {0x00000000, 0xFF00FF00, 128, false, 0x8000FF00},
      {0xFF000000, 0xFF00FF00, 128, false, 0xFF003F00},
      {0x10000000, 0x00FFFFFF, 255, false, 0xF0000000}, // a transparent colour only raises alpha
  };
  for (const Case& c : cases) {
    // The blend changes its argument in place, so it works on a copy. Weight 128 on an empty pixel
    // keeps the full green and becomes alpha 0x80, while on opaque black it adds only 0x3F of
    // green, about a quarter.
    uint32_t pixel = c.destination;
    BlendWaveformPixel(pixel, c.colour, c.weight, 0xF0, c.isFull);
    EXPECT_EQ(pixel, c.expected) << std::hex << c.destination << " " << c.colour;
  }
}

TEST(NWaveformRenderTest, FewFramesDrawConnectedAntiAliasedSegmentsFromTheLeftMiddle) {
  NAudioSamples samples;
  MakeMono(samples, {1.0f, 0.0f, -1.0f});
  NBitmap bitmap;
  bitmap.Create(200, 20);
  // Frames 0, 1 and 2 land at x = 0, 100 and 200 and at y = 0, 10 and 20. The slope is one row in
  // ten pixels, so x = 50 hits row 5 exactly and x = 55 falls at 5.5, split between rows 5 and 6.
  RenderWaveform(samples, bitmap, false, 0, 2, -1.0, 1.0, kWhite, kBlue, 0);
  EXPECT_EQ(*bitmap.Pixel(0, 5), kWhite);       // from the middle of the left edge up to (0, 0)
  EXPECT_EQ(*bitmap.Pixel(50, 5), kWhite);      // on the pixel grid: full coverage
  EXPECT_EQ(*bitmap.Pixel(55, 5), 0x7FFFFFFFu); // halfway: shared with the row below
  EXPECT_EQ(*bitmap.Pixel(55, 6), 0x80FFFFFFu);
  EXPECT_EQ(*bitmap.Pixel(150, 15), kWhite);
  EXPECT_EQ(*bitmap.Pixel(150, 3), 0u);
  EXPECT_EQ(bitmap.Current, (NPoint{200, 20})); // the last point, before clipping
}

TEST(NWaveformRenderTest, OneFrameDrawsALineAcrossAndAZeroLengthLineItsEndPoint) {
  NAudioSamples samples;
  MakeMono(samples, {0.5f});
  NBitmap bitmap;
  bitmap.Create(8, 8);
  // A value of 0.5 on the axis from -1 to 1 is a quarter of the way down, row 2 of 8, and the
  // single frame is stretched over the whole width.
  RenderWaveform(samples, bitmap, false, 0, 0, -1.0, 1.0, kBlue, kBlue, 0);
  for (int32_t x = 0; x < 8; ++x)
    EXPECT_EQ(ColumnPattern(bitmap, x), "..#.....") << x;
  NBitmap dot;
  dot.Create(4, 4);
  // With equal end points there is no direction to step along, yet the one pixel must still appear
  // and its neighbours stay empty.
  DrawWaveformLine(dot, {2, 1}, {2, 1}, WaveformPen{kBlue, 0xF0});
  EXPECT_EQ(ColumnPattern(dot, 2), ".#..");
  EXPECT_EQ(ColumnPattern(dot, 1), "....");
}

TEST(NWaveformRenderTest, ManyFramesDrawColumnsJoinedToTheirNeighbours) {
  NAudioSamples samples;
  MakeMono(samples, {0.5f, 0.5f, 0.5f, 0.5f});
  NBitmap bitmap;
  bitmap.Create(2, 10);
  // Four frames on two pixels give two frames a column. 0.5 falls in row 2 and 0 in row 5, so
  // column 0 fills rows 2 to 5; column 1 has an equal neighbour and needs row 2 only.
  RenderWaveform(samples, bitmap, false, 0, 3, -1.0, 1.0, kBlue, kBlue, 0);
  // The first column reaches down to the initial range [0, 0].
  EXPECT_EQ(ColumnPattern(bitmap, 0), "..####....");
  EXPECT_EQ(ColumnPattern(bitmap, 1), "..#.......");
  EXPECT_EQ(*bitmap.Pixel(0, 2), kBlue);

  // As many frames as pixels still draws lines; one more switches to columns.
  NAudioSamples ramp;
  MakeMono(ramp, {-1.0f, 1.0f, -1.0f, 1.0f, -1.0f});
  NBitmap lines, columns;
  // Five frames on five pixels are drawn as lines, and the same five on four pixels as columns.
  // Column 1 then runs from the value 1 in row 0 down to row 5, where 0 lies.
  lines.Create(5, 10);
  columns.Create(4, 10);
  RenderWaveform(ramp, lines, false, 0, 4, -1.0, 1.0, kBlue, kBlue, 0);
  RenderWaveform(ramp, columns, false, 0, 4, -1.0, 1.0, kBlue, kBlue, 0);
  EXPECT_NE(*lines.Pixel(1, 5), 0u);
  EXPECT_EQ(ColumnPattern(columns, 1), "######....");
  EXPECT_EQ(ColumnPattern(columns, 3), "##########");
}

TEST(NWaveformRenderTest, MagnitudeModesDrawFromThePeakToTheBottom) {
  // The scale takes the magnitude and maps -80 dB to 0 dB onto 0 to 1, as 1 + dB / 80; anything
  // lower is held at 0 instead of going negative.
  EXPECT_FLOAT_EQ(WaveformScaleLog80(1.0f), 1.0f);
  EXPECT_NEAR(WaveformScaleLog80(0.0001f), 0.0f, 1e-6);
  EXPECT_FLOAT_EQ(WaveformScaleLog80(0.00009f), 0.0f);
  EXPECT_NEAR(WaveformScaleLog80(-0.1f), 0.75f, 1e-6);  // -20 dB
  EXPECT_NEAR(WaveformScaleLog120(0.001f), 0.5f, 1e-6); // -60 dB
  NAudioSamples samples;
  MakeMono(samples, {-0.1f, 0.01f, -0.1f, 0.01f});
  NBitmap bitmap;
  bitmap.Create(2, 8);
  // The row tells the scales apart: 80 dB gives 0.75 and row 2 of 8, whereas 120 dB would give
  // 0.83 and row 1.
  RenderWaveform(samples, bitmap, false, 0, 3, 0.0, 1.0, kBlue, kBlue, 3);
  // The pair crosses 0: from f(0.1) = 0.75 (row 2) to the last row.
  EXPECT_EQ(ColumnPattern(bitmap, 0), "..######");
}

TEST(NWaveformRenderTest, ChannelsAlternateColoursAndBadInputDrawsNothing) {
  NAudioSamples samples;
  samples.SetSize(2, 1);
  samples.GetChannel(0)[0] = 0.5f;
  samples.GetChannel(1)[0] = -0.5f;
  NBitmap bitmap;
  bitmap.Create(4, 8);
  // The frame range reaches past both ends of a sample with one frame and must be cut to it. The
  // channels then draw at rows 2 and 6, each in its own colour.
  RenderWaveform(samples, bitmap, false, -5, 100, -1.0, 1.0, kBlue, 0xFFFF0000, 0);
  EXPECT_EQ(*bitmap.Pixel(1, 2), kBlue);
  EXPECT_EQ(*bitmap.Pixel(1, 6), 0xFFFF0000u);

  NBitmap untouched;
  untouched.Create(4, 4);
  samples.GetChannel(0)[0] = std::numeric_limits<float>::quiet_NaN();
  samples.GetChannel(1)[0] = 1e30f;
  RenderWaveform(samples, untouched, false, 0, 0, -1.0, 1.0, kBlue, kBlue, 0); // off the top
  // Equal limits leave a value range of zero, which the row formula would divide by.
  RenderWaveform(samples, untouched, false, 0, 0, 0.5, 0.5, kBlue, kBlue, 0);  // no value axis
  for (int32_t x = 0; x < 4; ++x)
    EXPECT_EQ(ColumnPattern(untouched, x), "....");
  NBitmap empty;
  EXPECT_THROW(RenderWaveform(samples, empty, false, 0, 0, -1.0, 1.0, kBlue, kBlue, 0), NException);
}

TEST(NWaveformRenderTest, VerticalColumnsRunFromTheBottom) {
  NAudioSamples samples;
  MakeMono(samples, {1.0f, 1.0f, -1.0f, -1.0f});
  NBitmap bitmap;
  bitmap.Create(10, 2);
  // Time runs upwards and values run from 1 at the left to -1 at the right. Frames 0 and 1 fill
  // the bottom row from x = 0 to 5, where 0 lies; frames 2 and 3 fill the top row from there to
  // the right edge.
  RenderWaveform(samples, bitmap, true, 0, 3, -1.0, 1.0, kBlue, kBlue, 0);
  // Bottom row first: the value 1 at the left edge, joined to [0, 0]; then -1
  // joined to the row below.
  std::string bottom, top;
  for (int32_t x = 0; x < 10; ++x) {
    bottom += *bitmap.Pixel(x, 1) != 0 ? '#' : '.';
    top += *bitmap.Pixel(x, 0) != 0 ? '#' : '.';
  }
  EXPECT_EQ(bottom, "######....");
  EXPECT_EQ(top, ".....#####");
}

} // namespace
