/*
 * Draws bitmaps, alpha masks and text as textured shapes through immediate-mode OpenGL. A blit
 * first sets the current colour, which the painting helpers leave to it, then gets a texture for
 * the source region and in most cases passes on to PaintGLTexture. That applies the pending clip,
 * blend mode and filter, draws one quad and unbinds the texture; the rotated and arc blits do the
 * same with their own vertices. BitBlt and StretchBlt split regions too large for one texture into
 * tiles.
 */
#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "core/threads/NEntryGuard.h"
#include "drawer/opengl/NDrawerOpenGL.h"
#include "drawer/opengl/NGLTexture.h"
#include "graphics/bitmap/NAlphaMask.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/fonts/NFont.h"
#include "graphics/fonts/NTextLayout.h"

namespace {

template <class Body>
void Guarded(const char* label, Body&& body) {
  NGuardedCall(label, body, [](NException&) {});
}

void SetWhite(uint8_t alpha) {
  Gl().Color4ub(255, 255, 255, alpha);
}

int32_t Width(const NRect& rect) {
  return rect.Right - rect.Left + 1;
}

int32_t Height(const NRect& rect) {
  return rect.Bottom - rect.Top + 1;
}

// Binds the texture with the filter its enlargement asks for.
void BindFiltered(const NGLTexture& texture, bool enlargedBothWays) {
  NGlApi& gl = Gl();
  gl.BindTexture(GL_TEXTURE_2D, texture.Name);
  // Nearest needs both the texture's wish and growth in both directions. OpenGL keeps the filter
  // in the texture object, so an earlier blit's choice would persist if it weren't set on each
  // bind.
  const int32_t filter = texture.Nearest() && enlargedBothWays ? GL_NEAREST : GL_LINEAR;
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
}

// The source's texture coordinates over the quad (x0, y0) - (x1, y1).
void TexturedQuad(const NGLTexture& texture, const NRect& source, double x0, double y0, double x1,
                  double y1) {
  NGlApi& gl = Gl();
  // Right and Bottom are inclusive, so + 1 reaches the far side of the last pixel: 0 to 15 spans
  // U(0) to U(16).
  const float ul = texture.U(source.Left), ur = texture.U(source.Right + 1);
  const float vt = texture.V(source.Top), vb = texture.V(source.Bottom + 1);
  gl.Begin(GL_QUADS);
  gl.TexCoord2f(ul, vt);
  gl.Vertex2f(static_cast<float>(x0), static_cast<float>(y0));
  gl.TexCoord2f(ur, vt);
  gl.Vertex2f(static_cast<float>(x1), static_cast<float>(y0));
  gl.TexCoord2f(ur, vb);
  gl.Vertex2f(static_cast<float>(x1), static_cast<float>(y1));
  gl.TexCoord2f(ul, vb);
  gl.Vertex2f(static_cast<float>(x0), static_cast<float>(y1));
  gl.End();
}

// A source region no texture can hold whole: drawn tile by tile, each tile
// of at most the largest texture side over its share of the destination
// quad (x0, y0) - (x1, y1).
bool NeedsTiles(const NRect& source) {
  const int32_t limit = NDrawerOpenGL::MaxTextureSize;
  return Width(source) > limit || Height(source) > limit;
}

} // namespace

// The caller must have set the current colour. Integer coordinates stand for pixel centres, so
// Left 10 to Right 19 becomes a quad from 9.5 to 19.5, ten pixels wide. A null texture draws
// nothing.
void NDrawerOpenGL::PaintGLTexture(const NRect& destination, const NRect& source,
                                   NGLTexture* texture, BlendMode mode) {
  Guarded("NDrawerOpenGL::PaintGLTexture", [&] {
    if (!texture) return;
    ApplyPendingClip();
    SetOpenGLBlendMode(mode);
    BindFiltered(*texture, Width(source) < Width(destination) && Height(source) < Height(destination));
    TexturedQuad(*texture, source, destination.Left - 0.5, destination.Top - 0.5,
                 destination.Right + 0.5, destination.Bottom + 0.5);
    Gl().BindTexture(GL_TEXTURE_2D, 0);
  });
}

