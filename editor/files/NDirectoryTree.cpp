#include "editor/files/NDirectoryTree.h"

#include <utility>

#include "controls/standard/NButton.h"
#include "controls/menus/NMenuItem.h"
#include "controls/menus/NPopupMenu.h"
#include "core/events/NEventQueue.h"
#include "core/module/NSpecialFolder.h"
#include "editor/dialogs/NEditDialog.h"
#include "editor/dialogs/NMessageBox.h"
#include "gui/layouts/NSideLayout.h"
#include "io/xml/NEntityCoder.h"
#include "io/xml/NXmlElement.h"
#include "text/files/NFile.h"
#include "text/format/NFormat.h"

namespace {
constexpr int32_t kRootCaptionFont = 2; // "italic"
constexpr int32_t kRichRowHeight = 18;
constexpr int32_t kMinimalRows = 4;
constexpr int32_t kDriveIcon = 44;
constexpr int32_t kFavouritesIcon = 109;

void ShowError(NControl& owner, const NException& exception) {
  NMessageBox::Error(owner, NCaptionHandle(exception.GetMessage(), NCaptionHandle::kCentred));
}

bool IsAtOrBelow(const NLazyTreeItem* item, const NLazyTreeItem* ancestor) {
  for (; item; item = item->Parent)
    if (item == ancestor) return true;
  return false;
}
} // namespace

// -- Construction -------------------------------------------------------------------

NDirectoryTree::NDirectoryTree(NControl* parent, const NString& name, const NString& rootPath,
                               bool showFiles, bool rich)
    : NLazyTreeControl(parent, name), mRich(rich) {
  (void)showFiles;
  CloseOthersOnClick = false;
  MinVisibleRows = kMinimalRows;
  SetRootCaption(NString("Root"));
  if (rich && FixedItemHeight < kRichRowHeight) {
    FixedItemHeight = kRichRowHeight;
    if (Window) {
      Selected = nullptr;
      Refresh();
    }
  }
  NLazyTreeControl::SetRoot(NewRootItem(rootPath, rich));
}

NDirectoryTree::~NDirectoryTree() {
  delete std::exchange(PopupMenu, nullptr);
}

NDirectoryTreeItem* NDirectoryTree::NewRootItem(const NString& path, bool rich) {
  auto* item = new NDirectoryTreeItem(path, rich);
  item->Flags |= NTreeItemFlags::kOpen;
  return item;
}

void NDirectoryTree::SetRootCaption(const NString& text) {
  RootCaption = NCaptionHandle(text, NCaptionHandle::kCentred);
  RootCaption.Edit().FontIndex = kRootCaptionFont;
}

NCaptionHandle NDirectoryTree::GetItemCaption(NLazyTreeItem& item, uint8_t paintFlags) {
  if (&item == Root) return RootCaption;
  return item.GetCaption(paintFlags);
}

// -- Root and selection -------------------------------------------------------------

void NDirectoryTree::SetRoot(const NString& path, bool notify, bool named) {
  const bool rich = GetRootItem() ? GetRootItem()->Rich : mRich;
  NLazyTreeControl::SetRoot(NewRootItem(path, rich));
  Selected = nullptr;
  SetRootCaption(named && !path.IsEmpty() ? path : NString("Root"));
  Refresh();
  if (!notify) return;
  NControlEventData change;
  change.control = this;
  OnChange.Post(NEventQueue::ProcessQueue(), change);
  PostSelectionChanged();
}

NString NDirectoryTree::GetItemPath(const NDirectoryTreeItem* item) const {
  if (!item) item = GetRootItem();
  return item ? item->GetPath() : NString();
}

