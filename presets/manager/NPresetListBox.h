#pragma once
// The preset list of the presets window: the list box's item model (a
// caption and the preset element of each entry), its selection, its flags and
// its events. The list control of the GUI shows the model and raises the
// events; GUI thread only.

#include <cstdint>
#include <vector>

#include "core/events/NEvent.h"
#include "presets/presetable/NPresetCaption.h"

class NXmlElement;
class NPresetsWindow;

struct NPresetListEntry {
  NPresetCaptionHandle caption;
  NXmlElement* element = nullptr; // not owned
};

// An entry moved by dragging, from one index to another.
struct NPresetListMove : NEventData {
  int32_t from = 0;
  int32_t to = 0;
};

class NPresetListBox {
public:
  explicit NPresetListBox(NPresetsWindow& window) : mWindow(window) {}
  NPresetListBox(const NPresetListBox&) = delete;
  NPresetListBox& operator=(const NPresetListBox&) = delete;

  int32_t GetCount() const { return static_cast<int32_t>(mEntries.size()); }
  const NPresetListEntry& GetEntry(int32_t index) const { return mEntries[index]; }
  void Add(NPresetListEntry entry) { mEntries.push_back(std::move(entry)); }
  // No entries and no selection.
  void Clear() {
    mEntries.clear();
    mSelected = -1;
  }
  // Removes the entry that shows element.
  void Remove(const NXmlElement* element);
  // Stable, by caption text without case.
  void SortByCaption();

  // -1 when nothing is selected.
  int32_t GetSelected() const { return mSelected; }
  // The selected entry's element, or null when the selection is outside the entries.
  NXmlElement* GetSelectedElement() const;
  // Selects index when it lies within the entries; notify fires SelectionChanged.
  void SelectItem(int32_t index, bool notify);

  // The list control's mouse capture ended (a drag over the tree is over).
  void OnCaptureEnd();

  const NString& GetDragType() const { return mDragType; }
  NPresetsWindow& GetWindow() const { return mWindow; }

  bool computeColumnCount = false;
  bool itemMovable = false;
  int32_t columnWidth = 0;

  NEvent<NEventData> SelectionChanged;
  // A double-click on an entry, and the Enter key.
  NEvent<NEventData> DoubleClicked;
  NEvent<NEventData> EnterPressed;
  NEvent<NPresetListMove> Moved;

private:
  NPresetsWindow& mWindow;
  std::vector<NPresetListEntry> mEntries;
  int32_t mSelected = -1;
  NString mDragType{"preset"};
};
