#pragma once
// The presets window's list as a list box: it shows the entries of the
// window's preset list model (captions, selection, column and moving flags)
// and raises the model's events: the selection, a double click, Enter and a
// reordering drag's move. A drag out carries the model's drag type; its end
// tells the model that the capture is over. During a reordering drag the rows
// move on screen only; the entries keep their order until the window stores
// the move. GUI thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "controls/lists/NListBox.h"
#include "presets/manager/NPresetListBox.h"

// What a preset caption shows, as a caption of the controls: the target's
// own caption when it gave one, else its text or markup on one centred
// line, with its standard icon.
NCaptionHandle MakeCaptionOf(const NPresetCaption& caption);

// The rows of the preset entries, in entry order after each rebuild; a drag
// moves the rows, not the entries.
class NPresetListModel : public NListModel {
public:
  NPresetListModel(NPresetListBox& presets, NListBox& list);
  ~NPresetListModel() override;

  // Rebuilds the rows when the entries differ from the last rebuild's, or
  // after Invalidate; a rebuild makes the model's selection current.
  void Refresh() override;
  int32_t GetCount() const override { return static_cast<int32_t>(mRows.size()); }
  NListItem& GetItem(int32_t index) override;
  int32_t IndexOf(const NListItem& item) const override;
  bool MoveItem(int32_t from, int32_t to) override;

  // The next Refresh rebuilds.
  void Invalidate() { mStale = true; }
  // The entry a row shows; -1 outside the rows.
  int32_t EntryOf(int32_t row) const;

private:
  struct Row;
  bool EntriesChanged() const;
  void Rebuild();

  NPresetListBox& mPresets;
  NListBox& mList;
  std::vector<std::unique_ptr<Row>> mRows;
  // The entries' elements and captions at the last rebuild.
  std::vector<const void*> mShown;
  bool mStale = true;
};

class NPresetListView : public NListBox {
public:
  NPresetListView(NControl* parent, const NString& name, NPresetListBox& presets);
  ~NPresetListView() override;

  // Takes the model's column and moving flags first.
  void Actualise() override;
  // A double click selects the entry and raises the model's DoubleClicked.
  bool OnItemDoubleClick(int32_t index) override;
  // The end of a drag out tells the model.
  void DragDropFinished(NControl* target, const NString& text, NPoint point,
                        bool accepted) override;

private:
  void OnSelection(NListEventData& data);
  void OnActivated(NListEventData& data);
  void OnMoved(NListEventData& data);
  // The model's selection follows the current row, notifying on a change.
  void SelectCurrentEntry();

  NPresetListBox& mPresets;
  NPresetListModel* mRows;
};