NDirectoryTreeItem* NDirectoryTree::Find(const NString& relativePath, bool deepest) {
  NDirectoryTreeItem* current = GetRootItem();
  if (!current) return nullptr;
  // An absolute path over the computer's root starts at its drive "/".
  NStringArray names;
  NString rest(relativePath);
  if (current->GetPath().IsEmpty() && rest.Length() > 0 && rest.UnitAt(0) == '/') {
    names.Add(NString("/"));
    rest.Delete(0, 1);
  }
  rest.Split('/', names, NString());
  current->EnsureListed();
  for (int32_t i = 0; i < names.Count(); ++i) {
    if (names[i].IsEmpty()) continue;
    const int32_t index = current->Children.FindByName(names[i]);
    if (index < 0) return deepest ? current : nullptr;
    current = current->GetChild(index);
    current->EnsureListed();
  }
  return current;
}

void NDirectoryTree::SelectPath(const NString& relativePath, bool notify) {
  NDirectoryTreeItem* item = Find(relativePath, true);
  if (!item) return;
  for (NLazyTreeItem* up = item->Parent; up; up = up->Parent)
    up->Flags |= NTreeItemFlags::kOpen;
  Refresh();
  ScrollToItem(item);
  if (item == Selected) return;
  Selected = item;
  ScrollToItem(item);
  Invalidate();
  if (notify) PostSelectionChanged();
}

void NDirectoryTree::SelectAbsolutePath(const NString& path, bool notify) {
  const NString root = GetItemPath();
  SelectPath(root.IsEmpty() ? path : NFile::GetRelativePath(path, root), notify);
}

void NDirectoryTree::PostSelectionChanged() {
  PostListEvent(OnSelectionChanged);
}

void NDirectoryTree::RemoveItem(NDirectoryTreeItem* item, bool notify) {
  if (!item) return;
  if (item == Root) {
    if (Selected) {
      Selected = nullptr;
      Invalidate();
      if (notify) PostSelectionChanged();
    }
    NLazyTreeControl::SetRoot(nullptr);
    return;
  }
  if (IsAtOrBelow(Selected, item)) {
    item->EnsureListed();
    NLazyTreeItem* candidate = item->Previous;
    if (candidate && item->Children.Count() > 0) {
      candidate->EnsureListed();
      while (NLazyTreeItem* last = candidate->Children.Last()) {
        candidate = last;
        candidate->EnsureListed();
      }
    } else if (!candidate) {
      candidate = item->Parent;
    }
    if (candidate != Selected) {
      Selected = candidate;
      ScrollToItem(candidate);
      Invalidate();
      if (notify) PostSelectionChanged();
    }
  }
  if (IsAtOrBelow(PendingScrollItem, item)) PendingScrollItem = nullptr;
  NLazyTreeItem* parent = item->Parent;
  std::vector<NLazyTreeItem*> others;
  for (NLazyTreeItem* child : parent->Children)
    if (child != item) others.push_back(child);
  parent->Children.Clear(true, false);
  for (NLazyTreeItem* child : others)
    parent->AddChild(child);
  delete item;
  Refresh();
}

// -- Buttons ------------------------------------------------------------------------

NButton& NDirectoryTree::AddButton(NSideLayout& layout, const NString& name,
                                   const NCaptionHandle& caption, const NEventCallback& onClick,
                                   bool alternateBackground) {
  auto& button = *new NButton(this, name, caption, onClick);
  button.tabstop = false;
  button.SetBackgroundStyle(!alternateBackground);
  layout.AddChild(button);
  return button;
}

