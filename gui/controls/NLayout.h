#pragma once
// The base of a control's layouts: the children it arranges (not owned),
// their measuring in the sizing pass and their placing in the placement
// pass. The control owns its layouts, in creation order. GUI thread.

#include <cstdint>
#include <vector>

#include "drawer/NRect.h"
#include "graphics/bitmap/NBitmapBase.h"

class NControl;
class NXmlElement;

// The running totals of the sizing pass, in the order the layouts receive
// them: what the layouts take, what the area left after them must still
// offer, and the trailing gaps that may be dropped.
struct NLayoutTotals {
  int32_t usedW = 0;
  int32_t usedH = 0;
  int32_t clientW = 0;
  int32_t clientH = 0;
  int32_t trimL = 0;
  int32_t trimT = 0;
  int32_t trimR = 0;
  int32_t trimB = 0;
};

// Width and height of a child as a layout measures it.
struct NLayoutMeasurer {
  int32_t (*width)(const NControl& child) = nullptr;
  int32_t (*height)(const NControl& child) = nullptr;
};

class NLayout {
public:
  // The minimal sizes (the sizing pass) and the current ones (placement).
  static const NLayoutMeasurer MinimalMeasurer;
  static const NLayoutMeasurer CurrentMeasurer;

  // Appends the layout to control's Layouts; the control owns it.
  explicit NLayout(NControl& control);
  NLayout(const NLayout&) = delete;
  NLayout& operator=(const NLayout&) = delete;
  // Detaches every child.
  virtual ~NLayout();

  virtual void ReadAttributes(NXmlElement& element);
  virtual void ReadChildAttributes(NControl& child, NXmlElement& element);
  // Appends child: sets its InLayout and OwnerLayout, copies DefaultBorder.
  virtual void InsertChild(NControl& child);
  // Removes child's first entry; clears its InLayout and OwnerLayout either way.
  virtual void RemoveChild(NControl& child);
  // InsertChild, then the child's space is 0.
  virtual void AddChild(NControl& child);
  virtual void DetachChild(NControl& child);
  virtual void SetChildSpan(NControl& child, int32_t span, bool advance);
  // Places the layout's children in its part of rect; returns what is left.
  virtual NRect Place(NControl& control, const NRect& rect);
  virtual void Measure(NControl& control, NLayoutTotals& totals, const NLayoutMeasurer& measurer);
  virtual void ComputeMinimalSize(NControl& control, NLayoutTotals& totals);
  virtual void ComputeSize(NControl& control, NLayoutTotals& totals);
  // Bit 1 x, bit 2 y.
  virtual void GetResizableDirections(int32_t& bits);

  // Shows only child (null: hides them all) with the window's updates held;
  // with update, then relayouts the window or realigns the parent.
  void ShowOnly(NControl* child, bool update);

  std::vector<NControl*> Controls;
  int32_t LayoutSpace = 0;
  NSize DefaultBorder = {-1, -1};

protected:
  // A layout that no control holds: the corner layout's edges.
  NLayout() = default;
  // max(0, the first child's style metric + LayoutSpace); 0 without children.
  int32_t SpacingOf(int32_t metric) const;
  int32_t Gap() const { return SpacingOf(4); }
};
