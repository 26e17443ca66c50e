/*
 * Draws the message box pictures by painting shapes over each other, so later shapes cover earlier
 * ones. Four of them start from a shared round badge and add a white sign; the exclamation builds
 * its own amber triangle with dark marks.
 */
#include "StyleBitmaps.h"

#include <numbers>

namespace {

constexpr float kCentre = kStandardBitmapSize / 2.0f;
const Rgba kWhite = Hex(0xFFFFFF);

// A round badge lit from the top left, with a darker rim.
ImageCanvas Badge(uint32_t colour) {
  ImageCanvas canvas(kStandardBitmapSize, kStandardBitmapSize);
  const Rgba base = Hex(colour);
  canvas.Draw(Circle(kCentre, kCentre, 22), Shade(base, 0.7f));
  // The face leaves a rim of 1.5 pixels. Its light is centred at (18, 16), and the far side of the
  // face lies 10 + 20.5 = 30.5 pixels from there, so the darkest tone falls at the lower right.
  canvas.Draw(Circle(kCentre, kCentre, 20.5f),
              Radial(kCentre - 6, kCentre - 8, 30, Shade(base, 1.35f), Shade(base, 0.9f)));
  return canvas;
}

ImageCanvas Yes() {
  ImageCanvas canvas = Badge(0x3DA547);
  // Both strokes share the point (21, 32.5), which gives the tick a rounded joint.
  canvas.Draw(Capsule(13.5f, 25, 21, 32.5f, 3.2f), kWhite);
  canvas.Draw(Capsule(21, 32.5f, 34.5f, 16, 3.2f), kWhite);
  return canvas;
}

ImageCanvas No() {
  ImageCanvas canvas = Badge(0xD9362B);
  canvas.Draw(Capsule(16, 16, 32, 32, 3.4f), kWhite);
  canvas.Draw(Capsule(32, 16, 16, 32, 3.4f), kWhite);
  return canvas;
}

ImageCanvas Notice() {
  ImageCanvas canvas = Badge(0x2F7BD9);
  canvas.Draw(Circle(kCentre, 14, 3.4f), kWhite);
  canvas.Draw(RoundRect(20.5f, 20, 27.5f, 36, 2), kWhite);
  return canvas;
}

ImageCanvas Question() {
  ImageCanvas canvas = Badge(0x5B5FD6);
  const float pi = std::numbers::pi_v<float>;
  // The hook runs clockwise from 9 o'clock to 144 degrees, ending near (28.1, 24.2), where the
  // next stroke takes over.
  canvas.Draw(Arc(kCentre, 18.5f, 7, 3.2f, -pi / 2, 0.8f * pi), kWhite);
  canvas.Draw(Capsule(28, 23.5f, kCentre, 27, 3.2f), kWhite);
  canvas.Draw(Capsule(kCentre, 27, kCentre, 29.5f, 3.2f), kWhite);
  canvas.Draw(Circle(kCentre, 36, 3.3f), kWhite);
  return canvas;
}

ImageCanvas Exclamation() {
  ImageCanvas canvas(kStandardBitmapSize, kStandardBitmapSize);
  const Rgba amber = Hex(0xF2B51D);
  const Shape triangle = Polygon({kCentre, 4, 45.5f, 42, 2.5f, 42});
  // The grown triangle goes first, so only its outer 1.5 pixels remain visible as a rim.
  canvas.Draw(Grow(triangle, 1.5f), Shade(amber, 0.75f));
  canvas.Draw(triangle, VerticalGradient(4, Shade(amber, 1.3f), 42, amber));
  const Rgba ink = Hex(0x3A2A00);
  canvas.Draw(Capsule(kCentre, 17, kCentre, 29, 2.8f), ink);
  canvas.Draw(Circle(kCentre, 35.5f, 2.8f), ink);
  return canvas;
}

} // namespace

std::vector<StandardBitmap> DrawStandardBitmaps() {
  std::vector<StandardBitmap> bitmaps;
  bitmaps.push_back({"bitmapyes", Yes()});
  bitmaps.push_back({"bitmapno", No()});
  bitmaps.push_back({"bitmapnotice", Notice()});
  bitmaps.push_back({"bitmapquestion", Question()});
  bitmaps.push_back({"bitmapexclamation", Exclamation()});
  return bitmaps;
}
