/*
 * Turns a tree of folder items into a flat list of visible rows and runs selection, mouse,
 * keyboard, painting and drops on that list. Input is mapped to a row, the row to its item, and
 * the item's flags are changed; Refresh then rebuilds the rows from the open flags. Rows, the
 * current item and the pending item are plain pointers into the tree owned through mRoot, so they
 * must be dropped before items are destroyed. Row indexes hold only until the next rebuild, while
 * item pointers survive it.
 */
#include "presets/presetable/NPresetFolderTree.h"

#include <algorithm>

#include "io/xml/NXmlElement.h"

namespace {

using Input = NPresetTreeInput;

// Tests for a strict descendant: an item is not below itself, and a null item is below nothing.
bool IsBelow(const NPresetFolderItem* item, const NPresetFolderItem* ancestor) {
  for (const NPresetFolderItem* a = item != nullptr ? item->parent : nullptr; a != nullptr;
       a = a->parent)
    if (a == ancestor) return true;
  return false;
}

// Sets the open flag of item (with includeItem) and of every item below it.
void SetOpenBelow(NPresetFolderItem& item, bool open, bool includeItem) {
  if (includeItem) item.SetOpen(open);
  std::vector<NPresetFolderItem*> pending;
  for (auto& child : item.children)
    pending.push_back(child.get());
  while (!pending.empty()) {
    NPresetFolderItem* next = pending.back();
    pending.pop_back();
    next->SetOpen(open);
    for (auto& child : next->children)
      pending.push_back(child.get());
  }
}

void SetOpenAncestors(NPresetFolderItem& item, bool open) {
  for (NPresetFolderItem* a = item.parent; a != nullptr; a = a->parent)
    a->SetOpen(open);
}

} // namespace

NPresetFolderTree::NPresetFolderTree(NPresetFolderTreeView& view) : mView(view) {}

NPresetFolderTree::~NPresetFolderTree() {
  delete mRoot;
}

// -- Items and rows ---------------------------------------------------------

void NPresetFolderTree::SetRoot(NPresetFolderItem* item) {
  // Setting the same root again must stop here, or the delete below would destroy the item being
  // installed.
  if (item == mRoot) return;
  // Rows and marks point into the old items.
  mRows.clear();
  mCurrent = nullptr;
  mPending = nullptr;
  delete mRoot;
  mRoot = item;
  // Before the first layout no rows are built; Realign does it once the control has been laid out.
  if (mView.IsLaidOut()) Refresh();
}

void NPresetFolderTree::Clear() {
  mRows.clear();
  mCurrent = nullptr;
  mPending = nullptr;
  delete mRoot;
  mRoot = nullptr;
  mView.Invalidate();
}

int32_t NPresetFolderTree::RowOf(const NPresetFolderItem* item) const {
  if (item == nullptr) return -1;
  const auto found = std::find(mRows.begin(), mRows.end(), item);
  return found != mRows.end() ? static_cast<int32_t>(found - mRows.begin()) : -1;
}

// Call this while item is still linked to its parent, because the parent chain decides what lies
// below it. The rows stay empty until the next rebuild, so the caller has to refresh after
// removing the item.
void NPresetFolderTree::Forget(const NPresetFolderItem& item) {
  if (mCurrent == &item || IsBelow(mCurrent, &item)) mCurrent = item.parent;
  if (mPending == &item || IsBelow(mPending, &item)) mPending = nullptr;
  mRows.clear();
}

