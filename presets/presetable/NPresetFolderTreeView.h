#pragma once
// What the folder tree asks of the tree control under it: the row metrics
// of the style, the vertical scroll bar and repaints; and what painting a row
// and delivering input look like. The GUI implements the view and the paint
// sink; until then a headless view answers with no rows laid out.

#include <cstdint>

#include "presets/presetable/NPresetCaption.h"

// Inclusive on all four sides, as the drawers' rectangles.
struct NPresetRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = -1;
  int32_t bottom = -1;
  bool operator==(const NPresetRect&) const = default;
};

class NPresetFolderTreeView {
public:
  virtual ~NPresetFolderTreeView() = default;

  // The largest of the font height, the preferred row height and the
  // style's row metric; 0 or less while the style is not known yet.
  virtual int32_t GetRowHeight() { return 0; }
  virtual int32_t GetCheckBoxWidth() { return 0; }
  // The gap the style puts between a check box and a caption.
  virtual int32_t GetCheckBoxGap() { return 0; }
  virtual int32_t GetTopInset() { return 0; }
  // The visible height of the rows.
  virtual int32_t GetPageHeight() { return 0; }
  virtual int32_t GetScrollPosition() { return 0; }
  // The scroll bar's range 0..maximum with the visible height as its page.
  virtual void SetScrollRange(int32_t, int32_t) {}
  // Moves the scroll position the least needed to show pixels first..last.
  virtual void ScrollIntoView(int32_t, int32_t) {}
  // A wheel turn handed to the scroll bar.
  virtual void ScrollByWheel(int32_t) {}
  // Whether the control has been laid out once.
  virtual bool IsLaidOut() { return false; }
  virtual void Invalidate() {}
  // Repaints the band of one row across the control.
  virtual void InvalidateRow(int32_t) {}
};

// Where PaintItem draws one row.
class NPresetTreePaintSink {
public:
  virtual ~NPresetTreePaintSink() = default;

  // The style's tree-row background for the item's flags.
  virtual void Background(const NPresetRect& row, uint8_t flags) = 0;
  virtual void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
  virtual void OpenBox(const NPresetRect& box, bool open) = 0;
  virtual void CheckBox(const NPresetRect& box, int32_t state) = 0;
  // caption may be null (an item whose caption is not made yet).
  virtual void Caption(const NPresetRect& rect, const NPresetCaption* caption, bool disabled) = 0;
};

// Mouse, wheel and key input as the window system hands it on; positions
// relative to the control.
struct NPresetTreeInput {
  enum class Type : uint8_t { kLeftDown, kLeftDoubleClick, kWheel, kKeyDown, kCharacter, kOther };

  // Key codes of the window system.
  static constexpr int32_t kEnter = 13;
  static constexpr int32_t kSpace = 32;
  static constexpr int32_t kPageUp = 33;
  static constexpr int32_t kPageDown = 34;
  static constexpr int32_t kEnd = 35;
  static constexpr int32_t kHome = 36;
  static constexpr int32_t kUp = 38;
  static constexpr int32_t kDown = 40;

  Type type = Type::kOther;
  int32_t x = 0;
  int32_t y = 0;
  int32_t key = 0;
  uint8_t modifiers = 0; // the control base's modifier bits
  int32_t wheel = 0;
};
