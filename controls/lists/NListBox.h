#pragma once
// The list box: the items of a list model in rows of one or more columns in
// a vertically scrolled client area, with optional check boxes, a current
// item, single or multiple selection, keyboard navigation, reordering by
// dragging and dragging items out to other controls. Its window state keeps
// the current item, checks and selection by item id. Notifications are
// posted, except OnItemMoving, which runs at once. GUI thread.
//
// Where the operations live: construction, attributes, measuring, columns,
// scrolling and help in NListBox.cpp; painting in NListBoxPaint.cpp; the
// selection, checks, input, drags and window state in NListBoxInput.cpp.

#include <cstdint>

#include "controls/lists/NItemListControl.h"
#include "controls/lists/NListModel.h"

class NListBox : public NItemListControl {
public:
  // Flags bits.
  enum Flag : uint8_t {
    kOwnsModel = 1 << 0,
    kMultiSelect = 1 << 1,
    kKeepOneSelected = 1 << 2,
    kSelectOnMove = 1 << 3,
    kItemMovable = 1 << 4,
    kDragSource = 1 << 5,
    kComputeColumnCount = 1 << 6,
    kSkipDisabled = 1 << 7,
  };
  // The cursor over the check box of a disabled item.
  static constexpr int32_t kCursorForbidden = 5;
  // Style metrics of the rows.
  static constexpr int32_t kMetricItemHeight = 8;
  static constexpr int32_t kMetricCheckBoxSize = 9;

  // Without model: the creator sets one (SetModel).
  NListBox(NControl* parent, const NString& name);
  ~NListBox() override;

  // -- NControl's operations ----------------------------------------------------

  // The row-list attributes, then "multiselect", "selectonmove",
  // "itemmovable", "columncount", "columnwidth", "computecolumncount" and
  // "selected".
  void ReadAttributes(NXmlElement& element) override;
  // Check-box room and spacing per column; the minimum visible rows.
  void GetExtraSize(int32_t& x, int32_t& y) override;
  void Realign() override;
  void Paint(NDrawer& drawer) override;
  void ExportHelp(NXmlElement& element) override;
  int32_t OnMouse(NInputEvent& event) override;
  void DragDropFinished(NControl* target, const NString& text, NPoint point,
                        bool accepted) override;
  int32_t GetCursorShape(NPoint point, NCursor*& custom) override;
  bool SaveWindowState(NXmlElement& element) override;
  void LoadWindowState(NXmlElement& element) override;

  void Actualise() override;

  // -- The list box's own operations, in slot order -----------------------------

  // The index of the row under point (control coordinates); -1 when none.
  virtual int32_t HitTest(NPoint point);
  // The item's rectangle in control coordinates; {0, 0, -1, -1} outside.
  virtual void GetItemRect(NRect& rect, int32_t index);
  virtual void PaintItemCaption(NDrawer& drawer, NCaptionHandle& caption, const NRect& rect,
                                bool enabled, int32_t index);
  virtual void PaintItem(NDrawer& drawer, const NRect& rect, int32_t index);
  // The selection step of a click or a navigation key on index.
  virtual void ItemClicked(NInputEvent& event, int32_t index);
  // Hooks; true when handled. None here.
  virtual bool OnItemLeftDown(int32_t index) { return (void)index, false; }
  virtual bool OnItemDoubleClick(int32_t index) { return (void)index, false; }
  virtual bool OnItemRightDown(int32_t index) { return (void)index, false; }
  virtual bool OnDeleteKey() { return false; }

  // -- Model, rows and scrolling --------------------------------------------------

  // Replaces the model; with owns the list box deletes it.
  void SetModel(NListModel* model, bool owns);
  NListModel* GetModel() const { return Model; }
  int32_t GetCount() const;
  // The item at index, or null outside the model.
  NListItem* GetItem(int32_t index) const;
  // The "listbox" element: attributes, one NListTextItem per "item", then
  // "selected" against the filled model and "checkboxes".
  void ReadItemList(NXmlElement& element);
  void ComputeRowHeight();
  void ScrollToItem(int32_t index);
  void InvalidateItem(int32_t index);
  // 4 (enabled only) outside the model.
  void GetItemState(uint8_t& state, int32_t index) const;
  // The check box of a row; empty when the row is.
  NRect GetCheckBoxRect(const NRect& row) const;
  // Whether rows show index's check box.
  bool ShowsCheckBox(int32_t index) const;
  int32_t GetScrollPosition() const;

  // -- Selection and checks -------------------------------------------------------

  void SelectItem(int32_t index, bool notify);
  void SetCurrentItem(int32_t index, bool notify);
  void SetItemSelected(int32_t index, bool selected, bool notify);
  void SetAllSelected(bool selected, bool notify);
  bool AreAllSelected() const;
  void SetItemCheck(int32_t index, int32_t check, bool notify);
  void ToggleCheck(int32_t index, bool notify);
  void SetCheckOfSelected(int32_t check, bool notify);
  // The first item whose id equals text without case; -1 when none.
  int32_t FindItemById(const NString& text) const;
  // Moving the pressed mouse over an item drags text out.
  void SetDragSource(const NString& text);
  bool IsMultiSelect() const { return (Flags & kMultiSelect) != 0; }

  // -- Fields, in declaration order -------------------------------------------

  NListModel* Model = nullptr;
  // Negative: no item is current, and in single-select mode none is selected.
  int32_t CurrentIndex = 0;
  // Where a Shift range starts: the last index SelectItem made current.
  int32_t AnchorIndex = 0;
  bool MousePressed = false;
  bool DoubleClickPress = false;
  // The current index when a reordering drag began; -1 without one.
  int32_t DragOrigin = -1;
  int32_t DragTarget = -1;
  // Scrolled to once the row height is known; -1.
  int32_t PendingScrollIndex = -1;
  // The user changed an item's check (item set).
  NEvent<NListEventData> OnItemChecked;
  // Items moved while dragging (origin, target); runs at once.
  NEvent<NListEventData> OnItemMoving;
  // A reordering drag ended (origin, target).
  NEvent<NListEventData> OnItemsMoved;
  uint8_t Flags = kOwnsModel | kKeepOneSelected;
  NString DragData;
  int32_t ColumnCount = 1;
  int32_t ColumnWidth = 10;

private:
  // The scroll bar moved: the rows repaint.
  void OnScrollChanged(NControlEventData& data);
  // "selected" made current against the model as it is.
  void ReadSelected(NXmlElement& element);
  bool AnySelected() const;
  // The Actualise steps.
  void ClampCurrentIndex(int32_t count);
  void ComputeColumns(int32_t count);
  void UpdateScrollRange(int32_t count);
  // Mouse and key steps (NListBoxInput.cpp).
  int32_t OnPress(NInputEvent& event);
  int32_t OnRelease(NInputEvent& event);
  int32_t OnMove(NInputEvent& event);
  int32_t OnWheel(NInputEvent& event);
  int32_t OnKeyDown(NInputEvent& event);
  int32_t OnKeyUp(NInputEvent& event);
  void ClickMultiple(NInputEvent& event, int32_t index);
  void DragStep(int32_t index);
  void MoveSelected(int32_t offset);
  void EndReorderDrag();
  void KeyMove(NInputEvent& event, int32_t index);
  void DeselectAll();
  bool IsClientPoint(NPoint point) const;
  // The last scroll position that was not negative; -1 before the first.
  int32_t mRememberedPosition = -1;
};
