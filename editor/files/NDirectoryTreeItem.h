#pragma once
// One row of the directory tree: a folder, the drive or a special folder of
// the computer's root, or the tree's root itself. Its sub-folders are read
// from the disk the first time they are needed and sorted: ordinary folders
// before those marked as priority, each group in natural order without case.
// A rich item also shows the folder's icon and reads the folder's optional
// ".dirsettings", which picks the row's font and may mark it as priority.
// GUI thread.

#include <cstdint>

#include "controls/trees/NLazyTreeControl.h"
#include "graphics/bitmap/NBitmap.h"

class NFileEntry;
class NStream;
class NXmlElement;

// What a folder's ".dirsettings" chooses: the root element's "font" (one of
// the style's eight font names, without case; any other text is "normal")
// and "priority" (a truth value). The file is only ever read.
struct NDirectorySettings {
  static constexpr const char* kFileName = ".dirsettings";
  static constexpr int32_t kNoFont = -1;

  // Takes "font" and "priority" from root's attributes, when present.
  void Read(const NXmlElement& root);
  // Loads a document in any form NXmlElement::Load reads and takes its root's
  // attributes; a document that fails to load keeps what was read before.
  void Load(NStream& stream);
  // The settings file inside folder, when its drive answers and the file
  // exists; failures are swallowed (other exceptions reach the log sink).
  void LoadFromFolder(const NString& folder);

  // The style font index 0 to 7, or kNoFont for the tree's own font.
  int32_t FontIndex = kNoFont;
  bool HasPriority = false;
  bool Priority = false;
};

class NDirectoryTreeItem : public NLazyTreeItem {
public:
  // ProbeFlags.
  static constexpr uint8_t kProbed = 0x02;
  static constexpr uint8_t kProbedEmpty = 0x04;

  // A listed entry below the folder parentPath.
  NDirectoryTreeItem(const NString& parentPath, bool rich, const NFileEntry& entry);
  // The root of a tree over rootPath (empty: the computer's root).
  NDirectoryTreeItem(const NString& rootPath, bool rich);
  ~NDirectoryTreeItem() override;

  // -- NLazyTreeItem's operations ----------------------------------------------

  // Lists the sub-folders, hidden ones left out below the computer's root,
  // and sorts them. A listing that fails keeps what it found, unsorted.
  void Expand() override;
  // Listed: whether there are no children. Else one short probe, remembered,
  // for the first visible sub-folder; a failed probe answers false.
  bool IsLeaf() override;
  // The caption text on one line, centred vertically, with the icon (else
  // the own image) and the font index when there is one.
  NCaptionHandle GetCaption(uint8_t paintFlags) const override;

  // -- Paths --------------------------------------------------------------------

  // The full path: the root path, then each name from below the root down.
  NString GetPath() const;
  // The path below the root; empty for the root item.
  NString GetRelativePath() const;

  // -- Changes by the tree ------------------------------------------------------

  // The children dropped, the listed and probe flags cleared.
  void Reload();
  // The item's name and caption become name.
  void SetName(const NString& name);

  NDirectoryTreeItem* GetParent() const { return static_cast<NDirectoryTreeItem*>(Parent); }
  NDirectoryTreeItem* GetChild(int32_t index) const {
    return static_cast<NDirectoryTreeItem*>(Children[index]);
  }
  // Listed first when needed.
  NDirectoryTreeItem* GetListedChild(int32_t index);

  // -- Fields ---------------------------------------------------------------------

  // The text the row shows: the name, or the last part of a full-path name;
  // empty on the root item.
  NString CaptionText;
  bool IsDirectory = true;
  bool NameIsFullPath = false;
  bool Priority = false;
  bool IsRootItem = false;
  uint8_t ProbeFlags = 0;
  // Icons and settings files are read for this item and those listed below it.
  bool Rich = false;
  int32_t FontIndex = NDirectorySettings::kNoFont;
  // The root item's path.
  NString RootPath;
  // Shown when it has pixels and there is no icon.
  NBitmap OwnImage;
  // From the file icon cache; not owned.
  const NBitmap* Icon = nullptr;

private:
  // Adds every listed entry of path that is not hidden as a child.
  void ListInto(const NString& path);
  // Sorts Children and links them again in the new order.
  void SortChildren();
  // Names starting with '.' and empty names, except in the computer's root.
  static bool IsHiddenEntry(const NString& folder, const NString& name);
};
