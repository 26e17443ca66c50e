/*
 * Draws lines, rectangles, rounded rectangles, circles and single pixels with fixed-function
 * OpenGL. Simple shapes send their vertices between Begin and End, while curved outlines and large
 * filled curves are built in mVertices and drawn with DrawArrays. Filled curves with a radius up
 * to 64 go through masks that are built once, kept per radius and drawn by AlphaMask. The arrays
 * mQuarterA, mQuarterB, mVertices and mColors are scratch space shared by the shapes, so each
 * shape must be drawn before the next one fills them. Points sent by LineTo and LineToF stay in
 * one open strip across calls until EndLineTo closes it.
 */
#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "core/threads/NEntryGuard.h"
#include "drawer/opengl/NDrawerOpenGL.h"
#include "drawer/software/NDiscKernels.h"

namespace {

// Runs body under NGuardedCall with a handler that does nothing, so a caller that needs a result
// must test for it afterwards, as FillCircle does with its mask pointer.
template <class Body>
void Guarded(const char* label, Body&& body) {
  NGuardedCall(label, body, [](NException&) {});
}

// Works on a copy and swaps reversed edges, so Left 10, Right 4 becomes 4 to 10. The fills rely on
// this order when they push edges outward or compute a width.
NRect Normalized(NRect rect) {
  if (rect.Left > rect.Right) std::swap(rect.Left, rect.Right);
  if (rect.Top > rect.Bottom) std::swap(rect.Top, rect.Bottom);
  return rect;
}

void Vertex(double x, double y) {
  Gl().Vertex2f(static_cast<float>(x), static_cast<float>(y));
}

// The colour as the colour array holds it: red, green, blue, alpha bytes.
uint32_t Rgba(NColor color, uint8_t alpha) {
  // Red sits in the lowest byte, which on a little-endian machine comes first in memory, where a
  // colour array of four unsigned bytes expects it. Red 255, green 128, blue 0, alpha 64 gives
  // 0x400080FF.
  return uint32_t{color.Red} | uint32_t{color.Green} << 8 | uint32_t{color.Blue} << 16 |
         uint32_t{alpha} << 24;
}

} // namespace

// Must run before Begin: OpenGL rejects clip and blend changes between Begin and End.
void NDrawerOpenGL::BeginShape(NColor color, BlendMode mode) {
  ApplyPendingClip();
  SetGlColor(color);
  SetOpenGLBlendMode(mode);
}

// mOpenStrip counts the points sent to the open strip, and 0 means no strip is open. The first
// point sets up the state and calls Begin; later points only add a vertex. LineToF shares the
// counter, so whole and fractional points can be mixed in one strip.
void NDrawerOpenGL::LineTo(NPoint point, const NPen& pen) {
  Guarded("NDrawerOpenGL::LineTo", [&] {
    if (mOpenStrip == 0) {
      BeginShape(pen.Color, pen.Mode);
      Gl().LineWidth(static_cast<float>(pen.Width));
      Gl().Begin(GL_LINE_STRIP);
    } else {
      // Only the colour can change inside a strip. The blend mode and line width of the first
      // point's pen hold until EndLineTo, because OpenGL refuses to change them between Begin and
      // End.
      SetGlColor(pen.Color);
    }
    Gl().Vertex2i(point.X, point.Y);
    ++mOpenStrip;
  });
}

void NDrawerOpenGL::LineToF(NPointD point, const NPen& pen) {
  Guarded("NDrawerOpenGL::LineToF", [&] {
    if (mOpenStrip == 0) {
      BeginShape(pen.Color, pen.Mode);
      Gl().LineWidth(static_cast<float>(pen.Width));
      Gl().Begin(GL_LINE_STRIP);
    } else {
      SetGlColor(pen.Color);
    }
    Vertex(point.x, point.y);
    ++mOpenStrip;
  });
}

// Only an open strip is ended: glEnd outside glBegin leaves an error behind.
void NDrawerOpenGL::EndLineTo() {
  Guarded("NDrawerOpenGL::LineToF", [&] {
    if (mOpenStrip == 0) return;
    // Reset before End, so the next LineTo starts a new strip with its own Begin.
    mOpenStrip = 0;
    Gl().End();
  });
}

void NDrawerOpenGL::Line(NPoint from, NPoint to, const NPen& pen) {
  Guarded("NDrawerOpenGL::Line", [&] {
    BeginShape(pen.Color, pen.Mode);
    NGlApi& gl = Gl();
    gl.LineWidth(static_cast<float>(pen.Width));
    gl.Begin(GL_LINES);
    gl.Vertex2i(from.X, from.Y);
    gl.Vertex2i(to.X, to.Y);
    gl.End();
  });
}

