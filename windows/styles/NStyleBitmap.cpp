/*
 * Loads one bitmap of a style image from XML attributes and the style's resources, prepares its
 * pixels once, and hands out copies tinted for control colours. Read works in a fixed order:
 * layout, pixels, knob decoding, inversion, tonal changes, main-colour tints. GetColorized copies
 * that prepared bitmap and keeps the copies, so Read must have run first, and a tint is paid for
 * only on a miss.
 */
#include "windows/styles/NStyleBitmap.h"

#include <algorithm>
#include <cmath>

#include "core/containers/NVariant.h"
#include "graphics/bitmap/NColorAdjustment.h"
#include "io/streams/NCompressingStream.h"
#include "io/resources/NResourceLibrary.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"
#include "io/streams/NZlibStream.h"
#include "windows/styles/NStyle.h"

namespace {

constexpr double kUnchanged = 1e-10;

int32_t IntAttribute(NXmlElement& element, const char* key, int32_t fallback) {
  // GetAttribute takes no key: it reads the attribute HasAttribute has just found, so the test
  // must come first.
  return element.HasAttribute(NXmlKey::FromText(key)) ? element.GetAttribute().ToInt() : fallback;
}

double DoubleAttribute(NXmlElement& element, const char* key, double fallback) {
  return element.HasAttribute(NXmlKey::FromText(key)) ? element.GetAttribute().ToDouble()
                                                      : fallback;
}

// Keeps 2 x corner below the minimal size.
void KeepCornersInside(int32_t& minimum, int32_t corner) {
  // The extra 1 leaves at least one pixel between the corners: a corner of 4 raises a minimum of 8
  // to 9.
  if (minimum <= 2 * corner) minimum = 2 * corner + 1;
}

// Contrast about the middle grey, then brightness, on red, green and blue
// inside the clip; alpha stays.
void ChangeContrastBrightness(NBitmap& bitmap, double contrast, double brightness) {
  if (!bitmap.HasPixels()) return;
  const int64_t c = static_cast<int64_t>(std::trunc(contrast * 255));
  const int64_t b = static_cast<int64_t>(std::trunc(brightness * 255)) + 127;
  uint8_t table[256];
  // At contrast 2 and brightness 0, c is 510 and b is 127: value 100 gives -27 * 510 / 255 + 127 =
  // 73, and 200 gives 273, clamped to 255.
  for (int64_t v = 0; v < 256; ++v)
    table[v] = static_cast<uint8_t>(std::clamp<int64_t>((v - 127) * c / 255 + b, 0, 255));
  // Clip bounds are inclusive, hence the - 1; a clip wholly outside the bitmap gives an empty
  // range and no pixel is touched.
  const NRect clip = {std::max(bitmap.Clip.Left, 0), std::max(bitmap.Clip.Top, 0),
                      std::min(bitmap.Clip.Right, bitmap.Width - 1),
                      std::min(bitmap.Clip.Bottom, bitmap.Height - 1)};
  for (int32_t y = clip.Top; y <= clip.Bottom; ++y)
    for (int32_t x = clip.Left; x <= clip.Right; ++x) {
      uint32_t& pixel = *bitmap.Pixel(x, y);
      pixel = (pixel & 0xFF000000u) | uint32_t{table[pixel & 0xFF]} |
              uint32_t{table[(pixel >> 8) & 0xFF]} << 8 |
              uint32_t{table[(pixel >> 16) & 0xFF]} << 16;
    }
}

} // namespace

void NStyleBitmap::Read(NXmlElement& element, NStyle& style, const NStyleImageHead& image) {
  NStyleImage::ReadLayout(*this, element, image);
  KeepCornersInside(MinW, HCorner);
  KeepCornersInside(MinH, VCorner);
  NString id;
  element.GetRequiredAttribute(NXmlKey::FromText("id")).ToText(id);
  style.ReadStandardBitmap(Bitmap, id, false);
  // Decoding needs the pixels as stored, so it comes before inversion and tints alter them.
  DecodeKnobCompression(element, style, id);
  if (style.GetInvertColors()) Bitmap.InvertBrightness();
  bool changed = ApplyTonalChanges(element);
  uint32_t mainColours[NStyleColorization::kAmountCount];
  for (int32_t i = 0; i < NStyleColorization::kAmountCount; ++i) {
    mainColours[i] = style.GetMainColor(i);
    changed = changed || Colorization.MainAmounts[i] != 0;
  }
  Colorization.TintBitmapByMainColors(Bitmap, mainColours);
  if (changed) Bitmap.MarkChanged();
}

void NStyleBitmap::DecodeKnobCompression(NXmlElement& element, NStyle& style, const NString& id) {
  const int32_t compression = IntAttribute(element, "knobcompression", 0);
  if (compression == 1) {
    Bitmap.DecodeFrameDeltas(Bitmap.Width);
  } else if (compression == 2) {
    NString alphaName = id;
    alphaName.Append(NString("alpha"));
    NResourceLibrary::Resource& resource = style.GetResources().FindResource(alphaName);
    NZlibStream inflater;
    inflater.Attach(&resource.GetStream(), false, NCompressingStream::kBestQuality);
    Bitmap.ReadAlphaPlane(Bitmap.Width, inflater);
  }
}

bool NStyleBitmap::ApplyTonalChanges(NXmlElement& element) {
  bool changed = false;
  const double contrast = DoubleAttribute(element, "changecontrast", 1);
  const double brightness = DoubleAttribute(element, "changebrightness", 0);
  if (std::fabs(contrast - 1) >= kUnchanged || std::fabs(brightness) >= kUnchanged) {
    changed = true;
    if (!Bitmap.PaletteMode) ChangeContrastBrightness(Bitmap, contrast, brightness);
  }
  const double addend = DoubleAttribute(element, "changesaturation", 0);
  const double factor = DoubleAttribute(element, "multiplysaturation", 1);
  // Unlike brightness, a fraction of 255, the addend counts in whole units: 12.7 is passed on as
  // 12.
  if (std::fabs(addend) >= kUnchanged || std::fabs(factor - 1) >= kUnchanged)
    Bitmap.AdjustSaturation(static_cast<int32_t>(std::trunc(addend)), static_cast<float>(factor));
  return changed;
}

const NBitmap& NStyleBitmap::GetColorized(uint32_t controlColour) {
  const auto hit = std::find_if(Copies.begin(), Copies.end(), [&](const auto& copy) {
    return copy->ControlColor == controlColour;
  });
  if (hit != Copies.end()) {
    // Brings the hit forward and shifts those before it back by one: A B C with a hit on C becomes
    // C A B.
    std::rotate(Copies.begin(), hit, hit + 1);
    return Copies.front()->Bitmap;
  }
  // Trimming comes before the insertion, so up to 33 copies exist: with 33 held, a miss drops the
  // least recently used one and adds the new one. A reference returned earlier stays valid while
  // its copy is kept, because the list moves pointers, not bitmaps.
  if (Copies.size() > kKeptCopies) Copies.resize(kKeptCopies);
  auto copy = std::make_unique<NStyleColorizedCopy>();
  copy->ControlColor = controlColour;
  copy->Bitmap.Assign(Bitmap);
  Colorization.TintBitmapTowardControl(copy->Bitmap, controlColour);
  Copies.insert(Copies.begin(), std::move(copy));
  return Copies.front()->Bitmap;
}

void ClearStyleBitmaps(NStyleBitmapList& list, bool freeStorage) {
  list.clear();
  // Clearing keeps the vector's capacity; only this call asks for it back.
  if (freeStorage) list.shrink_to_fit();
}