// The fractional edges also name outer pixel centres; a caller holding quad corners must pull them
// in by 0.5 first, as PaintTiles does.
void NDrawerOpenGL::PaintGLTexture(const NRectD& destination, const NRect& source,
                                   NGLTexture* texture, BlendMode mode) {
  Guarded("NDrawerOpenGL::PaintGLTexture", [&] {
    if (!texture) return;
    ApplyPendingClip();
    SetOpenGLBlendMode(mode);
    BindFiltered(*texture, destination.Right - destination.Left > Width(source) &&
                               destination.Bottom - destination.Top > Height(source));
    TexturedQuad(*texture, source, destination.Left - 0.5, destination.Top - 0.5,
                 destination.Right + 0.5, destination.Bottom + 0.5);
    Gl().BindTexture(GL_TEXTURE_2D, 0);
  });
}

// Tiles of the source over the fractional destination (x0, y0) - (x1, y1)
// of quad corners, each through the NRectD form.
static void PaintTiles(NDrawerOpenGL& drawer, const NBitmap& bitmap, const NRect& source,
                       double x0, double y0, double x1, double y1, BlendMode mode) {
  const int32_t limit = NDrawerOpenGL::MaxTextureSize;
  const double perColumn = (x1 - x0) / Width(source), perRow = (y1 - y0) / Height(source);
  for (int32_t top = source.Top; top <= source.Bottom; top += limit) {
    for (int32_t left = source.Left; left <= source.Right; left += limit) {
      NRect tile{left, top, std::min(left + limit - 1, source.Right),
                 std::min(top + limit - 1, source.Bottom)};
      // With a limit of 1024, a source of 0 to 1499 over x from 0 to 3000 has perColumn 2. The
      // tiles 0 to 1023 and 1024 to 1499 get places 0.5 to 2047.5 and 2048.5 to 2999.5;
      // PaintGLTexture adds the 0.5 back, so the quads meet exactly at 2048.
      const NRectD place{x0 + (tile.Left - source.Left) * perColumn + 0.5,
                         y0 + (tile.Top - source.Top) * perRow + 0.5,
                         x0 + (tile.Right + 1 - source.Left) * perColumn - 0.5,
                         y0 + (tile.Bottom + 1 - source.Top) * perRow - 0.5};
      NGLTexture* texture = NGLTexture::Get(bitmap, tile, false);
      drawer.PaintGLTexture(place, tile, texture, mode);
    }
  }
}

// Repeats the pattern at its own size. The coordinates passed on have the destination's size, not
// the pattern's: a 16-pixel pattern on 100 pixels is asked for 0 to 99 and relies on the texture
// wrapping.
void NDrawerOpenGL::PatBlt(const NRect& destination, const NBitmap& source,
                           const NRect& sourceRect, uint8_t alpha, BlendMode mode) {
  Guarded("NDrawerOpenGL::PatBlt", [&] {
    SetWhite(alpha);
    NRect region = sourceRect;
    NGLTexture* texture = NGLTexture::Get(source, region, true);
    PaintGLTexture(destination,
                   {0, 0, destination.Right - destination.Left, destination.Bottom - destination.Top},
                   texture, mode);
  });
}

void NDrawerOpenGL::BitBlt(const NRect& destination, const NBitmap& source, NPoint sourcePosition,
                           uint8_t alpha, BlendMode mode) {
  Guarded("NDrawerOpenGL::BitBlt", [&] {
    // Copying is 1:1, so the destination ends where the bitmap does. Width 100, position 90 and a
    // destination of 5 to 54 give Right = min(54, 5 + 100 - 1 - 90) = 14 and a region of 90 to 99.
    NRect cut = destination;
    cut.Right = std::min(cut.Right, cut.Left + source.Width - 1 - sourcePosition.X);
    cut.Bottom = std::min(cut.Bottom, cut.Top + source.Height - 1 - sourcePosition.Y);
    NRect region{sourcePosition.X, sourcePosition.Y, sourcePosition.X + cut.Right - cut.Left,
                 sourcePosition.Y + cut.Bottom - cut.Top};
    SetWhite(alpha);
    if (NeedsTiles(region))
      return PaintTiles(*this, source, region, cut.Left - 0.5, cut.Top - 0.5, cut.Right + 0.5,
                        cut.Bottom + 0.5, mode);
    NGLTexture* texture = NGLTexture::Get(source, region, false);
    PaintGLTexture(cut, region, texture, mode);
  });
}

