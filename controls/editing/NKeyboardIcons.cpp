#include "controls/editing/NKeyboardIcons.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

struct Segment {
  float x1, y1, x2, y2;
};

constexpr int32_t kWidth = 16;
constexpr int32_t kHeight = 12;

// Coverage of strokes of the given half width over the mask, taken at pixel
// centres with one pixel of smoothing at the stroke's edge.
void Stroke(NAlphaMask& mask, const Segment* segments, int32_t count, float halfWidth) {
  for (int32_t y = 0; y < mask.Height; ++y) {
    uint8_t* row = mask.Row(y);
    for (int32_t x = 0; x < mask.Width; ++x) {
      const float px = float(x) + 0.5f, py = float(y) + 0.5f;
      float nearest = 1e9f;
      for (int32_t i = 0; i < count; ++i) {
        const Segment& s = segments[i];
        const float dx = s.x2 - s.x1, dy = s.y2 - s.y1;
        const float length = dx * dx + dy * dy;
        const float t =
            length > 0 ? std::clamp(((px - s.x1) * dx + (py - s.y1) * dy) / length, 0.0f, 1.0f) : 0;
        nearest = std::min(nearest, std::hypot(px - (s.x1 + t * dx), py - (s.y1 + t * dy)));
      }
      const float cover = std::clamp(halfWidth + 0.5f - nearest, 0.0f, 1.0f);
      row[x] = std::max(row[x], uint8_t(std::lround(cover * 255)));
    }
  }
}

void Start(NAlphaMask& mask) {
  mask.Create(kWidth, kHeight);
  mask.Fill(0);
}

} // namespace

void DrawEnterIcon(NAlphaMask& mask) {
  Start(mask);
  const Segment arrow[] = {{13.5f, 1.5f, 13.5f, 7.5f},
                           {13.5f, 7.5f, 2.5f, 7.5f},
                           {2.5f, 7.5f, 6.0f, 4.0f},
                           {2.5f, 7.5f, 6.0f, 11.0f}};
  Stroke(mask, arrow, 4, 0.75f);
}

void DrawBackspaceIcon(NAlphaMask& mask) {
  Start(mask);
  const Segment key[] = {{1.5f, 6.0f, 5.5f, 1.5f},    {5.5f, 1.5f, 14.5f, 1.5f},
                         {14.5f, 1.5f, 14.5f, 10.5f}, {14.5f, 10.5f, 5.5f, 10.5f},
                         {5.5f, 10.5f, 1.5f, 6.0f},   {7.5f, 3.5f, 11.5f, 8.5f},
                         {11.5f, 3.5f, 7.5f, 8.5f}};
  Stroke(mask, key, 7, 0.6f);
}

void DrawKeyboardIcon(NAlphaMask& mask) {
  Start(mask);
  const Segment outline[] = {{0.5f, 1.5f, 15.5f, 1.5f},
                             {15.5f, 1.5f, 15.5f, 10.5f},
                             {15.5f, 10.5f, 0.5f, 10.5f},
                             {0.5f, 10.5f, 0.5f, 1.5f},
                             {5.0f, 8.0f, 11.0f, 8.0f}}; // the space bar
  Stroke(mask, outline, 5, 0.5f);
  // Two rows of key dots above the space bar.
  for (int32_t row = 0; row < 2; ++row)
    for (int32_t key = 0; key < 5; ++key) {
      uint8_t* line = mask.Row(3 + row * 2);
      line[3 + key * 2 + row] = 255;
    }
}
