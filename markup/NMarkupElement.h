#pragma once
// The element tree of a markup text: every paragraph, box, row and cell is an
// NMarkupElement and answers the same few operations (lay out, measure,
// paint, clone), so whoever shows markup measures and paints it through the
// root alone. A tree belongs to one control or window and is used on the GUI
// thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "drawer/NColor.h"
#include "drawer/NRect.h"

class NDrawer;
class NMarkupText;

// A length given in the markup: pixels (scaled by the drawer's DPI factor
// when used), a percentage of the space given, or a style metric. {pixels, 0}
// stands for the natural size.
struct NMarkupSize {
  enum Kind : uint8_t { kPixels = 0, kPercent = 1, kMetric = 2 };
  uint8_t kind = kPixels;
  int32_t value = 0;
  int32_t metric = 0;

  bool IsNatural() const { return kind == kPixels && value == 0; }
  bool operator==(const NMarkupSize&) const = default;
};

// What every operation on a tree is given; made by whoever measures or paints
// a text and valid for that one call.
struct NMarkupContext {
  // Serves the images of kind "number"; may be null (then none are found).
  const NMarkupText* text = nullptr;
  // Fonts, colours, icons, bitmaps, metrics, DPI scaling and all painting.
  NDrawer* drawer = nullptr;
  // Style font index of runs without their own; never -1.
  int32_t font = 0;
  NColor colour;
};

class NMarkupElement {
public:
  NMarkupElement() = default;
  NMarkupElement(const NMarkupElement&) = default;
  NMarkupElement& operator=(const NMarkupElement&) = delete;
  virtual ~NMarkupElement() = default;

  // A deep copy owned by the caller.
  virtual std::unique_ptr<NMarkupElement> Clone() const = 0;
  // Lays the element out for width by availableHeight, stores the height in
  // the element and returns it.
  virtual int32_t Layout(const NMarkupContext& context, int32_t width, int32_t availableHeight) = 0;
  // The height needed at width, and the width really used.
  virtual int32_t GetHeightForWidth(const NMarkupContext& context, int32_t width,
                                    int32_t& usedWidth) = 0;
  // The narrowest width at which the element can be laid out.
  virtual int32_t GetMinWidth(const NMarkupContext& context) = 0;
  // The height without wrapping.
  virtual int32_t GetNaturalHeight(const NMarkupContext& context) = 0;
  // Paints into the inclusive rectangle; inverse tells that the element sits
  // on an inverse background. Uses the heights of the last Layout.
  virtual void Paint(const NMarkupContext& context, const NRect& rect, bool inverse) = 0;
  // Whether the element's height depends on the width.
  virtual bool CanWrap() const = 0;

  // Laid-out height, in pixels.
  int32_t height = 0;
  // Paint the element inverse: background in the text colour, content in
  // contrast colours.
  bool invert = false;
  // Non-zero: the background is the text colour at this opacity.
  uint8_t fillAlpha = 0;
  // Background colour; alpha 0 is no fill.
  NColor fillColour{0x00FFFFFFu};
};

using NMarkupElementPtr = std::unique_ptr<NMarkupElement>;

// Child elements stacked top to bottom. The base of the text root, of rows
// and of cells, and the class of a cloned text root.
class NMarkupContainer : public NMarkupElement {
public:
  NMarkupContainer() = default;
  // Clones every child of other, in order, with the element fields.
  NMarkupContainer(const NMarkupContainer& other);

  NMarkupElementPtr Clone() const override;
  int32_t Layout(const NMarkupContext& context, int32_t width, int32_t availableHeight) override;
  int32_t GetHeightForWidth(const NMarkupContext& context, int32_t width,
                            int32_t& usedWidth) override;
  int32_t GetMinWidth(const NMarkupContext& context) override;
  int32_t GetNaturalHeight(const NMarkupContext& context) override;
  void Paint(const NMarkupContext& context, const NRect& rect, bool inverse) override;
  bool CanWrap() const override;

  // Takes element and returns it.
  NMarkupElement* Append(NMarkupElementPtr element);
  int32_t GetChildCount() const { return static_cast<int32_t>(mChildren.size()); }
  NMarkupElement* GetChild(int32_t index) const { return mChildren[static_cast<size_t>(index)].get(); }
  NMarkupElement* GetLastChild() const { return mChildren.empty() ? nullptr : mChildren.back().get(); }

protected:
  std::vector<NMarkupElementPtr> mChildren;
};
