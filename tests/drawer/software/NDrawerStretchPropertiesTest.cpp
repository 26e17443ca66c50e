// Properties of the scaled and turned blits over random pictures, rectangles
// and angles under every mode: clipping only cuts the picture, StretchBltV is
// StretchBltH with the axes exchanged, and the blending kernels map and
// sample exactly as the bitmap's own copies that serve Copy.

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "drawer/software/NDrawerToNBitmap.h"
#include "StretchPictures.h"

namespace {

using namespace stretch_pictures;

// The target is a square of this side, so its pixels run from 0 to 23 on each axis and random
// rectangles often cross its edges.
constexpr int32_t kTarget = 24;

// One random set of arguments that every primitive can be called with; each lambda in kPrimitives
// passes on just the fields its blit takes.
struct Call {
  NRect destination, sourceRect;
  float angle;
  // The two angles of StretchBltArc; the other primitives ignore them, as all but RotatedBlt
  // ignore angle.
  double first, second;
  uint8_t alpha;
};

using Primitive = std::function<void(NDrawer&, const NBitmap&, const Call&, BlendMode)>;

struct Named {
  const char* name;
  Primitive draw;
};

// The order matters: BlendingKernelsMapAndSampleAsTheCopies picks StretchBlt and RotatedBlt by
// their indices 0 and 3.
const Named kPrimitives[] = {
    {"StretchBlt", [](NDrawer& d, const NBitmap& s, const Call& c,
                      BlendMode m) { d.StretchBlt(c.destination, s, c.sourceRect, c.alpha, m); }},
    {"StretchBltH", [](NDrawer& d, const NBitmap& s, const Call& c,
                       BlendMode m) { d.StretchBltH(c.destination, s, c.sourceRect, c.alpha, m); }},
    {"StretchBltV", [](NDrawer& d, const NBitmap& s, const Call& c,
                       BlendMode m) { d.StretchBltV(c.destination, s, c.sourceRect, c.alpha, m); }},
    {"RotatedBlt",
     [](NDrawer& d, const NBitmap& s, const Call& c, BlendMode m) {
       d.RotatedBlt(c.destination, s, c.sourceRect, c.angle, c.alpha, m);
     }},
    {"StretchBltArc",
     [](NDrawer& d, const NBitmap& s, const Call& c, BlendMode m) {
       d.StretchBltArc(c.destination, s, c.sourceRect, c.first, c.second, c.alpha, m);
     }},
};

// Both ends can be drawn, and low must not exceed high.
int32_t Between(std::mt19937& random, int32_t low, int32_t high) {
  return std::uniform_int_distribution<int32_t>(low, high)(random);
}

// A rectangle from low..high on, extent up to extent; now and then reversed
// or one pixel across.
NRect RandomRect(std::mt19937& random, int32_t low, int32_t high, int32_t extent) {
  const int32_t x0 = Between(random, low, high), y0 = Between(random, low, high);
  // Right and bottom are inclusive, so an extent of 0 is one pixel and -1 puts the right edge left
  // of the left one. The braces evaluate left to right, which keeps the sequence of draws fixed.
  return {x0, y0, x0 + Between(random, -1, extent), y0 + Between(random, -1, extent)};
}

// Destinations reaching past the target's edges, source rectangles past the
// source's.
Call RandomCall(std::mt19937& random, const NBitmap& source) {
  Call call;
  call.destination = RandomRect(random, -8, kTarget - 4, kTarget + 6);
  // The longer side bounds both axes, so with a 12 x 1 source the top may be anything from -3 to
  // 11 although only row 0 exists.
  const int32_t size = std::max(source.Width, source.Height);
  call.sourceRect = RandomRect(random, -3, size - 1, size + 3);
  call.angle = std::uniform_real_distribution<float>(-7, 7)(random);
  // The two are drawn independently, so they may come in either order, be negative or exceed a
  // full turn of about 6.28.
  call.first = std::uniform_real_distribution<double>(-1, 7.5)(random);
  call.second = std::uniform_real_distribution<double>(-1, 7.5)(random);
  const uint8_t alphas[] = {0, 1, 128, 254, 255};
  // About half the calls take an alpha at or next to an end of the range, or 128, which a uniform
  // byte would seldom hit.
  call.alpha = random() % 2 ? alphas[random() % 5] : uint8_t(random());
  return call;
}

NRect RandomClip(std::mt19937& random) {
  return RandomRect(random, -2, kTarget - 6, kTarget);
}

NBitmap RandomSource(std::mt19937& random) {
  return RandomBitmap(random, Between(random, 1, 12), Between(random, 1, 12));
}

// Draws each call twice from the same page, unclipped and clipped. Within the clip the two must
// agree exactly, so a blit has to keep its mapping tied to the destination rectangle and not to
// the visible part.
TEST(DrawerStretchProperties, ClippingOnlyCutsThePicture) {
  std::mt19937 random(94);
  for (int32_t round = 0; round < 1500; ++round) {
    const NBitmap source = RandomSource(random), page = RandomBitmap(random, kTarget, kTarget);
    const Call call = RandomCall(random, source);
    const NRect clip = RandomClip(random);
    const BlendMode mode = BlendMode(Between(random, 1, 26));
    for (const Named& primitive : kPrimitives) {
      NBitmap whole(page), cut(page);
      NDrawerToNBitmap wholeDrawer(&whole), cutDrawer(&cut);
      primitive.draw(wholeDrawer, source, call, mode);
      cutDrawer.SetClipRect(clip);
      // Read back after SetClipRect, because the requested clip may be reversed or reach past the
      // target; the expectation follows what the bitmap holds.
      const NRect kept = cut.Clip;
      primitive.draw(cutDrawer, source, call, mode);
      for (int32_t y = 0; y < kTarget; ++y)
        for (int32_t x = 0; x < kTarget; ++x) {
          const bool inside =
              x >= kept.Left && x <= kept.Right && y >= kept.Top && y <= kept.Bottom;
          // Outside the clip the pixel must still be the page's own.
          ASSERT_EQ(*cut.Pixel(x, y), inside ? *whole.Pixel(x, y) : *page.Pixel(x, y))
              << primitive.name << " mode " << int(mode) << " round " << round << " at " << x
              << ", " << y << (inside ? " inside" : " outside") << " the clip";
        }
    }
  }
}

TEST(DrawerStretchProperties, StretchBltVIsStretchBltHTransposed) {
  std::mt19937 random(110);
  for (int32_t round = 0; round < 1500; ++round) {
    const NBitmap source = RandomSource(random), page = RandomBitmap(random, kTarget, kTarget);
    const Call call = RandomCall(random, source);
    const NRect clip = RandomClip(random);
    const BlendMode mode = BlendMode(Between(random, 1, 26));
    // Page, source, clip and both rectangles must all be transposed: pixel (3, 7) of across then
    // corresponds to (7, 3) of down.
    NBitmap across(page), down = Transposed(page);
    const NBitmap turnedSource = Transposed(source);
    NDrawerToNBitmap h(&across), v(&down);
    h.SetClipRect(clip);
    v.SetClipRect(Transposed(clip));
    h.StretchBltH(call.destination, source, call.sourceRect, call.alpha, mode);
    v.StretchBltV(Transposed(call.destination), turnedSource, Transposed(call.sourceRect),
                  call.alpha, mode);
    ASSERT_EQ(Differing(Transposed(down), across), 0) << "mode " << int(mode) << " round " << round;
  }
}

// Overlay on a transparent pixel writes what Copy writes: the sample's colour
// with the weight as alpha. So over a transparent page the blending kernels
// draw what the bitmap's own stretched and turned copies draw.
TEST(DrawerStretchProperties, BlendingKernelsMapAndSampleAsTheCopies) {
  std::mt19937 random(107);
  for (int32_t round = 0; round < 1500; ++round) {
    const NBitmap source = RandomSource(random);
    const Call call = RandomCall(random, source);
    const NRect clip = RandomClip(random);
    for (const Named& primitive : {kPrimitives[0], kPrimitives[3]}) {
      NBitmap overlaid(kTarget, kTarget), copied(kTarget, kTarget);
      // Both pages need zero alpha everywhere, since Overlay and Copy are expected to agree just
      // over transparent pixels.
      overlaid.Fill(0x00000000u);
      copied.Fill(0x00000000u);
      NDrawerToNBitmap a(&overlaid), b(&copied);
      a.SetClipRect(clip);
      b.SetClipRect(clip);
      primitive.draw(a, source, call, BlendMode::Overlay);
      primitive.draw(b, source, call, BlendMode::Copy);
      ASSERT_EQ(Differing(overlaid, copied), 0) << primitive.name << " round " << round;
    }
  }
}

} // namespace
