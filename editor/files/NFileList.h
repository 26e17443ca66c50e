#pragma once
// The file list: the files of one folder that pass a filter list, in natural
// order of what their rows show, with optional icons, and the Rename and
// Delete commands on the current file. The file selector decides which folder
// it shows; the list never watches the disk, so files that others add or
// remove appear at the next Fill. GUI thread.

#include <cstdint>

#include "controls/lists/NListBox.h"
#include "controls/lists/NListModel.h"
#include "graphics/bitmap/NBitmap.h"
#include "text/strings/NString.h"

class NFileFilterList;
class NLayout;

// One file of the list.
class NFileListItem : public NListItem {
public:
  NFileListItem(const NString& name, const NString& display);
  NFileListItem(const NFileListItem&) = delete;
  NFileListItem& operator=(const NFileListItem&) = delete;

  NSwitchableCaption GetCaption() const override;
  int32_t Measure(NListBox& list, int32_t width, bool isCurrent) override;
  // The display text on one centred line (flags 24) beside the icon, else
  // beside the own image when that has a size.
  void GetCaption(NCaptionHandle& caption, NListBox& list, uint8_t state) override;
  bool HasId() const override { return true; }
  void GetId(NString& id) const override { id = Name; }
  // The name against text in natural order without case; 0 when equal.
  int32_t CompareText(const NString& text) const override;

  // The file's name inside the list's folder, with its extension.
  NString Name;
  // What the row shows (NFileList::GetDisplayName).
  NString Display;
  // Empty for files.
  NBitmap OwnImage;
  // A shared icon, not owned; null without one.
  const NBitmapBase* Icon = nullptr;
};

class NFileList : public NListBox {
public:
  // Rows of icon lists are at least this high (design pixels).
  static constexpr int32_t kIconRowHeight = 18;

  // showDirectories is off in every use: the list holds files only.
  NFileList(NControl* parent, const NString& name, bool showDirectories, bool showIcons);
  ~NFileList() override;

  // Lists the files of directory that filters accepts (null: every file),
  // sorted naturally by their display texts; a folder that cannot be listed
  // gives an empty list. filters is kept, not owned, until the next Fill.
  void Fill(const NString& directory, const NFileFilterList* filters);
  // The current file's full path; empty when there is none.
  NString GetSelectedPath() const;
  // The current file's item; null when there is none.
  NFileListItem* GetCurrentFile() const;
  // name without its extension when the filters hold exactly one extension
  // in all, else name.
  NString GetDisplayName(const NString& name) const;
  // "Rename" and "Delete" under the list in layout (null: a new bottom side
  // layout on the list); with framed the buttons get the "nobackground"
  // element, else the "button" one.
  void CreateButtons(NLayout* layout, bool framed);
  // Asks for the current file's new name and renames it; nothing without a
  // current file.
  void Rename();
  // Asks before deleting the current file; nothing without a current file.
  void Delete();
  // The Delete key asks as the Delete button does.
  bool OnDeleteKey() override;

  const NString& GetDirectory() const { return Directory; }
  const NFileFilterList* GetFilters() const { return Filters; }
  NItemArrayModel& Items() { return *mItems; }

  NString Directory;
  bool ShowIcons;
  const NFileFilterList* Filters = nullptr;

private:
  void SortItems();
  // The single extension of the filters; empty unless there is exactly one.
  NString SingleExtension() const;
  void OnRenameClicked(NControlEventData& data);
  void OnDeleteClicked(NControlEventData& data);

  NItemArrayModel* mItems;
};

// The number of extensions in all filters of filters; 0 for null.
int32_t CountFilterExtensions(const NFileFilterList* filters);
