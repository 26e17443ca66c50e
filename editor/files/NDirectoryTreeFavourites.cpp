// The directory tree's favourites: a menu over "FavouritePaths.xml" in the
// user data folder, read afresh each time it opens and on every change, so
// trees of several plug-in instances work on the current file in turn.

#include "controls/menus/NMenuItem.h"
#include "controls/menus/NPopupMenu.h"
#include "core/module/NModule.h"
#include "editor/dialogs/NMessageBox.h"
#include "editor/files/NDirectoryTree.h"
#include "io/streams/NFileReplacement.h"
#include "io/streams/NFileStream.h"
#include "io/xml/NXmlElement.h"
#include "text/files/NFile.h"
#include "text/format/NFormat.h"

namespace {
constexpr int32_t kFavouriteIcon = 42;
constexpr int32_t kAddIcon = 12;
constexpr int32_t kRemoveIcon = 13;

// Each document is created under this root name before LoadFavourites runs, so a first save
// without an earlier file still has its root element.
NString RootName() {
  return NString("FavouritePaths");
}
NString PathName() {
  return NString("Path");
}

// The path replaces {0}: "Directory '{0}' doesn't exist." with D:/Kits reads "Directory 'D:/Kits'
// doesn't exist."
NCaptionHandle Message(const char* pattern, const NString& path) {
  return NCaptionHandle(NFormat(NString::FromAnsi(pattern)).Arg(path).GetText(),
                        NCaptionHandle::kCentred);
}

void ShowError(NControl& owner, const NException& exception) {
  NMessageBox::Error(owner, NCaptionHandle(exception.GetMessage(), NCaptionHandle::kCentred));
}
} // namespace

// -- The file -----------------------------------------------------------------------

NString NDirectoryTree::GetFavouritesPath() {
  return NModule::GetDataPath_File_User_NoModule(NString("FavouritePaths.xml"), true);
}

// Sorting detaches an index in paths from the element's place in the document: D:/b followed by
// A:/a yields A:/a at index 0. Changes to the file therefore look a favourite up by its path, not
// by its index.
void NDirectoryTree::ReadFavourites(const NXmlElement& root, NStringArray& paths) {
  const NString name = PathName();
  for (const NXmlElement* item = root.GetSubItems().First(); item; item = item->Next())
    if (EqualsNoCase(item->GetName(), name)) paths.Add(item->GetValue().ToString());
  paths.Sort();
}

// A missing or unreadable file throws, and each caller decides whether that means an empty list or
// an error to show.
void NDirectoryTree::LoadFavourites(NXmlElement& document) {
  NFileStream stream(GetFavouritesPath(), NFileStream::kRead);
  document.Load(stream);
}

// An exception while writing skips Commit, so the previous favourites stay in place.
void NDirectoryTree::SaveFavourites(const NXmlElement& document) {
  NFileReplacement file(GetFavouritesPath());
  document.WriteXML(file.GetStream(), false, false);
  file.Commit();
}

// Returns right after the deletion, so the iterator is not advanced from a deleted element.
// Without a match nothing is written.
bool NDirectoryTree::DeleteFavourite(NXmlElement& document, const NString& path) {
  NXmlSubItemIterator it;
  for (it.Begin(document, PathName()); it.Next();) {
    if (!EqualsNoCase(it.Current()->GetValue().ToString(), path)) continue;
    it.Current()->Delete();
    SaveFavourites(document);
    return true;
  }
  return false;
}

// -- The menu -----------------------------------------------------------------------