void NDrawerOpenGL::AlphaMask(const NRect& destination, const NAlphaMask& mask, NPoint maskPosition,
                              NColor color, BlendMode mode) {
  Guarded("NDrawerOpenGL::AlphaMask", [&] {
    // Leaves before any texture lookup when destination and clip share no pixel. The comparison is
    // strict because edges are inclusive: 0 to 9 against a clip starting at 9 still shares column
    // 9.
    if (std::min(destination.Right, mClip.Right) < std::max(destination.Left, mClip.Left) ||
        std::min(destination.Bottom, mClip.Bottom) < std::max(destination.Top, mClip.Top))
      return;
    NRect cut = destination;
    cut.Right = std::min(cut.Right, cut.Left + mask.Width - 1 - maskPosition.X);
    cut.Bottom = std::min(cut.Bottom, cut.Top + mask.Height - 1 - maskPosition.Y);
    const NRect region{maskPosition.X, maskPosition.Y, maskPosition.X + cut.Right - cut.Left,
                       maskPosition.Y + cut.Bottom - cut.Top};
    SetGlColor(color);
    PaintGLTexture(cut, region, NGLTexture::GetForAlphaMask(mask), mode);
  });
}

void NDrawerOpenGL::StretchBlt(const NRect& destination, const NBitmap& source,
                               const NRect& sourceRect, uint8_t alpha, BlendMode mode) {
  Guarded("NDrawerOpenGL::StretchBlt", [&] {
    SetWhite(alpha);
    NRect region = sourceRect;
    if (NeedsTiles(region))
      return PaintTiles(*this, source, region, destination.Left - 0.5, destination.Top - 0.5,
                        destination.Right + 0.5, destination.Bottom + 0.5, mode);
    NGLTexture* texture = NGLTexture::Get(source, region, false);
    PaintGLTexture(destination, region, texture, mode);
  });
}

void NDrawerOpenGL::StretchBlt(const NRectD& destination, const NBitmap& source,
                               const NRect& sourceRect, uint8_t alpha, BlendMode mode) {
  Guarded("NDrawerOpenGL::StretchBlt", [&] {
    SetWhite(alpha);
    NRect region = sourceRect;
    if (NeedsTiles(region))
      return PaintTiles(*this, source, region, destination.Left - 0.5, destination.Top - 0.5,
                        destination.Right + 0.5, destination.Bottom + 0.5, mode);
    NGLTexture* texture = NGLTexture::Get(source, region, false);
    PaintGLTexture(destination, region, texture, mode);
  });
}

// Stretches across and repeats down. A 20 by 8 source on a 200 by 40 destination uses columns 0 to
// 19 enlarged tenfold and rows 0 to 39, which is five repeats. StretchBltV swaps the two
// directions.
void NDrawerOpenGL::StretchBltH(const NRect& destination, const NBitmap& source,
                                const NRect& sourceRect, uint8_t alpha, BlendMode mode) {
  Guarded("NDrawerOpenGL::StretchBltH", [&] {
    SetWhite(alpha);
    NRect region = sourceRect;
    NGLTexture* texture = NGLTexture::Get(source, region, true);
    PaintGLTexture(destination,
                   {0, 0, sourceRect.Right - sourceRect.Left, destination.Bottom - destination.Top},
                   texture, mode);
  });
}

void NDrawerOpenGL::StretchBltV(const NRect& destination, const NBitmap& source,
                                const NRect& sourceRect, uint8_t alpha, BlendMode mode) {
  Guarded("NDrawerOpenGL::StretchBltV", [&] {
    SetWhite(alpha);
    NRect region = sourceRect;
    NGLTexture* texture = NGLTexture::Get(source, region, true);
    PaintGLTexture(destination,
                   {0, 0, destination.Right - destination.Left, sourceRect.Bottom - sourceRect.Top},
                   texture, mode);
  });
}

