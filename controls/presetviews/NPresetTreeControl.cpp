/*
 * Connects a folder tree with the tree control that displays it. Input is translated into the
 * folder tree's own event record and goes to the base control when the folder tree does not take
 * it. Painting walks the visible rows and lets the folder tree draw each one through DrawerSink,
 * which holds lines back until the open/close box is known. In the other direction the folder tree
 * reads metrics and moves the scroll bar through the view methods. The control does not own the
 * folder tree and works without one.
 */
#include "controls/presetviews/NPresetTreeControl.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "controls/presetviews/NPresetListView.h"
#include "controls/scales/NScrollBar.h"
#include "drawer/NDrawer.h"
#include "windows/NInputEvent.h"
#include "windows/styles/NStyleBase.h"

namespace {

using Input = NPresetTreeInput;

NRect ToRect(const NPresetRect& rect) {
  return {rect.left, rect.top, rect.right, rect.bottom};
}

// The folder tree's row painting on a drawer, with the tree control's
// pieces. A row's lines wait for its caption, so that none runs through the
// row's open/close box: an open branch's line would cross the box's minus
// and show a closed one.
class DrawerSink : public NPresetTreePaintSink {
public:
  DrawerSink(NDrawer& drawer, NTreeControl& tree)
      : mDrawer(drawer), mTree(tree), mStyle(tree.GetStyleInstance()) {}
  // Lines still waiting when painting ends are drawn here, so the drawer and the control must
  // outlive the sink.
  ~DrawerSink() override { FlushLines(); }

  void Background(const NPresetRect& row, uint8_t flags) override {
    // Lines left from the row before are drawn first, since this call starts a new row. The flags
    // are kept for CheckBox, which therefore has to follow its row's Background.
    FlushLines();
    mFlags = flags;
    mTree.PaintRowBackground(mDrawer, ToRect(row), flags, false);
  }
  void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
    mLines.push_back({x1, y1, x2, y2});
  }
  void OpenBox(const NPresetRect& box, bool open) override {
    mBox = box;
    const NRect rect = ToRect(box);
    if (mStyle)
      mStyle->PaintTreeExpander(&mTree, mDrawer, rect, (rect.Left + rect.Right) / 2,
                                (rect.Top + rect.Bottom) / 2, open);
  }
  void CheckBox(const NPresetRect& box, int32_t state) override {
    // The check bits of the row's flags are replaced by the state passed in, while the other bits
    // stay as Background received them.
    const auto flags = static_cast<uint8_t>((mFlags & ~NTreeItemFlags::kCheckMask) |
                                            (state & NTreeItemFlags::kCheckMask));
    mTree.PaintRowCheckBox(mDrawer, ToRect(box), flags);
  }
  void Caption(const NPresetRect& rect, const NPresetCaption* caption, bool disabled) override {
    // The flush comes before the null test, so a row without a caption still gets its lines, and
    // gets them while its own clip is set.
    FlushLines();
    if (caption == nullptr) return;
    const NCaptionHandle shown = MakeCaptionOf(*caption);
    const uint8_t state = mDrawer.GetState();
    if (disabled) mDrawer.SetState(state & ~uint8_t{NControl::kStateEnabled});
    shown.Get()->Paint(shown, mDrawer, ToRect(rect), 1, 255);
    // The state is put back because the same drawer goes on to paint the following rows.
    mDrawer.SetState(state);
  }

private:
  struct Segment {
    int32_t x1, y1, x2, y2;
  };

