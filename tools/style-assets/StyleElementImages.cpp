#include "StyleElementImages.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

const Rgba kAccent = Hex(0x3A7BD5);
const Rgba kAccentLight = Hex(0x5B93E0);
const Rgba kAccentDeep = Hex(0x2F68B8);
const Rgba kWhite = Hex(0xFFFFFF);
const Rgba kSurface = Hex(0xF9FAFB);
const Rgba kLine = Hex(0xC3C9D1);
const Rgba kLineStrong = Hex(0xA3ACB8);
const Rgba kTrack = Hex(0xD5DAE1);
const Rgba kInk = Hex(0x2B2F36);

// A rounded box of size w x h: the border colour under a fill inset by the
// border's width.
ImageCanvas Box(int32_t w, int32_t h, float radius, Rgba fill, Rgba border, float borderWidth) {
  ImageCanvas canvas(w, h);
  canvas.Draw(RoundRect(0, 0, float(w), float(h), radius), border);
  canvas.Draw(
      RoundRect(borderWidth, borderWidth, w - borderWidth, h - borderWidth, radius - borderWidth),
      fill);
  return canvas;
}

ImageCanvas Filled(int32_t w, int32_t h, float radius, Rgba fill) {
  ImageCanvas canvas(w, h);
  canvas.Draw(RoundRect(0, 0, float(w), float(h), radius), fill);
  return canvas;
}

// --- Check and radio boxes, 32 x 32 ---------------------------------------

constexpr int32_t kBox = 32;

ImageCanvas CheckBox(Rgba fill, Rgba border) {
  return Box(kBox, kBox, 6, fill, border, 2.5f);
}

ImageCanvas CheckedBox(Rgba fill) {
  ImageCanvas canvas = Filled(kBox, kBox, 6, fill);
  canvas.Draw(Capsule(8.5f, 16.5f, 13.5f, 21.5f, 2.3f), kWhite);
  canvas.Draw(Capsule(13.5f, 21.5f, 23.5f, 10.5f, 2.3f), kWhite);
  return canvas;
}

ImageCanvas GrayedBox(Rgba fill) {
  ImageCanvas canvas = Filled(kBox, kBox, 6, fill);
  canvas.Draw(Capsule(9.5f, 16, 22.5f, 16, 2.3f), kWhite);
  return canvas;
}

ImageCanvas RadioBox(Rgba fill, Rgba border) {
  ImageCanvas canvas(kBox, kBox);
  canvas.Draw(Circle(16, 16, 15), border);
  canvas.Draw(Circle(16, 16, 12.5f), fill);
  return canvas;
}

ImageCanvas CheckedRadio(Rgba fill) {
  ImageCanvas canvas(kBox, kBox);
  canvas.Draw(Circle(16, 16, 15), fill);
  canvas.Draw(Circle(16, 16, 5.5f), kWhite);
  return canvas;
}

// --- Sliders ---------------------------------------------------------------

// A slider's round thumb, 32 x 32, with a faint shadow below it.
ImageCanvas Thumb(Rgba border, float borderWidth, bool pressed) {
  ImageCanvas canvas(kBox, kBox);
  canvas.Draw(Circle(16, 17, 15), Hex(0x000000, 0.12f));
  canvas.Draw(Circle(16, 16, 14.5f), border);
  canvas.Draw(Circle(16, 16, 14.5f - borderWidth), kWhite);
  if (pressed) canvas.Draw(Circle(16, 16, 5), kAccent);
  return canvas;
}

// --- Scroll bars -----------------------------------------------------------

constexpr int32_t kScrollThickness = 24; // 12 at 1.0, the scroll bar size
constexpr int32_t kScrollEnd = 32;       // the arrow zone, 16 at 1.0
constexpr int32_t kScrollLength = 2 * kScrollEnd + 8;

// A chevron pointing at angle (radians clockwise from up), centred at (cx, cy).
Shape Chevron(float cx, float cy, float angle) {
  const float s = std::sin(angle), c = std::cos(angle);
  // Point (along, across) relative to the centre, turned to the direction.
  const auto at = [&](float along, float across, float& x, float& y) {
    x = cx + along * s + across * c;
    y = cy - along * c + across * s;
  };
  float tx, ty, ax, ay, bx, by;
  at(3, 0, tx, ty);
  at(-3, -5.5f, ax, ay);
  at(-3, 5.5f, bx, by);
  return Union(Capsule(ax, ay, tx, ty, 1.5f), Capsule(tx, ty, bx, by, 1.5f));
}

