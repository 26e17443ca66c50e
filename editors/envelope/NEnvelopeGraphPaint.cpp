// The envelope graph's painting and its preset pictures. A paint copies the
// envelope under its lock and draws from the copy.

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/threads/NScopedLock.h"
#include "drawer/NDrawerClipScope.h"
#include "drawer/software/NControlDrawer.h"
#include "editors/envelope/NEnvelopeGraph.h"
#include "editors/graph/NGraphEditor.h"
#include "editors/graph/NGraphEditorHint.h"
#include "editors/graph/NGraphLayerInput.h"
#include "graphics/bitmap/NBitmap.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "text/format/NFormat.h"
#include "text/format/NUnits.h"
#include "windows/styles/NStyle.h"

namespace {

// Lengths in unscaled pixels; they pass through the style's scaling before use, so change them
// here and not at the drawing calls.
constexpr int32_t kPointRadius = 3;
constexpr int32_t kHandleRadius = 4;
constexpr int32_t kRodThickness = 3;
constexpr int32_t kRodEndHeight = 10;
constexpr int32_t kRodMinimumHalfLength = 8;
constexpr int32_t kPenWidth = 2;
constexpr uint32_t kSelectedColor = 0xFF00FF00u;
constexpr uint32_t kProtectedColor = 0xFFFF0000u;
constexpr int32_t kSelectionColorIndex = 3;
constexpr int32_t kShapeColorIndex = 1;
constexpr int32_t kPictureSize = 48;
constexpr int32_t kPictureColorIndex = 4;

// Scales the alpha by share / 256 and keeps the colour bits. An opaque colour with share 200 gives
// (256 * 200) >> 8 = 200. share must stay below 256: with 256 an opaque colour would give 256,
// which the shift turns into alpha 0.
uint32_t WithAlphaShare(uint32_t color, uint32_t share) {
  const uint32_t alpha = (((color >> 24) + 1) * share) >> 8;
  return (alpha << 24) | (color & 0x00ffffffu);
}

// To the nearest whole pixel.
int32_t Nearest(double pixel) {
  // Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2, so a shape does not change
  // its rounding where it crosses pixel 0.
  return NGraphLayerInput::PixelOf(std::floor(pixel + 0.5));
}

// A style length scaled for the editor's window, vertically.
int32_t ScaledHeight(NGraphEditor& editor, int32_t length) {
  NStyleBase* style = editor.GetStyleInstance();
  // Without a style the length is used unscaled.
  return style ? style->ScaleY(length) : length;
}

// Rectangles that do not meet give an inverted result, with Left > Right or Top > Bottom. It is
// not normalised here; the callers leave when the clip made from it is empty.
NRect Intersect(const NRect& a, const NRect& b) {
  return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
}

} // namespace

// What one paint works from: the copy, the rectangles, sizes and colours.
struct NEnvelopeGraph::PaintContext {
  NGraphControl& control;
  NGraphEditor* editor;
  NDrawer& drawer;
  NEnvelope copy;
  NRect saved;  // the drawer's clip at the start
  NRect frame;  // the editor's frame, or the graph area
  NRect plot;   // the plot area
  NRect layers; // the editor's layer area
  // The pixel columns to draw, both ends included; right < left means none, which is also the
  // initial state.
  int32_t left = 0, right = -1;
  // Colours with alpha in the top byte, all three derived from the graph's own colour.
  uint32_t line = 0, area = 0, handle = 0;
  bool interactive = false;
};

// Sample i is the curve's value at start + i * step. The call to ValueAt serves only its effect on
// the cursor; its value is dropped.
void NEnvelopeGraph::RenderSamples(NEnvelopeCurve& curve, float* out, double start, double step,
                                   int32_t count) {
  if (count <= 0) return;
  curve.RenderRamp(out, start, step, count);
  // The search cursor goes back to the segment of the last sample.
  curve.ValueAt(start + (count - 1) * step);
}