void NDirectoryTree::CreateButtons(NSideLayout* layout, bool alternateBackground) {
  if (!layout) layout = new NSideLayout(*this, NSideLayout::Bottom);
  const auto text = [](const char* caption) {
    return NCaptionHandle(NString::FromAnsi(caption), NCaptionHandle::kCentred);
  };
  AddButton(*layout, NString("create"), text("Create"),
            NEventCallback::Bind(*this, &NDirectoryTree::OnCreate), alternateBackground);
  AddButton(*layout, NString("rename"), text("Rename"),
            NEventCallback::Bind(*this, &NDirectoryTree::OnRename), alternateBackground);
  AddButton(*layout, NString("delete"), text("Delete"),
            NEventCallback::Bind(*this, &NDirectoryTree::OnDelete), alternateBackground);
  if (!GetItemPath().IsEmpty()) return;

  QuickRootPaths.Clear();
  auto& side = *new NSideLayout(*this, NSideLayout::Left);
  for (int32_t i = 0; i < kQuickRootCount; ++i) {
    const QuickRoot& quick = kQuickRoots[i];
    QuickRootPaths.Add(quick.kind < 0 ? NString() : GetSpecialFolder(quick.kind));
    NString name = NString::FromAnsi(quick.caption);
    name.RemoveWhitespace();
    AddButton(side, name, text(quick.caption),
              NEventCallback::Bind(*this, &NDirectoryTree::OnQuickRoot), alternateBackground);
  }
  AddButton(side, NString("Drives"), MakeTextIconCaption("Drives", kDriveIcon, 3),
            NEventCallback::Bind(*this, &NDirectoryTree::OnDrives), alternateBackground)
      .ExplicitColor = 0xFF007F1Bu;
  AddButton(side, NString("Favourites"), MakeTextIconCaption("Favourites", kFavouritesIcon, 3),
            NEventCallback::Bind(*this, &NDirectoryTree::OnFavourites), alternateBackground)
      .ExplicitColor = 0xFF7F0000u;
}

const NDirectoryTree::QuickRoot NDirectoryTree::kQuickRoots[kQuickRootCount] = {
    {"Root", -1},
    {"Home", kSpecialFolderProfile},
    {"Desktop", kSpecialFolderDesktop},
    {"Documents", kSpecialFolderDocuments},
    {"Downloads", kSpecialFolderDownloads},
};

int32_t NDirectoryTree::QuickRootIndexOf(const NControl* button) {
  if (!button) return -1;
  for (int32_t i = 0; i < kQuickRootCount; ++i) {
    NString name = NString::FromAnsi(kQuickRoots[i].caption);
    name.RemoveWhitespace();
    if (EqualsNoCase(button->Name, name)) return i;
  }
  return -1;
}

void NDirectoryTree::OnQuickRoot(NControlEventData& data) {
  const int32_t index = QuickRootIndexOf(data.control);
  if (index < 0 || index >= QuickRootPaths.Count()) return;
  SetRoot(QuickRootPaths[index], true, true);
}

// -- Drives -------------------------------------------------------------------------

// The menu is a window under the module root, which may destroy it first.
NPopupMenu& NDirectoryTree::NewPopupMenu() {
  auto* menu = new NPopupMenu(this, NString());
  // Its closing must not reach the handlers as a choice.
  delete std::exchange(PopupMenu, nullptr);
  PopupMenu = menu;
  menu->OnDestroy.Connect(*this, &NDirectoryTree::OnPopupMenuDestroyed);
  return *menu;
}

void NDirectoryTree::OnPopupMenuDestroyed(NControlEventData& data) {
  if (data.control == PopupMenu) PopupMenu = nullptr;
}

void NDirectoryTree::OnDrives(NControlEventData& data) {
  (void)data;
  MenuPaths.Clear();
  NFile::GetDrives(MenuPaths);
  if (MenuPaths.Count() == 0) return;
  NPopupMenu& menu = NewPopupMenu();
  for (int32_t i = 0; i < MenuPaths.Count(); ++i)
    menu.AddItem(new NMenuItem(MenuPaths[i], kDriveIcon, i, false));
  menu.OnClosed.Connect(*this, &NDirectoryTree::OnDrivesMenuClosed);
  menu.ShowPopup();
}

void NDirectoryTree::OnDrivesMenuClosed(NControlEventData& data) {
  (void)data;
  if (PopupMenu) OnDriveChosen(PopupMenu->GetChosenValue());
}

void NDirectoryTree::OnDriveChosen(int64_t value) {
  if (value < 0 || value >= MenuPaths.Count()) return;
  SetRoot(MenuPaths[static_cast<int32_t>(value)], true, true);
}

// -- Creating, renaming and deleting ------------------------------------------------

void NDirectoryTree::OnCreate(NControlEventData& data) {
  (void)data;
  NString name;
  if (!NEditDialog::Run(*this, NString("Enter new directory name"), name)) return;
  CreateSubdirectory(name);
}