void NDrawerOpenGL::Line(NPointD from, NPointD to, const NPen& pen) {
  Guarded("NDrawerOpenGL::LineToF", [&] {
    BeginShape(pen.Color, pen.Mode);
    NGlApi& gl = Gl();
    gl.LineWidth(static_cast<float>(pen.Width));
    gl.Begin(GL_LINES);
    Vertex(from.x, from.y);
    Vertex(to.x, to.y);
    gl.End();
  });
}

void NDrawerOpenGL::Rectangle(const NRect& rect, NColor color, BlendMode mode) {
  Guarded("NDrawerOpenGL::Rectangle", [&] {
    const NRect r = Normalized(rect);
    BeginShape(color, mode);
    NGlApi& gl = Gl();
    gl.LineWidth(1);
    gl.Begin(GL_LINE_LOOP);
    gl.Vertex2i(r.Left, r.Top);
    gl.Vertex2i(r.Right, r.Top);
    gl.Vertex2i(r.Right, r.Bottom);
    gl.Vertex2i(r.Left, r.Bottom);
    gl.End();
  });
}

// The edges are inclusive, so the quad reaches half a unit past each of them: Left 2 and Right 4
// become 1.5 and 4.5, three pixels wide. A rectangle with Left equal to Right still fills one
// column.
void NDrawerOpenGL::FillRectangle(const NRect& rect, NColor color, BlendMode mode) {
  Guarded("NDrawerOpenGL::FillRectangle", [&] {
    const NRect r = Normalized(rect);
    BeginShape(color, mode);
    NGlApi& gl = Gl();
    gl.Begin(GL_QUADS);
    Vertex(r.Left - 0.5, r.Top - 0.5);
    Vertex(r.Right + 0.5, r.Top - 0.5);
    Vertex(r.Right + 0.5, r.Bottom + 0.5);
    Vertex(r.Left - 0.5, r.Bottom + 0.5);
    gl.End();
  });
}

// OpenGL blends the corner colours across the quad. Direction 1 runs from first at the left to
// second at the right; any other value runs from top to bottom.
void NDrawerOpenGL::FillRectangleGradient(const NRect& rect, NColor first, NColor second,
                                          int32_t direction, BlendMode mode) {
  Guarded("NDrawerOpenGL::FillRectangleGradient", [&] {
    // A reversed rectangle is skipped here, not normalized as in FillRectangle.
    if (rect.Right < rect.Left || rect.Bottom < rect.Top) return;
    ApplyPendingClip();
    SetOpenGLBlendMode(mode);
    const bool across = direction == 1;
    NGlApi& gl = Gl();
    gl.Begin(GL_QUADS);
    // Each colour applies to the vertices sent after it, so it is set ahead of its corner. The
    // corners go top left, top right, bottom right, bottom left.
    SetGlColor(first);
    Vertex(rect.Left - 0.5, rect.Top - 0.5);
    SetGlColor(across ? second : first);
    Vertex(rect.Right + 0.5, rect.Top - 0.5);
    SetGlColor(second);
    Vertex(rect.Right + 0.5, rect.Bottom + 0.5);
    SetGlColor(across ? first : second);
    Vertex(rect.Left - 0.5, rect.Bottom + 0.5);
    gl.End();
  });
}

// Fills the first count places of mQuarterA and mQuarterB with points strictly inside a quarter
// turn; callers add the end points themselves. Without offsets they hold distances from the
// centre, with offsets distances from the corner of the enclosing square. For radius 10 and count
// 2 the angles are 30 and 60 degrees: A is 5 and 8.66, B is 8.66 and 5; with offsets A is 1.34 and
// 5, B is 5 and 1.34.
void NDrawerOpenGL::BuildQuarterCircle(double radius, int32_t count, bool offsets) {
  const size_t n = static_cast<size_t>(std::max(count, 0));
  // The arrays only grow, so they may be longer than count and hold older values past it.
  if (mQuarterA.size() < n) mQuarterA.resize(n), mQuarterB.resize(n);
  const double step = 1.5707963267948966 / (count + 1);
  for (int32_t i = 0; i < count; ++i) {
    const double t = (i + 1) * step;
    mQuarterA[i] = offsets ? radius - radius * std::cos(t) : radius * std::sin(t);
    mQuarterB[i] = offsets ? radius - radius * std::sin(t) : radius * std::cos(t);
  }
}

