#pragma once
// The folder tree of the presets window: an owner-drawn tree of folder items
// with tree lines, open/close boxes and optional check boxes, keyboard and
// mouse navigation, and a window state that keeps open, checked and selected
// items by name. GUI thread only; the control under it is reached through
// NPresetFolderTreeView.
//
// Walks over items and window states use heap stacks, so trees and states
// of any depth are handled without recursion.

#include <cstdint>
#include <vector>

#include "core/events/NEvent.h"
#include "presets/presetable/NPresetFolderItem.h"
#include "presets/presetable/NPresetFolderTreeView.h"

class NXmlElement;
class NPresetFolderTree;

// The record of the tree's events: the item that changed (none for the
// selection event).
struct NPresetTreeEvent : NEventData {
  NPresetFolderItem* item = nullptr;
};

// Where the tree hands preset drops (the presets window).
class NPresetDropHandler {
public:
  virtual ~NPresetDropHandler() = default;
  virtual void MovePresetToFolder(NPresetFolderItem* folder) = 0;
};

class NPresetFolderTree {
public:
  // Options.
  static constexpr uint8_t kShowRoot = 0x02;
  static constexpr uint8_t kSingleBranch = 0x04;
  static constexpr uint8_t kCloseOthers = 0x08;
  // Behaviour flags.
  static constexpr uint8_t kAutoOpen = 0x04;
  // The cursor shape of clickable spots; 0 leaves the choice to the base.
  static constexpr int32_t kClickableCursor = 4;
  // Tree-line geometry in pixels, not scaled by the style.
  static constexpr int32_t kLeftMargin = 2;
  static constexpr int32_t kIndent = 14;
  static constexpr int32_t kLineOffset = 5;
  static constexpr int32_t kLineGap = 2;
  static constexpr int32_t kBoxSize = 9;

  explicit NPresetFolderTree(NPresetFolderTreeView& view);
  ~NPresetFolderTree();
  NPresetFolderTree(const NPresetFolderTree&) = delete;
  NPresetFolderTree& operator=(const NPresetFolderTree&) = delete;

  // -- Items and rows ---------------------------------------------------

  // Makes item the root; the tree owns it from now and destroys the old root.
  void SetRoot(NPresetFolderItem* item);
  // Destroys the root and its items; no root, no rows, no selection.
  void Clear();
  NPresetFolderItem* GetRoot() const { return mRoot; }
  NPresetFolderItem* GetCurrent() const { return mCurrent; }
  const std::vector<NPresetFolderItem*>& GetRows() const { return mRows; }
  int32_t RowOf(const NPresetFolderItem* item) const;
  // item is about to be destroyed: neither it nor anything below it stays
  // current, pending or a row (a current one hands over to item's parent).
  void Forget(const NPresetFolderItem& item);

  // The visible items in display order: the root's subtree (or its first
  // child's, with the root hidden), open items' children after them.
  void RebuildRows();
  void AddRowsOf(NPresetFolderItem* item);
  // RebuildRows and a repaint.
  void Refresh();
  // After the control's own layout.
  void Realign() { RebuildRows(); }

  // -- Selection and open states ---------------------------------------

  // Selects the item of a valid row that is not current, reveals it and,
  // with notify, fires Changed. With auto-open the item's branch opens.
  void SelectRow(int32_t row, bool notify);
  // Makes item current without notification, reveals it and repaints.
  void SelectItem(NPresetFolderItem* item);
  // Scrolls item's row into view; opens its ancestors when it is not a row.
  void RevealItem(NPresetFolderItem* item);
  void ScrollToItem(NPresetFolderItem* item) { RevealItem(item); }
  void ToggleCheck(NPresetFolderItem* item);
  void ToggleOpen(NPresetFolderItem* item);
  // Opens or closes item, everything below it and its ancestors.
  void SetOpenAll(NPresetFolderItem* item, bool open, bool refresh);
  // open: every descendant opens; else item's children close. Then every
  // ancestor takes the same state. Null stands for the root (descendants only).
  void OpenPath(NPresetFolderItem* item, bool open, bool refresh);

  // -- Input and painting ----------------------------------------------

  // True when the event was taken.
  bool OnEvent(const NPresetTreeInput& input);
  int32_t GetCursorShape(int32_t x, int32_t y) const;
  void PaintItem(NPresetTreePaintSink& sink, const NPresetRect& rect, int32_t row) const;
  NPresetCaptionHandle GetItemCaption(const NPresetFolderItem& item) const { return item.caption; }

  // -- Dragging presets onto folders -----------------------------------

  // The row under a pointer at y, or -1.
  int32_t RowAt(int32_t y) const;
  bool AcceptPresetDrag(const NString& dragType, int32_t y);
  bool DropPreset(int32_t y);
  void SetDropHandler(NPresetDropHandler* handler) { mDropHandler = handler; }

  // -- Window state ------------------------------------------------------

  bool SaveWindowState(NXmlElement& element);
  void LoadWindowState(NXmlElement& element);
  bool SaveItemState(NPresetFolderItem& item, NXmlElement& element) const;
  void LoadItemState(NPresetFolderItem& item, NXmlElement& element);
  bool SaveSelectedPath(const NPresetFolderItem* item, NXmlElement& element,
                        const NString& key) const;
  NPresetFolderItem* FindByPath(NXmlElement& element, const NString& key) const;
  bool SaveCheck(const NPresetFolderItem& item, NXmlElement& element) const;
  void ClearMarks(NPresetFolderItem& item);

  // -- Settings ----------------------------------------------------------

  void SetOptions(uint8_t options) { mOptions = options; }
  uint8_t GetOptions() const { return mOptions; }
  void SetAutoOpen(bool on);
  bool IsAutoOpen() const { return (mBehaviour & kAutoOpen) != 0; }
  void SetCheckBoxesShown(bool shown) { mCheckBoxesShown = shown; }
  bool AreCheckBoxesShown() const { return mCheckBoxesShown; }
  NPresetFolderTreeView& GetView() const { return mView; }

  NEvent<NPresetTreeEvent> CheckChanged;
  NEvent<NPresetTreeEvent> OpenChanged;
  // The selection or an open state changed.
  NEvent<NPresetTreeEvent> Changed;

private:
  void Fire(NEvent<NPresetTreeEvent>& event, NPresetFolderItem* item);
  int32_t Level(const NPresetFolderItem& item) const;
  bool HasVisibleCheckBox(const NPresetFolderItem& item) const;
  bool InCheckBox(const NPresetFolderItem& item, int32_t x) const;
  bool InOpenColumn(const NPresetFolderItem& item, int32_t x) const;
  bool OnClick(const NPresetTreeInput& input);
  bool OnKey(int32_t key);
  void ClickSingleBranch(NPresetFolderItem* item);
  void SelectClamped(int32_t row);

  NPresetFolderTreeView& mView;
  NPresetFolderItem* mRoot = nullptr; // owned
  NPresetFolderItem* mCurrent = nullptr;
  NPresetFolderItem* mPending = nullptr;
  std::vector<NPresetFolderItem*> mRows;
  NPresetDropHandler* mDropHandler = nullptr;
  bool mCheckBoxesShown = false;
  int32_t mRowHeight = 0;
  int32_t mCheckBoxWidth = 0;
  uint8_t mOptions = 0;
  uint8_t mBehaviour = 0;
};