// Narrows the work to the visible columns, takes the copy and the samples under the lock, then
// draws from back to front: fill, curve, points, handles. The helpers share the context and the
// samples member, so they depend on the steps before them here.
void NEnvelopeGraph::Paint(NGraphControl& control, NDrawer& drawer) {
  if (!envelope || envelope->PointCount() == 0) return;
  NGraphEditor* editor = NGraphLayerInput::EditorOf(control);
  const NRect area = control.GetGraphArea();
  // Without an editor, frame, plot and layers all stay the graph area.
  PaintContext context{control, editor, drawer, NEnvelope(), NRect(), area, area, area};
  if (editor) {
    context.frame = editor->FrameRect;
    context.layers = editor->LayerRect;
  }
  NDrawerClipScope clip(drawer, context.frame, true);
  if (clip.IsEmpty()) return;
  // The points and handles clip against this rather than the clip set above, because each has its
  // own rectangle.
  context.saved = clip.SavedClip();
  NRect now;
  drawer.GetClipRect(now);
  // Only columns inside both the clip and the graph area are sampled, so a small repaint costs
  // little. Both ends are inclusive, hence the + 1 in the count below.
  context.left = std::max(now.Left, area.Left);
  context.right = std::min(now.Right, area.Right);
  if (context.right < context.left) return;

  const uint32_t c = GetColor(drawer);
  // For an opaque graph colour these shares give alpha 200 for the lines and 100 for the fill, so
  // the curve stands out from its area.
  context.line = WithAlphaShare(c, 200);
  context.area = WithAlphaShare(c, 100);
  context.handle = GraphContrastColor(context.line);
  context.interactive = (flags & kInteractive) != 0;
  {
    // The copy and the curve are taken in one hold, so the points drawn and the samples between
    // them describe the same state. After this block the shared envelope is not needed for the
    // drawing.
    const NScopedLock hold = NScopedLock::NScopedLockOptional(envelope->Lock, true, false);
    context.copy.Assign(*envelope);
    curve.Build(*envelope, false, true);
  }
  const int32_t count = context.right - context.left + 1;
  // samples[i] belongs to column left + i; PaintArea and PaintCurve rely on that offset.
  samples.SetCount(count);
  const double x0 = FromPixelX(context.left);
  const double step = (FromPixelX(context.right) - x0) / count;
  RenderSamples(curve, samples.Items(), x0, step, count);

  if (graphFlags & kFillArea) PaintArea(context);
  PaintCurve(context);
  // In drawing mode the single points are not shown. The helpers below dereference context.editor,
  // so the test for it must stay.
  if (context.copy.DrawingMode == 0 && context.interactive && editor) {
    PaintPoints(context);
    PaintHandles(context);
    PaintValueHint(context);
  }
  clip.Restore();
}

// Fills between the curve and the level FillBaseY, over the same columns as the samples.
void NEnvelopeGraph::PaintArea(PaintContext& context) {
  NDrawerClipScope clip(context.drawer, context.plot, true);
  if (clip.IsEmpty()) return;
  const int32_t count = context.right - context.left + 1;
  areaPoints.SetCount(count);
  const NEnvelope& copy = context.copy;
  for (int32_t i = 0; i < count; ++i) {
    // Samples beyond the value range are cut to it, so the fill ends at the range's edge;
    // PaintCurve draws its samples without this cut.
    const double y = NGraphLayerInput::Clamp(samples[i], copy.MinY, copy.MaxY);
    areaPoints[i] = {double(context.left + i), ToPixelY(y)};
  }
  // Both entries of the ramp are the same colour, so the fill is even.
  const uint32_t ramp[2] = {context.area, context.area};
  const NDrawPen brush{context.area, 1, ramp, 2};
  context.drawer.PaintHorizontalGraph(areaPoints.Items(), count,
                                      std::floor(ToPixelY(copy.FillBaseY) + 0.5), brush,
                                      BlendMode::AlphaBlend, {0, 0});
  clip.Restore();
}

