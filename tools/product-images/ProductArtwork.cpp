/*
 * Paints the pictures of an audio editor's interface from shapes and gradients, and lists them
 * with a name, a pixel size and an encoding. ProductArtwork only stores the painters; drawing
 * happens when a stored function is called with a canvas. Strip painters go through ForFrames,
 * which cuts the canvas into equal states and hands over the bounds of each, so their shapes are
 * placed relative to a Frame. Other painters use fixed coordinates and depend on the sizes
 * registered at the end. Shapes are layered, so backgrounds must be drawn before what lies on
 * them.
 */
#include "ProductArtwork.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "ImageCanvas.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// A knob turns from 7:30 to 4:30, clockwise from 12 o'clock in radians.
constexpr float kKnobStart = -0.75f * kPi;
// 270 degrees, so the range runs from -135 to +135 degrees with 12 o'clock in the middle.
constexpr float kKnobSweep = 1.5f * kPi;
// 51 frames make 50 steps of 5.4 degrees. The odd count gives an exact middle: frame 25 points to
// 12 o'clock.
constexpr int32_t kKnobFrames = 51;

const Rgba kPanel = Hex(0x0C1B24);
const Rgba kAccent = Hex(0x44718F);
const Rgba kGrey = Hex(0x575D60);
const Rgba kText = Hex(0xBCE7F5);
// Indexed by band, 0 to 4. Logo also indexes it with i / 7, which reaches 4, so the table needs
// all five entries.
const Rgba kBands[5] = {Hex(0xE8604C), Hex(0xF2B33D), Hex(0x5BC57A), Hex(0x4AA8E0), Hex(0xA77BE0)};

// One frame of a strip: its top-left corner and size.
struct Frame {
  // Draw is never told about the frame, so a shape that reaches past these bounds would mark the
  // neighbouring state.
  float x, y, w, h;
  float cx() const { return x + w / 2; }
  float cy() const { return y + h / 2; }
};

// The skinned controls show state k from rows k * h to k * h + h - 1 of
// an image h = height / count rows per state: a strip's states are stacked
// top to bottom, each a whole picture of its own.
Frame FrameAt(const ImageCanvas& canvas, int32_t count, int32_t index) {
  // Divides as float. The registered strip heights are multiples of their state counts, so frames
  // start on whole rows: 40 rows with 2 states give h = 20, and state 1 starts at y = 20.
  const float h = float(canvas.Height()) / count;
  return {0, index * h, float(canvas.Width()), h};
}

// Calls draw for each state from top to bottom and is done with it on return, so callers can pass
// lambdas that capture by reference.
void ForFrames(ImageCanvas& canvas, int32_t count,
               const std::function<void(const Frame&, int32_t)>& draw) {
  for (int32_t i = 0; i < count; ++i)
    draw(FrameAt(canvas, count, i), i);
}

// The shorter side of a frame, which a glyph's size follows.
float Span(const Frame& f) {
  // A 144 x 44 switch state gives 44, which keeps its glyph inside the height however wide the
  // face is.
  return std::min(f.w, f.h);
}

// A raised rounded face; brightness 1 is the resting state.
void Face(ImageCanvas& canvas, const Frame& f, float inset, float brightness) {
  // The radius follows the frame and not the inset face: a 20 x 20 frame gets 4.4.
  const float radius = std::min(f.w, f.h) * 0.22f;
  canvas.Draw(RoundRect(f.x + inset, f.y + inset, f.x + f.w - inset, f.y + f.h - inset, radius),
              VerticalGradient(f.y, Shade(Hex(0x2A3B46), brightness), f.y + f.h,
                               Shade(Hex(0x14242E), brightness)));
  // The outline shares the face's edge and comes second, so the fill doesn't cover it.
  canvas.Draw(
      RoundFrame(f.x + inset, f.y + inset, f.x + f.w - inset, f.y + f.h - inset, radius, 0.6f),
      Shade(kAccent, 0.6f * brightness));
}

// Off and on (or released and pressed), the state count a switch or
// button without "count" has.
void TwoStateButton(ImageCanvas& canvas, const std::function<void(const Frame&, Rgba)>& glyph,
                    Rgba lit) {
  // State 0 is the resting one, with a grey glyph; state 1 brightens the face and hands the glyph
  // the lit colour.
  ForFrames(canvas, 2, [&](const Frame& f, int32_t i) {
    Face(canvas, f, 2, i ? 1.2f : 1.0f);
    glyph(f, i ? lit : Shade(kGrey, 1.3f));
  });
}

// Offsets are pixels in a 20 x 20 frame and don't scale with it. At y = 11.5 the left leg is at x
// = 7.4, so the bar starting at 7.6 joins it.
void LetterA(ImageCanvas& c, const Frame& f, Rgba ink) {
  c.Draw(Capsule(f.x + 6, f.y + 15, f.x + 10, f.y + 5, 1.1f), ink);
  c.Draw(Capsule(f.x + 10, f.y + 5, f.x + 14, f.y + 15, 1.1f), ink);
  c.Draw(Capsule(f.x + 7.6f, f.y + 11.5f, f.x + 12.4f, f.y + 11.5f, 1), ink);
}

