/*
 * Keeps the entries and the selection of the preset list and passes selection changes and the end
 * of a drag on to others. The selection is an index, not a pointer, so GetSelectedElement checks
 * it against the current count.
 */
#include "presets/manager/NPresetListBox.h"

#include <algorithm>

#include "presets/manager/NPresetsWindow.h"

void NPresetListBox::Remove(const NXmlElement* element) {
  const auto found = std::find_if(mEntries.begin(), mEntries.end(),
                                  [&](const NPresetListEntry& e) { return e.element == element; });
  if (found != mEntries.end()) mEntries.erase(found);
}

void NPresetListBox::SortByCaption() {
  // An entry without a caption compares as an empty text.
  auto text = [](const NPresetListEntry& e) { return e.caption ? e.caption->text : NString(); };
  std::stable_sort(
      mEntries.begin(), mEntries.end(), [&](const NPresetListEntry& a, const NPresetListEntry& b) {
        const NString ta = text(a);
        const NString tb = text(b);
        return ta.CompareSubNoCase(0, tb, 0, std::max(ta.Length(), tb.Length()) + 1) < 0;
      });
}

NXmlElement* NPresetListBox::GetSelectedElement() const {
  return mSelected >= 0 && mSelected < GetCount() ? mEntries[mSelected].element : nullptr;
}

void NPresetListBox::SelectItem(int32_t index, bool notify) {
  if (index < 0 || index >= GetCount()) return;
  mSelected = index;
  // Without notify the index changes silently, so a caller can set the selection without running
  // the SelectionChanged handlers.
  if (!notify) return;
  NEventData data;
  data.source = this;
  SelectionChanged.ExecuteImmediately(data);
}

void NPresetListBox::OnCaptureEnd() {
  mWindow.OnListCaptureEnd();
}
