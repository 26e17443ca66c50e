// Tracker and progress bar elements: reading, a control's geometry and
// painting.

#include "windows/textured/elements/NStyleTrackerElement.h"

#include <algorithm>
#include <cmath>

#include "core/containers/NVariant.h"
#include "drawer/NDrawer.h"
#include "drawer/NDrawerClipScope.h"
#include "gui/controls/NControl.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"
#include "windows/styles/NStyle.h"
#include "windows/textured/elements/NStyleValueButton.h"

namespace {

// The least height of a vertical tracker's value button, design pixels.
constexpr int32_t kLeastButtonHeight = 16;
// The progress bar's style element, which never shows pointers.
constexpr int32_t kProgressBarElement = 21;

int32_t IntAttribute(NXmlElement& element, const char* key, int32_t fallback) {
  return element.HasAttribute(NXmlKey::FromText(key)) ? element.GetAttribute().ToInt() : fallback;
}

bool FlagAttribute(NXmlElement& element, const char* key) {
  return static_cast<uint8_t>(IntAttribute(element, key, 0)) != 0;
}

const NStyleImage& NormalOf(const NStyleStateImages& set) {
  return set.Images[NStyleStateImages::kNormal];
}

// The style of the control's window scales length; unscaled without one.
int32_t ScaleYForWindow(const NWindowControl* control, int32_t length) {
  // The look-up changes nothing; only the window's style copy answers.
  auto* owner = dynamic_cast<NControl*>(const_cast<NWindowControl*>(control));
  NStyleBase* style = owner ? owner->GetStyleInstance() : nullptr;
  return style ? style->ScaleY(length) : length;
}

// (a x b - 1) / divisor without overflowing on the way, held to int32.
int32_t Proportional(int64_t a, int64_t b, int32_t divisor) {
  return NStyle::TruncatedLength(static_cast<double>((a * b - 1) / divisor));
}

} // namespace

void NStyleTrackerElement::Clear() {
  for (NStyleStateImages* set : {&Image, &Selector, &ValueButton, &Pointer})
    set->Clear();
}

void NStyleTrackerElement::Read(NXmlElement& element, NStyle& style) {
  Image.Read(element.GetOrAddSubItem(NString("image")), style, 0);
  Selector.Read(element.GetOrAddSubItem(NString("selector")), style, 0);
  SelectorOverlay = IntAttribute(element, "selectoroverlay", 0);
  BorderSize = IntAttribute(element, "bordersize", 0);
  ValueBorderSize = IntAttribute(element, "valuebordersize", 0);
  EnableValueButton = FlagAttribute(element, "enablevaluebutton");
  if (EnableValueButton) ReadStyleValueButton(ValueButton, element, style);
  EnablePointer = FlagAttribute(element, "enablepointer");
  if (!EnablePointer) return;
  ResizePointerX = IntAttribute(element, "resizepointerx", 1);
  ResizePointerY = IntAttribute(element, "resizepointery", 1);
  Pointer.Read(element.GetOrAddSubItem(NString("pointer")), style, 0);
}

NStyleTrackerElement::Geometry NStyleTrackerElement::ComputeGeometry(const NWindowControl* control,
                                                                     const NRect& rect,
                                                                     bool valueButtonWanted) const {
  Geometry out;
  NRect& r = out.Track;
  r = rect;
  if (valueButtonWanted && EnableValueButton) PlaceValueButton(control, out);
  if (Vertical) {
    r.Top += BorderSize;
    r.Bottom -= BorderSize;
    out.P = r.Bottom;
    out.Q = r.Top;
  } else {
    r.Left += BorderSize;
    r.Right -= BorderSize;
    out.P = r.Left;
    out.Q = r.Right;
  }
  if (EnablePointer) PlacePointer(out);
  const int32_t inward = Vertical ? -ValueBorderSize : ValueBorderSize;
  out.P += inward;
  out.Q -= inward;
  return out;
}

// The button takes the track's far end: the bottom rows of a vertical
// track, the right columns of a horizontal one when it leaves the track
// enough room.
void NStyleTrackerElement::PlaceValueButton(const NWindowControl* control, Geometry& out) const {
  NRect& r = out.Track;
  const NStyleImage& button = NormalOf(ValueButton);
  if (Vertical) {
    const int32_t rows = std::max(ScaleYForWindow(control, kLeastButtonHeight), button.Height);
    out.ValueButton = {r.Left, r.Bottom - rows + 1, r.Right, r.Bottom};
    r.Bottom -= rows;
  } else if (button.Width * 1.3 <= r.Right - r.Left + 1) {
    out.ValueButton = {r.Right - button.Width + 1, r.Top, r.Right, r.Bottom};
    r.Right -= button.Width;
  }
}