// The bowls are right-hand half circles of radius 2.5, spanning y 5 to 10 and 10 to 15, so they
// meet the three horizontal strokes. The lower bowl sits half a pixel further right, which is why
// its strokes run to 10 and not 9.5. Made for a 20 x 20 frame, like LetterA.
void LetterB(ImageCanvas& c, const Frame& f, Rgba ink) {
  c.Draw(Capsule(f.x + 7, f.y + 5, f.x + 7, f.y + 15, 1.1f), ink);
  c.Draw(Capsule(f.x + 7, f.y + 5, f.x + 9.5f, f.y + 5, 1), ink);
  c.Draw(Capsule(f.x + 7, f.y + 10, f.x + 10, f.y + 10, 1), ink);
  c.Draw(Capsule(f.x + 7, f.y + 15, f.x + 10, f.y + 15, 1), ink);
  c.Draw(Arc(f.x + 9.5f, f.y + 7.5f, 2.5f, 1, 0, kPi), ink);
  c.Draw(Arc(f.x + 10, f.y + 12.5f, 2.5f, 1, 0, kPi), ink);
}

// direction -1 points left, +1 right.
void Chevron(ImageCanvas& c, const Frame& f, Rgba ink, float direction) {
  // In a frame 30 wide, direction -1 puts the tip at x = 12 and the back at 18; +1 swaps them.
  const float tip = f.cx() + 3 * direction, back = f.cx() - 3 * direction;
  c.Draw(Capsule(back, f.cy() - 5, tip, f.cy(), 1.4f), ink);
  c.Draw(Capsule(tip, f.cy(), back, f.cy() + 5, 1.4f), ink);
}

// direction -1: undo (arrow head on the left), +1: redo.
void TurnArrow(ImageCanvas& c, const Frame& f, Rgba ink, float direction) {
  const float r = 8;
  const float cx = f.cx(), cy = f.cy() + 2;
  // The two ranges mirror each other: an arc from a to b turns into one from -b to -a. Each begins
  // or ends at a quarter turn on the side of the arrow head.
  if (direction < 0)
    c.Draw(Arc(cx, cy, r, 1.4f, -0.5f * kPi, 0.6f * kPi), ink);
  else
    c.Draw(Arc(cx, cy, r, 1.4f, -0.6f * kPi, 0.5f * kPi), ink);
  // At a quarter turn the arc runs vertically, so the head points straight down there, whichever
  // side it is on.
  const float ex = cx + r * direction;
  c.Draw(Capsule(ex, cy + 1, ex - 4, cy - 3, 1.4f), ink);
  c.Draw(Capsule(ex, cy + 1, ex + 4, cy - 3, 1.4f), ink);
}

void CopyGlyph(ImageCanvas& c, const Frame& f, Rgba ink) {
  // Both sheets are 12 x 14, the front one moved by (6, 4). Together they fill an 18 x 18 square
  // centred in the frame. The dimmer one is drawn first so that the front sheet lies on top.
  c.Draw(RoundFrame(f.cx() - 9, f.cy() - 9, f.cx() + 3, f.cy() + 5, 2, 1.1f), Shade(ink, 0.7f));
  c.Draw(RoundFrame(f.cx() - 3, f.cy() - 5, f.cx() + 9, f.cy() + 9, 2, 1.1f), ink);
}

void PowerGlyph(ImageCanvas& c, const Frame& f, Rgba ink) {
  const float r = f.w * 0.22f;
  // Angles run clockwise from 12 o'clock, so 36 to 324 degrees leaves a gap of 72 degrees at the
  // top for the bar.
  c.Draw(Arc(f.cx(), f.cy(), r, 3, 0.2f * kPi, 1.8f * kPi), ink);
  c.Draw(Capsule(f.cx(), f.cy() - r - 4, f.cx(), f.cy() - r * 0.3f, 3), ink);
}

// The ink goes unused: the mark is red in both states, and only the brightness of the face tells
// them apart.
void Exclamation(ImageCanvas& c, const Frame& f, Rgba) {
  const Rgba red = Hex(0xE8604C);
  c.Draw(Capsule(f.cx(), f.y + 4.5f, f.cx(), f.y + 11, 1.5f), red);
  c.Draw(Circle(f.cx(), f.y + 15, 1.6f), red);
}

void Cross(ImageCanvas& c, const Frame& f, Rgba ink) {
  const float s = Span(f) * 0.22f;
  c.Draw(Capsule(f.cx() - s, f.cy() - s, f.cx() + s, f.cy() + s, 3), ink);
  c.Draw(Capsule(f.cx() - s, f.cy() + s, f.cx() + s, f.cy() - s, 3), ink);
}

void Hoop(ImageCanvas& c, const Frame& f, Rgba ink) {
  c.Draw(Ring(f.cx(), f.cy(), Span(f) * 0.24f, 2.5f), ink);
}

