#pragma once
// The routines that stack a layout's shown children in a column or a row:
// gathering what they need across an available thickness, the length at
// which every ratio child gets its measured size, and the placing of the
// cells, ratio children sharing the surplus in list order (the last one
// takes the truncation remainders). Side and line layouts are built on
// them. GUI thread.

#include <cstdint>
#include <vector>

#include "drawer/NRect.h"

class NControl;
class NXmlElement;
struct NLayoutMeasurer;

struct NLineGather {
  int32_t Count = 0;
  int32_t RatioSum = 0;
  // Fixed lengths, with one gap and space per child.
  int32_t Fixed = 0;
  // Plastic children without a ratio on the axis, and with one.
  int32_t PlasticFixed = 0;
  int32_t PlasticRatio = 0;
};

class NLineStack {
public:
  NLineStack(const std::vector<NControl*>& children, int32_t gap, bool reverse)
      : mChildren(children), mGap(gap), mReverse(reverse) {}

  // A column across width; plastic children get their Size.y for it.
  NLineGather GatherVertical(int32_t width, const NLayoutMeasurer& measurer) const;
  // A row across height; plastic children get their Size.x for it.
  NLineGather GatherHorizontal(int32_t height, const NLayoutMeasurer& measurer) const;
  int32_t VerticalRequirement(int32_t reserved, int32_t ratioSum,
                              const NLayoutMeasurer& measurer) const;
  int32_t HorizontalRequirement(int32_t reserved, int32_t ratioSum,
                                const NLayoutMeasurer& measurer) const;
  void PlaceVertical(const NRect& rect, int32_t fixed, int32_t ratioSum) const;
  void PlaceHorizontal(const NRect& rect, int32_t fixed, int32_t ratioSum) const;

  // The largest measured width (height) of the shown children; false when
  // none is shown.
  bool LargestWidth(const NLayoutMeasurer& measurer, int32_t& width) const;
  bool LargestHeight(const NLayoutMeasurer& measurer, int32_t& height) const;

private:
  // True when no child is shown, or one is and took the whole rect.
  bool PlaceFewerThanTwo(const NRect& rect) const;
  // What ratio children share of a line length.
  int32_t Surplus(int32_t length, int32_t fixed) const;

  const std::vector<NControl*>& mChildren;
  int32_t mGap;
  bool mReverse;
};

// "space" of a child's element, when given, into the child's space.
void NReadChildSpace(NControl& child, NXmlElement& element);
