/*
 * Draws untextured lines, triangles, polygons and graph bands. Shapes of few vertices go out in
 * immediate mode; the rest are written into member buffers and drawn as vertex arrays. Those
 * buffers are shared between the methods and mostly only grow, so their size says nothing about
 * the current shape and each draw must end before the next one refills them. Thick lines get soft
 * edges from a solid core strip and two rims whose vertex colours fade to alpha 0.
 */
#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "core/threads/NEntryGuard.h"
#include "drawer/opengl/NDrawerOpenGL.h"

namespace {

template <class Body>
void Guarded(const char* label, Body&& body) {
  NGuardedCall(label, body, [](NException&) {});
}

// Red sits in the lowest byte, so on a little-endian machine memory holds red, green, blue, alpha,
// the order ColorPointer reads: 0x11, 0x22, 0x33 with alpha 0xFF gives 0xFF332211.
uint32_t Rgba(NColor color, uint8_t alpha) {
  return uint32_t{color.Red} | uint32_t{color.Green} << 8 | uint32_t{color.Blue} << 16 |
         uint32_t{alpha} << 24;
}

NPointD UnitDirection(NPoint from, NPoint to) {
  const double dx = to.X - from.X, dy = to.Y - from.Y;
  const double length = std::sqrt(dx * dx + dy * dy);
  // Coinciding points give a zero vector instead of a division by zero, so FillTriangle simply
  // gets no push from that side.
  return length == 0 ? NPointD{0, 0} : NPointD{dx / length, dy / length};
}

// Whether the closed outline turns one way only (collinear steps allowed):
// OpenGL's polygon fills such an outline as it is, any other is tessellated.
bool IsConvex(const std::vector<double>& xy) {
  const size_t n = xy.size() / 2;
  int sign = 0;
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n, k = (i + 2) % n;
    // The cross product of two successive edges has the sign of the turn between them; two
    // opposite signs prove a dent.
    const double cross = (xy[2 * j] - xy[2 * i]) * (xy[2 * k + 1] - xy[2 * j + 1]) -
                         (xy[2 * j + 1] - xy[2 * i + 1]) * (xy[2 * k] - xy[2 * j]);
    const int turn = (cross > 0) - (cross < 0);
    if (turn == 0) continue;
    if (sign != 0 && turn != sign) return false;
    sign = turn;
  }
  // A star that turns one way only winds round more than once.
  double winding = 0;
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n, k = (i + 2) % n;
    const double a1 = std::atan2(xy[2 * j + 1] - xy[2 * i + 1], xy[2 * j] - xy[2 * i]);
    const double a2 = std::atan2(xy[2 * k + 1] - xy[2 * j + 1], xy[2 * k] - xy[2 * j]);
    // Brings the difference to the short way round: from 170 to -170 degrees is -340, which
    // becomes a turn of 20.
    double turn = a2 - a1;
    while (turn > 3.141592653589793) turn -= 6.283185307179586;
    while (turn < -3.141592653589793) turn += 6.283185307179586;
    winding += turn;
  }
  // A square's turns add up to 360 degrees, a five-pointed star's to five times 144, or 720. The
  // limit of 540 lies midway, so rounding can't tip the result.
  return std::fabs(winding) < 6.283185307179586 * 1.5;
}

} // namespace

// Pushes each corner half a unit along both of its edges, away from the other two corners, so the
// fill covers the border pixels. For a (0, 0), b (10, 0) and c (0, 10), e31 is (0, -1) and e12 is
// (1, 0), which moves a to (-0.5, -0.5).
void NDrawerOpenGL::FillTriangle(NPoint a, NPoint b, NPoint c, NColor color, BlendMode mode) {
  Guarded("NDrawerOpenGL::FillTriangle", [&] {
    BeginShape(color, mode);
    const NPointD e12 = UnitDirection(a, b), e23 = UnitDirection(b, c), e31 = UnitDirection(c, a);
    NGlApi& gl = Gl();
    gl.Begin(GL_TRIANGLES);
    gl.Vertex2f(static_cast<float>(a.X + 0.5 * (e31.x - e12.x)),
                static_cast<float>(a.Y + 0.5 * (e31.y - e12.y)));
    gl.Vertex2f(static_cast<float>(b.X + 0.5 * (e12.x - e23.x)),
                static_cast<float>(b.Y + 0.5 * (e12.y - e23.y)));
    gl.Vertex2f(static_cast<float>(c.X + 0.5 * (e23.x - e31.x)),
                static_cast<float>(c.Y + 0.5 * (e23.y - e31.y)));
    gl.End();
  });
}