void UpChevrons(ImageCanvas& c, const Frame& f, Rgba ink) {
  const float s = Span(f) * 0.24f;
  // Two equal chevrons, 10 pixels apart. y grows downwards, so subtracting s * 0.6f lifts the tip
  // above the ends.
  for (float dy : {-5.0f, 5.0f}) {
    c.Draw(Capsule(f.cx() - s, f.cy() + dy + s * 0.6f, f.cx(), f.cy() + dy - s * 0.6f, 2.5f), ink);
    c.Draw(Capsule(f.cx(), f.cy() + dy - s * 0.6f, f.cx() + s, f.cy() + dy + s * 0.6f, 2.5f), ink);
  }
}

// A wide switch: its glyph on the left, a lamp at the right end.
constexpr float kLampRoom = 44;

void Lamp(ImageCanvas& c, const Frame& f, Rgba ink) {
  // Takes the full frame and not the GlyphArea, whose right end stops before the lamp. In a frame
  // 220 wide the centre is at x = 198.
  const float x = f.x + f.w - kLampRoom / 2;
  c.Draw(Circle(x, f.cy(), 6), Radial(x, f.cy(), 6, Shade(ink, 1.3f), ink));
}

// Where a wide switch's glyph goes: inside the face, left of the lamp.
Frame GlyphArea(const Frame& f) {
  // A 220 x 70 frame gives an area of 162 x 42 at (14, 14). Frames must be wider than 58 and
  // higher than 28, or the area has no positive size.
  const float inset = 14;
  return {f.x + inset, f.y + inset, f.w - inset - kLampRoom, f.h - 2 * inset};
}

void CrossoverGlyph(ImageCanvas& c, const Frame& f, Rgba ink) {
  const Frame g = GlyphArea(f);
  // The two curves mirror each other about the area's centre. Each slope passes the centre after 6
  // of its 20 pixels sideways, so they cross at 30 percent of the height.
  const float y0 = g.y, y1 = g.y + g.h, x0 = g.x, x1 = g.x + g.w;
  c.Draw(Capsule(x0, y0, g.cx() - 6, y0, 2.5f), ink);
  c.Draw(Capsule(g.cx() - 6, y0, g.cx() + 14, y1, 2.5f), ink);
  c.Draw(Capsule(g.cx() + 6, y0, x1, y0, 2.5f), ink);
  c.Draw(Capsule(g.cx() + 6, y0, g.cx() - 14, y1, 2.5f), ink);
  Lamp(c, f, ink);
}

void LimiterGlyph(ImageCanvas& c, const Frame& f, Rgba ink) {
  const Frame g = GlyphArea(f);
  const float ceiling = g.y;
  c.Draw(Capsule(g.x, ceiling, g.x + g.w, ceiling, 2), ink);
  float px = g.x, py = g.y + g.h;
  // Starts at the bottom left. Odd steps rise to 6 pixels below the ceiling line and even steps
  // return to the bottom, so the sixth ends at the bottom right and no peak touches the ceiling.
  for (int32_t i = 1; i <= 6; ++i) {
    const float nx = g.x + i * g.w / 6;
    const float ny = (i % 2) ? ceiling + 6 : g.y + g.h;
    c.Draw(Capsule(px, py, nx, ny, 2), Shade(ink, 0.85f));
    px = nx;
    py = ny;
  }
  Lamp(c, f, ink);
}

void GaugeGlyph(ImageCanvas& c, const Frame& f, Rgba ink) {
  const Frame g = GlyphArea(f);
  // The pivot is on the area's bottom edge, and 0.85 of the height keeps the arc below its top:
  // 35.7 for a height of 42.
  const float r = g.h * 0.85f, cx = g.cx(), cy = g.y + g.h;
  c.Draw(Arc(cx, cy, r, 3, -0.4f * kPi, 0.4f * kPi), ink);
  // The needle is about 0.86 r long and so stops short of the arc.
  c.Draw(Capsule(cx, cy, cx + r * 0.5f, cy - r * 0.7f, 2.5f), ink);
  c.Draw(Circle(cx, cy, 4), ink);
  Lamp(c, f, ink);
}

// One frame's panel: every state of a strip has the same background.
void FillPanel(ImageCanvas& c, const Frame& f, float brightness) {
  // Square corners cover the whole frame, so no transparent pixels are left; the strips that call
  // this are stored as JPEG without alpha. It must be the first drawing in a frame.
  c.Draw(RoundRect(f.x, f.y, f.x + f.w, f.y + f.h, 0),
         VerticalGradient(f.y, Shade(Hex(0x17303E), brightness), f.y + f.h,
                          Shade(kPanel, brightness)));
}