// The pointer stretched across the track when it is thinner (its length
// along the track in proportion when both resize flags are set), and the
// value range kept half a pointer from the track's ends.
void NStyleTrackerElement::PlacePointer(Geometry& out) const {
  const NStyleImage& pointer = NormalOf(Pointer);
  int32_t w = pointer.Width;
  int32_t h = pointer.Value ? w : pointer.Height;
  const NRect& r = out.Track;
  if (Vertical) {
    const int32_t across = r.Right - r.Left + 1;
    if (ResizePointerX != 0 && w < across && w != 0) {
      if (ResizePointerY != 0) h = Proportional(across, h + int64_t{1}, w);
      w = across;
    }
    out.P -= h / 2;
    out.Q += h / 2;
  } else {
    const int32_t across = r.Bottom - r.Top + 1;
    if (ResizePointerY != 0 && h < across && h != 0) {
      if (ResizePointerX != 0) w = Proportional(w + int64_t{1}, across, h);
      h = across;
    }
    out.P += w / 2;
    out.Q -= w / 2;
  }
  out.Pointer = {w, h};
}

namespace {

// A track position p + trunc((q - p - 1) x value) of a normalized value.
int32_t PixelOf(const NStyleTrackerElement::Geometry& g, double value) {
  return g.P + NStyle::TruncatedLength((g.Q - g.P - 1) * value);
}

bool HasValue(double value) {
  return value != NStyleTrackerElement::kNoValue && std::isfinite(value);
}

// The inclusive span from..to (in either order) of the track as a rectangle.
NRect SpanOf(const NRect& track, bool vertical, int32_t from, int32_t to) {
  const int32_t low = std::min(from, to), high = std::max(from, to);
  if (vertical) return {track.Left, low, track.Right, high};
  return {low, track.Top, high, track.Bottom};
}

} // namespace

bool NStyleTrackerElement::Paint(NWindowControl* control, NDrawer& drawer, NStyle& /*style*/,
                                 double value, double second, const NRect& rect, uint8_t flags,
                                 bool valueButtonWanted) {
  const Geometry g = ComputeGeometry(control, rect, valueButtonWanted);
  if (!g.ValueButton.IsEmpty()) ValueButton.Paint(control, drawer, g.ValueButton, flags, true);
  const bool interval = HasValue(second);
  NRect track = g.Track;
  if (EnablePointer && ResizePointerY == 0) NarrowToImage(track);
  PaintTrack(control, drawer, track, FilledRange(g, track, value, second), flags);

  const bool progressBar = control && control->StyleElement == kProgressBarElement;
  if (!EnablePointer || progressBar || !HasValue(value)) return true;
  if (auto* owner = dynamic_cast<NControl*>(control)) owner->Paint(drawer);
  PaintPointer(control, drawer, g, track, PixelOf(g, interval ? second : value), flags);
  if (interval) PaintPointer(control, drawer, g, track, PixelOf(g, value), flags);
  return false;
}

// The span of track the selector fills; empty without a value.
NRect NStyleTrackerElement::FilledRange(const Geometry& g, const NRect& track, double value,
                                        double second) const {
  if (!HasValue(value)) return {};
  const int32_t v = PixelOf(g, value);
  if (HasValue(second)) return SpanOf(track, Vertical, v, PixelOf(g, second));
  return SpanOf(track, Vertical, Vertical ? track.Bottom : track.Left, v);
}

// Across the track's direction, centred to the track image's thickness.
void NStyleTrackerElement::NarrowToImage(NRect& track) const {
  const NStyleImage& image = NormalOf(Image);
  int32_t& start = Vertical ? track.Left : track.Top;
  int32_t& end = Vertical ? track.Right : track.Bottom;
  const int32_t size = Vertical || image.Value ? image.Width : image.Height;
  start = (start + end - size + 1) / 2;
  end = start + size - 1;
}

// The track image where the selector does not cover it (or everywhere as
// an overlay), then the selector over the filled span; each painted over
// the whole track through a clip.
void NStyleTrackerElement::PaintTrack(NWindowControl* control, NDrawer& drawer, const NRect& track,
                                      const NRect& filled, uint8_t flags) {
  const auto paintClipped = [&](NStyleStateImages& set, const NRect& part) {
    if (part.IsEmpty()) return;
    NDrawerClipScope clip(drawer, part, true);
    if (!clip.IsEmpty()) set.Paint(control, drawer, track, flags, true);
    clip.Restore();
  };
  if (SelectorOverlay != 0 || filled.IsEmpty()) {
    paintClipped(Image, track);
  } else if (Vertical) {
    paintClipped(Image, {track.Left, track.Top, track.Right, filled.Top - 1});
    paintClipped(Image, {track.Left, filled.Bottom + 1, track.Right, track.Bottom});
  } else {
    paintClipped(Image, {track.Left, track.Top, filled.Left - 1, track.Bottom});
    paintClipped(Image, {filled.Right + 1, track.Top, track.Right, track.Bottom});
  }
  paintClipped(Selector, filled);
}

void NStyleTrackerElement::PaintPointer(NWindowControl* control, NDrawer& drawer, const Geometry& g,
                                        const NRect& track, int32_t pixel, uint8_t flags) {
  const int32_t w = g.Pointer.Width, h = g.Pointer.Height;
  NRect at;
  if (Vertical) {
    at.Left = (track.Left + track.Right - w + 1) / 2;
    at.Top = pixel - h / 2;
  } else {
    at.Left = pixel - w / 2;
    at.Top = (track.Top + track.Bottom - h + 1) / 2;
  }
  at.Right = at.Left + w - 1;
  at.Bottom = at.Top + h - 1;
  Pointer.Paint(control, drawer, at, flags, true);
}