void NPresetFolderTree::RebuildRows() {
  mRowHeight = mView.GetRowHeight();
  mCheckBoxWidth = mView.GetCheckBoxWidth();
  NPresetFolderItem* const previous = mCurrent;
  mRows.clear();
  NPresetFolderItem* first = nullptr;
  if (mRoot != nullptr) {
    if ((mOptions & kShowRoot) != 0)
      first = mRoot;
    else if (!mRoot->children.empty())
      first = mRoot->children.front().get();
  }
  if (first != nullptr) AddRowsOf(first);
  // A current item hidden by a closed ancestor is no longer a row, so the selection falls to the
  // first row. Callers that want another choice set mCurrent before rebuilding, as ToggleOpen
  // does.
  if (RowOf(mCurrent) < 0) mCurrent = nullptr;
  if (mCurrent == nullptr && !mRows.empty()) mCurrent = mRows.front();
  if (NPresetFolderItem* pending = mPending) {
    // Cleared before the call because RevealItem can refresh and so enter this method again. If
    // the row height is still unknown, RevealItem stores the item once more for a later rebuild.
    mPending = nullptr;
    RevealItem(pending);
  }
  const int64_t height = int64_t{static_cast<int32_t>(mRows.size())} * std::max(mRowHeight, 0);
  // The range ends at the last pixel: 10 rows of 20 pixels give 199, and an empty tree gives -1.
  // The product is formed in 64 bits so that a huge tree is capped instead of overflowing.
  mView.SetScrollRange(static_cast<int32_t>(std::min<int64_t>(height - 1, INT32_MAX)),
                       mView.GetPageHeight());
  // A rebuild keeps the scroll position unless the current item changed.
  if (mCurrent != previous || !mView.IsLaidOut()) RevealItem(mCurrent);
}

void NPresetFolderTree::AddRowsOf(NPresetFolderItem* item) {
  std::vector<NPresetFolderItem*> pending{item};
  while (!pending.empty()) {
    NPresetFolderItem* next = pending.back();
    pending.pop_back();
    mRows.push_back(next);
    if (!next->IsOpen()) continue;
    // Children go on the stack in reverse, so the first one is popped first and its whole open
    // branch is listed before its sibling. For an open A with children B and C, the stack takes C
    // then B, and the rows read A, B, C.
    for (auto child = next->children.rbegin(); child != next->children.rend(); ++child)
      pending.push_back(child->get());
  }
}

void NPresetFolderTree::Refresh() {
  RebuildRows();
  mView.Invalidate();
}

// -- Selection and open states ---------------------------------------------

void NPresetFolderTree::Fire(NEvent<NPresetTreeEvent>& event, NPresetFolderItem* item) {
  NPresetTreeEvent data;
  data.source = this;
  data.item = item;
  event.ExecuteImmediately(data);
}

void NPresetFolderTree::SetAutoOpen(bool on) {
  mBehaviour = on ? mBehaviour | kAutoOpen : mBehaviour & ~kAutoOpen;
}

void NPresetFolderTree::SelectRow(int32_t row, bool notify) {
  if (row < 0 || row >= static_cast<int32_t>(mRows.size())) return;
  NPresetFolderItem* item = mRows[row];
  // Choosing the current item again does nothing, so no second Changed event is fired and
  // auto-open does not run.
  if (item == mCurrent) return;
  mCurrent = item;
  if (IsAutoOpen() && !item->children.empty()) OpenPath(item, true, true);
  RevealItem(item);
  mView.Invalidate();
  if (notify) Fire(Changed, nullptr);
}

void NPresetFolderTree::SelectItem(NPresetFolderItem* item) {
  if (item != mCurrent) {
    mCurrent = item;
    RevealItem(item);
    mView.Invalidate();
  }
}

void NPresetFolderTree::RevealItem(NPresetFolderItem* item) {
  if (item == nullptr) return;
  // With no rows yet, the ancestors are opened first so that the rebuild can reach the item.
  if (mRows.empty()) {
    SetOpenAncestors(*item, true);
    if (mRoot != nullptr) Refresh();
    return;
  }
  // Without a row height no position can be worked out, so the item waits in mPending for the next
  // rebuild.
  if (mRowHeight <= 0) {
    mPending = item;
    return;
  }
  int32_t row = RowOf(item);
  if (row < 0) {
    SetOpenAncestors(*item, true);
    Refresh();
    row = RowOf(item);
    // Still no row after opening the ancestors: the item lies outside the displayed branch.
    if (row < 0) return;
  }
  const int32_t rows = static_cast<int32_t>(mRows.size());
  // Row 3 at a height of 20 covers pixels 60 to 79; both ends are passed so that the whole row
  // comes into view.
  const int64_t top = int64_t{std::min(row, rows - 1)} * mRowHeight;
  mView.ScrollIntoView(static_cast<int32_t>(std::min<int64_t>(top, INT32_MAX)),
                       static_cast<int32_t>(std::min<int64_t>(top + mRowHeight - 1, INT32_MAX)));
  mView.Invalidate();
}