// A column of selectable pills; the selected one lit.
void Selector(ImageCanvas& c, int32_t count) {
  // count is both the number of states and the number of pills, since every pill has one state in
  // which it is lit.
  ForFrames(c, count, [&](const Frame& f, int32_t selected) {
    FillPanel(c, f, 1);
    for (int32_t k = 0; k < count; ++k) {
      // Dividing by count + 1 leaves equal room above the first pill and below the last. For h =
      // 250 and 5 pills the step is about 41.7 and each pill is 25 high.
      const float step = f.h / (count + 1);
      const float y = f.y + step * (k + 1);
      const Rgba ink = k == selected ? kAccent : Shade(kGrey, 0.6f);
      c.Draw(RoundRect(f.x + f.w * 0.15f, y - step * 0.3f, f.x + f.w * 0.85f, y + step * 0.3f,
                       step * 0.3f),
             VerticalGradient(y - step * 0.3f, Shade(ink, 1.2f), y + step * 0.3f, ink));
    }
  });
}

// Five bars growing left to right, one per factor; a press on the k-th
// fifth of the switch picks factor k, and the bars up to it light.
void OversamplingBars(ImageCanvas& c) {
  ForFrames(c, 5, [&](const Frame& f, int32_t selected) {
    FillPanel(c, f, 1);
    const float column = f.w / 5, bottom = f.y + f.h - 8;
    for (int32_t k = 0; k < 5; ++k) {
      // Heights run from 14 to 42. In a frame 58 high the base is at y = 50, so the tallest bar
      // stops 8 below the top, matching the margin under it.
      const float cx = f.x + column * (k + 0.5f), height = 14 + 7.0f * k;
      c.Draw(RoundRect(cx - 12, bottom - height, cx + 12, bottom, 4),
             k <= selected ? kAccent : Shade(kGrey, 0.5f));
    }
  });
}

// Five stereo modes around a ring: LR at the top, then R, S, M and L clockwise.
void StereoModes(ImageCanvas& c) {
  ForFrames(c, 5, [&](const Frame& f, int32_t selected) {
    FillPanel(c, f, 0.9f);
    c.Draw(Ring(f.cx(), f.cy(), 48, 1.5f), Shade(kAccent, 0.6f));
    for (int32_t k = 0; k < 5; ++k) {
      // Steps of 72 degrees. Sine for x and minus cosine for y start at the top and go clockwise:
      // k = 1 is about 45.7 right of the centre and 14.8 above it.
      const float a = k * 0.4f * kPi;
      const float x = f.cx() + 48 * std::sin(a), y = f.cy() - 48 * std::cos(a);
      const Rgba ink = k == selected ? kText : Shade(kGrey, 0.8f);
      // The gradient keeps radius 11 for the small dots too, so they show only its inner part.
      c.Draw(Circle(x, y, k == selected ? 11.0f : 8.0f), Radial(x, y, 11, Shade(ink, 1.2f), ink));
    }
  });
}

void BandStrip(ImageCanvas& c, Rgba band) {
  ForFrames(c, 2, [&](const Frame& f, int32_t on) {
    FillPanel(c, f, 0.8f);
    // The band's colour appears only in the on state; off is grey for both the strip and its lamp.
    const Rgba ink = on ? band : kGrey;
    c.Draw(RoundRect(f.x + 6, f.y + 5, f.x + f.w - 6, f.y + f.h - 5, 8),
           HorizontalGradient(f.x, Shade(ink, 0.55f), f.x + f.w, Shade(ink, 0.95f)));
    c.Draw(Circle(f.x + 24, f.cy(), 6), on ? Shade(band, 1.4f) : Shade(kGrey, 0.6f));
  });
}

// Covers a radius of r + 2, because the dark disc underneath shows as a rim around the body.
// Callers must leave that much room.
void KnobBody(ImageCanvas& c, float cx, float cy, float r) {
  c.Draw(Circle(cx, cy, r + 2), Shade(kPanel, 0.6f));
  // The gradient's centre lies up and to the left, as if lit from there. The farthest point of the
  // body is about 1.46 r away, so the 1.5 r gradient spans it all.
  c.Draw(Circle(cx, cy, r),
         Radial(cx - r * 0.3f, cy - r * 0.35f, r * 1.5f, Hex(0x3B5262), Hex(0x101D25)));
  c.Draw(Ring(cx, cy, r - 1.5f, 1), Shade(kAccent, 0.7f));
}

void KnobTicks(ImageCanvas& c, float cx, float cy, float r) {
  for (int32_t k = 0; k <= 10; ++k) {
    // Eleven ticks, 27 degrees apart, cover both ends of the range; k = 5 is at 12 o'clock.
    const float a = kKnobStart + kKnobSweep * k / 10;
    const float s = std::sin(a), co = -std::cos(a);
    c.Draw(Capsule(cx + s * (r - 6), cy + co * (r - 6), cx + s * r, cy + co * r, 1.2f),
           Shade(kText, 0.6f));
  }
}

