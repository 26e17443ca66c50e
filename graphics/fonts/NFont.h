#pragma once
// The font that styles, captions, controls and drawers measure and draw
// text with: a shared face at a pixel size (NFontFace) plus the framework's
// own spacing, vertical shift, line spacing and upper-case mode, which the
// owner writes directly. Text is measured per UTF-16 unit as (glyph advance
// in 26.6 + spacing) / 64, truncated per unit. GUI thread; fonts sharing a
// face may measure from several threads, but setting a font while another
// thread uses it is not supported.
//
// Also the process-wide font services: the FreeType start and stop and the
// system font list with its cache (defined in graphics/fonts/NSystemFontList.cpp).

#include <cstdint>
#include <vector>

#include "graphics/bitmap/NBitmapBase.h"
#include "graphics/fonts/NFontFile.h"
#include "text/strings/NString.h"

class NAlphaMask;
class NFontFace;
class NStream;

// What a font asks for.
struct NFontDescription {
  NString faceName; // a family, or family and style words as the font list names them
  bool bold = false;
  bool italic = false;
  // Without a file of the wanted style, take the family's first file and
  // synthesise the style.
  bool acceptOtherStyle = false;
  double height = 0; // zero or more: 26.6 points at 72 dpi; negative: whole pixels
  double width = 0;  // as the height; 0: the same as the height

  // Face names without case, the flags, the sizes within 1e-10.
  bool Matches(const NFontDescription& other) const;
};

class NFont {
public:
  NFont() = default;
  NFont(const NFont&) = delete;
  NFont& operator=(const NFont&) = delete;
  virtual ~NFont();

  // Opens the system face for the description; an unchanged description
  // with a face set does nothing. Raises the font list's "Font {0} was not
  // found ..." (the font keeps its previous face) and the face's errors (the
  // font is left without a face).
  void Set(const NFontDescription& description);
  // Opens a private face from font data in a stream (fonts shipped in a
  // style's resources). On a format error the font keeps an empty face that
  // measures and draws nothing, and the error goes on. The description stays.
  void SetFromStream(NStream& stream, bool bold, bool italic, double height, double width);
  // Releases the face; never raises.
  void Clear();

  // Pixels of the text on one line; every unit counts, newlines included.
  int32_t GetTextWidth(const NString& text) const;
  // Units of the first line of the text wrapped at maxWidth: up to and with
  // the last break unit (0 to 32) before the overflow or the first newline,
  // else every unit that fits. width: the line's width without the break unit.
  int32_t GetWrapLength(const NString& text, int32_t maxWidth, int32_t& width) const;
  // Units that fit maxWidth before the first newline.
  int32_t GetFitLength(const NString& text, int32_t maxWidth, int32_t& width) const;
  // Widest line and total height, lines ending only at newlines.
  NSize GetTextSize(const NString& text) const;
  // One unit's advance in pixels, after the upper-case rule; 0 without a face.
  int32_t GetUnitAdvance(char16_t unit) const;

  // The text laid out in the rectangle (inclusive) with the layout flags,
  // its coverage scaled by value and added into the mask. Nothing without a face.
  static void DrawTextToMask(NAlphaMask& mask, const NRect& rectangle, const NString& text,
                             NFont* font, uint8_t flags, uint8_t value);
  // The text on one line turned by 90 degrees into target: counter-clockwise
  // it reads from bottom to top, else from top to bottom.
  void RenderTextToAlphaMask(const NString& text, NAlphaMask& target, bool counterClockwise);

  // FreeType for the process, counted over the font library; the last stop
  // deletes the shared faces and the system font list first.
  static void InitializeLibrary();
  static void ShutdownLibrary();

  // Rebuilds the system font list: the "Fonts" folder of the global data
  // folder, or when it holds no font, fontconfig's font folders and the
  // user's local fonts folder; only files missing from the cache file
  // "SystemFonts11all.cache" are opened, and the cache is rewritten when any
  // was. Never raises. Runs under the font list's lock.
  static void ReScanSystemFonts();
  // ReScanSystemFonts unless the list was built since the library started.
  static void ScanSystemFontsOnce();
  // The entry serving a request: the family's file of the wanted style, or
  // with acceptOtherStyle the family's first. Raises "Font {0} was not found
  // in the system." or "Font {0} was not found in the system with correct
  // styles.".
  static void FindSystemFont(const NString& name, bool bold, bool italic, bool acceptOtherStyle,
                             NFontFile& entry);
  // Orders the list by face name without case, then regular before italic,
  // then regular before bold; stable.
  static void SortSystemFonts();
  // Deletes the list; the next look-up scans again.
  static void DeleteSystemFonts();
  // The entries of the list, in order (a copy).
  static std::vector<NFontFile> GetSystemFonts();

  NFontFace* face = nullptr; // one reference owned; null while unset
  int32_t spacing = 0;       // 26.6 pixels added to every advance
  int32_t verticalShift = 0; // pixels the glyphs are drawn higher
  int32_t verticalSpace = 0; // pixels added to the line advance
  bool upperCase = false;    // 'a' to 'z' measured and drawn as 'A' to 'Z'
  NFontDescription description;

private:
  // The unit after the upper-case rule.
  char16_t DrawnUnit(char16_t unit) const;
};
