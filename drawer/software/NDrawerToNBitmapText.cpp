// The software drawer's text: one glyph kernel per blend mode
// (NGlyphKernels.h), chosen once per call.

#include "drawer/software/NBlendDispatch.h"
#include "drawer/software/NDrawerToNBitmap.h"
#include "drawer/software/NGlyphKernels.h"

void NDrawerToNBitmap::DoAlignedTextOut(const NFont& font, const NRect& rect, const NString& text,
                                        uint8_t flags, NColor color, BlendMode mode) {
  if (Target == nullptr || font.face == nullptr) return;
  DispatchBlendMode("NDrawerToNBitmap::AlignedTextOut", mode, [&]<BlendMode Mode>() {
    GlyphKernel<Mode>(*Target, rect, text, font, flags, color.Value());
  });
}