void NDrawerOpenGL::PolyLine(const NPoint* points, int32_t count, const NPen& pen, NPoint offset) {
  Guarded("NDrawerOpenGL::PolyLine", [&] {
    if (!points || count < 2) return;
    BeginShape(pen.Color, pen.Mode);
    NGlApi& gl = Gl();
    gl.LineWidth(static_cast<float>(pen.Width));
    gl.Begin(GL_LINE_STRIP);
    for (int32_t i = 0; i < count; ++i) gl.Vertex2i(points[i].X + offset.X, points[i].Y + offset.Y);
    gl.End();
  });
}

// Gives each point a normal of the requested length, averaged from the segments on both sides.
// Only the first count entries of the returned buffer are valid, and the next call overwrites
// them. With fewer than two points nothing is computed.
const std::vector<NPointD>& NDrawerOpenGL::ComputeVertexNormals(const NPointD* points,
                                                                int32_t count, double length) {
  mNormals.resize(std::max(mNormals.size(), static_cast<size_t>(count)));
  if (count < 2) return mNormals;
  NPointD* n = mNormals.data();
  for (int32_t i = 1; i < count; ++i) {
    const double dx = points[i].x - points[i - 1].x, dy = points[i].y - points[i - 1].y;
    const double d = std::max(std::sqrt(dx * dx + dy * dy), 1e-10);
    n[i] = {-dy / d, dx / d};
  }
  n[0] = n[1];
  NPointD previous = n[1];
  for (int32_t i = 2; i < count; ++i) {
    const NPointD current = n[i];
    const double sx = previous.x + current.x, sy = previous.y + current.y;
    // Directions (1, 0) and (0, 1) have normals (0, 1) and (-1, 0); their sum (-1, 1) is
    // normalised below. When the line nearly doubles back the sum almost vanishes, so the point
    // keeps the normal of the segment that arrives there.
    if (std::fabs(sx) + std::fabs(sy) > 0.5) n[i - 1] = {sx, sy};
    previous = current;
  }
  for (int32_t i = 1; i < count - 1; ++i) {
    const double d = std::max(std::sqrt(n[i].x * n[i].x + n[i].y * n[i].y), 1e-10);
    n[i] = {n[i].x / d, n[i].y / d};
  }
  if (std::fabs(length - 1) >= 1e-10)
    for (int32_t i = 0; i < count; ++i) n[i] = {n[i].x * length, n[i].y * length};
  return mNormals;
}

void NDrawerOpenGL::PolyLineF(const NPointD* points, int32_t count, const NPen& pen,
                              NPoint offset) {
  Guarded("NDrawerOpenGL::PolyLineF", [&] {
    if (!points || count < 2) return;
    NGlApi& gl = Gl();
    const size_t n = static_cast<size_t>(count);
    // Thin lines go to OpenGL's own line drawing. This also keeps d above 0 below, where e divides
    // by it.
    if (pen.Width <= 1) {
      BeginShape(pen.Color, pen.Mode);
      gl.LineWidth(static_cast<float>(pen.Width));
      mVertices.resize(std::max(mVertices.size(), 2 * n));
      for (size_t i = 0; i < n; ++i) {
        mVertices[2 * i] = static_cast<float>(points[i].x + offset.X);
        mVertices[2 * i + 1] = static_cast<float>(points[i].y + offset.Y);
      }
      gl.VertexPointer(2, GL_FLOAT, 0, mVertices.data());
      gl.DrawArrays(GL_LINE_STRIP, 0, count);
      return;
    }
    ApplyPendingClip();
    SetOpenGLBlendMode(pen.Mode);
    // The core reaches d from the centre line and the rims end at d * e, one unit further. Width 3
    // gives d = 1 and e = 2: solid to 1, faded out at 2, so the visible edge falls at 1.5.
    const double d = pen.Width / 2.0 - 0.5;
    const std::vector<NPointD>& normals = ComputeVertexNormals(points, count, d);
    const double e = (pen.Width / 2.0 + 0.5) / d;
    mVertices.resize(std::max(mVertices.size(), 4 * n));
    mColors.resize(std::max(mColors.size(), 2 * n));
    for (size_t i = 0; i < n; ++i) {
      // Even entries are transparent and odd ones opaque, matching strip, which writes the outer
      // vertex before the inner one.
      mColors[2 * i] = Rgba(pen.Color, 0);
      mColors[2 * i + 1] = Rgba(pen.Color, pen.Color.Alpha);
    }
    auto strip = [&](double outer, double inner) {
      for (size_t i = 0; i < n; ++i) {
        const double x = points[i].x + offset.X, y = points[i].y + offset.Y;
        mVertices[4 * i] = static_cast<float>(x + outer * normals[i].x);
        mVertices[4 * i + 1] = static_cast<float>(y + outer * normals[i].y);
        mVertices[4 * i + 2] = static_cast<float>(x + inner * normals[i].x);
        mVertices[4 * i + 3] = static_cast<float>(y + inner * normals[i].y);
      }
      gl.VertexPointer(2, GL_FLOAT, 0, mVertices.data());
      gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 2 * count);
    };
    gl.EnableClientState(GL_COLOR_ARRAY);
    gl.ColorPointer(4, GL_UNSIGNED_BYTE, 0, mColors.data());
    strip(e, 1);
    strip(-e, -1);
    gl.DisableClientState(GL_COLOR_ARRAY);
    // Drawing with a colour array leaves the current colour undefined, so it has to be set after
    // the array is off and before the core is drawn.
    SetGlColor(pen.Color);
    strip(1, -1);
  });
}

