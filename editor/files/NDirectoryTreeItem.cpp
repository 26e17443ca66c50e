/*
 * Turns folders on the disk into tree rows, reading each level when it is needed. IsLeaf makes a
 * cheap probe for a row that is not listed yet, while Expand creates and sorts the real children;
 * Reload discards both results so that the disk is asked again. Items store just their own name,
 * and full paths are put together by walking up the parents to the root item. Rich items
 * additionally pick up an icon and a settings file while they are constructed, where failures in
 * reading the settings leave the defaults.
 */
#include "editor/files/NDirectoryTreeItem.h"

#include <algorithm>
#include <vector>

#include "core/threads/NEntryGuard.h"
#include "core/containers/NException.h"
#include "graphics/images/NFileIcon.h"
#include "io/streams/NFileStream.h"
#include "io/xml/NXmlElement.h"
#include "text/files/NFile.h"
#include "text/files/NFileEnumerator.h"

// -- Directory settings ---------------------------------------------------------------

namespace {
// The style's fonts in index order.
constexpr const char* kFontNames[] = {"normal", "bold",   "italic", "small",
                                      "large1", "large2", "large3", "large4"};

// Any other text, the empty one too, is "normal".
int32_t FontIndexOf(const NString& name) {
  // The position in the table is the font index: "Italic" gives 2, an unknown "huge" falls through
  // to 0.
  for (size_t i = 0; i < std::size(kFontNames); ++i)
    if (EqualsNoCase(name, NString::FromAnsi(kFontNames[i]))) return static_cast<int32_t>(i);
  return 0;
}
} // namespace

// Absent attributes leave their fields alone. HasPriority keeps priority="false" distinct from no
// attribute at all, which matters when the setting overrides a special folder's priority.
void NDirectorySettings::Read(const NXmlElement& root) {
  if (const NXmlAttribute* font = root.GetAttributes().Find("font"))
    FontIndex = FontIndexOf(font->GetValue().ToString());
  if (const NXmlAttribute* priority = root.GetAttributes().Find("priority")) {
    HasPriority = true;
    Priority = priority->GetValue().ToBool();
  }
}

void NDirectorySettings::Load(NStream& stream) {
  NXmlElement root;
  root.Load(stream);
  Read(root);
}

void NDirectorySettings::LoadFromFolder(const NString& folder) {
  NGuardedCall(
      "Load directory settings",
      [&] {
        // The drive is asked first, so no file is looked up on one that does not answer.
        if (!NFile::IsDriveAvailable(folder)) return;
        const NString path = NFile::CombinePath(folder, NString::FromAnsi(kFileName));
        if (!NFile::Exists(path)) return;
        NFileStream stream(path, NFileStream::kRead);
        Load(stream);
      },
      [](NException&) {});
}

// -- Construction ---------------------------------------------------------------------

NDirectoryTreeItem::NDirectoryTreeItem(const NString& parentPath, bool rich,
                                       const NFileEntry& entry)
    : NLazyTreeItem(entry.name),
      CaptionText(entry.isPathName ? NFile::GetFileName(entry.name) : entry.name),
      IsDirectory(entry.isFolder), NameIsFullPath(entry.isPathName),
      Priority(entry.isSpecialFolder), Rich(rich) {
  if (!rich) return;
  // The path comes from parentPath because GetPath needs the parent link, which AddChild sets
  // after construction.
  const NString path = NFile::CombinePath(parentPath, Name);
  Icon = GetIcon(path);
  NDirectorySettings settings;
  settings.LoadFromFolder(path);
  FontIndex = settings.FontIndex;
  // An explicit setting wins over the entry's own kind: "false" moves a special folder among the
  // ordinary ones.
  if (settings.HasPriority) Priority = settings.Priority;
}

// The root takes no icon or settings for itself; Rich is kept to be handed to its children.
NDirectoryTreeItem::NDirectoryTreeItem(const NString& rootPath, bool rich)
    : NLazyTreeItem(rootPath), IsRootItem(true), Rich(rich), RootPath(rootPath) {}

NDirectoryTreeItem::~NDirectoryTreeItem() = default;

// -- Listing --------------------------------------------------------------------------

void NDirectoryTreeItem::Expand() {
  if (!IsDirectory) return;
  try {
    ListInto(GetPath());
  } catch (NException&) {
    // What was found stays, unsorted; the item counts as listed.
    return;
  }
  SortChildren();
}

void NDirectoryTreeItem::ListInto(const NString& path) {
  NFileEnumerator enumerator(path, true, false, nullptr);
  NFileEntry entry;
  while (enumerator.Next(entry)) {
    if (IsHiddenEntry(path, entry.name)) continue;
    AddChild(new NDirectoryTreeItem(path, Rich, entry));
    entry = NFileEntry();
  }
}

