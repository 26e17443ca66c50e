#pragma once
// Elements of their own size placed in the space they are given: inline
// images, horizontal lines, rectangles and bar indicators.

#include "markup/NMarkupElement.h"

class NMarkupBox : public NMarkupElement {
public:
  enum HorizontalAlign : uint8_t { kLeft = 0, kCentre = 1, kRight = 2 };
  enum VerticalAlign : uint8_t { kTop = 0, kMiddle = 1, kBottom = 2 };

  int32_t Layout(const NMarkupContext& context, int32_t width, int32_t availableHeight) override;
  int32_t GetHeightForWidth(const NMarkupContext& context, int32_t width,
                            int32_t& usedWidth) override;
  int32_t GetMinWidth(const NMarkupContext& context) override;
  int32_t GetNaturalHeight(const NMarkupContext& context) override;
  void Paint(const NMarkupContext& context, const NRect& rect, bool inverse) override;
  bool CanWrap() const override { return false; }

  // The content's own size.
  virtual NPoint GetNaturalSize(const NMarkupContext& context) = 0;
  // Paints the content into the box's own rectangle.
  virtual void PaintContent(const NMarkupContext& context, const NRect& rect, bool inverse) = 0;

  NMarkupSize width;
  NMarkupSize boxHeight;
  uint8_t align = kLeft;
  uint8_t valign = kMiddle;
};

// "img": a standard icon or bitmap of the style, or an entry of the text's
// image table.
class NMarkupImage : public NMarkupBox {
public:
  enum Kind : uint8_t { kNumber = 0, kIcon = 1, kBitmap = 2 };

  NMarkupElementPtr Clone() const override;
  NPoint GetNaturalSize(const NMarkupContext& context) override;
  void PaintContent(const NMarkupContext& context, const NRect& rect, bool inverse) override;

  uint8_t kind = kNumber;
  // Image key, icon index or bitmap index.
  int32_t value = 0;
};

// "hline": a horizontal line across the space given.
class NMarkupLine : public NMarkupBox {
public:
  NMarkupLine() { width = {NMarkupSize::kPercent, 100, 0}; }

  NMarkupElementPtr Clone() const override;
  NPoint GetNaturalSize(const NMarkupContext& context) override;
  void PaintContent(const NMarkupContext& context, const NRect& rect, bool inverse) override;

  // Thickness, pixels (not scaled).
  int32_t size = 1;
  // Style colour index; 1 is the shape colour.
  int32_t colour = 1;
  uint8_t alpha = 200;
  // Free space left and right, above and below, pixels (not scaled).
  int32_t hspace = 6;
  int32_t vspace = 6;
};

// "rectangle": a filled rectangle with an optional outline.
class NMarkupRectangle : public NMarkupBox {
public:
  NMarkupElementPtr Clone() const override;
  NPoint GetNaturalSize(const NMarkupContext& context) override;
  void PaintContent(const NMarkupContext& context, const NRect& rect, bool inverse) override;

  NColor colour{0xFFFF0000u};
  // Alpha 0: no outline.
  NColor borderColour{0x00FFFFFFu};
};

// "indicator": a horizontal bar gauge from a middle value to a value.
class NMarkupIndicator : public NMarkupBox {
public:
  NMarkupElementPtr Clone() const override;
  NPoint GetNaturalSize(const NMarkupContext& context) override;
  void PaintContent(const NMarkupContext& context, const NRect& rect, bool inverse) override;

  NColor colour{0xFFFF0000u};
  NColor borderColour{0xFF000000u};
  double value = 0.0;
  double minimum = 0.0;
  double maximum = 1.0;
  double middle = 0.0;
};