// Draws one polyline per pair of neighbouring points, with a vertex for each visible column. Going
// segment by segment lets an interactive graph pass exactly through its points, where the samples
// alone could miss a sharp corner between two columns.
void NEnvelopeGraph::PaintCurve(PaintContext& context) {
  NDrawer& drawer = context.drawer;
  const NPen pen{NColor(context.line), drawer.ScaleX(kPenWidth), BlendMode::AlphaBlend};
  const NEnvelope& copy = context.copy;
  // column must lie in left .. right, as it indexes samples; the clamps below ensure that.
  const auto sampleY = [&](int32_t column) { return ToPixelY(samples[column - context.left]); };
  for (int32_t i = 0; i + 1 < copy.PointCount(); ++i) {
    const NEnvelopePoint& p = copy.Point(i);
    const NEnvelopePoint& q = copy.Point(i + 1);
    const double sp = std::floor(ToPixelX(p.X) + 0.5), ep = std::floor(ToPixelX(q.X) + 0.5);
    // Skips segments that end left of pixel 0 or start at or past the plot's right edge. Written
    // as negations, the tests also skip positions that are not a number, before they are turned
    // into pixels.
    if (!(ep >= 0) || !(sp < context.plot.Right)) continue;
    const int32_t s = NGraphLayerInput::PixelOf(sp), e = NGraphLayerInput::PixelOf(ep);
    // With columns 0 .. 100 and a segment from -20 to 35, a is 0 and b is 35: the line starts at
    // sample 0, follows columns 1 .. 35 and then goes to the end point.
    const int32_t a = std::clamp(s, context.left, context.right);
    const int32_t b = std::clamp(e, context.left, context.right);
    // a == s means that the segment's start is among the drawn columns, so the point itself can be
    // used. Otherwise the line starts at the edge with the sampled level.
    if (context.interactive && a == s)
      drawer.LineToF({double(s), ToPixelY(p.Y)}, pen);
    else
      drawer.LineToF({double(a), sampleY(a)}, pen);
    for (int32_t column = a + 1; column <= b; ++column)
      drawer.LineToF({double(column), sampleY(column)}, pen);
    // The end point may lie beyond the last column; the clip cuts what sticks out.
    if (context.interactive) drawer.LineToF({ToPixelX(q.X), ToPixelY(q.Y)}, pen);
    drawer.EndLineTo();
  }
}

// Draws the selection rectangle first, then a smoothing rod and a disc for each point, the disc
// over its rod. Points inside a rectangle still being dragged already show the selected colour.
void NEnvelopeGraph::PaintPoints(PaintContext& context) {
  NDrawer& drawer = context.drawer;
  NGraphEditor& editor = *context.editor;
  const NEnvelope& copy = context.copy;
  // The dragged selection rectangle, in pixels and in values.
  const PointerState* dragged = nullptr;
  for (const PointerState& state : pointers)
    if (state.IsDragging() && state.kind == Rectangle) dragged = &state;
  // Both ranges start inverted, 1 .. 0, so without a dragged rectangle no point counts as inside.
  double minX = 1, maxX = 0, minY = 1, maxY = 0;
  if (dragged) {
    const NRect corners{Nearest(ToPixelX(rectX1)), Nearest(ToPixelY(rectY1)),
                        Nearest(ToPixelX(rectX2)), Nearest(ToPixelY(rectY2))};
    // The drag may go in any direction, so the corners are put in order for drawing. The test of
    // the points uses the ordered values, not pixels, and so does not depend on rounding.
    const NRect shown{std::min(corners.Left, corners.Right), std::min(corners.Top, corners.Bottom),
                      std::max(corners.Left, corners.Right), std::max(corners.Top, corners.Bottom)};
    drawer.Rectangle(shown, NColor(drawer.GetColor(kSelectionColorIndex)), BlendMode::AlphaBlend);
    minX = std::min(rectX1, rectX2), maxX = std::max(rectX1, rectX2);
    minY = std::min(rectY1, rectY2), maxY = std::max(rectY1, rectY2);
  }
  NDrawerClipScope clip(drawer, Intersect(context.layers, context.saved), false);
  if (clip.IsEmpty()) return;
  const int32_t radius = ScaledLength(editor, kPointRadius);
  // Halved in whole pixels: a thickness of 3 reaches 1 pixel to either side of the centre.
  const int32_t halfThickness = ScaledLength(editor, kRodThickness) / 2;
  const int32_t halfEnd = ScaledHeight(editor, kRodEndHeight) / 2;
  const int32_t halfLength = ScaledLength(editor, kRodMinimumHalfLength);
  const NColor rod(context.line);
  for (int32_t i = 0; i < copy.PointCount(); ++i) {
    const NEnvelopePoint& p = copy.Point(i);
    const int32_t px = Nearest(ToPixelX(p.X)), py = Nearest(ToPixelY(p.Y));
    // A single point has no neighbour to smooth towards and gets no rod.
    if (copy.PointCount() >= 2) {
      double l, r;
      GetSmoothingRod(copy, i, l, r);
      // The rod reaches at least halfLength to each side, so it can be seen without smoothing.
      // With px 100, halfLength 8 and a rod from 97 to 130, it is drawn from 92 to 130.
      const int32_t x1 = std::min(px - halfLength, Nearest(ToPixelX(l)));
      const int32_t x2 = std::max(px + halfLength, Nearest(ToPixelX(r)));
      drawer.FillRectangle({x1, py - halfThickness, x2, py + halfThickness}, rod,
                           BlendMode::AlphaBlend);
      for (const int32_t end : {x1, x2})
        drawer.FillRectangle({end - halfThickness, py - halfEnd, end + halfThickness, py + halfEnd},
                             rod, BlendMode::AlphaBlend);
    }
    // The small tolerance lets points exactly on the rectangle's border count as inside despite
    // rounding.
    const bool inside =
        p.X >= minX - 1e-10 && p.X <= maxX + 1e-10 && p.Y >= minY - 1e-10 && p.Y <= maxY + 1e-10;
    uint32_t color = context.line;
    // Selection wins over protection: a locked point that is selected is shown in the selected
    // colour.
    if (p.Has(kPointSelected) || inside)
      color = kSelectedColor;
    else if (p.Has(kPointLocked) || p.Has(kPointFixedX | kPointFixedY))
      color = kProtectedColor;
    drawer.FillCircle({px, py}, radius, NColor(color), BlendMode::AlphaBlend);
  }
  clip.Restore();
}

