#pragma once
// Up to twelve coloured items in a row (or a column) that the user puts in
// any order by dragging; the whole ordering is one normalized value (see
// NItemOrder) that a bound NValue stores, so it lives in a parameter like
// any other setting. An item may carry an on/off switch parameter that a
// double-click toggles; switched-off items are drawn faded. A multiparameter
// fills it through NItemOrderControl; the image-skinned order control of the
// product's editor derives from it and paints its own items. GUI thread.

#include <cstdint>
#include <vector>

#include "controls/lists/NItemOrder.h"
#include "controls/standard/NValueControl.h"
#include "multiparams/NMultiParameterControls.h"
#include "params/values/NCaptionHandle.h"

class NAudioPlugin;
class NParameterBase;

class NItemOrderValueControl : public NValueControl, public NItemOrderControl {
public:
  // LayoutFlags bits.
  enum LayoutFlag : uint8_t {
    kVertical = 0x01,  // the items form a column
    kDragFrame = 0x02, // a frame around the dragged item
  };

  struct Item {
    NRect Rect = {0, 0, -1, -1}; // empty until laid out
    NCaptionHandle Caption;
    uint32_t Colour = 0xFFFFFFFFu; // unset: the style's shape colour
  };

  // value stores the ordering; it may be null and is not owned.
  NItemOrderValueControl(NControl* parent, const NString& name, NValue* value);
  ~NItemOrderValueControl() override;

  // -- Items and the order --------------------------------------------------------

  // Appends an item showing the control's own copy of caption (a new empty
  // one when the handle holds none), centred.
  void AddItem(const NCaptionHandle& caption, uint32_t colour);
  // The ordering record in use: the control's own, or an owner's (null
  // goes back to the own one).
  void SetOrder(NItemOrder* order);
  NItemOrder& GetOrder() { return *Order; }
  int32_t GetItemCount() const { return static_cast<int32_t>(Items.size()); }
  const Item& GetItem(int32_t item) const { return Items[static_cast<size_t>(item)]; }
  // The position of the highlighted item.
  int32_t GetSelectedPosition() const { return *SelectedPosition; }
  // Writes position, clamped to the positions, into the bound variable and
  // lays the window out again; with notify OnChange is posted. The position
  // already there changes nothing.
  void SetSelectedPosition(int32_t position, bool notify);
  // Binds the selected position to an outside variable (null: the own one),
  // as SetSelectedPosition; the variable already bound changes nothing.
  void BindSelectedPosition(int32_t* variable, bool notify);

  // -- The multiparameter's interface -----------------------------------------

  // Starts a new filling: no items or switches, count positions (at most 12).
  void SetItemCount(int32_t count) override;
  void AddItem(const NString& caption, uint32_t colour) override;
  void AddBoundParameter(NParameterBase* parameter) override;
  void SetHelp(const NString& help) override;
  // The order of the bound value.
  void ReadValue() override;
  void OnBoundValueChanged(NParameterEventData& data) override;

  // -- Appended virtual operations ---------------------------------------------

  // Whether the item at position is switched on; items without a switch are.
  // False outside the positions.
  virtual bool IsItemOn(int32_t position);
  // Switches the item at position; false outside the positions, for an item
  // beyond the switches and when nothing changed; true for an item whose
  // switch is null.
  virtual bool SetItemOn(int32_t position, bool on);
  virtual void PaintItem(NDrawer& drawer, int32_t position, int32_t item, const NRect& rect,
                         bool dragged);

  // -- Overrides ----------------------------------------------------------------

  void GetExtraSize(int32_t& x, int32_t& y) override;
  void GetResizableDirections(int32_t& bits) override;
  void Realign() override;
  void Paint(NDrawer& drawer) override;
  int32_t OnMouse(NInputEvent& event) override;
  int32_t GetCursorShape(NPoint point, NCursor*& custom) override;

  // -- Fields -------------------------------------------------------------------

  std::vector<Item> Items;
  // switches[i] is the on/off parameter of item i, not owned; missing or
  // null entries count as switched on.
  std::vector<NParameterBase*> Switches;
  // Runs at once after every drag step that changed the order.
  NEvent<NControlEventData> OrderChanged;
  uint8_t LayoutFlags = kDragFrame;
  // Between items; scaled for the window when laid out.
  int32_t Gap = 2;
  // Fill opacity of a resting and of the dragged item.
  uint8_t RestingAlpha = 160;
  uint8_t DraggedAlpha = 160;
  // Refreshed after a switch changed; may be null.
  NAudioPlugin* Plugin = nullptr;
  NValue* OrderValue = nullptr; // not owned

private:
  // Lays the items out and paints them, the selected one last.
  void PaintItems(NDrawer& drawer);
  // The item rectangles along the main axis of the client rectangle.
  void LayOutItems();
  // The position whose item spans coordinate along the main axis; -1.
  int32_t HitTest(int32_t coordinate) const;
  int32_t MainAxis(const NInputEvent& event) const;
  bool IsValidItem(int32_t item) const { return item >= 0 && item < GetItemCount(); }
  int32_t PositionCount() const { return Order->GetItemCount(); }
  void ClearDrag();
  void RefreshForSelection();
  void PostChange();
  // The rectangle of the dragged item: at the drag position, kept inside.
  NRect DraggedRect(const NRect& slot) const;

  int32_t HandleEvent(NInputEvent& event);
  int32_t OnLeftDown(NInputEvent& event);
  int32_t OnLeftDoubleClick(NInputEvent& event);
  int32_t OnPointerMove(NInputEvent& event);

  int32_t OwnSelectedPosition = 0;
  int32_t* SelectedPosition = &OwnSelectedPosition;
  NItemOrder OwnOrder;
  NItemOrder* Order = &OwnOrder;
  // Item start minus pointer coordinate at the press.
  int32_t DragOffset = 0;
  // Main-axis coordinate where the dragged item starts; -1 without a drag.
  int32_t DragPosition = -1;
};