// The track with an arrow in each end zone; horizontal runs left to right.
ImageCanvas ScrollTrack(bool horizontal, Rgba fill, Rgba arrow) {
  const int32_t w = horizontal ? kScrollLength : kScrollThickness;
  const int32_t h = horizontal ? kScrollThickness : kScrollLength;
  ImageCanvas canvas(w, h);
  canvas.Fill(Solid(fill));
  const float mid = kScrollThickness / 2.0f, near = kScrollEnd / 2.0f;
  const float far = kScrollLength - kScrollEnd / 2.0f;
  if (horizontal) {
    canvas.Draw(Chevron(near, mid, -kPi / 2), arrow);
    canvas.Draw(Chevron(far, mid, kPi / 2), arrow);
  } else {
    canvas.Draw(Chevron(mid, near, 0), arrow);
    canvas.Draw(Chevron(mid, far, kPi), arrow);
  }
  return canvas;
}

// The locator: a pill inset from the track's edges, 24 x 24.
ImageCanvas ScrollThumb(Rgba fill) {
  ImageCanvas canvas(kScrollThickness, kScrollThickness);
  canvas.Draw(RoundRect(5, 5, kScrollThickness - 5, kScrollThickness - 5, 7), fill);
  return canvas;
}

// --- Tabs ------------------------------------------------------------------

// A row's ground: a fill with a line along its bottom.
ImageCanvas TabBar(Rgba fill) {
  ImageCanvas canvas(16, 16);
  canvas.Fill(Solid(fill));
  canvas.Draw(RoundRect(0, 14, 16, 16, 0), kLine);
  return canvas;
}

// A tab rounded at the top only; open toward the page below.
ImageCanvas Tab(Rgba fill, Rgba border, bool bordered) {
  ImageCanvas canvas(32, 32);
  const Shape top = RoundRect(0, 0, 32, 40, 9);
  if (!bordered) {
    canvas.Draw(top, fill);
    return canvas;
  }
  canvas.Draw(top, border);
  canvas.Draw(RoundRect(2, 2, 30, 40, 7), fill);
  canvas.Draw(RoundRect(6, 0, 26, 3, 1.5f), kAccent);
  return canvas;
}

// --- Knobs -----------------------------------------------------------------

constexpr float kKnobCentre = kKnobFrameSize / 2.0f;
constexpr float kKnobRingRadius = 35;

// The value's angle clockwise from 12 o'clock: the lower left for 0, the top
// for 0.5 and the lower right for 1, as the style's base angle of a quarter
// turn leaves free.
float KnobAngle(int32_t frame) {
  const float v = float(frame) / float(kKnobFrameCount - 1);
  return -0.75f * kPi + 1.5f * kPi * v;
}

// The value ring over the knob's whole range, open at the bottom: the knob
// draws its lit part as an arc of it, and all of it at the full range.
ImageCanvas KnobRing(Rgba colour) {
  ImageCanvas canvas(kKnobFrameSize, kKnobFrameSize);
  canvas.Draw(Arc(kKnobCentre, kKnobCentre, kKnobRingRadius, 3, KnobAngle(0),
                  KnobAngle(kKnobFrameCount - 1)),
              colour);
  return canvas;
}

// Every frame of a strip drawn by paint(canvas, frame, centre y).
template <class PaintFrame>
ImageCanvas KnobStrip(PaintFrame paint) {
  ImageCanvas canvas(kKnobFrameSize, kKnobFrameSize * kKnobFrameCount);
  for (int32_t frame = 0; frame < kKnobFrameCount; ++frame)
    paint(canvas, frame, frame * kKnobFrameSize + kKnobCentre);
  return canvas;
}

// The knob: a light disc with a dark line toward the value.
ImageCanvas Knob() {
  return KnobStrip([](ImageCanvas& canvas, int32_t frame, float cy) {
    const float cx = kKnobCentre, a = KnobAngle(frame);
    canvas.Draw(Circle(cx, cy + 1.5f, 27), Hex(0x000000, 0.14f));
    canvas.Draw(Circle(cx, cy, 27), kLine);
    canvas.Draw(Circle(cx, cy, 25), VerticalGradient(cy - 25, kWhite, cy + 25, Hex(0xEEF0F3)));
    const float s = std::sin(a), c = std::cos(a);
    canvas.Draw(Capsule(cx + 9 * s, cy - 9 * c, cx + 20 * s, cy - 20 * c, 2.6f), kInk);
  });
}

// The rotator: a flatter dial with a ring of ticks, a nub on its rim and an
// accent dot toward the value.
ImageCanvas Rotator() {
  return KnobStrip([](ImageCanvas& canvas, int32_t frame, float cy) {
    const float cx = kKnobCentre, a = KnobAngle(frame);
    const float s = std::sin(a), c = std::cos(a);
    canvas.Draw(Circle(cx, cy + 1.5f, 28), Hex(0x000000, 0.12f));
    canvas.Draw(Circle(cx + 28 * s, cy - 28 * c, 3.5f), kLineStrong);
    canvas.Draw(Circle(cx, cy, 28), kLineStrong);
    canvas.Draw(Circle(cx, cy, 26), kWhite);
    for (int32_t tick = 0; tick < 11; ++tick) {
      const float t = -0.75f * kPi + 0.15f * kPi * tick;
      const float ts = std::sin(t), tc = std::cos(t);
      canvas.Draw(Capsule(cx + 20 * ts, cy - 20 * tc, cx + 23 * ts, cy - 23 * tc, 1.2f),
                  kLineStrong);
    }
    canvas.Draw(Circle(cx + 13 * s, cy - 13 * c, 4.5f), kAccent);
  });
}

} // namespace

