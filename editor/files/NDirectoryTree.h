#pragma once
// The directory tree: the folders below one root path, or below the
// computer's root (an empty root path: the drive and the home, desktop,
// documents and downloads folders), listed from the disk as they open. It
// reports every change of its selected folder through OnSelectionChanged,
// keeps the selected and the open folders in its window state, and offers
// buttons to create, rename and delete folders and, over the computer's
// root, to jump to a quick root, a drive or a favourite folder. The
// favourites live in "FavouritePaths.xml" in the user data folder, shared by
// every tree of the user. GUI thread.

#include <cstdint>

#include "controls/trees/NLazyTreeControl.h"
#include "core/containers/NStringArray.h"
#include "editor/files/NDirectoryTreeItem.h"

class NButton;
class NPopupMenu;
class NSideLayout;
class NXmlElement;

class NDirectoryTree : public NLazyTreeControl {
public:
  // Favourites menu values besides the favourites' indices.
  static constexpr int32_t kAddFavourite = 10000;
  static constexpr int32_t kRemoveFavourite = 10001;

  // showFiles is accepted for the description element and lists nothing
  // more; rich items show icons and read ".dirsettings".
  NDirectoryTree(NControl* parent, const NString& name, const NString& rootPath, bool showFiles,
                 bool rich);
  ~NDirectoryTree() override;

  NDirectoryTreeItem* GetRootItem() const { return static_cast<NDirectoryTreeItem*>(Root); }
  NDirectoryTreeItem* GetSelectedItem() const { return static_cast<NDirectoryTreeItem*>(Selected); }

  // -- Root and selection ---------------------------------------------------------

  // A new root over path (the old items go, the selection is cleared); the
  // root row shows path when named is set and path is not empty, else
  // "Root". With notify, OnChange and then OnSelectionChanged are posted.
  void SetRoot(const NString& path, bool notify, bool named);
  // The full path of item, of the root item for null.
  NString GetItemPath(const NDirectoryTreeItem* item = nullptr) const;
  // The item at a path below the root ('/' between names, compared in
  // natural order without case); at the first missing name the deepest item
  // found when deepest is set, else null. Empty: the root.
  NDirectoryTreeItem* Find(const NString& relativePath, bool deepest);
  // Opens the way to Find (path, deepest) and selects it; with notify a
  // changed selection posts OnSelectionChanged.
  void SelectPath(const NString& relativePath, bool notify);
  // SelectPath with path made relative to the root's path.
  void SelectAbsolutePath(const NString& path, bool notify);
  // Takes item out of the tree and deletes it. A selection in or below it
  // moves to the nearest row before it: the last descendant of the previous
  // sibling, or the parent.
  void RemoveItem(NDirectoryTreeItem* item, bool notify);
  // Adds "Create", "Rename" and "Delete" along layout (null: a new bottom
  // strip), and over the computer's root the quick-root, "Drives" and
  // "Favourites" buttons on a left strip. alternateBackground picks the
  // buttons' background style 1 in place of 8.
  void CreateButtons(NSideLayout* layout, bool alternateBackground);

  // -- Stored state -----------------------------------------------------------------

  // The base's window state, "selected" with one "item" per level down to
  // the selection, and the open folders. True.
  bool SaveWindowState(NXmlElement& element) override;
  // Lists the root afresh, applies the open folders and selects the
  // deepest folder the "selected" steps still lead to (the root without).
  void LoadWindowState(NXmlElement& element) override;

  // The root row shows RootCaption.
  NCaptionHandle GetItemCaption(NLazyTreeItem& item, uint8_t paintFlags) override;

  // -- Commands -----------------------------------------------------------------------

  // Asks for a name, then CreateSubdirectory.
  void OnCreate(NControlEventData& data);
  // Asks for the selected folder's new name, then RenameSelected; nothing
  // without a selection.
  void OnRename(NControlEventData& data);
  // Asks, then DeleteSelected; nothing without a selection.
  void OnDelete(NControlEventData& data);
  // Creates name (trimmed, kept inside) in the selected folder, else the
  // root, lists that folder again and selects the new folder, or its
  // deepest existing level when the creation failed. Errors are shown.
  void CreateSubdirectory(const NString& name);
  // Renames the selected folder to name (trimmed) on the disk and in the
  // tree; an error is shown and the item keeps its name.
  void RenameSelected(const NString& name);
  // Deletes the selected folder with everything in it and removes its item;
  // an error is shown and the item stays.
  void DeleteSelected();
  // The root becomes the quick-root folder of the clicked button's value.
  void OnQuickRoot(NControlEventData& data);
  // A menu of the drives; choosing one makes it the root.
  void OnDrives(NControlEventData& data);
  void OnDriveChosen(int64_t value);
  // A menu of the favourites, "Add selected directory to favourites" and
  // "Remove selected directory from favourites".
  void OnFavourites(NControlEventData& data);
  void OnFavouriteChosen(int64_t value);

  // The favourites file.
  static NString GetFavouritesPath();
  // The "Path" values of a favourites document in document order (names
  // without case), then sorted without case.
  static void ReadFavourites(const NXmlElement& root, NStringArray& paths);

  // -- Fields ---------------------------------------------------------------------------

  // What the root row shows: "Root" or the root path, in the italic font.
  NCaptionHandle RootCaption;
  // The last drives or favourites menu; owned.
  NPopupMenu* PopupMenu = nullptr;
  // The folder of each quick-root button, by the button's value.
  NStringArray QuickRootPaths;
  // The path of each entry of PopupMenu, by the entry's value.
  NStringArray MenuPaths;

private:
  struct QuickRoot {
    const char* caption;
    int32_t kind; // of GetSpecialFolder; -1 for the computer's root
  };
  static constexpr int32_t kQuickRootCount = 5;
  static const QuickRoot kQuickRoots[kQuickRootCount];
  // The quick-root index of a button by its name; -1 for none.
  static int32_t QuickRootIndexOf(const NControl* button);

  NDirectoryTreeItem* NewRootItem(const NString& path, bool rich);
  void SetRootCaption(const NString& text);
  // Replaces PopupMenu by a new empty menu.
  NPopupMenu& NewPopupMenu();
  void OnPopupMenuDestroyed(NControlEventData& data);
  void OnDrivesMenuClosed(NControlEventData& data);
  void OnFavouritesMenuClosed(NControlEventData& data);
  void AddFavourite(const NString& path);
  void RemoveFavourite(const NString& path);
  // A favourite that is no folder any more: asks, then removes it.
  void OfferToRemoveFavourite(const NString& path);
  // Deletes the first "Path" of path (without case) and writes the file;
  // false when there is none.
  static bool DeleteFavourite(NXmlElement& document, const NString& path);
  static void LoadFavourites(NXmlElement& document);
  // As XML text, replacing the file only once it is complete.
  static void SaveFavourites(const NXmlElement& document);
  void PostSelectionChanged();
  NButton& AddButton(NSideLayout& layout, const NString& name, const NCaptionHandle& caption,
                     const NEventCallback& onClick, bool alternateBackground);
  NLazyTreeItem* FindSavedSelection(NXmlElement& element);

  bool mRich = false;
};