  // The lines of the row, each without the part inside the box.
  void FlushLines() {
    for (const Segment& line : mLines) {
      // A line is cut only if it runs straight along one axis and its fixed coordinate falls
      // within the box, edges included. Other lines are drawn whole.
      const bool vertical = line.x1 == line.x2 && line.x1 >= mBox.left && line.x1 <= mBox.right;
      const bool horizontal = line.y1 == line.y2 && line.y1 >= mBox.top && line.y1 <= mBox.bottom;
      if (vertical) {
        DrawOutside(line.y1, line.y2, mBox.top, mBox.bottom, [&](int32_t a, int32_t b) {
          Draw({line.x1, a, line.x1, b});
        });
      } else if (horizontal) {
        DrawOutside(line.x1, line.x2, mBox.left, mBox.right, [&](int32_t a, int32_t b) {
          Draw({a, line.y1, b, line.y1});
        });
      } else {
        Draw(line);
      }
    }
    mLines.clear();
    // The box is forgotten along with the lines, so that it cannot cut the lines of the next row.
    mBox = NPresetRect{};
  }
  // Draws the parts of from..to that lie before first and after last.
  template <class DrawPart>
  static void DrawOutside(int32_t from, int32_t to, int32_t first, int32_t last, DrawPart draw) {
    // The ends are put in ascending order first. With a box from 6 to 14, a line from 0 to 20 is
    // drawn as 0 to 5 and 15 to 20, a line from 8 to 20 as 15 to 20, and a line from 8 to 12 not
    // at all.
    if (from > to) std::swap(from, to);
    if (from < first) draw(from, std::min(to, first - 1));
    if (to > last) draw(std::max(from, last + 1), to);
  }
  void Draw(const Segment& line) {
    if (mStyle) mStyle->PaintTreeLine(&mTree, mDrawer, line.x1, line.y1, line.x2, line.y2);
  }

  NDrawer& mDrawer;
  NTreeControl& mTree;
  NStyleBase* mStyle;
  uint8_t mFlags = 0;
  std::vector<Segment> mLines;
  NPresetRect mBox; // empty: the row has no box
};

// The base's modifier bits the folder tree looks at.
constexpr uint8_t kKeyModifiers = kModifierControl | kModifierAlt | kModifierShift;

// Fills the folder tree's input from a window event and returns false for the types it does not
// handle. The common fields are written before the type is checked, so the input is meaningful
// only when the result is true.
bool ToInput(const NInputEvent& event, NPoint point, Input& input) {
  input.x = point.X;
  input.y = point.Y;
  input.key = event.key;
  input.modifiers = event.modifiers & kKeyModifiers;
  input.wheel = event.value;
  switch (event.type) {
  case NInputEvent::kLeftDown:
    input.type = Input::Type::kLeftDown;
    return true;
  case NInputEvent::kLeftDoubleClick:
    input.type = Input::Type::kLeftDoubleClick;
    return true;
  case NInputEvent::kWheel:
    input.type = Input::Type::kWheel;
    return true;
  case NInputEvent::kKeyDown:
    input.type = Input::Type::kKeyDown;
    return true;
  // The releases of the tree's keys are taken, as their characters are.
  case NInputEvent::kKeyUp:
    input.type = Input::Type::kCharacter;
    return true;
  default:
    return false;
  }
}

} // namespace

NPresetTreeControl::NPresetTreeControl(NControl* parent, const NString& name)
    : NTreeControl(parent, name) {}

NPresetTreeControl::~NPresetTreeControl() = default;

void NPresetTreeControl::SetFolderTree(NPresetFolderTree* tree) {
  // Only the pointer is stored: the folder tree must stay alive until it is replaced here or the
  // control is gone.
  mTree = tree;
  if (mTree != nullptr) mTree->Refresh();
  NTreeControl::Invalidate();
}

void NPresetTreeControl::Realign() {
  // The row list is realigned first, so that the folder tree works with the new client area.
  NItemListControl::Realign();
  if (mTree != nullptr) mTree->Realign();
}

void NPresetTreeControl::Actualise() {
  // The rows belong to the folder tree, so the base's own Actualise is not called.
  if (mTree != nullptr) mTree->RebuildRows();
}

void NPresetTreeControl::Paint(NDrawer& drawer) {
  const int32_t height = GetRowHeight();
  if (mTree == nullptr || height <= 0) return;
  NRect saved;
  drawer.GetClipRect(saved);
  const NRect area = NTreeControlDetail::Intersect(ClientRect, saved);
  const auto rows = static_cast<int32_t>(mTree->GetRows().size());
  DrawerSink sink(drawer, *this);
  // With a row height of 20 and a scroll position of 50, painting starts at row 2, whose top lies
  // 10 pixels above the client area. Rows wholly above are skipped this way, and the loop stops at
  // the first row below the clip.
  for (int32_t row = ScrollBar->Position / height; !area.IsEmpty() && row < rows; ++row) {
    const int32_t top = ClientRect.Top + row * height - ScrollBar->Position;
    if (top > area.Bottom) break;
    const NRect band{ClientRect.Left, top, ClientRect.Right, top + height - 1};
    const NRect clip = NTreeControlDetail::Intersect(band, area);
    if (clip.IsEmpty()) continue;
    // Each row is confined to its own band within the caller's clip. Rectangles include their last
    // pixel, hence the height minus 1. The caller's clip is restored after the loop.
    drawer.SetClipRect(clip);
    mTree->PaintItem(sink, {band.Left, band.Top, band.Right, band.Bottom}, row);
  }
  drawer.SetClipRect(saved);
}

