#pragma once
// A paragraph of styled text runs, laid out by the text layout engine.

#include "markup/NMarkupElement.h"
#include "text/strings/NString.h"

// One stretch of text in one style, owned by its paragraph.
struct NMarkupRun {
  NMarkupRun() = default;
  // Clones the inline element and copies text and style.
  NMarkupRun(const NMarkupRun& other);
  NMarkupRun(NMarkupRun&&) noexcept = default;
  NMarkupRun& operator=(NMarkupRun&&) noexcept = default;
  NMarkupRun& operator=(const NMarkupRun&) = delete;

  // True once the run holds text or an inline image: its style is then fixed.
  bool HasContent() const { return inlineElement != nullptr || !text.IsEmpty(); }

  // An inline image; such a run's text is one space.
  NMarkupElementPtr inlineElement;
  NString text;
  // Style font index; -1 = the context's font.
  int32_t font = -1;
  // Style colour index (0 text, 1 shape, 2 red, 3 green, 4 blue); -1 = the
  // context's colour.
  int32_t colour = -1;
  // When its alpha is not 0, the run's hue.
  NColor explicitColour;
  // Opacity multiplier, 255 opaque.
  uint8_t alpha = 255;
  // Drawn inverse (highlighted).
  bool inverse = false;
};

class NMarkupParagraph : public NMarkupElement {
public:
  // The flags byte: exactly the layout flags of the text layout engine.
  static constexpr uint8_t kAlignMask = 0x03; // 0 left, 1 centre, 2 right, 3 justify
  static constexpr uint8_t kSingleLine = 0x10;

  // Starts with one empty run.
  NMarkupParagraph();
  NMarkupParagraph(const NMarkupParagraph& other) = default;

  NMarkupElementPtr Clone() const override;
  int32_t Layout(const NMarkupContext& context, int32_t width, int32_t availableHeight) override;
  int32_t GetHeightForWidth(const NMarkupContext& context, int32_t width,
                            int32_t& usedWidth) override;
  int32_t GetMinWidth(const NMarkupContext& context) override;
  int32_t GetNaturalHeight(const NMarkupContext& context) override;
  void Paint(const NMarkupContext& context, const NRect& rect, bool inverse) override;
  bool CanWrap() const override { return (flags & kSingleLine) == 0; }

  int32_t GetAlignment() const { return flags & kAlignMask; }
  bool IsSingleLine() const { return (flags & kSingleLine) != 0; }
  void SetSingleLine(bool singleLine) {
    flags = static_cast<uint8_t>(singleLine ? flags | kSingleLine : flags & ~kSingleLine);
  }

  // Never empty.
  std::vector<NMarkupRun> runs;
  uint8_t flags = 0;
};