// A film strip of a knob turning through its range, one frame per value.
void KnobStrip(ImageCanvas& c, Rgba value) {
  // Paints no panel, since this strip is stored with its alpha plane. A width of 145 gives r =
  // 66.5, and with the rim the knob stays within the frame.
  ForFrames(c, kKnobFrames, [&](const Frame& f, int32_t k) {
    const float cx = f.cx(), cy = f.cy(), r = f.w / 2 - 6;
    // Dividing by the frame count minus one makes the last frame, k = 50, land exactly on the end
    // of the range.
    const float end = kKnobStart + kKnobSweep * k / (kKnobFrames - 1);
    KnobBody(c, cx, cy, r);
    c.Draw(Arc(cx, cy, r - 12, 4, kKnobStart, kKnobStart + kKnobSweep), Shade(kPanel, 0.7f));
    // At k = 0 the arc would have no length, so the dark track is left bare. Later frames draw
    // over that track.
    if (k > 0) c.Draw(Arc(cx, cy, r - 12, 4, kKnobStart, end), value);
    const float s = std::sin(end), co = -std::cos(end);
    // The pointer ends at r - 22, clear of the value arc at r - 12.
    c.Draw(Capsule(cx + s * (r - 40), cy + co * (r - 40), cx + s * (r - 22), cy + co * (r - 22), 3),
           kText);
  });
}

void SliderHandle(ImageCanvas& c, bool highPass) {
  const float w = float(c.Width()), h = float(c.Height());
  // The radius is half the width of the inset shape, which makes the ends full half circles: 15
  // for a canvas 36 wide.
  c.Draw(RoundRect(3, 3, w - 3, h - 3, w / 2 - 3),
         HorizontalGradient(0, Hex(0x33495A), w, Hex(0x15242E)));
  c.Draw(RoundFrame(3, 3, w - 3, h - 3, w / 2 - 3, 0.8f), kAccent);
  const float top = h * 0.42f, bottom = h * 0.62f;
  // y grows downwards, so going from bottom to top is a rise. A high pass rises and then stays
  // level; a low pass stays level and then falls.
  if (highPass) {
    c.Draw(Capsule(9, bottom, w / 2, top, 1.6f), kText);
    c.Draw(Capsule(w / 2, top, w - 9, top, 1.6f), kText);
  } else {
    c.Draw(Capsule(9, top, w / 2, top, 1.6f), kText);
    c.Draw(Capsule(w / 2, top, w - 9, bottom, 1.6f), kText);
  }
  for (float y : {h * 0.2f, h * 0.8f})
    c.Draw(Capsule(w / 2 - 6, y, w / 2 + 6, y, 1), Shade(kGrey, 1.2f));
}

void Meter(ImageCanvas& c, bool lit) {
  c.Fill(Solid(Hex(0x070F14)));
  const float w = float(c.Width()), h = float(c.Height());
  // The colour depends on x across the whole canvas and not on the segment. On a width of 2000,
  // amber is reached at x = 1400, and x = 1700 is halfway from amber to red.
  const Paint litPaint = [w](float x, float) {
    const float t = x / w;
    return t < 0.7f ? Mix(Hex(0x5BC57A), Hex(0xF2B33D), t / 0.7f)
                    : Mix(Hex(0xF2B33D), Hex(0xE8604C), (t - 0.7f) / 0.3f);
  };
  // 100 segments at a pitch of 20 need a canvas 2000 wide; each is 16 wide with 2 free on both
  // sides. Lit and unlit pictures share this layout, so their segments coincide.
  for (int32_t k = 0; k < 100; ++k) {
    const Shape segment = RoundRect(k * 20 + 2.0f, 6, k * 20 + 18.0f, h - 6, 2);
    if (lit)
      c.Draw(segment, litPaint);
    else
      c.Draw(segment, Shade(kGrey, 0.35f));
  }
}

void Logo(ImageCanvas& c) {
  ForFrames(c, 2, [&](const Frame& f, int32_t hover) {
    FillPanel(c, f, 1);
    const Rgba ink = hover ? kText : Shade(kText, 0.8f);
    c.Draw(Ring(f.cx(), f.cy(), 52, 6), ink);
    // The start is the curve's point for i = 0, so the first segment joins without a gap.
    float px = f.cx() - 40, py = f.cy();
    for (int32_t i = 1; i <= 32; ++i) {
      const float x = f.cx() - 40 + i * 2.5f;
      // 32 steps make two full periods over 80 pixels, and the swing decays to about 45 percent by
      // the end. The minus sign sends the first swing upwards.
      const float y = f.cy() - 22 * std::sin(i * kPi / 16) * std::exp(-i / 40.0f);
      c.Draw(Capsule(px, py, x, y, 3), Shade(kBands[i / 7], 1.1f));
      px = x;
      py = y;
    }
  });
}