void NPresetFolderTree::ToggleCheck(NPresetFolderItem* item) {
  if (item == nullptr || (item->flags & NPresetFolderItem::kEnabled) == 0) return;
  // Any state other than 0 goes to 0, so the drawn-only states 2 and 3 clear on the first toggle.
  item->SetCheck(item->GetCheck() == 0 ? 1 : 0);
  mView.InvalidateRow(RowOf(item));
  Fire(CheckChanged, item);
}

void NPresetFolderTree::ToggleOpen(NPresetFolderItem* item) {
  if (item == nullptr || item->children.empty()) return;
  if (item->IsOpen()) {
    item->SetOpen(false);
    // Moves the selection out of the closing branch; otherwise the rebuild would send it to the
    // first row.
    if (IsBelow(mCurrent, item)) mCurrent = item;
  } else {
    item->SetOpen(true);
    // Revealing the last child first brings the opened branch into view. Revealing item afterwards
    // gives it precedence when the branch is taller than the page.
    RevealItem(item->children.back().get());
    RevealItem(item);
  }
  Refresh();
  // Both events follow the rebuild, so handlers see the new rows.
  Fire(OpenChanged, item);
  Fire(Changed, nullptr);
}

void NPresetFolderTree::SetOpenAll(NPresetFolderItem* item, bool open, bool refresh) {
  if (item == nullptr) return;
  SetOpenBelow(*item, open, true);
  SetOpenAncestors(*item, open);
  if (refresh) Refresh();
}

void NPresetFolderTree::OpenPath(NPresetFolderItem* item, bool open, bool refresh) {
  NPresetFolderItem* start = item != nullptr ? item : mRoot;
  if (start != nullptr) {
    if (open) {
      SetOpenBelow(*start, true, false);
    } else {
      // Only the direct children close. Deeper items keep their flags, so reopening a child shows
      // its branch as it was.
      for (auto& child : start->children)
        child->SetOpen(false);
    }
    if (item != nullptr) SetOpenAncestors(*item, open);
  }
  if (refresh) Refresh();
}

// -- Input --------------------------------------------------------------------

int32_t NPresetFolderTree::Level(const NPresetFolderItem& item) const {
  return (mOptions & kShowRoot) != 0 ? item.depth + 1 : item.depth;
}

bool NPresetFolderTree::HasVisibleCheckBox(const NPresetFolderItem& item) const {
  return mCheckBoxesShown && (item.flags & NPresetFolderItem::kHasCheckBox) != 0;
}

bool NPresetFolderTree::InCheckBox(const NPresetFolderItem& item, int32_t x) const {
  if (!HasVisibleCheckBox(item)) return false;
  const int32_t left = kLeftMargin + Level(item) * kIndent;
  return x >= left && x < left + mCheckBoxWidth;
}

bool NPresetFolderTree::InOpenColumn(const NPresetFolderItem& item, int32_t x) const {
  if (item.children.empty()) return false;
  // This column lies one indent left of the check box. At level 2 it spans x 16 to 29, and the
  // check box starts at 30.
  const int32_t left = kLeftMargin + (Level(item) - 1) * kIndent;
  return x >= left && x < left + kIndent;
}

int32_t NPresetFolderTree::RowAt(int32_t y) const {
  if (mRows.empty() || mRowHeight <= 0) return -1;
  const int64_t offset = int64_t{y} - mView.GetTopInset() + mView.GetScrollPosition();
  // Checked before dividing, since integer division rounds toward zero and a point just above the
  // rows would otherwise hit row 0. With y 45, inset 5, scroll position 30 and height 20, the
  // offset is 70 and the row is 3.
  if (offset < 0) return -1;
  const int64_t row = offset / mRowHeight;
  return row < static_cast<int64_t>(mRows.size()) ? static_cast<int32_t>(row) : -1;
}

