// NPresetsWindow: the folder buttons under the tree (new, rename, delete)
// and the export and import of preset folder files.
#include <vector>

#include "core/containers/NException.h"
#include "core/containers/NVariant.h"
#include "io/xml/NEntityCoder.h"
#include "io/xml/NXmlElement.h"
#include "presets/presetable/NPresetDialogs.h"
#include "presets/presetable/NPresetFileBytes.h"
#include "presets/manager/NPresetManager.h"
#include "presets/presetable/NPresetMerge.h"
#include "presets/presetable/NPresetStoreCompaction.h"
#include "presets/manager/NPresetsWindow.h"
#include "text/files/NFile.h"
#include "text/format/NFormat.h"

namespace {

using namespace NPresetStoreNames;

// The file selection window's options for both directions.
constexpr int32_t kFileOptions = 62;
// Results of the import question, numbered in the order its first two buttons are passed to
// Choose. OnImport ends on any other result before the store changes.
constexpr int32_t kChoiceAdd = 1;
constexpr int32_t kChoiceReplace = 2;

const NXmlKey kFolderKey("Name");
const NXmlKey kInfo("info");

// Export and import share the identifier, filter and options. OnImport adds its extra text field
// to the returned selection, and both handlers read folder and chosenName from it once SelectFile
// has returned 1.
NPresetFileSelection FileSelection(bool save, const char* title) {
  NPresetFileSelection selection;
  selection.identifier = NString("ExportPresets");
  selection.saveMode = save;
  selection.title = NString::FromAnsi(title);
  selection.filterName = NString("Preset files");
  selection.filterExtension = NString("npresets");
  selection.options = kFileOptions;
  return selection;
}

// Prefixes every preset's information below document with text.
void AddInformation(NXmlElement& document, const NString& text) {
  NXmlTreeIterator it;
  for (it.Begin(document); it.Next();) {
    NXmlElement& element = *it.Current();
    if (!EqualsNoCase(element.GetName(), kPreset)) continue;
    // The two texts are joined without a separator and only the outer ends are trimmed: "Live "
    // before "loud" gives "Live loud", while a preset without information gets just "Live".
    NString info = text;
    info.Append(element.GetAttributeText(kInfo, NString()));
    info.TrimLeft();
    info.TrimRight();
    element.SetAttribute(kInfo, NVariant(info));
  }
}

// Every folder the tree would show needs a name: an imported folder without
// one is refused before the store changes, so the tree can still be built.
void RequireFolderNames(const NXmlElement& document) {
  // An explicit stack replaces recursion, so deep nesting in an imported file costs heap and not
  // call stack. The document element itself needs no name; only the folders below it are tested.
  std::vector<const NXmlElement*> pending{&document};
  while (!pending.empty()) {
    const NXmlElement* folder = pending.back();
    pending.pop_back();
    for (const NXmlElement* sub = folder->GetSubItems().First(); sub != nullptr;
         sub = sub->Next()) {
      if (!EqualsNoCase(sub->GetName(), kDirectory)) continue;
      // The value is dropped: the call is made for the error it raises when the attribute is
      // missing.
      sub->GetRequiredAttribute(kFolderKey);
      pending.push_back(sub);
    }
  }
}

} // namespace

void NPresetsWindow::OnNewFolder() {
  NPresetFolderItem* parent = mTree.GetCurrent();
  if (parent == nullptr || parent->element == nullptr) return;
  Guarded(true, [&] {
    NString name("New folder ");
    if (!NPresetDialogs::Get().Edit(this, NString("Enter the name of the new folder"), name))
      return;
    // The element is created only after the dialog is confirmed, so cancelling leaves nothing to
    // undo.
    NXmlElement& folder = parent->element->AddSubItem(kDirectory);
    folder.SetAttribute(kFolderKey, NVariant(name));
    auto item = std::make_unique<NPresetFolderItem>();
    item->flags = NPresetFolderItem::kNewItemFlags;
    item->element = &folder;
    item->name = name;
    item->caption = MakePresetCaption(name, false);
    item->parent = parent;
    item->depth = parent->depth + 1;
    // Taken before the move, which leaves item null; the object keeps its address inside the
    // parent's list.
    NPresetFolderItem* added = item.get();
    parent->children.push_back(std::move(item));
    parent->LinkChildren();
    mManager.SaveStore();
    mTree.SelectItem(added);
    mTree.Refresh();
    Refresh();
  });
}

