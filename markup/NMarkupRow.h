#pragma once
// Markup tables: a row lays its cells side by side; a cell stacks its own
// elements inside its padding and border.

#include "markup/NMarkupElement.h"

class NMarkupCell;

// "tr" (also built by "li"); every child is an NMarkupCell.
class NMarkupRow : public NMarkupContainer {
public:
  NMarkupRow() = default;
  NMarkupRow(const NMarkupRow& other) = default;

  NMarkupElementPtr Clone() const override;
  int32_t Layout(const NMarkupContext& context, int32_t width, int32_t availableHeight) override;
  int32_t GetHeightForWidth(const NMarkupContext& context, int32_t width,
                            int32_t& usedWidth) override;
  int32_t GetMinWidth(const NMarkupContext& context) override;
  int32_t GetNaturalHeight(const NMarkupContext& context) override;
  void Paint(const NMarkupContext& context, const NRect& rect, bool inverse) override;

  // Stores every fixed cell's resolved width and returns their sum; shares
  // the rest of 100 percent among the cells without a width on the first call.
  int32_t ResolveCellWidths(const NMarkupContext& context);

  NMarkupCell* AppendCell(std::unique_ptr<NMarkupCell> cell);
  NMarkupCell* GetCell(int32_t index) const;
  NMarkupCell* GetLastCell() const;

  // Minimum height (a percentage is of the height offered).
  NMarkupSize rowHeight;
  int16_t padding = 0;
  uint8_t borderAlpha = 255;
  int16_t border = 0;
  // Space between neighbouring cells, pixels (not scaled).
  int16_t cellSpaces = 0;
};

// "td".
class NMarkupCell : public NMarkupContainer {
public:
  enum VerticalAlign : uint8_t { kTop = 0, kMiddle = 1, kBottom = 2 };

  NMarkupCell() = default;
  NMarkupCell(const NMarkupCell& other) = default;

  NMarkupElementPtr Clone() const override;
  int32_t Layout(const NMarkupContext& context, int32_t width, int32_t availableHeight) override;
  int32_t GetHeightForWidth(const NMarkupContext& context, int32_t width,
                            int32_t& usedWidth) override;
  int32_t GetMinWidth(const NMarkupContext& context) override;
  int32_t GetNaturalHeight(const NMarkupContext& context) override;
  void Paint(const NMarkupContext& context, const NRect& rect, bool inverse) override;

  // Set by the row's layout.
  int32_t resolvedWidth = 0;
  NMarkupSize width{NMarkupSize::kPercent, 0, 0};
  int16_t padding = 2;
  uint8_t borderAlpha = 255;
  int16_t border = 0;
  uint8_t valign = kTop;
  // As wide as the content needs.
  bool autosize = false;
};