bool NPresetFolderTree::OnEvent(const NPresetTreeInput& input) {
  switch (input.type) {
  case Input::Type::kLeftDown:
  case Input::Type::kLeftDoubleClick:
    return OnClick(input);
  case Input::Type::kWheel:
    if (input.modifiers != 0) return false;
    mView.ScrollByWheel(input.wheel);
    return true;
  case Input::Type::kKeyDown:
    return mCurrent != nullptr && OnKey(input.key);
  case Input::Type::kCharacter:
    // These keys act on key-down; their character events are taken here without acting a second
    // time.
    switch (input.key) {
    case Input::kEnter:
    case Input::kSpace:
    case Input::kPageUp:
    case Input::kPageDown:
    case Input::kEnd:
    case Input::kHome:
    case Input::kUp:
    case Input::kDown:
      return true;
    default:
      return false;
    }
  case Input::Type::kOther:
    break;
  }
  return false;
}

bool NPresetFolderTree::OnClick(const NPresetTreeInput& input) {
  const int32_t row = RowAt(input.y);
  if (row < 0) return true; // a press outside the rows is taken
  NPresetFolderItem* item = mRows[row];
  // The check box and the open column are tested first and ignore the click type, so the second
  // press of a double-click there toggles again. Only a double-click elsewhere on the row reaches
  // the toggle below.
  if (InCheckBox(*item, input.x)) {
    ToggleCheck(item);
  } else if (InOpenColumn(*item, input.x)) {
    ToggleOpen(item);
  } else if ((mOptions & kSingleBranch) != 0) {
    ClickSingleBranch(item);
  } else {
    SelectRow(row, true);
    if (input.type == Input::Type::kLeftDoubleClick) ToggleOpen(item);
  }
  return true;
}

void NPresetFolderTree::ClickSingleBranch(NPresetFolderItem* item) {
  // Closing everything has to come before opening the item's path, or it would shut the path
  // again.
  if ((mOptions & kCloseOthers) != 0) SetOpenAll(mRoot, false, false);
  item->SetOpen(true);
  SetOpenAncestors(*item, true);
  Refresh();
  // The row is looked up after the refresh because closing other branches shifts the indexes.
  SelectRow(RowOf(item), true);
  // SelectRow returns early when item is already current, so the scroll is requested here as well.
  RevealItem(item);
}

void NPresetFolderTree::SelectClamped(int32_t row) {
  const int32_t last = static_cast<int32_t>(mRows.size()) - 1;
  if (last >= 0) SelectRow(std::clamp(row, 0, last), true);
}

// Needs a current item, which OnEvent checks before calling. Its row can still be -1 when the rows
// have been cleared.
bool NPresetFolderTree::OnKey(int32_t key) {
  const int32_t row = RowOf(mCurrent);
  // A page is the number of whole rows that fit, at least one: 190 pixels at a height of 20 move
  // by 9 rows.
  const int32_t page = mRowHeight > 0 ? std::max(mView.GetPageHeight() / mRowHeight, 1) : 1;
  switch (key) {
  case Input::kEnter:
    ToggleOpen(mCurrent);
    return true;
  case Input::kSpace:
    if (HasVisibleCheckBox(*mCurrent))
      ToggleCheck(mCurrent);
    else
      ToggleOpen(mCurrent);
    return true;
  case Input::kPageUp:
    SelectClamped(row - page);
    return true;
  case Input::kPageDown:
    SelectClamped(row + page);
    return true;
  case Input::kHome:
    SelectClamped(0);
    return true;
  case Input::kEnd:
    SelectClamped(static_cast<int32_t>(mRows.size()) - 1);
    return true;
  case Input::kUp:
    if (row > 0) SelectRow(row - 1, true);
    return true;
  case Input::kDown:
    SelectClamped(row < 0 ? 0 : row + 1);
    return true;
  default:
    return false;
  }
}