void NDrawerOpenGL::FillPolygon(const NPoint* points, int32_t count, NColor color, BlendMode mode,
                                NPoint offset) {
  if (!points || count < 3) return;
  std::vector<NPointD> converted(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) converted[i] = {double(points[i].X), double(points[i].Y)};
  FillPolygon(converted.data(), count, color, mode, offset);
}

void NDrawerOpenGL::FillPolygon(const NPointD* points, int32_t count, NColor color,
                                BlendMode mode, NPoint offset) {
  Guarded("NDrawerOpenGL::FillPolygon", [&] {
    if (!points || count < 3) return;
    std::vector<double> xy(2 * static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      xy[2 * i] = points[i].x + offset.X;
      xy[2 * i + 1] = points[i].y + offset.Y;
    }
    BeginShape(color, mode);
    NGlApi& gl = Gl();
    if (IsConvex(xy)) {
      gl.Begin(GL_POLYGON);
      for (int32_t i = 0; i < count; ++i)
        gl.Vertex2f(static_cast<float>(xy[2 * i]), static_cast<float>(xy[2 * i + 1]));
      gl.End();
      return;
    }
    // Fewer than six values is less than one triangle. The vertex count below comes from the
    // buffer's size, so Tessellate must leave it at exactly its output, even after
    // PaintHorizontalPolyLine has enlarged it.
    if (!gl.Tessellate(xy.data(), count, mVertices2) || mVertices2.size() < 6) return;
    gl.VertexPointer(2, GL_FLOAT, 0, mVertices2.data());
    gl.DrawArrays(GL_TRIANGLES, 0, static_cast<int32_t>(mVertices2.size() / 2));
  });
}