void NDirectoryTree::CreateSubdirectory(const NString& name) {
  NDirectoryTreeItem* parent = GetSelectedItem() ? GetSelectedItem() : GetRootItem();
  if (!parent) return;
  NString path;
  try {
    path = NFile::CombinePathInside(parent->GetPath(), name.TrimmedOfControls());
    NFile::CreatePath(path);
  } catch (NException& exception) {
    ShowError(*this, exception);
  }
  // Listed again on the next need, with or without the new folder.
  parent->Reload();
  if (path.IsEmpty()) path = parent->GetPath();
  SelectAbsolutePath(path, true);
  Refresh();
}

void NDirectoryTree::OnRename(NControlEventData& data) {
  (void)data;
  NDirectoryTreeItem* item = GetSelectedItem();
  if (!item || item == Root) return;
  NString name = item->Name;
  const NString prompt = NFormat("Rename directory \"{0}\" to").Arg(item->Name).GetText();
  if (!NEditDialog::Run(*this, prompt, name)) return;
  RenameSelected(name);
}

void NDirectoryTree::RenameSelected(const NString& name) {
  NDirectoryTreeItem* item = GetSelectedItem();
  if (!item || item == Root) return;
  try {
    const NString trimmed = name.TrimmedOfControls();
    const NString oldPath = item->GetPath();
    const NString newPath = NFile::CombinePathInside(NFile::GetDirectory(oldPath), trimmed);
    NFile::Rename(oldPath, newPath);
    item->SetName(trimmed);
  } catch (NException& exception) {
    ShowError(*this, exception);
  }
  Refresh();
  PostSelectionChanged();
}

void NDirectoryTree::OnDelete(NControlEventData& data) {
  (void)data;
  NDirectoryTreeItem* item = GetSelectedItem();
  if (!item || item == Root) return;
  const NString question = NFormat("Are you sure you want to delete directory<p><p "
                                   "singleline=1><cred>{0}</cred><p><p>and all subdirectories?")
                               .Arg(EncodeEntities(item->Name))
                               .GetText();
  if (!NMessageBox::Question(*this, question, false)) return;
  DeleteSelected();
}

void NDirectoryTree::DeleteSelected() {
  NDirectoryTreeItem* item = GetSelectedItem();
  if (!item || item == Root) return;
  try {
    NFile::DeleteTree(item->GetPath());
  } catch (NException& exception) {
    ShowError(*this, exception);
    return;
  }
  RemoveItem(item, false);
  Refresh();
  PostSelectionChanged();
}

// -- Stored state -------------------------------------------------------------------

bool NDirectoryTree::SaveWindowState(NXmlElement& element) {
  NLazyTreeControl::SaveWindowState(element);
  return true;
}

void NDirectoryTree::LoadWindowState(NXmlElement& element) {
  NItemListControl::LoadWindowState(element);
  NDirectoryTreeItem* root = GetRootItem();
  if (!root) return;
  // Nothing may point into the children the reload drops.
  Selected = PendingScrollItem = nullptr;
  Rows.clear();
  ClearOpenAndChecks(*root);
  root->Reload();
  root->EnsureListed();
  LoadItem(*root, element);
  NLazyTreeItem* target = FindSavedSelection(element);
  for (NLazyTreeItem* up = target->Parent; up; up = up->Parent)
    up->Flags |= NTreeItemFlags::kOpen;
  Selected = target;
  Refresh();
  ScrollToItem(target);
  PostSelectionChanged();
}

// The walk stops at the first level whose name is gone.
NLazyTreeItem* NDirectoryTree::FindSavedSelection(NXmlElement& element) {
  NLazyTreeItem* target = Root;
  NXmlElement* selected = element.FindSubItem(NString("selected"));
  if (!selected) return target;
  NXmlSubItemIterator it;
  for (it.Begin(*selected, NString("item")); it.Next();) {
    target->EnsureListed();
    const int32_t index = FindChildById(*target, it.Current()->GetAttributeText("id", NString()));
    if (index < 0) break;
    target = target->Children[index];
  }
  return target;
}