bool NDirectoryTreeItem::IsHiddenEntry(const NString& folder, const NString& name) {
  // The computer's root shows everything it lists.
  if (folder.IsEmpty()) return false;
  // The test must be the same for listing and probing, or a row could offer to open and then show
  // nothing.
  return name.IsEmpty() || NFile::IsHidden(folder, name);
}

// Ordinary folders before priority ones, then names in natural order; a
// stable sort keeps the listing order of equals.
void NDirectoryTreeItem::SortChildren() {
  std::vector<NDirectoryTreeItem*> items;
  for (NLazyTreeItem* child : Children)
    items.push_back(static_cast<NDirectoryTreeItem*>(child));
  std::stable_sort(items.begin(), items.end(), [](const auto* a, const auto* b) {
    // True when b alone has priority, so a goes first. Within a group, natural order puts "Take 2"
    // before "Take 10".
    if (a->Priority != b->Priority) return b->Priority;
    if (a->IsDirectory != b->IsDirectory) return b->IsDirectory;
    return CompareNaturalNoCase(a->Name, b->Name) < 0;
  });
  // The items must survive this call, since the same pointers are linked again below.
  Children.Clear(true, false);
  for (NDirectoryTreeItem* item : items)
    AddChild(item);
}

bool NDirectoryTreeItem::IsLeaf() {
  if (Listed) return Children.Count() == 0;
  if (ProbeFlags & kProbed) return (ProbeFlags & kProbedEmpty) != 0;
  if (!IsDirectory) return false;
  // Assumes empty (0x06) until a visible sub-folder turns it into 0x02. The probe stops at that
  // first hit, and later calls answer from the flags.
  ProbeFlags = kProbed | kProbedEmpty;
  try {
    const NString path = GetPath();
    NFileEnumerator enumerator(path, true, false, nullptr);
    NFileEntry entry;
    while (enumerator.Next(entry)) {
      if (IsHiddenEntry(path, entry.name)) continue;
      ProbeFlags = kProbed;
      break;
    }
  } catch (NException&) {
    // Keeps the open box: opening lists again and finds what it finds.
    ProbeFlags = kProbed;
  }
  return (ProbeFlags & kProbedEmpty) != 0;
}

void NDirectoryTreeItem::Reload() {
  ForgetChildren();
  // A kept probe result would let a folder once found empty stay a leaf after a sub-folder was
  // created in it.
  ProbeFlags = 0;
}

// Affects the item in memory, not the disk or the sort order. Paths of all descendants follow at
// once, as they are built from the names.
void NDirectoryTreeItem::SetName(const NString& name) {
  Name = name;
  CaptionText = NameIsFullPath ? NFile::GetFileName(name) : name;
}

NDirectoryTreeItem* NDirectoryTreeItem::GetListedChild(int32_t index) {
  EnsureListed();
  return GetChild(index);
}

// -- Paths and caption ----------------------------------------------------------------

NString NDirectoryTreeItem::GetPath() const {
  // For "Kicks" in "Drums" under the root D:/Audio this gives D:/Audio/Drums/Kicks. An item
  // without a root above it yields its relative path.
  const NDirectoryTreeItem* root = this;
  while (!root->IsRootItem && root->GetParent())
    root = root->GetParent();
  return NFile::CombinePath(root->IsRootItem ? root->RootPath : NString(), GetRelativePath());
}

NString NDirectoryTreeItem::GetRelativePath() const {
  if (IsRootItem) return NString();
  // Collected from the item upwards, then joined in reverse so that the topmost name comes first.
  std::vector<const NDirectoryTreeItem*> levels;
  for (const NDirectoryTreeItem* item = this; item && !item->IsRootItem; item = item->GetParent())
    levels.push_back(item);
  NString path;
  for (auto it = levels.rbegin(); it != levels.rend(); ++it)
    path = NFile::CombinePath(path, (*it)->Name);
  return path;
}

NCaptionHandle NDirectoryTreeItem::GetCaption(uint8_t paintFlags) const {
  (void)paintFlags;
  NCaptionHandle caption(CaptionText, NCaptionHandle::kCentred);
  NCaption& edit = caption.Edit();
  if (Icon)
    edit.SetBitmap(Icon);
  else if (OwnImage.Width > 0 && OwnImage.Height > 0)
    edit.SetBitmap(&OwnImage);
  // Index 0 is a real choice ("normal") and is set; kNoFont (-1) leaves the caption's font as it
  // is.
  if (FontIndex != NDirectorySettings::kNoFont) edit.FontIndex = FontIndex;
  return caption;
}