// The editor's background; the band columns and panels sit where the
// definition puts the controls.
void Background(ImageCanvas& c) {
  // This and the coordinates below are pixels of a 2200 x 1750 canvas; another size would need all
  // of them changed.
  c.Fill(VerticalGradient(0, Hex(0x142833), 1750, Hex(0x08131A)));
  c.Draw(RoundRect(0, 0, 2200, 118, 0), VerticalGradient(0, Hex(0x1D3644), 118, Hex(0x0E1D26)));
  c.Draw(Capsule(0, 118, 2200, 118, 1), Shade(kAccent, 0.8f));
  // The dark plot area; the grid lines below stay within its rows, 346 to 712.
  c.Draw(RoundRect(0, 346, 2200, 712, 0), Solid(Hex(0x060D12)));
  for (int32_t x = 100; x < 2200; x += 100)
    c.Draw(Capsule(float(x), 350, float(x), 708, 0.5f), Hex(0x44718F, 0.25f));
  for (int32_t y = 400; y < 712; y += 60)
    c.Draw(Capsule(0, float(y), 2200, float(y), 0.5f), Hex(0x44718F, 0.18f));
  // Columns are 400 wide at a pitch of 435, so the fifth spans x 1770 to 2170 and stays inside the
  // canvas.
  for (int32_t b = 0; b < 5; ++b) {
    const float x = 30 + 435.0f * b;
    c.Draw(RoundRect(x, 790, x + 400, 1535, 18),
           VerticalGradient(790, Hex(0x1A3140), 1535, Hex(0x0D1A22)));
    c.Draw(Capsule(x + 20, 792, x + 380, 792, 2), kBands[b]);
  }
  c.Draw(RoundRect(80, 1555, 2120, 1725, 14), Solid(Hex(0x0B161D)));
}

// The background with the band knobs and meters in place, as the editor shows it.
void Preview(ImageCanvas& c) {
  // Has to come first, because it fills the whole canvas.
  Background(c);
  const float knobX[] = {60, 495, 930, 1365, 1799};
  for (int32_t b = 0; b < 5; ++b)
    for (float dx : {0.0f, 193.0f})
      for (float y : {1058.0f, 1278.0f}) {
        // The second column has a knob in the upper row only, which makes three knobs for each
        // band.
        if (dx > 0 && y > 1100) continue;
        // The table holds left edges. Adding 65, half of the 130-pixel knob picture, gives the
        // centre.
        KnobBody(c, knobX[b] + dx + 65, y + 65, 58);
        c.Draw(Capsule(knobX[b] + dx + 65, y + 18, knobX[b] + dx + 65, y + 40, 3), kBands[b]);
      }
  for (float x : {61.0f, 279.0f, 497.0f, 710.0f})
    KnobBody(c, x + 72.5f, 138 + 72.5f, 66);
  // Two rows of 70 segments, using the meter's pitch of 20 and running from x = 100 to 1500.
  for (float y : {1570.0f, 1650.0f})
    for (int32_t k = 0; k < 70; ++k)
      c.Draw(RoundRect(100 + k * 20 + 2.0f, y + 6, 100 + k * 20 + 18.0f, y + 34, 2),
             Mix(Hex(0x5BC57A), Hex(0xF2B33D), k / 70.0f));
}

void SmallKnob(ImageCanvas& c) {
  const float cx = c.Width() / 2.0f, cy = c.Height() / 2.0f;
  KnobBody(c, cx, cy, cx - 8);
  // For a width of 132 the arc's radius is 62, just outside the body's dark rim at 60.
  c.Draw(Arc(cx, cy, cx - 4, 2.5f, kKnobStart, kKnobStart + kKnobSweep), Shade(kAccent, 0.9f));
}

void KnobBackground(ImageCanvas& c) {
  const float cx = c.Width() / 2.0f;
  // cx serves as the centre on both axes, so the picture must be square. At 130 pixels the dark
  // rim ends at radius 58, where the ticks begin.
  KnobBody(c, cx, cx, cx - 9);
  KnobTicks(c, cx, cx, cx - 1);
}

// The arc drawn rotated over the knob background: a pointer at 12 o'clock.
void KnobPointer(ImageCanvas& c, Rgba band) {
  const float cx = c.Width() / 2.0f;
  // The glow fades to zero opacity at its edge, so no outline shows over the knob below.
  c.Draw(Circle(cx, 22, 7), Radial(cx, 22, 7, Hex(0xFFFFFF, 0.35f), Hex(0xFFFFFF, 0)));
  c.Draw(Capsule(cx, 18, cx, 40, 3), band);
}

// The file selector's pictures, 32 x 32: a folder or a page with a glyph.
const Rgba kFolderInk = Hex(0xE8B85C);
const Rgba kPageInk = Hex(0xE6EEF2);

void FolderIcon(ImageCanvas& c, const std::function<void(ImageCanvas&)>& glyph) {
  // The tab goes first; the folder's body then covers its lower part, from y = 9 on.
  c.Draw(RoundRect(3, 6, 15, 12, 2), Shade(kFolderInk, 0.8f));
  c.Draw(RoundRect(3, 9, 29, 27, 2.5f),
         VerticalGradient(9, kFolderInk, 27, Shade(kFolderInk, 0.75f)));
  glyph(c);
}

