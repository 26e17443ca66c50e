/*
 * Binds a font to a face, measures text with it and draws text into masks. The measuring methods
 * all build on GetUnitAdvance, so upper-casing, spacing and per-unit truncation are the same in
 * widths, wrapping and fitting. Text size and drawing go through NTextLayout instead, which reads
 * the text and font from an NStringTextSource. Each font holds one reference to its face, and
 * Clear gives it back.
 */
#include "graphics/fonts/NFont.h"

#include <cmath>
#include <memory>

#include "core/threads/NEntryGuard.h"
#include "core/containers/NException.h"
#include "graphics/NFontLibrary.h"
#include "graphics/bitmap/NAlphaMask.h"
#include "graphics/fonts/NFontFace.h"
#include "graphics/fonts/NTextLayout.h"
#include "io/streams/NStream.h"

namespace {

constexpr uint8_t kRotatedTextFlags = TextSingleLine | TextAlignVCenter | TextAlignHCenter;

// What FreeType made goes before FreeType itself.
void DeleteFontsOfTheLibrary() {
  NFont::DeleteSystemFonts();
  NFontFace::CloseAll();
}

// Initialising this constant installs the hook during static initialisation, so no start-up code
// has to call it.
[[maybe_unused]] const bool gHooked =
    (NFontLibrary::SetLastReleaseHook(&DeleteFontsOfTheLibrary), true);

// Absorbs rounding in computed sizes: 0.1 + 0.2 and 0.3 count as the same.
bool SameSize(double a, double b) {
  return std::fabs(a - b) < 1e-10;
}

} // namespace

bool NFontDescription::Matches(const NFontDescription& other) const {
  return EqualsNoCase(faceName, other.faceName) && bold == other.bold && italic == other.italic &&
         acceptOtherStyle == other.acceptOtherStyle && SameSize(height, other.height) &&
         SameSize(width, other.width);
}

NFont::~NFont() {
  Clear();
}

void NFont::Set(const NFontDescription& wanted) {
  // A face the font library's stop closed is looked up again.
  if (face != nullptr && face->IsOpen() && description.Matches(wanted)) return;
  description = wanted;
  NFontFile entry;
  // This look-up comes before Clear, so a font that is not found leaves the old face in place.
  FindSystemFont(wanted.faceName, wanted.bold, wanted.italic, wanted.acceptOtherStyle, entry);
  // The entry found may be of another style when acceptOtherStyle is set; the face is requested
  // with the wanted flags, not the file's.
  entry.italic = wanted.italic;
  entry.bold = wanted.bold;
  Clear();
  face = NFontFace::Acquire(entry, wanted.height, wanted.width);
}

void NFont::SetFromStream(NStream& stream, bool bold, bool italic, double height, double width) {
  Clear();
  // Assigned before loading, so that after a format error the font still has a face, though an
  // empty one.
  face = new NFontFace();
  NMemoryStream& data = face->GetData();
  try {
    NStream::CopyTo(stream, data, 0x7FFFFFFF);
    face->OpenFromMemory(data.GetData(), data.GetSize());
  } catch (NException&) {
    data.Clear();
    throw;
  }
  face->SynthesizeStyle(bold, italic);
  face->SetSize(height, width);
}

void NFont::Clear() {
  NGuardedCall(
      "NFont::Clear",
      [this] {
        // The member is emptied first, so the font never keeps a pointer to a released face, even
        // if the release raises.
        NFontFace* released = face;
        face = nullptr;
        NFontFace::Release(released);
      },
      [](NException&) {});
}

void NFont::InitializeLibrary() {
  NFontLibrary::Start();
}

void NFont::ShutdownLibrary() {
  NFontLibrary::Release();
}

char16_t NFont::DrawnUnit(char16_t unit) const {
  return upperCase && unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - 32) : unit;
}