void NDrawerOpenGL::RoundRectangle(const NRect& rect, int32_t radius, NColor color,
                                   BlendMode mode) {
  // Without a radius there is no arc to build, and Rectangle brings its own guard.
  if (radius < 1) return Rectangle(rect, color, mode);
  Guarded("NDrawerOpenGL::RoundRectangle", [&] {
    BeginShape(color, mode);
    Gl().LineWidth(1);
    const int32_t r = radius;
    BuildQuarterCircle(r, r, true);
    const double L = rect.Left, T = rect.Top, Rt = rect.Right, Bm = rect.Bottom;
    // Four arcs of r points and eight ends of straight edges make 4r + 8 points of two floats
    // each: 24 points and 48 floats for r = 4. The pointer is taken after the resize, which may
    // move the storage.
    mVertices.resize(std::max(mVertices.size(), static_cast<size_t>(2 * (4 * r + 8))));
    float* out = mVertices.data();
    auto push = [&](double x, double y) {
      *out++ = static_cast<float>(x);
      *out++ = static_cast<float>(y);
    };
    const double* A = mQuarterA.data();
    const double* B = mQuarterB.data();
    push(L + r, T), push(Rt - r, T);
    // A grows from near 0 to near r while B shrinks, so this arc runs clockwise from the top edge
    // to the right edge. The other corners swap or mirror A and B to keep the same direction round
    // the loop.
    for (int32_t i = 0; i < r; ++i) push(Rt - B[i], T + A[i]);
    push(Rt, T + r), push(Rt, Bm - r);
    for (int32_t i = 0; i < r; ++i) push(Rt - A[i], Bm - B[i]);
    push(Rt - r, Bm), push(L + r, Bm);
    for (int32_t i = 0; i < r; ++i) push(L + B[i], Bm - A[i]);
    push(L, Bm - r), push(L, T + r);
    for (int32_t i = 0; i < r; ++i) push(L + A[i], T + B[i]);
    Gl().VertexPointer(2, GL_FLOAT, 0, mVertices.data());
    Gl().DrawArrays(GL_LINE_LOOP, 0, 4 * r + 8);
  });
}

void NDrawerOpenGL::FillRoundRectangle(const NRect& rect, int32_t radius, NColor color,
                                       BlendMode mode) {
  const NRect r = Normalized(rect);
  const int32_t side = std::min(r.Right - r.Left + 1, r.Bottom - r.Top + 1);
  // Limits the radius so that at least one column and one row remain between the corners. A 10 by
  // 6 rectangle has side 6, so a requested radius of 5 becomes 2.
  const int32_t q = std::min(radius, (side - 1) / 2);
  if (q < 1) return FillRectangle(r, color, mode);
  // The mask arrays are indexed by radius minus one, and this limit bounds the index. Larger radii
  // are drawn as geometry.
  if (q <= 64) return FillRoundRectangleMasks(r, q, color, mode);
  Guarded("NDrawerOpenGL::FillRoundRectangle", [&] {
    BeginShape(color, mode);
    FillRoundRectangleStrip(r, q);
  });
}

// Built at the first request for this radius and reused afterwards; r must be at least 1. The mask
// is a rounded square of side 2r with radius r, so each r by r quarter holds one corner.
const NAlphaMask& NDrawerOpenGL::CornerMask(int32_t r) {
  NAlphaMask& mask = mCornerMasks[r - 1];
  if (mask.Width == 0 || mask.Height == 0) {
    mask.Create(2 * r, 2 * r);
    mask.Fill(0);
    mask.FillRoundRectangle({0, 0, 2 * r - 1, 2 * r - 1}, r, 255);
  }
  return mask;
}

// The disc as the software drawer grades it: full inside the radius,
// falling to nothing one pixel beyond.
const NAlphaMask& NDrawerOpenGL::CircleMask(int32_t r) {
  NAlphaMask& mask = mCircleMasks[r - 1];
  if (mask.Width == 0 || mask.Height == 0) {
    mask.Create(2 * r + 1, 2 * r + 1);
    mask.Fill(0);
    for (int32_t dy = -r; dy <= r; ++dy) {
      // The half width limits each row to the columns the disc reaches; the rest keep the 0 from
      // Fill. Adding r to dx and dy moves the centre to the middle of the mask, which is 2r + 1 on
      // a side.
      const int64_t h = DiscHalfWidth(r, dy);
      for (int64_t dx = -h; dx <= h; ++dx)
        mask.Row(r + dy)[r + dx] = static_cast<uint8_t>(RadialCoverage(r, dx, dy));
    }
  }
  return mask;
}