// Draws a thick line for points running left to right as a vertical band around each y, so the
// thickness is measured downwards and not across the line. The rims depend on that direction:
// their normals would point inwards if x decreased.
void NDrawerOpenGL::PaintHorizontalPolyLine(const NDrawPoint* points, int32_t count,
                                            const NDrawPen& pen, BlendMode mode, NPoint offset) {
  const NColor color(pen.color);
  if (pen.width <= 1) return PolyLineF(points, count, {color, pen.width, mode}, offset);
  Guarded("NDrawerOpenGL::PaintHorizontalPolyLine", [&] {
    if (!points || count < 2) return;
    BeginShape(color, mode);
    const size_t n = static_cast<size_t>(count);
    const float h = static_cast<float>(pen.width / 2.0 - 0.5);
    mVertices.resize(std::max(mVertices.size(), 4 * n));
    mVertices2.resize(std::max(mVertices2.size(), 4 * n));
    float* band = mVertices.data();
    for (size_t i = 0; i < n; ++i) {
      const float x = static_cast<float>(points[i].x + offset.X);
      const float y = static_cast<float>(points[i].y + offset.Y);
      band[4 * i] = x, band[4 * i + 1] = y - h;
      band[4 * i + 2] = x, band[4 * i + 3] = y + h;
    }
    // Steep parts: each column's band reaches its neighbours' bands.
    if (n > 1 && points[1].x == points[0].x + 1) {
      auto widen = [&](size_t i, size_t neighbour) {
        const float top = band[4 * neighbour + 1], bottom = band[4 * neighbour + 3];
        band[4 * i + 1] = std::min({band[4 * i + 1], top, bottom});
        band[4 * i + 3] = std::max({band[4 * i + 3], top, bottom});
      };
      // Each pass spreads the bands by one column, from the left for even k and from the right for
      // odd. The loops run against the spread, so a pass reads only neighbours it hasn't changed;
      // the other way round, one band would run through the whole graph. Width 3 makes two passes,
      // and each column then covers itself and both neighbours.
      for (int32_t k = 2; k <= pen.width; ++k) {
        if (k % 2 == 0)
          for (size_t i = n - 1; i >= 1; --i) widen(i, i - 1);
        else
          for (size_t i = 0; i + 1 < n; ++i) widen(i, i + 1);
      }
    }
    const std::vector<NPointD>& normals = ComputeVertexNormals(points, count, 1);
    mColors.resize(std::max(mColors.size(), 2 * n));
    for (size_t i = 0; i < n; ++i) {
      mColors[2 * i] = Rgba(color, color.Alpha);
      mColors[2 * i + 1] = Rgba(color, 0);
    }
    NGlApi& gl = Gl();
    gl.EnableClientState(GL_COLOR_ARRAY);
    gl.ColorPointer(4, GL_UNSIGNED_BYTE, 0, mColors.data());
    // Writes to mVertices2 because the band in mVertices is still needed for the other rim and the
    // core. The edge vertex comes first, hence the opaque colour at even entries.
    auto rim = [&](size_t edge, double sign) {
      float* out = mVertices2.data();
      for (size_t i = 0; i < n; ++i) {
        const float x = band[4 * i + 2 * edge], y = band[4 * i + 2 * edge + 1];
        out[4 * i] = x, out[4 * i + 1] = y;
        out[4 * i + 2] = static_cast<float>(x + sign * normals[i].x);
        out[4 * i + 3] = static_cast<float>(y + sign * normals[i].y);
      }
      gl.VertexPointer(2, GL_FLOAT, 0, out);
      gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 2 * count);
    };
    rim(0, -1);
    rim(1, 1);
    gl.DisableClientState(GL_COLOR_ARRAY);
    SetGlColor(color);
    gl.VertexPointer(2, GL_FLOAT, 0, band);
    gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 2 * count);
  });
}

// Fills between the curve and a level base line with one strip, two vertices per point. The offset
// moves baseY as well, so curve and base stay together.
void NDrawerOpenGL::PaintHorizontalGraph(const NDrawPoint* points, int32_t count, double baseY,
                                         const NDrawPen& brush, BlendMode mode, NPoint offset) {
  Guarded("NDrawerOpenGL::PaintHorizontalGraph", [&] {
    if (!points || count < 2) return;
    const NColor color(brush.color);
    BeginShape(color, mode);
    const size_t n = static_cast<size_t>(count);
    mVertices.resize(std::max(mVertices.size(), 4 * n));
    for (size_t i = 0; i < n; ++i) {
      const float x = static_cast<float>(points[i].x + offset.X);
      mVertices[4 * i] = x;
      mVertices[4 * i + 1] = static_cast<float>(points[i].y + offset.Y);
      mVertices[4 * i + 2] = x;
      mVertices[4 * i + 3] = static_cast<float>(baseY + offset.Y);
    }
    NGlApi& gl = Gl();
    gl.VertexPointer(2, GL_FLOAT, 0, mVertices.data());
    gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 2 * count);
  });
}

// Both arrays must hold count points, since they are paired by index; a pair may differ in x,
// which slants that side of the strip.
void NDrawerOpenGL::PaintHorizontalIntervalGraph(const NDrawPoint* upper, const NDrawPoint* lower,
                                                 int32_t count, const NDrawPen& brush,
                                                 BlendMode mode, NPoint offset) {
  Guarded("NDrawerOpenGL::PaintHorizontalIntervalGraph", [&] {
    if (!upper || !lower || count < 2) return;
    BeginShape(NColor(brush.color), mode);
    const size_t n = static_cast<size_t>(count);
    mVertices.resize(std::max(mVertices.size(), 4 * n));
    for (size_t i = 0; i < n; ++i) {
      mVertices[4 * i] = static_cast<float>(upper[i].x + offset.X);
      mVertices[4 * i + 1] = static_cast<float>(upper[i].y + offset.Y);
      mVertices[4 * i + 2] = static_cast<float>(lower[i].x + offset.X);
      mVertices[4 * i + 3] = static_cast<float>(lower[i].y + offset.Y);
    }
    NGlApi& gl = Gl();
    gl.VertexPointer(2, GL_FLOAT, 0, mVertices.data());
    gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 2 * count);
  });
}