int32_t NPresetTreeControl::OnMouse(NInputEvent& event) {
  if (mTree == nullptr) return NItemListControl::OnMouse(event);
  const NPoint point{event.x - TotalPos.X, event.y - TotalPos.Y};
  const bool press =
      event.type == NInputEvent::kLeftDown || event.type == NInputEvent::kLeftDoubleClick;
  // Presses outside the client area go to the base control. Keys and wheel turns skip this test,
  // because they do not depend on where the pointer is.
  if (press && (point.X < ClientRect.Left || point.X > ClientRect.Right ||
                point.Y < ClientRect.Top || point.Y > ClientRect.Bottom))
    return NItemListControl::OnMouse(event);
  Input input;
  // Only X is made relative to the client area. Y keeps the client area's top, which the folder
  // tree can learn from GetTopInset.
  if (ToInput(event, {point.X - ClientRect.Left, point.Y}, input) && mTree->OnEvent(input))
    return 1;
  return NItemListControl::OnMouse(event);
}

int32_t NPresetTreeControl::GetCursorShape(NPoint point, NCursor*& custom) {
  const int32_t shape =
      mTree != nullptr ? mTree->GetCursorShape(point.X - ClientRect.Left, point.Y) : 0;
  return shape != 0 ? shape : NItemListControl::GetCursorShape(point, custom);
}

int32_t NPresetTreeControl::DragOver(NControl* source, const NString& text, NPoint point) {
  if (mTree != nullptr && mTree->AcceptPresetDrag(text, point.Y)) return 1;
  return NItemListControl::DragOver(source, text, point);
}

int32_t NPresetTreeControl::DragDrop(NControl* source, const NString& text, NPoint point) {
  // A preset drop is settled here even when the folder tree refuses it: the result is then 0 and
  // the base is not asked.
  if (mTree != nullptr && EqualsNoCase(text, NString("preset")))
    return mTree->DropPreset(point.Y) ? 1 : 0;
  return NItemListControl::DragDrop(source, text, point);
}

// -- The folder tree's view -----------------------------------------------------------

int32_t NPresetTreeControl::GetRowHeight() {
  UpdateMetrics();
  return RowHeight;
}

int32_t NPresetTreeControl::GetCheckBoxWidth() {
  UpdateMetrics();
  return CheckBoxSize;
}

int32_t NPresetTreeControl::GetPageHeight() {
  return std::max(ClientRect.Bottom - ClientRect.Top + 1, 0);
}

int32_t NPresetTreeControl::GetScrollPosition() {
  return ScrollBar->Position;
}

void NPresetTreeControl::SetScrollRange(int32_t maximum, int32_t page) {
  // A negative maximum becomes 0 and a page below 1 becomes 1, while the current position is
  // passed on unchanged.
  ScrollBar->SetRange(0, std::max(maximum, 0), ScrollBar->Position, std::max(page, 1), false);
}

void NPresetTreeControl::ScrollIntoView(int32_t first, int32_t last) {
  // The last pixel is inclusive here, so 40 to 59 is passed on as 40 to 60.
  ScrollBar->ScrollIntoView(first, last + 1, true);
}

void NPresetTreeControl::ScrollByWheel(int32_t delta) {
  // The turn is given directly to the scroll bar. Sent through this control's OnMouse, it would be
  // offered to the folder tree again.
  NInputEvent wheel;
  wheel.type = NInputEvent::kWheel;
  wheel.value = delta;
  ScrollBar->OnMouse(wheel);
}

void NPresetTreeControl::Invalidate() {
  NTreeControl::Invalidate();
}

void NPresetTreeControl::InvalidateRow(int32_t row) {
  // RowHeight is read without updating the metrics. While it is not positive there is no row
  // rectangle to compute, and nothing is repainted.
  const int32_t height = RowHeight;
  if (height <= 0) return;
  const int32_t top = ClientRect.Top + row * height - ScrollBar->Position;
  InvalidateRect({ClientRect.Left, top, ClientRect.Right, top + height - 1});
}
