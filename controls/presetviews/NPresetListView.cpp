/*
 * Builds list rows from the preset entries and carries the user's actions back to the preset list.
 * The view owns no entries: its model compares the entries with what it last listed and rebuilds
 * the rows when they differ. Selection, activation and moves arrive as list box events and leave
 * as events or calls on the NPresetListBox. Rows can be out of entry order while a drag is under
 * way, so a row index goes through EntryOf before it is used as an entry index.
 */
#include "controls/presetviews/NPresetListView.h"

#include <algorithm>

NCaptionHandle MakeCaptionOf(const NPresetCaption& caption) {
  // A caption the target supplied is returned as it is, so the icon below is added only to
  // captions built here.
  if (caption.own.Get() != nullptr) return caption.own;
  NCaptionHandle shown = caption.markup
                             ? NCaptionHandle::Markup(caption.text, NCaptionHandle::kCentred)
                             : NCaptionHandle(caption.text, NCaptionHandle::kCentred);
  if (caption.icon != 0) {
    NCaption& edited = shown.Edit();
    edited.ImageKind = NCaption::kImageIcon;
    edited.ImageIndex = caption.icon;
    edited.Flags |= NCaption::HasImage;
  }
  return shown;
}

// A row: the entry's caption as a text item (markup or text, with its icon).
struct NPresetListModel::Row : NListTextItem {
  Row(const NPresetListEntry& shown, int32_t index) : entry(index) {
    Caption = MakeCaptionOf(shown.caption ? *shown.caption : NPresetCaption());
    HasCheckBoxByte = 0;
  }

  int32_t entry;
};

NPresetListModel::NPresetListModel(NPresetListBox& presets, NListBox& list)
    : mPresets(presets), mList(list) {}

NPresetListModel::~NPresetListModel() = default;

void NPresetListModel::Refresh() {
  if (mStale || EntriesChanged()) Rebuild();
}

bool NPresetListModel::EntriesChanged() const {
  const int32_t count = mPresets.GetCount();
  // mShown holds two pointers for each entry, so 3 entries need 6. Identity is compared, not
  // content: new text inside the same caption object counts as no change until Invalidate is
  // called.
  if (static_cast<size_t>(count) * 2 != mShown.size()) return true;
  for (int32_t i = 0; i < count; ++i) {
    const NPresetListEntry& entry = mPresets.GetEntry(i);
    if (mShown[2 * i] != entry.element || mShown[2 * i + 1] != entry.caption.get()) return true;
  }
  return false;
}

void NPresetListModel::Rebuild() {
  mStale = false;
  mRows.clear();
  mShown.clear();
  for (int32_t i = 0; i < mPresets.GetCount(); ++i) {
    const NPresetListEntry& entry = mPresets.GetEntry(i);
    mRows.push_back(std::make_unique<Row>(entry, i));
    mShown.push_back(entry.element);
    mShown.push_back(entry.caption.get());
  }
  // A model without a selection reports a negative index, which becomes row 0. In an empty list
  // row 0 does not exist, and EntryOf answers -1 for it.
  mList.CurrentIndex = mList.AnchorIndex = std::max(mPresets.GetSelected(), 0);
}

NListItem& NPresetListModel::GetItem(int32_t index) {
  return *mRows[index];
}

int32_t NPresetListModel::IndexOf(const NListItem& item) const {
  for (size_t i = 0; i < mRows.size(); ++i)
    if (mRows[i].get() == &item) return static_cast<int32_t>(i);
  return -1;
}

bool NPresetListModel::MoveItem(int32_t from, int32_t to) {
  const int32_t last = GetCount() - 1;
  if (last < 0) return true;
  from = std::clamp(from, 0, last);
  to = std::clamp(to, 0, last);
  // With rows A B C D, moving 0 to 2 gives B C A D, and moving 3 to 1 gives A D B C. Each row
  // keeps its entry number, and mShown is untouched, so Refresh does not undo the move by itself.
  if (from < to)
    std::rotate(mRows.begin() + from, mRows.begin() + from + 1, mRows.begin() + to + 1);
  else if (to < from)
    std::rotate(mRows.begin() + to, mRows.begin() + from, mRows.begin() + from + 1);
  return true;
}

int32_t NPresetListModel::EntryOf(int32_t row) const {
  return row >= 0 && row < GetCount() ? mRows[row]->entry : -1;
}

// -- NPresetListView -----------------------------------------------------------

NPresetListView::NPresetListView(NControl* parent, const NString& name, NPresetListBox& presets)
    : NListBox(parent, name), mPresets(presets), mRows(new NPresetListModel(presets, *this)) {
  SetModel(mRows, true);
  SetDragSource(presets.GetDragType());
  OnSelectionChanged.Connect(*this, &NPresetListView::OnSelection);
  OnItemActivated.Connect(*this, &NPresetListView::OnActivated);
  OnItemsMoved.Connect(*this, &NPresetListView::OnMoved);
}

NPresetListView::~NPresetListView() = default;

void NPresetListView::Actualise() {
  // Both bits are cleared first, so that a flag the model has turned off also disappears here.
  Flags = static_cast<uint8_t>(Flags & ~(kComputeColumnCount | kItemMovable));
  if (mPresets.computeColumnCount) Flags |= kComputeColumnCount;
  if (mPresets.itemMovable) Flags |= kItemMovable;
  NListBox::Actualise();
}

void NPresetListView::SelectCurrentEntry() {
  // A rebuild can reset CurrentIndex, so the row is read only after the refresh. The comparison
  // below keeps an unchanged selection from notifying again.
  mRows->Refresh();
  const int32_t entry = mRows->EntryOf(CurrentIndex);
  if (entry >= 0 && entry != mPresets.GetSelected()) mPresets.SelectItem(entry, true);
}

bool NPresetListView::OnItemDoubleClick(int32_t index) {
  SelectItem(index, false);
  // The model's selection is settled before DoubleClicked is raised, so its handlers find the new
  // entry selected.
  SelectCurrentEntry();
  NEventData data;
  data.source = &mPresets;
  mPresets.DoubleClicked.ExecuteImmediately(data);
  return false;
}

void NPresetListView::DragDropFinished(NControl* target, const NString& text, NPoint point,
                                       bool accepted) {
  NListBox::DragDropFinished(target, text, point, accepted);
  mPresets.OnCaptureEnd();
}

void NPresetListView::OnSelection(NListEventData& data) {
  (void)data;
  SelectCurrentEntry();
}

void NPresetListView::OnActivated(NListEventData& data) {
  (void)data;
  NEventData record;
  record.source = &mPresets;
  mPresets.EnterPressed.ExecuteImmediately(record);
}

// The window stores the move and lists the entries again, or refuses it:
// either way the rows show the entries as they are now.
void NPresetListView::OnMoved(NListEventData& data) {
  NPresetListMove move;
  move.source = &mPresets;
  move.from = data.origin;
  move.to = data.target;
  mPresets.Moved.ExecuteImmediately(move);
  // A refused move leaves the same entry pointers in the same order, which EntriesChanged cannot
  // tell from no move at all. Marking the rows stale forces the rebuild that drops the dragged
  // order.
  mRows->Invalidate();
  Actualise();
}
