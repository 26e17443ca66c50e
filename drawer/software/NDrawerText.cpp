// The text entry of paint code, shared by every drawer: the offset and the
// shadow are added here, once, before the drawer's own text operation.

#include "core/threads/NEntryGuard.h"
#include "drawer/NDrawer.h"
#include "graphics/fonts/NFont.h"
#include "graphics/fonts/NFontFace.h"

namespace {

// Fonts below this line height get no shadow.
constexpr int32_t kShadowLineHeight = 11;

NColor ShadowOf(const NColor& color, uint8_t alpha) {
  NColor shadow;
  shadow.Blue = static_cast<uint8_t>(255 - color.Blue);
  shadow.Green = static_cast<uint8_t>(255 - color.Green);
  shadow.Red = static_cast<uint8_t>(255 - color.Red);
  shadow.Alpha = alpha;
  return shadow;
}

} // namespace

void NDrawer::AlignedTextOut(const NFont& font, NRect rect, const NString& text, uint8_t flags,
                             const NColor& color, BlendMode mode) {
  NGuardedCall(
      "NDrawer::AlignedTextOut",
      [&] {
        if (color.Alpha == 0 || !font.face) return;
        const NRect moved = MovedBy(rect, Offset);
        const int32_t shadowAlpha = ((color.Alpha + 1) * ElementAlpha) >> 8;
        if (font.face->lineHeight >= kShadowLineHeight && shadowAlpha != 0) {
          DoAlignedTextOut(font, MovedBy(moved, {1, 1}), text, flags,
                           ShadowOf(color, static_cast<uint8_t>(shadowAlpha)), mode);
        }
        DoAlignedTextOut(font, moved, text, flags, color, mode);
      },
      [](NException&) {});
}
