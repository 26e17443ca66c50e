#pragma once
// The waveform picture of an NAudioSamples, drawn straight into a bitmap:
// connected anti-aliased lines when there are fewer frames than pixels, and
// per-pixel minimum/maximum bars otherwise.

#include <cstdint>

#include "graphics/bitmap/NBitmap.h"

class NAudioSamples;

struct WaveformPen {
  uint32_t Colour = 0; // 0xAARRGGBB, stored B, G, R, A
  uint8_t AlphaFloor = 0xF0;
};

// The value drawn for a sample under each scale mode; other modes draw x.
enum WaveformScaleMode : int32_t {
  kWaveformScaleLinear = 0,
  kWaveformScaleMagnitude = 1,
  kWaveformScalePower = 2,
  kWaveformScaleLog80 = 3,
  kWaveformScaleLog120 = 4,
};

float WaveformScaleMagnitude(float x);
float WaveformScalePower(float x);
float WaveformScaleLog80(float x);
float WaveformScaleLog120(float x);

// The averaging blend of a line pixel of coverage weight (0..255), or of a
// full pixel with weight 255 and isFull set.
void BlendWaveformPixel(uint32_t& destination, uint32_t colour, int32_t weight, uint8_t floor,
                        bool isFull);

// Draws every channel over the frames first..last (clamped to the buffer),
// the value high at the top (left when vertical) and low at the bottom
// (right). Raises "Bitmap is not initialized." for an empty bitmap.
void RenderWaveform(const NAudioSamples& samples, NBitmap& bitmap, bool vertical, int32_t first,
                    int32_t last, double low, double high, uint32_t evenColour, uint32_t oddColour,
                    int32_t scaleMode);

// The anti-aliased line from one point up to the other, which is drawn as a
// full pixel; only pixels inside the clip rectangle are written.
void DrawWaveformLine(NBitmap& bitmap, NPoint from, NPoint to, const WaveformPen& pen);