int32_t NPresetFolderTree::GetCursorShape(int32_t x, int32_t y) const {
  const int32_t row = RowAt(y);
  if (row < 0) return 0;
  const NPresetFolderItem& item = *mRows[row];
  return InCheckBox(item, x) || InOpenColumn(item, x) ? kClickableCursor : 0;
}

// -- Painting -------------------------------------------------------------------

void NPresetFolderTree::PaintItem(NPresetTreePaintSink& sink, const NPresetRect& rect,
                                  int32_t row) const {
  if (row < 0 || row >= static_cast<int32_t>(mRows.size())) return;
  const NPresetFolderItem& item = *mRows[row];
  const bool enabled = (item.flags & NPresetFolderItem::kEnabled) != 0;
  const int32_t x0 = kLeftMargin + rect.left;
  const int32_t level = Level(item);
  const int32_t start = x0 + level * kIndent;
  int32_t captionLeft = start;
  // The current mark comes from mCurrent at paint time and not from the item's stored flags; a
  // disabled item is painted without it.
  uint8_t flags = item.flags & ~NPresetFolderItem::kCurrent;
  if (enabled && &item == mCurrent) flags |= NPresetFolderItem::kCurrent;
  sink.Background(rect, flags);

  NPresetRect box;
  if (HasVisibleCheckBox(item)) {
    // Rectangles include their last pixel, hence the + 1 here and the - 1 below. A row from 100 to
    // 119 with a box of 13 puts the box at 103 to 115.
    const int32_t top = rect.top + (rect.bottom - rect.top + 1 - mCheckBoxWidth) / 2;
    box = NPresetRect{start, top, start + mCheckBoxWidth - 1, top + mCheckBoxWidth - 1};
    captionLeft = box.right + 1 + mView.GetCheckBoxGap();
  }

  const int32_t lineX = x0 + (level - 1) * kIndent + kLineOffset;
  const int32_t middle = rect.top + (rect.bottom - rect.top + 1) / 2;
  // The line runs through the row only when a sibling follows, and stops at the middle for the
  // last one. This relies on the next links matching the order of the children.
  sink.Line(lineX, rect.top, lineX, item.next != nullptr ? rect.bottom : middle);
  sink.Line(lineX, middle, start - kLineGap, middle);
  if (!item.children.empty()) {
    const int32_t half = kBoxSize / 2;
    sink.OpenBox(NPresetRect{lineX - half, middle - half, lineX - half + kBoxSize - 1,
                             middle - half + kBoxSize - 1},
                 item.IsOpen());
  }
  // With the root hidden, the first row's parent is the root, which must get no line. With the
  // root shown this is null and the walk runs to the top.
  const NPresetFolderItem* stop = mRows.front()->parent;
  int32_t ancestorX = lineX - kIndent;
  for (const NPresetFolderItem* a = item.parent; a != nullptr && a != stop; a = a->parent) {
    // An ancestor with a later sibling needs its line carried through this row. The x position
    // steps left even when nothing is drawn, to stay in line with the levels.
    if (a->next != nullptr) sink.Line(ancestorX, rect.top, ancestorX, rect.bottom);
    ancestorX -= kIndent;
  }

  sink.Caption(NPresetRect{captionLeft, rect.top, rect.right, rect.bottom}, item.caption.get(),
               !enabled);
  if (HasVisibleCheckBox(item)) sink.CheckBox(box, item.GetCheck());
}

// -- Dragging presets onto folders ---------------------------------------------

bool NPresetFolderTree::AcceptPresetDrag(const NString& dragType, int32_t y) {
  if (!EqualsNoCase(dragType, NString("preset"))) return false;
  const int32_t row = RowAt(y);
  if (row < 0) return false;
  // The row under the drag becomes current without a Changed event.
  SelectItem(mRows[row]);
  return true;
}

bool NPresetFolderTree::DropPreset(int32_t y) {
  const int32_t row = RowAt(y);
  if (row < 0) return false;
  // The target folder is found again from y, not taken from the current item. Without a handler
  // the drop still counts as taken.
  if (mDropHandler != nullptr) mDropHandler->MovePresetToFolder(mRows[row]);
  return true;
}