void NDirectoryTree::OnFavourites(NControlEventData& data) {
  (void)data;
  NXmlElement document(RootName());
  try {
    LoadFavourites(document);
  } catch (NException&) {
    // No file yet, or one that cannot be read: an empty menu.
    document.Clear();
  }
  NPopupMenu& menu = NewPopupMenu();
  // The list also serves the drives menu, so old entries must go before the favourites' indices
  // are used as menu values.
  MenuPaths.Clear();
  ReadFavourites(document, MenuPaths);
  // The value i leads back into MenuPaths and has to stay below kAddFavourite (10000) to be told
  // apart from the two commands.
  for (int32_t i = 0; i < MenuPaths.Count(); ++i)
    menu.AddItem(new NMenuItem(MenuPaths[i], kFavouriteIcon, i, false));
  if (MenuPaths.Count() > 0) menu.AddSeparator();
  menu.AddItem(new NMenuItem(NString("Add selected directory to favourites"), kAddIcon,
                             kAddFavourite, false));
  menu.AddItem(new NMenuItem(NString("Remove selected directory from favourites"), kRemoveIcon,
                             kRemoveFavourite, false));
  menu.OnClosed.Connect(*this, &NDirectoryTree::OnFavouritesMenuClosed);
  menu.ShowPopup();
}

void NDirectoryTree::OnFavouritesMenuClosed(NControlEventData& data) {
  (void)data;
  if (PopupMenu) OnFavouriteChosen(PopupMenu->GetChosenValue());
}

// The two commands are tested before the range check, which would otherwise drop them. With three
// favourites, 1 opens the second, 3 does nothing and 10000 adds the current folder.
void NDirectoryTree::OnFavouriteChosen(int64_t value) {
  if (value < 0) return;
  // Without a selection this is the root's path, so both commands then act on the root folder.
  const NString current = GetItemPath(GetSelectedItem());
  if (value == kRemoveFavourite) return RemoveFavourite(current);
  if (value == kAddFavourite) return AddFavourite(current);
  if (value >= MenuPaths.Count()) return;
  const NString path = MenuPaths[static_cast<int32_t>(value)];
  if (!NFile::IsDirectory(path)) return OfferToRemoveFavourite(path);
  // The tree first returns to the computer's root, because a favourite may lie outside the folder
  // the tree currently shows.
  SetRoot(NString(), true, true);
  SelectAbsolutePath(path, true);
}

// -- Changes ------------------------------------------------------------------------

void NDirectoryTree::RemoveFavourite(const NString& path) {
  // A load failure is shown here, so a missing file gives an error message and not "is not
  // present".
  NXmlElement document(RootName());
  try {
    LoadFavourites(document);
    if (!DeleteFavourite(document, path))
      NMessageBox::Information(*this,
                               Message("Directory '{0}' is not present in the Favourites.", path));
  } catch (NException& exception) {
    ShowError(*this, exception);
  }
}

// The check reads the paths of the menu that was opened, not the file.
void NDirectoryTree::AddFavourite(const NString& path) {
  for (int32_t i = 0; i < MenuPaths.Count(); ++i)
    if (EqualsNoCase(MenuPaths[i], path))
      return NMessageBox::Information(
          *this, Message("Directory '{0}' already is in the Favourites.", path));
  NXmlElement document(RootName());
  try {
    LoadFavourites(document);
  } catch (NException&) {
    // Load leaves the document as it was: empty, under the root name.
  }
  // The order in the file does not matter, since ReadFavourites sorts on each read.
  document.AddSubItem(PathName()).GetValue() = NVariant(path);
  try {
    SaveFavourites(document);
  } catch (NException& exception) {
    ShowError(*this, exception);
  }
}

// Declining leaves the file untouched. The result of DeleteFavourite is ignored: if another
// instance has already removed the entry, there is nothing left to do.
void NDirectoryTree::OfferToRemoveFavourite(const NString& path) {
  const NCaptionHandle question =
      Message("Directory '{0}' doesn't exist. Do you want to remove it from the favourites?", path);
  if (!NMessageBox::Question(*this, question, true)) return;
  NXmlElement document(RootName());
  try {
    LoadFavourites(document);
    DeleteFavourite(document, path);
  } catch (NException& exception) {
    ShowError(*this, exception);
  }
}
