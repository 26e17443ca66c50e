// Visual checks: scenes of stretched, turned and halved pictures written as
// PNG files under the build folder and compared with the references in
// tests/graphics/bitmap/data, pixel by pixel within a tolerance. A scene
// that differs prints both paths; look at them before replacing a reference.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "graphics/bitmap/NBitmap.h"

#include "ScenePng.h"

namespace {

// A channel may differ by this much (libm's sine may differ in the last
// bit), and this share of the pixels by more.
constexpr int32_t kTolerance = 2;
constexpr double kDifferingShare = 0.002;

uint32_t Bgra(uint32_t blue, uint32_t green, uint32_t red, uint32_t alpha) {
  return alpha << 24 | red << 16 | green << 8 | blue;
}

// A small badge: a gradient, stripes, and a disc whose edge fades out, with
// an opaque bar at the top left that shows which way it is turned.
NBitmap Badge(int32_t width, int32_t height) {
  NBitmap badge(width, height);
  const float cx = float(width - 1) / 2, cy = float(height - 1) / 2;
  const float radius = float(std::min(width, height)) * 0.45f;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const float distance = std::hypot(float(x) - cx, float(y) - cy);
      const float edge = std::clamp(radius - distance, 0.0f, 1.5f) / 1.5f;
      const bool stripe = (x + y) / 3 % 2 == 0;
      const uint32_t red = uint32_t(255 * x / std::max(width - 1, 1));
      const uint32_t green = stripe ? 220 : 40;
      const uint32_t blue = uint32_t(255 * y / std::max(height - 1, 1));
      const bool bar = y < height / 5 && x < width / 2;
      *badge.Pixel(x, y) = bar ? 0xFFF0F0F0u : Bgra(blue, green, red, uint32_t(255 * edge));
    }
  return badge;
}

// A grey checkerboard, so that transparency shows.
NBitmap Canvas(int32_t width, int32_t height) {
  NBitmap canvas(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      *canvas.Pixel(x, y) = (x / 8 + y / 8) % 2 ? 0xFF9A9A9Au : 0xFF6A6A6Au;
  return canvas;
}

// Lays picture over the canvas at (x, y) by its alpha, so that the scene
// shows what a drawer would.
void Place(NBitmap& canvas, const NBitmap& picture, int32_t left, int32_t top) {
  for (int32_t y = 0; y < picture.Height; ++y)
    for (int32_t x = 0; x < picture.Width; ++x) {
      const uint32_t p = *picture.Pixel(x, y), a = p >> 24;
      uint32_t& d = *canvas.Pixel(left + x, top + y);
      uint32_t mixed = 0xFF000000u;
      for (int32_t channel = 0; channel < 3; ++channel) {
        const uint32_t pc = p >> (8 * channel) & 0xFF, dc = d >> (8 * channel) & 0xFF;
        mixed |= (pc * a + dc * (255 - a) + 127) / 255 << (8 * channel);
      }
      d = mixed;
    }
}

NBitmap StretchScene() {
  const NBitmap badge = Badge(24, 16);
  NBitmap canvas = Canvas(3 * 104, 64 + 8 + 16 + 16);
  for (int32_t filter : {kFilterNearest, kFilterBilinear, kFilterBicubic}) {
    NBitmap large(96, 64), small(17, 11);
    NRect a{0, 0, 95, 63}, b{0, 0, 16, 10};
    large.StretchCopy(a, badge, 0, 0, 23, 15, 0xFFFFFFFFu, filter);
    small.StretchCopy(b, badge, 0, 0, 23, 15, 0xFFFFFFFFu, filter);
    Place(canvas, large, 4 + 104 * filter, 4);
    Place(canvas, small, 4 + 104 * filter, 76);
    NBitmap faded(40, 20);
    NRect c{0, 0, 39, 19};
    faded.StretchCopy(c, badge, 4, 2, 19, 13, 0x80FFFFFFu, filter);
    Place(canvas, faded, 30 + 104 * filter, 76);
  }
  return canvas;
}

NBitmap RotationScene() {
  const NBitmap badge = Badge(32, 32);
  const float angles[] = {0.0f, 0.3f, 0.7853982f, 1.5707964f, 2.5f, -0.6f};
  NBitmap canvas = Canvas(6 * 52, 52 * 2);
  for (int32_t i = 0; i < 6; ++i)
    for (int32_t row = 0; row < 2; ++row) {
      NBitmap turned(48, 48);
      turned.Fill(0);
      NRect r{0, 0, 47, 47};
      turned.RotatedCopy(r, badge, 0, 0, 31, 31, angles[i], row == 0 ? 0xFFFFFFFFu : 0x80FFFFFFu);
      Place(canvas, turned, 2 + 52 * i, 2 + 52 * row);
    }
  return canvas;
}

NBitmap HalfSizeScene() {
  const NBitmap badge = Badge(64, 48);
  NBitmap half, quarter;
  half.HalfSizeFrom(badge);
  quarter.HalfSizeFrom(half);
  NBitmap resized;
  resized.ResizeFrom(badge, 40, 30, kFilterBicubic);
  NBitmap canvas = Canvas(64 + 32 + 16 + 40 + 20, 56);
  Place(canvas, badge, 4, 4);
  Place(canvas, half, 72, 4);
  Place(canvas, quarter, 108, 4);
  Place(canvas, resized, 128, 4);
  return canvas;
}

int64_t DifferingPixels(const NBitmap& a, const NBitmap& b) {
  int64_t differing = 0;
  for (int64_t i = 0; i < a.Area(); ++i)
    for (int32_t channel = 0; channel < 4; ++channel) {
      const int32_t x = int32_t(a.Pixels[i] >> (8 * channel) & 0xFF);
      const int32_t y = int32_t(b.Pixels[i] >> (8 * channel) & 0xFF);
      if (std::abs(x - y) > kTolerance) {
        ++differing;
        break;
      }
    }
  return differing;
}

void CheckScene(const std::string& name, const NBitmap& scene) {
  const std::filesystem::path folder = BITMAP_SCENE_OUTPUT;
  std::filesystem::create_directories(folder);
  const std::string written = (folder / (name + ".png")).string();
  const std::string reference = std::string(BITMAP_TEST_DATA) + "/" + name + ".png";
  std::string error;
  ASSERT_TRUE(WriteScenePng(written, scene, error)) << written << ": " << error;
  std::cout << "scene " << name << ": " << written << "\n  reference: " << reference << "\n";
  NBitmap expected;
  ASSERT_TRUE(ReadScenePng(reference, expected, error)) << reference << ": " << error;
  ASSERT_EQ(expected.Width, scene.Width) << reference;
  ASSERT_EQ(expected.Height, scene.Height) << reference;
  const int64_t differing = DifferingPixels(scene, expected);
  EXPECT_LE(double(differing), kDifferingShare * double(scene.Area()))
      << differing << " pixels differ; compare " << written << " with " << reference;
}

TEST(NBitmapSceneTest, Stretch) {
  CheckScene("stretch", StretchScene());
}

TEST(NBitmapSceneTest, Rotation) {
  CheckScene("rotation", RotationScene());
}

TEST(NBitmapSceneTest, HalfSize) {
  CheckScene("halfsize", HalfSizeScene());
}

} // namespace