std::vector<StyleElementImage> DrawStyleElementImages() {
  std::vector<StyleElementImage> images;
  const auto add = [&](const char* name, ImageCanvas picture,
                       KnobStorage storage = KnobStorage::Plain) {
    images.push_back({name, std::move(picture), storage});
  };
  // Buttons and caption buttons: nine-part boxes with corners of 10.
  add("buttonnormal", Box(32, 32, 8, kSurface, kLine, 2));
  add("buttonhl", Box(32, 32, 8, kWhite, Hex(0x8FB0E3), 2));
  add("buttonclicked", Box(32, 32, 8, kAccent, kAccentDeep, 2));
  add("buttonfocused", Box(32, 32, 8, kSurface, kAccent, 3));
  add("captionbuttonhl", Filled(32, 32, 8, Hex(0x000000, 0.08f)));
  add("captionbuttonclicked", Filled(32, 32, 8, Hex(0x000000, 0.16f)));
  // Edit fields and value boxes, and the items of selectors: nine-part boxes
  // with corners of 6, so their borders grow with the scale.
  add("editnormal", Box(24, 24, 5, kWhite, kLine, 2));
  add("edithl", Box(24, 24, 5, kWhite, Hex(0x8FB0E3), 2));
  add("editfocused", Box(24, 24, 5, kWhite, kAccent, 2.5f));
  add("valueclicked", Box(24, 24, 5, Hex(0xEEF3FB), kAccent, 2.5f));
  add("selectornormal", Box(24, 24, 6, Hex(0xF3F4F6), kTrack, 2));
  add("selectorhl", Box(24, 24, 6, kWhite, Hex(0x8FB0E3), 2));
  add("selectorclicked", Box(24, 24, 6, kAccent, kAccentDeep, 2));
  add("selectorclickedhl", Box(24, 24, 6, kAccentLight, kAccentDeep, 2));
  // Check and radio boxes.
  add("checkoff", CheckBox(kWhite, kLineStrong));
  add("checkoffhl", CheckBox(kWhite, kAccent));
  add("checkon", CheckedBox(kAccent));
  add("checkonhl", CheckedBox(kAccentLight));
  add("checkgrayed", GrayedBox(kLineStrong));
  add("checkgrayedhl", GrayedBox(Hex(0x8A94A1)));
  add("radiooff", RadioBox(kWhite, kLineStrong));
  add("radiooffhl", RadioBox(kWhite, kAccent));
  add("radioon", CheckedRadio(kAccent));
  add("radioonhl", CheckedRadio(kAccentLight));
  // Slider and progress bar parts: a thin pill, its filled part and a thumb.
  add("trackbar", Filled(14, 14, 6, kTrack));
  add("trackfill", Filled(14, 14, 6, kAccent));
  add("thumb", Thumb(kLine, 2, false));
  add("thumbhl", Thumb(kAccent, 2.5f, false));
  add("thumbclicked", Thumb(kAccent, 2.5f, true));
  add("valuebutton", Box(32, 32, 6, kWhite, kLine, 2));
  // Knobs: the body strips, the value ring's track and its lit part.
  add("knob", Knob(), KnobStorage::FrameDeltas);
  add("rotator", Rotator(), KnobStorage::AlphaPlane);
  add("knobtrack", KnobRing(kTrack));
  add("knobarc", KnobRing(kAccent));
  // Scroll bars, plain and for dark grounds.
  add("hscrolltrack", ScrollTrack(true, Hex(0xEAEDF1), Hex(0x9AA3AE)));
  add("vscrolltrack", ScrollTrack(false, Hex(0xEAEDF1), Hex(0x9AA3AE)));
  add("hscrolltrackdark", ScrollTrack(true, Hex(0x33373E), Hex(0x8A929C)));
  add("vscrolltrackdark", ScrollTrack(false, Hex(0x33373E), Hex(0x8A929C)));
  add("scrollthumb", ScrollThumb(kLine));
  add("scrollthumbhl", ScrollThumb(kLineStrong));
  add("scrollthumbclicked", ScrollThumb(kAccent));
  add("scrollthumbdark", ScrollThumb(Hex(0x5A616B)));
  add("scrollthumbdarkhl", ScrollThumb(Hex(0x737B86)));
  // The menu bar: a ground with a line under it, the open menu's item.
  add("menubarground", TabBar(Hex(0xECEEF1)));
  add("menuselected", Filled(32, 32, 6, kAccent));
  // Tabs.
  add("tabbar", TabBar(Hex(0x000000, 0)));
  add("tabhl", Tab(Hex(0x000000, 0.05f), kLine, false));
  add("tabselected", Tab(kWhite, kLine, true));
  return images;
}