// Turns the quad about the destination's centre by an angle in radians. At a quarter turn the
// offset (hw, 0) lands at (cx, cy - hw), so the right side moves to the top. Corners may leave the
// destination; only the clip bounds them.
void NDrawerOpenGL::RotatedBlt(const NRect& destination, const NBitmap& source,
                               const NRect& sourceRect, float angle, uint8_t alpha,
                               BlendMode mode) {
  Guarded("NDrawerOpenGL::RotatedBlt", [&] {
    SetWhite(alpha);
    NRect region = sourceRect;
    NGLTexture* texture = NGLTexture::Get(source, region, false);
    if (!texture) return;
    ApplyPendingClip();
    SetOpenGLBlendMode(mode);
    BindFiltered(*texture, Width(region) < Width(destination) && Height(region) < Height(destination));
    const double c = std::cos(static_cast<double>(angle)), s = std::sin(static_cast<double>(angle));
    // For Left 0 and Right 9 the centre is 4.5 and the half width 5, so angle 0 gives -0.5 to 9.5,
    // the same quad as PaintGLTexture.
    const double cx = (destination.Left + destination.Right) / 2.0;
    const double cy = (destination.Top + destination.Bottom) / 2.0;
    const double hw = Width(destination) / 2.0, hh = Height(destination) / 2.0;
    const float ul = texture->U(region.Left), ur = texture->U(region.Right + 1);
    const float vt = texture->V(region.Top), vb = texture->V(region.Bottom + 1);
    NGlApi& gl = Gl();
    auto corner = [&](float u, float v, double dx, double dy) {
      gl.TexCoord2f(u, v);
      gl.Vertex2f(static_cast<float>(cx + dx * c + dy * s), static_cast<float>(cy - dx * s + dy * c));
    };
    gl.Begin(GL_QUADS);
    corner(ul, vt, -hw, -hh);
    corner(ur, vt, hw, -hh);
    corner(ur, vb, hw, hh);
    corner(ul, vb, -hw, hh);
    gl.End();
    gl.BindTexture(GL_TEXTURE_2D, 0);
  });
}

namespace {

// Where a direction meets the edge of the unit square, as fractions.
struct EdgeFraction {
  double fx;
  double fy;
};

// Scales the direction until its larger component is 1, which carries it from the circle to the
// square, then maps -1..1 to 0..1 with the sine turned over. Angle 0 gives (1, 0.5). StretchBltArc
// uses fy across and fx down, so there it means the middle of the bottom side.
EdgeFraction ToSquareEdge(double angle) {
  double s = std::sin(angle), c = std::cos(angle);
  // On a diagonal both components become exactly 1 or -1, so rounding can't leave the point just
  // beside the corner.
  if (std::fabs(std::fabs(s) - std::fabs(c)) < 1e-8) {
    s = (s > 0) - (s < 0);
    c = (c > 0) - (c < 0);
  } else if (std::fabs(s) < std::fabs(c)) {
    s /= std::max(std::fabs(c), 1e-10);
    c = c > 0 ? 1 : -1;
  } else {
    c /= std::max(std::fabs(s), 1e-10);
    s = s > 0 ? 1 : -1;
  }
  return {0.5 + c / 2, 0.5 - s / 2};
}

// The factor is 4 / pi, so a unit is 45 degrees: angle 3 gives 3.82, octant 3. A full turn gives 8
// and is clamped to 7; negative angles become 0 without wrapping.
int32_t Octant(double angle) {
  const double octant = std::floor(angle * 1.2732395447351628);
  return static_cast<int32_t>(std::clamp(octant, 0.0, 7.0));
}

struct FixedPoint {
  double x, y, dx, dy;
};

// Entry k lies between octants k and k + 1, running from bottom left over left, top and right to
// bottom middle. x and y are fractions of the rectangle; dx and dy push the point half a pixel
// outwards.
constexpr FixedPoint kFixedPoints[8] = {{0, 1, -0.5, 0.5}, {0, 0.5, -0.5, 0},  {0, 0, -0.5, -0.5},
                                        {0.5, 0, 0, -0.5}, {1, 0, 0.5, -0.5},  {1, 0.5, 0.5, 0},
                                        {1, 1, 0.5, 0.5},  {0.5, 1, 0, 0.5}};

} // namespace

