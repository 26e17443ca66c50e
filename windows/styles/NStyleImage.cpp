/*
 * Reads the look of one control state from XML and paints it as a bitmap with a frame rectangle on
 * top. Reading fills the frame and layout fields first, since the image items take them as
 * defaults, then rescales to the style and ends by storing sizes and style-tinted colours.
 * Painting starts from those finished fields, so a set must be read before it is drawn. The
 * control's own colour is mixed in at paint time and not written back to the colour fields.
 */
#include "windows/styles/NStyleImage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "drawer/NDrawer.h"
#include "drawer/NRectangleStyle.h"
#include "io/xml/NXmlElement.h"
#include "windows/NWindowControl.h"
#include "windows/styles/NStyle.h"
#include "windows/styles/NStyleBitmap.h"

// ColorizeByStyle fills an array sized by one constant and passes the same index to GetMainColor,
// so the two counts must agree.
static_assert(NStyle::kMainColorCount == NStyleColorization::kAmountCount,
              "one amount per main colour");

namespace {

constexpr int32_t kCopy = static_cast<int32_t>(BlendMode::Copy);

uint32_t WithAlpha(uint32_t colour, uint32_t alpha) {
  return (colour & 0x00FFFFFFu) | alpha << 24;
}

// ((A + 1) x alpha) >> 8, A being colour's own alpha.
uint32_t ScaledAlpha(uint32_t own, uint8_t alpha) {
  // Full alpha on either side returns the other unchanged: own 200 with alpha 255 gives 201 x 255
  // >> 8 = 200. A plain own x alpha >> 8 would give 199.
  return ((own + 1) * alpha) >> 8;
}

// The gradient's far colour: the brightest channel moved gradient steps
// toward the middle (down from 128 and up, up below), the others in
// proportion; black becomes a grey.
uint32_t GradientEnd(uint32_t fill, int32_t gradient) {
  // With gradient 16, 0xFF204080 has 128 as its brightest channel, so t is 112 and the channels
  // 128, 64, 32 become 112, 56, 28: 0xFF1C3870.
  const uint32_t blue = fill & 0xFF, green = (fill >> 8) & 0xFF, red = (fill >> 16) & 0xFF;
  const int32_t m = static_cast<int32_t>(std::max({blue, green, red}));
  const int32_t g = gradient % 256;
  const int32_t t = m >= 128 ? std::max(m - g, 0) : std::min(m + g, 255);
  // Black has no proportions to keep and would divide by zero below; at gradient 16 it becomes
  // 0x101010 with the fill's alpha.
  if (m == 0) return WithAlpha(uint32_t(t) * 0x010101u, fill >> 24);
  const auto scaled = [&](uint32_t c) { return c * uint32_t(t) / uint32_t(m); };
  return (fill & 0xFF000000u) | scaled(blue) | scaled(green) << 8 | scaled(red) << 16;
}

// The whole bitmap centred in rect, scaled down to fit when larger, its
// aspect kept.
void FitBitmap(NDrawer& drawer, const NRect& rect, const NBitmap& bitmap, uint8_t alpha,
               BlendMode mode) {
  const int32_t w = rect.Right - rect.Left + 1, h = rect.Bottom - rect.Top + 1;
  if (bitmap.Width <= 0 || bitmap.Height <= 0 || w <= 0 || h <= 0) return;
  // The 1.0 keeps a small bitmap at its own size. A 200 x 100 bitmap in a 100 x 100 rect scales by
  // 0.5 to 100 x 50 and lands on rows 25 to 74.
  const double scale = std::min({1.0, double(w) / bitmap.Width, double(h) / bitmap.Height});
  const int32_t fw = std::max(1, static_cast<int32_t>(bitmap.Width * scale));
  const int32_t fh = std::max(1, static_cast<int32_t>(bitmap.Height * scale));
  const NRect target = {rect.Left + (w - fw) / 2, rect.Top + (h - fh) / 2,
                        rect.Left + (w - fw) / 2 + fw - 1, rect.Top + (h - fh) / 2 + fh - 1};
  drawer.StretchBlt(target, bitmap, {0, 0, bitmap.Width - 1, bitmap.Height - 1}, alpha, mode);
}

// The frame of a strip of n square frames that value (0..1) picks, ties to
// even, held to the strip.
int32_t FrameIndex(int32_t n, double value) {
  const double position = std::nearbyint((n - 1) * value);
  // Both bounds are tested on the double before the cast; a NaN fails both tests and gives frame
  // 0.
  if (position >= n - 1) return n - 1;
  return position > 0 ? static_cast<int32_t>(position) : 0;
}

} // namespace