// The four quarters of the corner mask, and three rectangles between them.
void NDrawerOpenGL::FillRoundRectangleMasks(const NRect& rect, int32_t r, NColor color,
                                            BlendMode mode) {
  const NAlphaMask* corner = nullptr;
  Guarded("NDrawerOpenGL::FillRoundRectangle", [&] { corner = &CornerMask(r); });
  // The pointer stays null when building the mask failed, and then nothing is drawn.
  if (!corner) return;
  const int32_t L = rect.Left, T = rect.Top, Rt = rect.Right, Bm = rect.Bottom;
  // The seven pieces meet without sharing a pixel; an overlap would blend a translucent colour
  // twice. The caller's limit of 2r + 1 <= side keeps the rectangles from reversing, which
  // FillRectangle would silently swap and fill. With Left 0, Right 4 and r = 2 the corners take
  // columns 0 to 1 and 3 to 4, and the top rectangle takes column 2.
  AlphaMask({L, T, L + r - 1, T + r - 1}, *corner, {0, 0}, color, mode);
  AlphaMask({L, Bm - r + 1, L + r - 1, Bm}, *corner, {0, r}, color, mode);
  AlphaMask({Rt - r + 1, T, Rt, T + r - 1}, *corner, {r, 0}, color, mode);
  AlphaMask({Rt - r + 1, Bm - r + 1, Rt, Bm}, *corner, {r, r}, color, mode);
  FillRectangle({L + r, T, Rt - r, T + r - 1}, color, mode);
  FillRectangle({L + r, Bm - r + 1, Rt - r, Bm}, color, mode);
  FillRectangle({L, T + r, Rt, Bm - r}, color, mode);
}

// Vertical slices from left to right between the two rounded ends.
void NDrawerOpenGL::FillRoundRectangleStrip(const NRect& rect, int32_t r) {
  BuildQuarterCircle(r, r, true);
  // Moved out by half a pixel as in FillRectangle, because the edges are inclusive.
  const double x0 = rect.Left - 0.5, x1 = rect.Right + 0.5;
  const double y0 = rect.Top - 0.5, y1 = rect.Bottom + 0.5;
  mVertices.resize(std::max(mVertices.size(), static_cast<size_t>(2 * (4 * r + 4))));
  float* out = mVertices.data();
  auto push = [&](double x, double y) {
    *out++ = static_cast<float>(x);
    *out++ = static_cast<float>(y);
  };
  const double* A = mQuarterA.data();
  const double* B = mQuarterB.data();
  push(x0, y0 + r), push(x0, y1 - r);
  // Points go in pairs, top then bottom at the same x, as a triangle strip needs. The last pair of
  // the left arc and the first pair of the right arc span the straight middle.
  for (int32_t i = 0; i < r; ++i) push(x0 + A[i], y0 + B[i]), push(x0 + A[i], y1 - B[i]);
  for (int32_t i = 0; i < r; ++i) push(x1 - B[i], y0 + A[i]), push(x1 - B[i], y1 - A[i]);
  push(x1, y0 + r), push(x1, y1 - r);
  Gl().VertexPointer(2, GL_FLOAT, 0, mVertices.data());
  Gl().DrawArrays(GL_TRIANGLE_STRIP, 0, 4 * r + 4);
}

// The 4r + 4 points of the outline of the given radius, clockwise from the
// top, into the vertex array at place first, every step places; A and B hold
// its quarter circle of r points.
void NDrawerOpenGL::PushCircleOutline(NPoint centre, double radius, int32_t r, int32_t first,
                                      int32_t step) {
  // The caller must have sized mVertices already, since this pointer writes straight into it.
  float* out = mVertices.data() + 2 * first;
  auto push = [&](double x, double y) {
    out[0] = static_cast<float>(x);
    out[1] = static_cast<float>(y);
    out += 2 * step;
  };
  const double cx = centre.X, cy = centre.Y;
  const double* A = mQuarterA.data();
  const double* B = mQuarterB.data();
  // The four axis points are pushed here because BuildQuarterCircle leaves out both ends of its
  // arc. It must have been called with offsets false, as A and B are added to the centre.
  push(cx, cy - radius);
  for (int32_t i = 0; i < r; ++i) push(cx + A[i], cy - B[i]);
  push(cx + radius, cy);
  for (int32_t i = 0; i < r; ++i) push(cx + B[i], cy + A[i]);
  push(cx, cy + radius);
  for (int32_t i = 0; i < r; ++i) push(cx - A[i], cy + B[i]);
  push(cx - radius, cy);
  for (int32_t i = 0; i < r; ++i) push(cx - B[i], cy - A[i]);
}

