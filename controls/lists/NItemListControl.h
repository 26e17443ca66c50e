#pragma once
// The row-list base of the list box and the tree: a control with a vertical
// scroll bar ("VScrollBar", placed on the right edge by a side layout), the
// row height, the check-box geometry and the events shared by both. GUI
// thread.

#include <cstdint>

#include "gui/controls/NControl.h"

class NListItem;
class NScrollBar;

// The record of the list controls' events: control is the list; item the
// checked item; origin and target the indices of a reordering drag.
struct NListEventData : NControlEventData {
  NListItem* item = nullptr;
  int32_t origin = -1;
  int32_t target = -1;
};

class NItemListControl : public NControl {
public:
  // The style element behind the rows.
  static constexpr int32_t kElementControl = 4;
  // The hand cursor over a check box (and a tree's expander).
  static constexpr int32_t kCursorHand = 4;

  NItemListControl(NControl* parent, const NString& name);
  ~NItemListControl() override;

  // The control base's attributes, then "itemchecks", "itemheight" and
  // "minvisiblerows".
  void ReadAttributes(NXmlElement& element) override;
  // Both directions.
  void GetResizableDirections(int32_t& bits) override { bits = 3 << 1; }
  bool IsHelpSpecial() const override { return true; }

  // Reads the items again and rebuilds the rows, the scroll range and the
  // current item; every realign runs it.
  virtual void Actualise() {}

  // Posts event with a record naming the list; true when a callback will run.
  bool PostListEvent(NEvent<NListEventData>& event, NListEventData data = {});

  // The style's row parts in the drawer's state. itemState is the list item
  // state byte (check state in bits 0-1, bit 2 enabled, bit 3 selected).
  void PaintRowBackground(NDrawer& drawer, const NRect& rect, uint8_t itemState, bool highlighted);
  void PaintRowCheckBox(NDrawer& drawer, const NRect& box, uint8_t itemState);

  // -- Fields, in declaration order -------------------------------------------

  int32_t RowHeight = 0;
  // A child: the control base owns it.
  NScrollBar* ScrollBar = nullptr;
  // The current item or the selection changed.
  NEvent<NListEventData> OnSelectionChanged;
  // Enter on the current item of a single-select list.
  NEvent<NListEventData> OnItemActivated;
  // Rows show check boxes ("itemchecks", "checkboxes").
  bool ItemCheckBoxes : 1 = false;
  // FixedItemHeight is in device pixels already.
  bool HeightScaled : 1 = false;
  // Width and height of a check box, computed with the row height.
  int32_t CheckBoxSize = 0;
  // Left of the check box and between it and the caption.
  int32_t CheckBoxSpacing = 4;
  // Rows the layout gives room for ("minvisiblerows").
  int32_t MinVisibleRows = 2;
  // "itemheight"; below 1 the items are measured.
  int32_t FixedItemHeight = 0;
};