// A handle belongs to the segment that starts at its point, so the last point has none, and
// neither do curve types without a handle.
void NEnvelopeGraph::PaintHandles(PaintContext& context) {
  NDrawer& drawer = context.drawer;
  const NEnvelope& copy = context.copy;
  // Handles may show anywhere in the frame, while the points keep to the layer rectangle.
  NDrawerClipScope clip(drawer, Intersect(context.frame, context.saved), false);
  if (clip.IsEmpty()) return;
  const int32_t radius = ScaledLength(*context.editor, kHandleRadius);
  for (int32_t i = 0; i + 1 < copy.PointCount(); ++i) {
    if (!HasCurvatureHandle(copy.Point(i).Type)) continue;
    double hx, hy;
    GetCurvatureHandle(copy, i, hx, hy);
    const NPoint centre{NGraphLayerInput::PixelOf(ToPixelX(hx)),
                        NGraphLayerInput::PixelOf(ToPixelY(hy))};
    drawer.FillCircle(centre, radius, NColor(context.handle), BlendMode::AlphaBlend);
    drawer.Circle(centre, radius, NColor(context.line), BlendMode::AlphaBlend);
  }
  clip.Restore();
}

// Shows the values of what pointer 0 drags or, without a drag, of the point under the cursor.
void NEnvelopeGraph::PaintValueHint(PaintContext& context) {
  NGraphEditor& editor = *context.editor;
  const NEnvelope& copy = context.copy;
  const PointerState& mouse = pointers[0];
  // The index comes from the live graph while the points come from the copy, so it is checked
  // against the copy's count; an index out of range gives null and no text.
  const auto pointAt = [&](int32_t index) -> const NEnvelopePoint* {
    return index >= 0 && index < copy.PointCount() ? &copy.Point(index) : nullptr;
  };
  NString text;
  if (mouse.IsDragging()) {
    const NEnvelopePoint* p = pointAt(mouse.index);
    switch (mouse.kind) {
    case Rectangle:
      text = NFormat("{0}, {1}\n{2}, {3}")
                 .Arg(editor.FormatX(rectX1))
                 .Arg(editor.FormatY(rectY1))
                 .Arg(editor.FormatX(rectX2))
                 .Arg(editor.FormatY(rectY2))
                 .GetText();
      break;
    case Point:
    case Selection:
      if (p) text = FormatPoint(editor, *p);
      break;
    case Curvature:
      if (p) text = p->GetCurvatureText();
      break;
    case Line:
      // A dragged line needs both of its end points, the one at index and the next.
      if (p && pointAt(mouse.index + 1))
        text = NFormat("A = {0}\nB = {1}")
                   .Arg(FormatPoint(editor, *p))
                   .Arg(FormatPoint(editor, *pointAt(mouse.index + 1)))
                   .GetText();
      break;
    case SmoothingLeft:
      if (p) text = FormatPercent(p->SmoothX1);
      break;
    case SmoothingRight:
      if (p) text = FormatPercent(p->SmoothX2);
      break;
    default:
      break;
    }
  } else {
    const NPoint at = editor.GetCursorPos();
    if (const NEnvelopePoint* p = pointAt(HitTestPoint(editor, false, at.X, at.Y)))
      text = FormatPoint(editor, *p);
  }
  // An empty text sets no hint; it does not clear one.
  if (!text.IsEmpty()) editor.SetValueHint(text, 0);
}