int32_t NStyleImage::Read(NXmlElement& element, NStyle& style, const NStyleImage& defaults,
                          int32_t mode) {
  ReadFrame(*this, element, style, defaults);
  ReadLayout(*this, element, defaults);
  // Drops this set's references from an earlier read; a bitmap that another set shares stays
  // alive.
  Bitmaps.clear();
  int32_t result = 1;
  const NString imageName("image");
  for (NXmlElement* item = element.GetSubItems().First(); item; item = item->Next()) {
    if (!EqualsNoCase(item->GetName(), imageName)) continue;
    NStyleBitmap& bitmap = *Bitmaps.emplace_back(std::make_shared<NStyleBitmap>());
    bitmap.Read(*item, style, *this);
    const int32_t e = bitmap.Oversampling;
    if (mode == 1 || (mode == 0 && e >= 2)) {
      // The integer division comes before the scaling: a width of 65 drawn at factor 2 is scaled
      // from 32.
      bitmap.Bitmap.Resize(style.ScaleX(bitmap.Bitmap.Width / e),
                           style.ScaleY(bitmap.Bitmap.Height / e), kFilterBicubic);
      bitmap.HCorner = style.ScaleX(bitmap.HCorner / e);
      bitmap.VCorner = style.ScaleY(bitmap.VCorner / e);
      result = e;
    }
  }
  // In mode 0 the lengths are scaled when an oversampled bitmap was found; modes 1 and -1 scale
  // them regardless of the bitmaps.
  if (mode != 0 || result >= 2) {
    Width = style.ScaleX(Width);
    Height = style.ScaleY(Height);
    RectBorderX = style.ScaleX(RectBorderX);
    RectBorderY = style.ScaleY(RectBorderY);
    RectOffsetX = style.ScaleX(RectOffsetX);
    RectOffsetY = style.ScaleY(RectOffsetY);
    LineWidth = style.ScaleX(LineWidth);
    CornerSize = style.ScaleX(CornerSize);
  }
  Finish(style);
  return result;
}

// Color and RectColor are overwritten with their tinted values, so a second call would start from
// colours already tinted. Call it once per read.
void NStyleImage::Finish(const NStyle& style) {
  if (!Bitmaps.empty()) {
    FirstWidth = Bitmaps.front()->Bitmap.Width;
    FirstHeight = Bitmaps.front()->Bitmap.Height;
    Width = std::max(Width, Bitmaps.back()->Bitmap.Width);
    Height = std::max(Height, Bitmaps.back()->Bitmap.Height);
  }
  Present = true;
  Color = ColorizeByStyle(Colorization, Color, style, NStyleColorization::kMainAmounts);
  RectColor =
      ColorizeByStyle(Colorization, RectColor, style, NStyleColorization::kRectangleAmounts);
  // Replaces the sizes computed above with the largest minimum on each axis: minimums of 10 x 30
  // and 20 x 5 give 20 x 30.
  if (!Bitmaps.empty() && MinimalSizeByCorners) {
    Width = 0;
    Height = 0;
    for (const auto& bitmap : Bitmaps) {
      Width = std::max(Width, bitmap->MinW);
      Height = std::max(Height, bitmap->MinH);
    }
  }
}

// List order decides, not the closest fit, so larger minimums have to stand before smaller ones to
// be reached. A lone bitmap skips the size test, and an empty list gives null, on which
// PaintBitmap draws nothing.
NStyleBitmap* NStyleImage::ChooseBitmap(int32_t w, int32_t h) const {
  if (Bitmaps.size() == 1) return Bitmaps.front().get();
  for (const auto& bitmap : Bitmaps)
    if (bitmap->MinW <= w && bitmap->MinH <= h) return bitmap.get();
  return nullptr;
}

void NStyleImage::Paint(const NWindowControl* control, NDrawer& drawer, const NRect& rect,
                        uint8_t alpha, bool stretch) {
  PaintBitmap(control, drawer, rect, alpha, stretch);
  PaintFrame(control, drawer, rect, alpha);
}

