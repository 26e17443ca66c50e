#pragma once
// The selector ("selector"): a row, or a grid of Columns cells a row, of
// captioned cells of which exactly one is current, like radio buttons drawn
// as one control. Bound to a value with items, the cells are the value's
// item captions and choosing a cell selects that item; without a value the
// selector keeps its own index and its cells come from the description's
// "item" elements. A user's choice posts OnChange. GUI thread.

#include <cstdint>
#include <vector>

#include "controls/standard/NValueControl.h"
#include "drawer/NRect.h"

class NSelector : public NValueControl {
public:
  static constexpr int32_t kElementSelector = 20;

  // One cell: its rectangle relative to the control, empty ({0, 0, -1, -1})
  // until the next Realign, and its caption.
  struct Item {
    NRect Rect{0, 0, -1, -1};
    NCaptionHandle Caption;
  };

  // With a value and fill, the cells are the value's item captions.
  NSelector(NControl* parent, const NString& name, NValue* value = nullptr,
            bool ownsValue = false, bool fill = true);
  ~NSelector() override;

  // Appends a cell; its caption (copied when shared) is centred both ways.
  void AddItem(const NCaptionHandle& caption);
  // One cell per item of value, then the current index from it, quietly.
  void AddItemsFromValue(NValue& value);
  // Removes every cell, takes value (and its ownership) and fills from it.
  void SetValueObject(NValue* value, bool owns);
  // Clamps index to the cells; the value selects that item; OnChange posted
  // when notify is set. Nothing when index is already the current one.
  void SetCurrentIndex(int32_t index, bool notify);
  // The first cell whose rectangle holds point (control coordinates); -1.
  int32_t FindItemAt(NPoint point) const;

  int32_t GetItemCount() const { return static_cast<int32_t>(Items.size()); }
  const Item& GetItem(int32_t index) const { return Items[static_cast<size_t>(index)]; }
  int32_t GetCurrentIndex() const { return CurrentIndex; }
  int32_t GetHoverIndex() const { return HoverIndex; }

  // -- Overrides of the bases -------------------------------------------------

  // As SetValueObject: a value bound by the description's builder gives
  // the cells too.
  void SetValue(NValue* value, bool owned) override;
  void ReadAttributes(NXmlElement& element) override;
  void InvalidateAll() override;
  void Realign() override;
  void GetExtraSize(int32_t& x, int32_t& y) override;
  void GetResizableDirections(int32_t& bits) override;
  void Paint(NDrawer& drawer) override;
  int32_t OnMouse(NInputEvent& event) override;
  bool SaveWindowState(NXmlElement& element) override;
  void LoadWindowState(NXmlElement& element) override;

  // -- Fields -------------------------------------------------------------------

  std::vector<Item> Items;
  int32_t CurrentIndex = 0;
  int32_t HoverIndex = -1;
  // Cells per row in grid mode.
  int32_t Columns = 1;
  // Pixels added to the largest caption in both directions.
  int32_t ItemSpacing = 2;
  // Rows of Columns cells; otherwise every cell in one row.
  bool Grid = false;

private:
  // The value's item index: (n - 1) x its position, halves to even; 0
  // below two items.
  static int32_t IndexFromValue(const NValue& value);
  int32_t ClampIndex(int32_t index) const;
  // Steps 2 to 4 of SetCurrentIndex: no comparison, no notification.
  void ApplyIndex(int32_t index);
  void PostChange();
  void LayoutCells();
  void PaintCells(NDrawer& drawer);
  int32_t HandleInput(NInputEvent& event);
  void SetHover(int32_t index);
  int32_t OnKeyDown(NInputEvent& event);
};