void NPresetsWindow::OnRenameFolder() {
  NPresetFolderItem* folder = mTree.GetCurrent();
  if (folder == nullptr || folder->element == nullptr) return;
  Guarded(true, [&] {
    // The dialog edits a copy, so cancelling leaves both the element and the tree item as they
    // were.
    NString name = folder->name;
    if (!NPresetDialogs::Get().Edit(this, NString("Enter the new name of the folder"), name))
      return;
    folder->element->SetAttribute(kFolderKey, NVariant(name));
    folder->name = name;
    mManager.SaveStore();
    mTree.Refresh();
    Refresh();
  });
}

void NPresetsWindow::OnDeleteFolder() {
  NPresetFolderItem* folder = mTree.GetCurrent();
  // An item without a parent, such as the root, cannot be deleted: there is no list of siblings to
  // take it from.
  if (folder == nullptr || folder->parent == nullptr || folder->element == nullptr) return;
  Guarded(true, [&] {
    // The name is shown as stored: markup in it is escaped, not obeyed.
    const NString question =
        NFormat(NString("Are you sure you want to delete the selected folder <cred>{0}</cred> "
                        "including all its presets and sub-folders?"))
            .Arg(EncodeEntities(folder->name))
            .GetText();
    if (!NPresetDialogs::Get().AskQuestion(this, question, true)) return;
    // Read now, because erasing the item from its siblings below destroys it and leaves folder
    // dangling.
    NPresetFolderItem* parent = folder->parent;
    // The tree forgets the item before it goes.
    mTree.SelectItem(parent);
    mTree.Forget(*folder);
    // It may point at the deleted folder or at one below it, and OnListCaptureEnd would select
    // that item again.
    mPreviousFolder = nullptr;
    // The element has to go while the item that leads to it still exists.
    folder->element->Delete();
    auto& siblings = parent->children;
    for (auto it = siblings.begin(); it != siblings.end(); ++it) {
      if (it->get() != folder) continue;
      // Destroys the item together with the child items it owns. The iterator is invalid
      // afterwards, so the loop must end here.
      siblings.erase(it);
      break;
    }
    parent->LinkChildren();
    mTree.Refresh();
    mManager.SaveStore();
    Refresh();
  });
}

void NPresetsWindow::OnExport() {
  NPresetFolderItem* folder = mTree.GetCurrent();
  if (folder == nullptr || folder->element == nullptr) return;
  Guarded(false, [&] {
    NPresetFileSelection selection = FileSelection(true, "Export a preset directory");
    if (NPresetDialogs::Get().SelectFile(this, selection) != 1) return;
    folder->element->SaveToFile(NFile::CombinePath(selection.folder, selection.chosenName), true);
  });
}

void NPresetsWindow::OnImport() {
  NPresetFolderItem* folder = mTree.GetCurrent();
  if (folder == nullptr || folder->element == nullptr) return;
  Guarded(true, [&] {
    NPresetFileSelection selection = FileSelection(false, "Import a preset directory");
    selection.extraName = NString("Info");
    selection.extraCaption = NString("Add text to information");
    selection.extraMinHeight = 100;
    if (NPresetDialogs::Get().SelectFile(this, selection) != 1) return;
    NXmlElement document;
    // The file goes into a document of its own before the question is asked, so a failed load or a
    // cancelled choice leaves the selected folder alone.
    LoadBoundedPresetFile(document, NFile::CombinePath(selection.folder, selection.chosenName));
    const int32_t choice = NPresetDialogs::Get().Choose(
        this,
        NString("Do you want to replace the contents of the selected folder or add the imported "
                "presets next to existing presets?"),
        NString("Add"), NString("Replace"), NString("Cancel"), 2);
    if (choice != kChoiceAdd && choice != kChoiceReplace) return;
    RequireFolderNames(document);
    // The text is added to the imported document before it is merged or copied, so presets already
    // in the store keep their information as it is.
    if (!selection.extraText.IsEmpty()) AddInformation(document, selection.extraText);
    NXmlElement& destination = *folder->element;
    NString message;
    if (choice == kChoiceReplace) {
      // Only the sub-items go: the selected folder's element stays, and with it its name and its
      // place in the store.
      destination.DeleteSubItems();
      destination.CopyChildrenFrom(document);
      message = NFormat(NString("The contents have been replaced with {0} new presets."))
                    .ArgInt(destination.CountSubItems(kPreset))
                    .GetText();
    } else {
      const int32_t added = MergePresetFolders(destination, document, -1, NPresetMergeMode::kAdd);
      message = NFormat(NString("{0} new presets have been added.")).ArgInt(added).GetText();
    }
    NPresetDialogs::Get().ShowInformation(this, message);
    mManager.SaveStore();
    // After a replacement the old items below this folder refer to deleted elements, and imported
    // folders have no items yet. The tree is therefore built anew, not patched as in OnNewFolder.
    RebuildFolderTree();
  });
}