void PageIcon(ImageCanvas& c, const std::function<void(ImageCanvas&)>& glyph) {
  c.Draw(RoundRect(7, 3, 25, 29, 2), VerticalGradient(3, kPageInk, 29, Shade(kPageInk, 0.85f)));
  c.Draw(RoundFrame(7, 3, 25, 29, 2, 0.6f), kGrey);
  glyph(c);
}

// Lets icons without a glyph go through the same call; an empty std::function would throw when
// called.
void NoGlyph(ImageCanvas&) {}

void HouseGlyph(ImageCanvas& c) {
  c.Draw(Capsule(10, 19, 16, 13, 1.2f), kPanel);
  c.Draw(Capsule(16, 13, 22, 19, 1.2f), kPanel);
  c.Draw(RoundRect(12, 18, 20, 24, 0.5f), kPanel);
}

// The last line is at top + 12: a top of 14 ends at y = 26, just inside the folder's body, which
// ends at 27.
void LinesGlyph(ImageCanvas& c, float left, float right, float top) {
  for (int32_t i = 0; i < 4; ++i)
    c.Draw(Capsule(left, top + 4 * i, right, top + 4 * i, 0.8f), kGrey);
}

void ArrowGlyph(ImageCanvas& c) {
  c.Draw(Capsule(16, 12, 16, 23, 1.4f), kPanel);
  c.Draw(Capsule(11, 18, 16, 23, 1.4f), kPanel);
  c.Draw(Capsule(21, 18, 16, 23, 1.4f), kPanel);
}

void ScreenGlyph(ImageCanvas& c) {
  c.Draw(RoundFrame(10, 13, 22, 21, 1, 1), kPanel);
  c.Draw(Capsule(13, 24, 19, 24, 1), kPanel);
}

void NoteGlyph(ImageCanvas& c) {
  c.Draw(Circle(13, 22, 3), kAccent);
  // The stem is 2.5 right of the head's centre, within its radius of 3, so the two join.
  c.Draw(Capsule(15.5f, 22, 15.5f, 10, 1), kAccent);
  c.Draw(Capsule(15.5f, 10, 20, 12, 1), kAccent);
}

void PictureGlyph(ImageCanvas& c) {
  c.Draw(Circle(19, 11, 2.5f), kBands[1]);
  c.Draw(Capsule(10, 24, 15, 16, 1.5f), kBands[2]);
  c.Draw(Capsule(15, 16, 22, 24, 1.5f), kBands[2]);
}

// Band 0 gives the suffix A and band 4 gives E: "solo" with band 2 is "soloC".
std::string Lettered(const char* stem, int32_t band) {
  return std::string(stem) + char('A' + band);
}

} // namespace