void NStyleImage::PaintBitmap(const NWindowControl* control, NDrawer& drawer, const NRect& rect,
                              uint8_t alpha, bool stretch) {
  NStyleBitmap* chosen = ChooseBitmap(rect.Right - rect.Left + 1, rect.Bottom - rect.Top + 1);
  if (chosen == nullptr) return;
  const uint32_t controlColour = control ? control->GetColor() : 0;
  const NBitmap& bitmap = Colorization.TintsBitmapToward(controlColour)
                              ? chosen->GetColorized(controlColour)
                              : chosen->Bitmap;
  const uint8_t bitmapAlpha = static_cast<uint8_t>(ScaledAlpha(Alpha, alpha));
  const BlendMode mode = static_cast<BlendMode>(Op);
  const NRect whole = {0, 0, bitmap.Width - 1, bitmap.Height - 1};
  const NPoint corners = {chosen->HCorner, chosen->VCorner};
  if (!stretch) return FitBitmap(drawer, rect, bitmap, bitmapAlpha, mode);
  const double value = Value ? *Value : 0;
  if (Rotate) {
    // Value 0 leaves the bitmap unturned. With BaseAngle pi/4 the value 1 gives -3 pi/2, three
    // quarters of a turn.
    const double angle = (2 * BaseAngle - 2 * std::numbers::pi) * value;
    return drawer.RotatedBlt(rect, bitmap, whole, static_cast<float>(angle), bitmapAlpha, mode);
  }
  if (Value == nullptr) {
    drawer.PaintBitmapBorder(rect, bitmap, whole, corners, chosen->Fill, chosen->HFill,
                             chosen->VFill, bitmapAlpha, mode, 1.0);
    return;
  }
  // Frames are squares stacked downward. A 64 x 640 strip has 10; value 0.5 gives position 4.5,
  // frame 4 and rows 256 to 319.
  const int32_t side = bitmap.Width;
  const int32_t frames = side > 0 ? bitmap.Height / side : 0;
  if (frames < 1) return;
  const int32_t top = FrameIndex(frames, value) * side;
  const NRect frame = {0, top, side - 1, top + side - 1};
  if (!Arc) {
    drawer.PaintBitmapBorder(rect, bitmap, frame, corners, chosen->Fill, chosen->HFill,
                             chosen->VFill, bitmapAlpha, mode, 1.0);
    return;
  }
  const double start = StartValue ? *StartValue : 0;
  // The full range needs no arc: the frame is drawn whole, including the angles left free at the
  // ends. The small margins absorb rounding in the values.
  if (start < 0.0001 && value > 0.9999)
    return drawer.StretchBlt(rect, bitmap, frame, bitmapAlpha, mode);
  // With BaseAngle pi/4 the sweep is 3 pi/2, so value 0.5 ends the arc at pi.
  const double sweep = 2 * std::numbers::pi - 2 * BaseAngle;
  drawer.StretchBltArc(rect, bitmap, frame, start * sweep + BaseAngle, value * sweep + BaseAngle,
                       bitmapAlpha, mode);
}

void NStyleImage::PaintFrame(const NWindowControl* control, NDrawer& drawer, const NRect& rect,
                             uint8_t alpha) {
  if ((Color >> 24) == 0 && (RectColor >> 24) == 0) return;
  uint32_t colour = 0, rectColour = 0;
  GetFrameColors(control, colour, rectColour);
  const uint32_t fillAlpha = ScaledAlpha(colour >> 24, alpha);
  const uint32_t borderAlpha = ScaledAlpha(rectColour >> 24, alpha);
  NRectangleStyle frame;
  // Borders shrink the rect on both sides and offsets move it: 0 to 99 with border 4 and offset 2
  // becomes 6 to 97.
  frame.Rect = {rect.Left + RectBorderX + RectOffsetX, rect.Top + RectBorderY + RectOffsetY,
                rect.Right - RectBorderX + RectOffsetX, rect.Bottom - RectBorderY + RectOffsetY};
  frame.BorderColor = NColor(WithAlpha(rectColour, borderAlpha));
  frame.FillColor = NColor(WithAlpha(colour, fillAlpha));
  // Made from the fill after its alpha was scaled, so both ends of the gradient share one alpha.
  frame.SecondFillColor =
      Gradient > 0 ? NColor(GradientEnd(frame.FillColor.Value(), Gradient)) : frame.FillColor;
  frame.BorderWidth = LineWidth;
  frame.CornerSize = CornerSize;
  frame.Gradient = static_cast<::GradientType>(GradientType);
  frame.Corner = static_cast<::CornerType>(CornerType);
  frame.BorderMode = frame.FillMode = static_cast<BlendMode>(Op);
  if (Op == kCopy) {
    // Copy would write a translucent colour's alpha over the bitmap below.
    const auto modeFor = [&](uint32_t a) {
      return Bitmaps.empty() || a == 255 ? BlendMode::Copy : BlendMode::AlphaBlend;
    };
    frame.BorderMode = modeFor(borderAlpha);
    frame.FillMode = modeFor(fillAlpha);
  }
  drawer.PaintBevelFrame(frame);
}

void NStyleImage::GetFrameColors(const NWindowControl* control, uint32_t& colour,
                                 uint32_t& rectColour) const {
  const uint32_t controlColour = control ? control->GetColor() : 0;
  colour =
      Colorization.ColorizeTowardControl(Color, controlColour, NStyleColorization::kMainAmounts);
  rectColour = Colorization.ColorizeTowardControl(RectColor, controlColour,
                                                  NStyleColorization::kRectangleAmounts);
}

uint32_t NStyleImage::ColorizeByStyle(const NStyleColorization& colorization, uint32_t colour,
                                      const NStyle& style, NStyleColorization::Amounts which) {
  uint32_t mainColours[NStyleColorization::kAmountCount];
  for (int32_t i = 0; i < NStyleColorization::kAmountCount; ++i)
    mainColours[i] = style.GetMainColor(i);
  return colorization.ColorizeByMainColors(colour, mainColours, which);
}
