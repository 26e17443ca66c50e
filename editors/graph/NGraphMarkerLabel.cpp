// The markers' label: the caption in a box of the layer's colour beside or
// on the line, a plain box on a vertical line and a tag pointed along a
// horizontal one; its text black or white, whichever reads on the fill.

#include <algorithm>
#include <cmath>

#include "editors/graph/NGraphMarker.h"
#include "graphics/fonts/NFont.h"

namespace {

// One line, centred both ways.
constexpr uint8_t kLabelTextFlags = 0x19;

// Where along the line: the start, the end or a fraction between.
enum class Along { Start, End, Between };

Along AlongOf(double position) {
  if (!(position > 0)) return Along::Start;
  return position >= 1 ? Along::End : Along::Between;
}

// The offset of the box's start along a line of length pixels.
int32_t Inside(double position, int32_t length) {
  return static_cast<int32_t>(std::lrint(position * length));
}

// The box beside a vertical line at line.Left, from line.Top to line.Bottom.
NRect VerticalBox(const NRect& line, double position, uint8_t side, int32_t w, int32_t h) {
  const int32_t x = line.Left;
  NRect box;
  if (side == NGraphMarker::kLabelCentred) {
    box.Left = x - (w + 2) / 2;
    box.Right = box.Left + w + 1;
  } else if (side == NGraphMarker::kLabelBefore) {
    box.Left = x - (w + 2);
    box.Right = x;
  } else {
    box.Left = x;
    box.Right = x + w + 2;
  }
  switch (AlongOf(position)) {
  case Along::Start:
    box.Top = line.Top;
    box.Bottom = box.Top + h + 7;
    break;
  case Along::End:
    box.Bottom = line.Bottom;
    box.Top = box.Bottom - h - 7;
    break;
  case Along::Between:
    box.Top = line.Top + Inside(position, line.Bottom - line.Top + 1) - (h + 8) / 2;
    box.Bottom = box.Top + h + 7;
    break;
  }
  return box;
}

// The box on a horizontal line at line.Top, from line.Left to line.Right.
NRect HorizontalBox(const NRect& line, double position, uint8_t side, int32_t w, int32_t h) {
  const int32_t y = line.Top;
  NRect box;
  if (side == NGraphMarker::kLabelCentred) {
    box.Top = y - (h + 2) / 2;
    box.Bottom = box.Top + h + 1;
  } else if (side == NGraphMarker::kLabelBefore) {
    box.Top = y;
    box.Bottom = y + h + 2;
  } else {
    box.Top = y - (h + 2);
    box.Bottom = y;
  }
  switch (AlongOf(position)) {
  case Along::Start:
    box.Left = line.Left;
    box.Right = box.Left + w + 7;
    break;
  case Along::End:
    box.Right = line.Right;
    box.Left = box.Right - w - 7;
    break;
  case Along::Between:
    box.Left = line.Left + Inside(position, line.Right - line.Left + 1) - (w + 8) / 2;
    box.Right = box.Left + w + 8;
    break;
  }
  return box;
}

// The tag of a horizontal label: the ends pointing away from the text are
// pointed (centred labels) or widened along their edge on the line.
int32_t TagOutline(const NRect& box, double position, uint8_t side, NPoint* points) {
  const int32_t l = box.Left, t = box.Top, r = box.Right, b = box.Bottom;
  const int32_t d = (b - t + 1) / 2, m = (t + b) / 2;
  const Along along = AlongOf(position);
  // The pointed or widened ends: the right one unless the label ends the
  // line, the left one unless it starts it.
  const int32_t right = along != Along::End ? d : 0;
  const int32_t left = along != Along::Start ? d : 0;
  int32_t n = 0;
  if (side == NGraphMarker::kLabelCentred) {
    if (left) points[n++] = {l - left, m};
    points[n++] = {l, t};
    points[n++] = {r, t};
    if (right) points[n++] = {r + right, m};
    points[n++] = {r, b};
    points[n++] = {l, b};
  } else if (side == NGraphMarker::kLabelBefore) {
    // Below the line: the top edge lies on it.
    points[n++] = {l - left, t};
    points[n++] = {r + right, t};
    points[n++] = {r, b};
    points[n++] = {l, b};
  } else {
    points[n++] = {l, t};
    points[n++] = {r, t};
    points[n++] = {r + right, b};
    points[n++] = {l - left, b};
  }
  return n;
}

NColor TextColorOn(NColor fill) {
  const uint32_t luminance = (fill.Red * 19595u + fill.Green * 38469u + fill.Blue * 7471u) >> 16;
  NColor text(luminance < 128 ? 0xFFFFFFFFu : 0xFF000000u);
  text.Alpha = fill.Alpha;
  return text;
}

} // namespace

void NGraphMarker::PaintLabel(NDrawer& drawer, const NRect& line, bool vertical) {
  labelRect = NRect{};
  if (!(flags & kCaptionLabel) || caption.IsEmpty()) return;
  NFont* font = drawer.GetFont(-1);
  if (!font) return;
  const NSize size = font->GetTextSize(caption);
  NColor fill(GetColor(drawer));
  fill.Alpha = std::max<uint8_t>(fill.Alpha, 1);
  NRect box;
  if (vertical) {
    box = VerticalBox(line, labelPosition, labelSide, size.Width, size.Height);
    drawer.FillRectangle({box.Left - 2, box.Top - 1, box.Right + 2, box.Bottom + 1}, fill,
                         BlendMode::AlphaBlend);
  } else {
    box = HorizontalBox(line, labelPosition, labelSide, size.Width, size.Height);
    NPoint outline[6];
    const int32_t count = TagOutline(box, labelPosition, labelSide, outline);
    drawer.FillPolygon(outline, count, fill, BlendMode::AlphaBlend, NPoint{});
  }
  drawer.AlignedTextOut(*font, box, caption, kLabelTextFlags, TextColorOn(fill),
                        BlendMode::AlphaBlend);
  labelRect = box;
}