int32_t NFont::GetUnitAdvance(char16_t unit) const {
  if (face == nullptr) return 0;
  // Dividing per unit drops each fraction: an advance of 736 without spacing is 11 pixels, so two
  // such units measure 22, not 23.
  return (face->GetGlyph(DrawnUnit(unit)).advanceX + spacing) / 64;
}

int32_t NFont::GetTextWidth(const NString& text) const {
  int64_t width = 0;
  for (int32_t i = 0; i < text.Length(); ++i)
    width += GetUnitAdvance(text.UnitAt(i));
  return static_cast<int32_t>(std::clamp<int64_t>(width, INT32_MIN, INT32_MAX));
}

// With units 10 wide and maxWidth 35, "ab cd" overflows at c and returns 3 with width 20: the
// space is consumed but not measured. Without an earlier break the cut falls inside the word, and
// the result is 0 when even the first unit is too wide.
int32_t NFont::GetWrapLength(const NString& text, int32_t maxWidth, int32_t& width) const {
  int64_t w = 0;
  int32_t breakAt = 0; // units up to and with the last break unit; 0: none
  int64_t widthAtBreak = 0;
  int32_t index = 0;
  bool stopped = false;
  for (; index < text.Length(); ++index) {
    const char16_t unit = text.UnitAt(index);
    if (unit <= 32) {
      breakAt = index + 1;
      // Taken before the break unit's own advance is added, so a space that itself overflows still
      // ends this line instead of starting the next.
      widthAtBreak = w;
      if (unit == 10) {
        stopped = true;
        break;
      }
      // Other control units allow a break but take no width.
      if (unit != 9 && unit != 32) continue;
    }
    const int32_t advance = GetUnitAdvance(unit);
    if (w + advance > maxWidth) {
      stopped = true;
      break;
    }
    w += advance;
  }
  // When the whole text fits, earlier breaks are ignored and trailing spaces count in the width.
  if (stopped && breakAt > 0) {
    width = static_cast<int32_t>(widthAtBreak);
    return breakAt;
  }
  width = static_cast<int32_t>(w);
  return index;
}

int32_t NFont::GetFitLength(const NString& text, int32_t maxWidth, int32_t& width) const {
  int64_t w = 0;
  int32_t index = 0;
  for (; index < text.Length(); ++index) {
    const char16_t unit = text.UnitAt(index);
    // The newline is not counted, unlike in GetWrapLength, and there is no stepping back to a word
    // break.
    if (unit == 10) break;
    if (unit < 32 && unit != 9) continue;
    const int32_t advance = GetUnitAdvance(unit);
    if (w + advance > maxWidth) break;
    w += advance;
  }
  width = static_cast<int32_t>(w);
  return index;
}

NSize NFont::GetTextSize(const NString& text) const {
  NStringTextSource source(text, const_cast<NFont*>(this));
  const NTextLayout layout({0, 0, kTextLayoutUnbounded, kTextLayoutUnbounded}, source, 0);
  return {layout.GetWidestLine(), layout.GetTotalHeight()};
}

void NFont::DrawTextToMask(NAlphaMask& mask, const NRect& rectangle, const NString& text,
                           NFont* font, uint8_t flags, uint8_t value) {
  if (font == nullptr || font->face == nullptr) return;
  NStringTextSource source(text, font);
  NTextLayout layout(rectangle, source, flags);
  DrawText(mask, layout, value);
}

void NFont::RenderTextToAlphaMask(const NString& text, NAlphaMask& target, bool counterClockwise) {
  const NSize size = GetTextSize(text);
  NAlphaMask temporary;
  temporary.Create(size.Width, size.Height);
  // Drawing adds to what the mask holds, so it has to start from zero.
  temporary.Fill(0);
  // The rectangle is inclusive: a text of 40 x 12 pixels is drawn in 0, 0, 39, 11.
  DrawTextToMask(temporary, {0, 0, size.Width - 1, size.Height - 1}, text, this, kRotatedTextFlags,
                 255);
  if (counterClockwise)
    temporary.CopyRotatedLeft(target);
  else
    temporary.CopyRotatedRight(target);
}
