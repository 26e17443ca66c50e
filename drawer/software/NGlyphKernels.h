#pragma once
// The software drawer's text, one member per blend mode (AlphaBlend to
// DarkenByContrast): the text is laid out by NTextLayout in the rectangle
// and every glyph mask is painted where the layout puts it by the
// AlphaMask kernel of the same mode, so a text changes the target exactly
// as its glyphs drawn one by one through AlphaMask would. The rectangle
// places the text and does not clip it: only the target's clip rectangle
// bounds the glyphs. GUI thread: the thread that paints into the target.

#include <algorithm>
#include <cstdint>

#include "drawer/NBlendMode.h"
#include "drawer/software/NBlitKernels.h"
#include "graphics/bitmap/NAlphaMask.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/fonts/NFont.h"
#include "graphics/fonts/NTextLayout.h"
#include "text/strings/NString.h"

namespace NGlyphDetail {

// The target rectangle of an item's mask; its far edges are held in int32
// for a glyph placed near the end of the coordinate range.
inline NRect MaskBox(const NTextItem& item) {
  const auto far = [](int32_t start, int32_t size) {
    return int32_t(std::min<int64_t>(int64_t{start} + size - 1, INT32_MAX));
  };
  return {item.maskX, item.maskY, far(item.maskX, item.mask->Width),
          far(item.maskY, item.mask->Height)};
}

} // namespace NGlyphDetail

// text in font laid out in rect by the layout flags, in colour (0xAARRGGBB,
// its alpha scaling the coverage), glyph after glyph in text order. A font
// without a face draws nothing. Allocates nothing but the glyphs the font
// renders for the first time.
template <BlendMode Mode>
void GlyphKernel(NBitmap& target, const NRect& rect, const NString& text, const NFont& font,
                 uint8_t flags, uint32_t colour) {
  if (font.face == nullptr) return;
  // The source hands the font on to the layout, which only measures with it
  // and reads glyphs from its face.
  NStringTextSource source(text, const_cast<NFont*>(&font));
  NTextLayout layout(rect, source, flags);
  NTextItem item;
  while (layout.NextItem(item)) {
    if (item.mask == nullptr) continue; // a blank has no pixels
    NRect box = NGlyphDetail::MaskBox(item);
    AlphaMaskKernel<Mode>(target, box, *item.mask, {0, 0}, colour);
  }
}