// Paints the sector of the stretched image between two angles as a fan around the centre, going
// from bottom middle by way of left, top and right. The angles may come in either order but aren't
// wrapped: 6 and 0.5 give 0.5 to 6, so a sector across angle 0 takes two calls.
void NDrawerOpenGL::StretchBltArc(const NRect& destination, const NBitmap& source,
                                  const NRect& sourceRect, double firstAngle, double secondAngle,
                                  uint8_t alpha, BlendMode mode) {
  Guarded("NDrawerOpenGL::StretchBltArc", [&] {
    SetWhite(alpha);
    NRect region = sourceRect;
    NGLTexture* texture = NGLTexture::Get(source, region, false);
    if (!texture) return;
    ApplyPendingClip();
    SetOpenGLBlendMode(mode);
    const double a = std::min(firstAngle, secondAngle), b = std::max(firstAngle, secondAngle);
    // Equal angles mean an empty sector; a full turn has to arrive as 0 and 2 pi.
    if (std::fabs(a - b) < 1e-10) return;
    const float ul = texture->U(region.Left), ur = texture->U(region.Right + 1);
    const float vt = texture->V(region.Top), vb = texture->V(region.Bottom + 1);
    const double left = destination.Left, top = destination.Top;
    const double width = destination.Right - destination.Left;
    const double height = destination.Bottom - destination.Top;
    NGlApi& gl = Gl();
    auto vertex = [&](double u, double v, double x, double y) {
      gl.TexCoord2f(static_cast<float>(u), static_cast<float>(v));
      gl.Vertex2f(static_cast<float>(x), static_cast<float>(y));
    };
    auto edgePoint = [&](double angle) {
      const EdgeFraction f = ToSquareEdge(angle);
      switch (Octant(angle)) {
      case 0:
      case 7:
        return vertex(ul + f.fy * (ur - ul), vb, left + f.fy * width + 0.5, destination.Bottom + 0.5);
      case 1:
      case 2:
        return vertex(ul, vt + f.fx * (vb - vt), left - 0.5, top + f.fx * height + 0.5);
      case 3:
      case 4:
        return vertex(ul + f.fy * (ur - ul), vt, left + f.fy * width - 0.5, top - 0.5);
      default:
        return vertex(ur, vt + f.fx * (vb - vt), destination.Right + 0.5, top + f.fx * height - 0.5);
      }
    };
    BindFiltered(*texture, Width(region) < Width(destination) && Height(region) < Height(destination));
    gl.Begin(GL_TRIANGLE_FAN);
    vertex((ul + ur) / 2.0, (vt + vb) / 2.0, left + width * 0.5, top + height * 0.5);
    edgePoint(a);
    // Without these points the fan would cut straight across corners. Angles 0 and 1.5 lie in
    // octants 0 and 1, so the outline is centre, bottom middle, bottom-left corner, then a point
    // on the left side.
    for (int32_t k = Octant(a); k < Octant(b); ++k) {
      const FixedPoint& p = kFixedPoints[k];
      vertex(ul + p.x * (ur - ul), vt + p.y * (vb - vt), left + p.x * width + p.dx,
             top + p.y * height + p.dy);
    }
    edgePoint(b);
    gl.End();
    gl.BindTexture(GL_TEXTURE_2D, 0);
  });
}

void NDrawerOpenGL::DoAlignedTextOut(const NFont& font, const NRect& rect, const NString& text,
                                     uint8_t flags, NColor color, BlendMode mode) {
  Guarded("NDrawerOpenGL::AlignedTextOut", [&] {
    if (font.face == nullptr) return;
    // The text source is built on this copy, declared first so that it outlives both source and
    // layout.
    const NString copy = text;
    NStringTextSource source(copy, const_cast<NFont*>(&font));
    NTextLayout layout(rect, source, flags);
    NTextItem item;
    while (layout.NextItem(item)) {
      // An item without a mask draws nothing. The others are drawn whole at 1:1, and AlphaMask
      // skips those outside the clip one by one.
      if (item.mask == nullptr) continue;
      AlphaMask({item.maskX, item.maskY, item.maskX + item.mask->Width - 1,
                 item.maskY + item.mask->Height - 1},
                *item.mask, {0, 0}, color, mode);
    }
  });
}