// -- Preset pictures ---------------------------------------------------------------------

bool NEnvelopeGraph::GetPresetCaption(NXmlElement& element, NCaptionHandle& caption) {
  if (!envelope) return false;
  // Held to the end of the function, so the picture is drawn under the lock too.
  const NScopedLock hold = NScopedLock::NScopedLockOptional(envelope->Lock, true, false);
  NEnvelope preset;
  // The preset takes the ranges of the graph's envelope before Store runs; PaintThumbnail scales
  // by the ranges the preset has afterwards.
  preset.MinX = envelope->MinX, preset.MaxX = envelope->MaxX;
  preset.MinY = envelope->MinY, preset.MaxY = envelope->MaxY;
  NXmlElement* root = &element;
  // The flag is set on the topmost element, not on the one passed in, and it stays set afterwards.
  while (root->GetParent())
    root = root->GetParent();
  root->SetFlags(root->GetFlags() | 1);
  preset.Store(NStoreContext{0, &element}, true);

  NGraphEditor* editor = owner ? NGraphLayerInput::EditorOf(*owner) : nullptr;
  NStyleBase* style = editor ? editor->GetStyleInstance() : nullptr;
  const int32_t width = style ? style->ScaleX(kPictureSize) : kPictureSize;
  const int32_t height = style ? style->ScaleY(kPictureSize) : kPictureSize;
  auto picture = std::make_shared<NBitmap>(width, height);
  const uint32_t q = editor ? editor->GetStyleColor(kPictureColorIndex) : 0xFFFFFFFFu;
  // The background has alpha 0 but keeps the colour bits; only the frame, with alpha 32 for an
  // opaque colour, and the curve are visible.
  picture->Fill(q & 0x00ffffffu);
  NControlDrawer drawer(picture.get(), editor, style);
  drawer.Rectangle({0, 0, width - 1, height - 1}, NColor(WithAlphaShare(q, 32)), BlendMode::Copy);
  PaintThumbnail(preset, drawer, BlendMode::Overlay);

  // An existing caption keeps its text and flags and only gets the picture.
  if (caption.Get() == nullptr) caption = NCaptionHandle(NString(), NCaptionHandle::kCentred);
  NCaption& shown = caption.Edit();
  // The caption shares ownership of the picture. SetBitmap gets a bare pointer, so without this
  // the bitmap would die when the function returns.
  shown.OwnedImage = picture;
  shown.SetBitmap(picture.get());
  return true;
}

// Draws the whole X range of envelope across the drawer with a curve and a buffer of its own, so
// the samples of a graph being painted are not disturbed.
void NEnvelopeGraph::PaintThumbnail(const NEnvelope& envelope, NDrawer& drawer, BlendMode mode) {
  const int32_t w = drawer.GetWidth(), h = drawer.GetHeight();
  // Leaves at least one column inside the margin, so n is never 0 in the division below.
  if (w <= 2 || h <= 2) return;
  const int32_t n = w - 2;
  const double dx = envelope.MaxX - envelope.MinX, dy = envelope.MaxY - envelope.MinY;
  // A range too narrow to divide by draws nothing rather than infinities.
  if (!(std::abs(dy) >= 1e-10) || !std::isfinite(dx)) return;
  NEnvelopeCurve thumbnail;
  thumbnail.Build(envelope, false, true);
  NArray<float> values;
  values.SetCount(n);
  RenderSamples(thumbnail, values.Items(), envelope.MinX, dx / n, n);
  const NPen pen{NColor(drawer.GetColor(kShapeColorIndex)), 1, mode};
  // Columns 1 .. w - 2 are used. At height 48, MinY falls on y = 46, the middle of the range on 23
  // and MaxY on 0.
  for (int32_t i = 0; i < n; ++i)
    drawer.LineToF({double(i + 1), (h - 2) - (values[i] - envelope.MinY) * (h - 2) / dy}, pen);
  drawer.EndLineTo();
}