std::vector<ArtworkImage> ProductArtwork() {
  using E = ImageEncoding;
  std::vector<ArtworkImage> images;
  // The painters run after this function has returned, so what they capture must be held by value.
  auto add = [&](std::string name, int32_t w, int32_t h, E e, std::function<void(ImageCanvas&)> f) {
    // The last number is the frame's row count, which EncodeJpegWithAlpha needs. Passing w assumes
    // square frames, as in the knob strips of 145 x 145; other kinds get 0.
    images.push_back({std::move(name), w, h, e, e == E::kJpegWithAlpha ? w : 0, std::move(f)});
  };
  // The returned painter copies the colour and the glyph pointer, since it outlives this call. Its
  // inner lambda can use references, because TwoStateButton calls it before returning.
  auto bandSwitch = [](Rgba band, void (*glyph)(ImageCanvas&, const Frame&, Rgba)) {
    return [=](ImageCanvas& c) {
      TwoStateButton(
          c, [&](const Frame& f, Rgba ink) { glyph(c, f, ink); }, band);
    };
  };

  add("A", 20, 40, E::kTrueColor, [](ImageCanvas& c) {
    TwoStateButton(
        c, [&](const Frame& f, Rgba ink) { LetterA(c, f, ink); }, kText);
  });
  for (int32_t b = 0; b < 5; ++b)
    add(Lettered("acboost", b), 144, 88, E::kTrueColor, bandSwitch(kBands[b], UpChevrons));
  add("AGCa", 160, 140, E::kTrueColor, bandSwitch(kAccent, GaugeGlyph));
  add("B", 20, 40, E::kTrueColor, [](ImageCanvas& c) {
    TwoStateButton(
        c, [&](const Frame& f, Rgba ink) { LetterB(c, f, ink); }, kText);
  });
  add("bagmc", 220, 1250, E::kJpeg, [](ImageCanvas& c) { Selector(c, 5); });
  for (int32_t b = 0; b < 5; ++b)
    add(Lettered("band", b), 350, 68, E::kJpeg,
        [band = kBands[b]](ImageCanvas& c) { BandStrip(c, band); });
  add("Bypass", 80, 160, E::kTrueColor, [](ImageCanvas& c) {
    TwoStateButton(
        c, [&](const Frame& f, Rgba ink) { PowerGlyph(c, f, ink); }, Hex(0x5BC57A));
  });
  add("copy", 70, 60, E::kTrueColor, [](ImageCanvas& c) {
    TwoStateButton(
        c, [&](const Frame& f, Rgba ink) { CopyGlyph(c, f, ink); }, kText);
  });
  add("COSwitch", 220, 140, E::kTrueColor, bandSwitch(kAccent, CrossoverGlyph));
  // The height is 51 frames of 145 rows, 7395 in all. It must stay a multiple of the width times
  // kKnobFrames, or drawing and frame coding would disagree on where frames begin.
  add("drytape", 145, 145 * kKnobFrames, E::kJpegWithAlpha,
      [](ImageCanvas& c) { KnobStrip(c, kAccent); });
  add("DryWetOut", 132, 132, E::kTrueColor, SmallKnob);
  const struct {
    const char* name;
    bool folder;
    std::function<void(ImageCanvas&)> glyph;
  } fileIcons[] = {
      {"fileiconAudio", false, NoteGlyph},
      {"fileiconDesktop", true, ScreenGlyph},
      {"fileiconDocuments", true, [](ImageCanvas& c) { LinesGlyph(c, 11, 21, 14); }},
      {"fileiconDownloads", true, ArrowGlyph},
      {"fileiconFile", false, NoGlyph},
      {"fileiconFolder", true, NoGlyph},
      {"fileiconHome", true, HouseGlyph},
      {"fileiconImage", false, PictureGlyph},
      {"fileiconText", false, [](ImageCanvas& c) { LinesGlyph(c, 11, 21, 9); }},
  };
  // Copies the flag and the glyph into the painter, as the local table is gone once the function
  // returns.
  for (const auto& icon : fileIcons)
    add(icon.name, 32, 32, E::kTrueColor,
        [folder = icon.folder, glyph = icon.glyph](ImageCanvas& c) {
          if (folder)
            FolderIcon(c, glyph);
          else
            PageIcon(c, glyph);
        });
  // The gradient ends in the same colour that Background gives its plot area.
  add("graftop", 2200, 4, E::kJpeg,
      [](ImageCanvas& c) { c.Fill(VerticalGradient(0, kAccent, 4, Hex(0x060D12))); });
  add("hp", 36, 170, E::kTrueColor, [](ImageCanvas& c) { SliderHandle(c, true); });
  add("knobBG", 130, 130, E::kTrueColor, KnobBackground);
  // One pointer picture per band, with the same 130 x 130 size as knobBG so that their centres
  // match.
  for (int32_t b = 0; b < 5; ++b)
    add(Lettered("knobROT", b), 130, 130, E::kTrueColor,
        [band = kBands[b]](ImageCanvas& c) { KnobPointer(c, band); });
  add("L", 30, 40, E::kTrueColor, [](ImageCanvas& c) {
    TwoStateButton(
        c, [&](const Frame& f, Rgba ink) { Chevron(c, f, ink, -1); }, kText);
  });
  add("limit", 200, 140, E::kTrueColor, bandSwitch(kAccent, LimiterGlyph));
  add("logo", 170, 300, E::kJpeg, Logo);
  add("lp", 36, 170, E::kTrueColor, [](ImageCanvas& c) { SliderHandle(c, false); });
  add("LRSM", 150, 750, E::kJpeg, StereoModes);
  add("meterBG", 2000, 40, E::kJpeg, [](ImageCanvas& c) { Meter(c, false); });
  add("meterHL", 2000, 40, E::kJpeg, [](ImageCanvas& c) { Meter(c, true); });
  for (int32_t b = 0; b < 5; ++b)
    add(Lettered("mute", b), 144, 88, E::kTrueColor, bandSwitch(kBands[b], Cross));
  add("out", 145, 145 * kKnobFrames, E::kJpegWithAlpha,
      [](ImageCanvas& c) { KnobStrip(c, kText); });
  add("oversampling", 280, 290, E::kJpeg, OversamplingBars);
  add("panic", 20, 40, E::kTrueColor, [](ImageCanvas& c) {
    TwoStateButton(
        c, [&](const Frame& f, Rgba ink) { Exclamation(c, f, ink); }, kText);
  });
  add("plugin", 2200, 1750, E::kJpeg, Background);
  add("PREVIEW", 2200, 1750, E::kJpeg, Preview);
  add("R", 30, 40, E::kTrueColor, [](ImageCanvas& c) {
    TwoStateButton(
        c, [&](const Frame& f, Rgba ink) { Chevron(c, f, ink, 1); }, kText);
  });
  add("redo", 70, 60, E::kTrueColor, [](ImageCanvas& c) {
    TwoStateButton(
        c, [&](const Frame& f, Rgba ink) { TurnArrow(c, f, ink, 1); }, kText);
  });
  for (int32_t b = 0; b < 5; ++b)
    add(Lettered("solo", b), 144, 88, E::kTrueColor, bandSwitch(kBands[b], Hoop));
  add("undo", 70, 60, E::kTrueColor, [](ImageCanvas& c) {
    TwoStateButton(
        c, [&](const Frame& f, Rgba ink) { TurnArrow(c, f, ink, -1); }, kText);
  });
  return images;
}