void NDrawerOpenGL::Circle(NPoint centre, int32_t radius, NColor color, BlendMode mode) {
  if (radius < 1) return SetPixel(centre, color);
  Guarded("NDrawerOpenGL::Circle", [&] {
    BeginShape(color, mode);
    Gl().LineWidth(1);
    BuildQuarterCircle(radius, radius, false);
    mVertices.resize(std::max(mVertices.size(), static_cast<size_t>(2 * (4 * radius + 4))));
    PushCircleOutline(centre, radius, radius, 0, 1);
    Gl().VertexPointer(2, GL_FLOAT, 0, mVertices.data());
    Gl().DrawArrays(GL_LINE_LOOP, 0, 4 * radius + 4);
  });
}

void NDrawerOpenGL::FillCircle(NPoint centre, int32_t radius, NColor color, BlendMode mode) {
  if (radius < 1) return SetPixel(centre, color);
  // The mask is 2r + 1 pixels on a side, the same as the inclusive rectangle round the centre:
  // radius 3 at X = 10 covers 7 to 13.
  if (radius <= 64) {
    const NAlphaMask* disc = nullptr;
    Guarded("NDrawerOpenGL::FillCircle", [&] { disc = &CircleMask(radius); });
    if (disc)
      AlphaMask({centre.X - radius, centre.Y - radius, centre.X + radius, centre.Y + radius}, *disc,
                {0, 0}, color, mode);
    return;
  }
  Guarded("NDrawerOpenGL::FillCircle", [&] {
    BeginShape(color, mode);
    FillCircleStrip(centre, radius, color);
  });
}

// The inner outline filled, then a rim fading out to the outer outline.
void NDrawerOpenGL::FillCircleStrip(NPoint centre, int32_t r, NColor color) {
  // The solid part ends half a pixel inside the radius and the fade ends half a pixel outside,
  // giving a soft rim one pixel wide.
  const double inner = r - 0.5;
  // Two outlines of 4r + 4 points, plus two points to close the rim: for r = 65 that is 2 * 264 +
  // 2 = 530.
  const int32_t points = 8 * r + 10;
  mVertices.resize(std::max(mVertices.size(), static_cast<size_t>(2 * points)));
  mColors.resize(std::max(mColors.size(), static_cast<size_t>(points)));
  BuildQuarterCircle(inner, r, false);
  // Inner points take the even places and outer points the odd ones, so one array serves both the
  // polygon and the rim strip.
  PushCircleOutline(centre, inner, r, 0, 2);
  // The quarter arrays hold plain distances from the centre, so scaling them gives the outer
  // circle without computing sines again.
  const double grow = (r + 0.5) / inner;
  for (int32_t i = 0; i < r; ++i) mQuarterA[i] *= grow, mQuarterB[i] *= grow;
  PushCircleOutline(centre, r + 0.5, r, 1, 2);
  // Repeats the first inner and outer points, four floats, at the end so that the rim strip
  // closes.
  std::copy(mVertices.begin(), mVertices.begin() + 4, mVertices.begin() + 2 * (8 * r + 8));
  NGlApi& gl = Gl();
  // A stride of 16 bytes is two points of two floats, so the polygon reads the inner outline
  // alone. It takes the colour set by BeginShape, as the colour array is not enabled yet.
  gl.VertexPointer(2, GL_FLOAT, 16, mVertices.data());
  gl.DrawArrays(GL_POLYGON, 0, 4 * r + 4);
  gl.EnableClientState(GL_COLOR_ARRAY);
  gl.VertexPointer(2, GL_FLOAT, 0, mVertices.data());
  // Even places, the inner points, keep the colour's alpha and odd places get 0, which makes the
  // rim fade outward.
  for (int32_t i = 0; i < points; ++i) mColors[i] = Rgba(color, i % 2 == 0 ? color.Alpha : 0);
  gl.ColorPointer(4, GL_UNSIGNED_BYTE, 0, mColors.data());
  gl.DrawArrays(GL_TRIANGLE_STRIP, 0, points);
  // Left enabled, the colour array would override the current colour in later DrawArrays calls.
  gl.DisableClientState(GL_COLOR_ARRAY);
}

// Takes no blend mode: the pixel is mixed by its source alpha.
void NDrawerOpenGL::SetPixel(NPoint point, NColor color) {
  Guarded("NDrawerOpenGL::SetPixel", [&] {
    ApplyPendingClip();
    SetGlColor(color);
    Gl().BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Gl().Begin(GL_POINTS);
    Gl().Vertex2i(point.X, point.Y);
    Gl().End();
  });
}
