// NPresetsWindow: construction, the control table, the GUI's entries and the
// guard of every action.
#include "presets/manager/NPresetsWindow.h"

#include "core/threads/NEntryGuard.h"
#include "core/containers/NException.h"
#include "io/xml/NXmlElement.h"
#include "presets/presetable/NPresetDialogs.h"
#include "presets/manager/NPresetManager.h"
#include "presets/presetable/NPresetStoreCompaction.h"

namespace {

using Id = NPresetsWindowControlId;
using Kind = NPresetsWindowControlKind;
using namespace NPresetStoreNames;

// Standard icon numbers.
constexpr int32_t kRightTriangle = 8;
constexpr int32_t kLeftTriangle = 9;
constexpr int32_t kHeartFull = 109;
constexpr int32_t kRandomize = 112;
// From this many folders on, the window opens with Auto-open on.
constexpr int32_t kAutoOpenFolders = 20;

// Only its presence on a preset is tested here: FirstPresetIsNamed uses it to decide whether the
// window gets the controls for named presets.
const NXmlKey kName("name");

NString Text(const char* text) {
  return NString::FromAnsi(text);
}

// Whether the first preset of a depth-first walk has a name.
bool FirstPresetIsNamed(NXmlElement& root) {
  NXmlTreeIterator it;
  for (it.Begin(root); it.Next();) {
    NXmlElement& element = *it.Current();
    // The first preset answers for the whole store, so a store is treated as all named or all
    // unnamed. The root is passed over even if its own element name matches, and a store without
    // presets counts as unnamed.
    if (&element != &root && EqualsNoCase(element.GetName(), kPreset))
      return element.HasAttribute(kName);
  }
  return false;
}

} // namespace

// The order matters: the store is loaded before anything reads it, mNamedPresets is known before
// BuildControls picks the controls, and the tree has its root before the current preset is shown.
// The view must exist before mTree, which is taken from it.
NPresetsWindow::NPresetsWindow(NPresetManager& manager, void* parent)
    : mManager(manager), mParent(parent),
      mView(NPresetsWindowViewFactory::Get().Create(*this, parent)), mTree(mView->GetTreeView()),
      mList(*this) {
  mManager.LoadPresets();
  NXmlElement& store = mManager.GetRoot();
  std::unique_ptr<NPresetFolderItem> root = NewRootItem();
  NPresetManager::BuildFolderTree(*root, store);
  mNamedPresets = FirstPresetIsNamed(store);
  // With 20 folders Auto-open starts on, with 19 it starts off; the switch built below is bound to
  // this same field.
  mAutoOpen = store.CountSubItems(kDirectory) >= kAutoOpenFolders;
  BuildControls();

  mTree.SetOptions(NPresetFolderTree::kShowRoot);
  mTree.SetDropHandler(this);
  mTree.Changed.Connect(*this, &NPresetsWindow::OnTreeChanged);
  mTree.SetAutoOpen(mAutoOpen);
  // release gives up the unique pointer's hold, so the item outlives this constructor; mRootItem
  // stays as a plain pointer for the window's own use.
  mRootItem = root.release();
  mTree.SetRoot(mRootItem);
  // Done before Refresh, so a large store has the folders directly below its root closed from the
  // first display on.
  if (mAutoOpen) {
    for (auto& child : mRootItem->children)
      child->SetOpen(false);
  }
  mTree.Refresh();

  mList.SelectionChanged.Connect(*this, &NPresetsWindow::OnListSelectionEvent);
  mList.DoubleClicked.Connect(*this, &NPresetsWindow::OnListActivated);
  mList.EnterPressed.Connect(*this, &NPresetsWindow::OnListActivated);
  mList.Moved.Connect(*this, &NPresetsWindow::OnListMoved);

  // The current preset is looked up by its path among all presets of the store, whatever folder
  // they are in. An index outside the list leaves nothing shown and nothing pending.
  NPresetManager::PresetList presets;
  NPresetManager::ListPresets(store, presets, false);
  const int32_t current =
      NPresetManager::FindPresetIndex(store, presets, mManager.GetCurrentPresetPath());
  if (current >= 0 && current < presets.Count()) {
    // Shown now and remembered as well, because LoadWindowState may restore another tree state
    // afterwards and then shows it once more. The pointer leads into the store's own elements, so
    // it is good only while those are not rebuilt.
    mPendingPreset = presets[current];
    ShowPreset(*mPendingPreset);
  }
  // Called last, so the view finds the control table, the tree and the shown preset in place.
  mView->ControlsCreated(*this);
}

NPresetsWindow::~NPresetsWindow() {
  // Cut before any member is destroyed, so an event raised while the list or the view goes down
  // cannot call into a half-destroyed window.
  DisconnectAll();
}

std::unique_ptr<NPresetFolderItem> NPresetsWindow::NewRootItem() {
  auto root = std::make_unique<NPresetFolderItem>();
  root->flags = NPresetFolderItem::kNewItemFlags;
  return root;
}

// -- Controls -------------------------------------------------------------------

NPresetsWindowControl& NPresetsWindow::AddControl(NPresetsWindowControl control) {
  // The returned reference is meant for setting a few fields right after the call; BuildControls
  // finishes with each one before it adds the next.
  mControls.push_back(std::move(control));
  return mControls.back();
}

// Builds the table that Press works from. Each control is added after its owner, and the window is
// its own owner. Names repeat ("add" is both a folder button and a preset button), so lookups go
// by id. A null handler leaves Press nothing to run.
void NPresetsWindow::BuildControls() {
  using W = NPresetsWindow;
  auto add = [&](Id id, Kind kind, Id owner, const char* name, const char* caption, int32_t icon,
                 NPresetsWindowControl::Handler handler,
                 const char* help) -> NPresetsWindowControl& {
    NPresetsWindowControl control;
    control.id = id;
    control.kind = kind;
    control.owner = owner;
    control.name = Text(name);
    control.caption = Text(caption);
    control.icon = icon;
    control.handler = handler;
    control.help = Text(help);
    return AddControl(std::move(control));
  };
  const Kind caption = Kind::kCaptionButton;
  const Kind button = Kind::kButton;
  // The window's name carries the store name, so a store called "Synth" gives "Presets_Synth".
  add(Id::kWindow, Kind::kWindow, Id::kWindow, "", "", 0, nullptr,
      "<name>Preset management window</name> provides management for your presets.")
      .name = NString("Presets_").Append(mManager.GetStoreName());
  add(Id::kBackup, caption, Id::kWindow, "Backup", "Backup", 0, &W::OnBackup,
      "<name>Backup</name> button lets you backup presets for all Vantorix software into a single "
      "file, so you can transfer it to a different machine and restore the presets there for "
      "example.");
  add(Id::kRestore, caption, Id::kWindow, "Restore", "Restore from backup", 0, &W::OnRestore,
      "<name>Restore from backup</name> button lets you restore presets for all Vantorix software "
      "from a single file created by the <reference>Backup</reference> button.");
  add(Id::kSplitter, Kind::kGrid, Id::kWindow, "splitter", "", 0, nullptr, "");
  add(Id::kTree, Kind::kTree, Id::kSplitter, "tree", "Folders", 0, nullptr,
      "<name>Folders tree</name> lets you organize your presets into any number of folders. Use "
      "the buttons at the bottom of the window to create, rename or delete sub-folders. Note that "
      "these are not actual files & folders on disk, but are records in the preset database.");
  // The bound field makes this a switch: Press flips mAutoOpen first and then calls OnAutoOpen,
  // which finds the new value.
  add(Id::kAutoOpen, caption, Id::kTree, "AutoOpen", "Auto-open", 0, &W::OnAutoOpen,
      "<name>Auto-open</name> switch makes the tree automatically open selected items, so that "
      "all sub-folders are visible, whenever you select one. This makes it easier to browse "
      "through large structures containing many folders. The switch also makes the browser show "
      "all presets available in the selected folder including all sub-folders (except when you "
      "select the root folder).")
      .bound = &mAutoOpen;
  add(Id::kOpenAll, caption, Id::kTree, "OpenAll", "Open all", 0, &W::OnOpenAll,
      "<name>Open all</name> button expands the whole tree, so you can see all of the folders. "
      "This may be handy when editing large preset structures.");
  add(Id::kCloseAll, caption, Id::kTree, "CloseAll", "Close all", 0, &W::OnCloseAll,
      "<name>Close all</name> button collapses the whole tree except for the root folder. This "
      "may be handy when editing large preset structures.");
  add(Id::kFolderAdd, button, Id::kTree, "add", "Add", 0, &W::OnNewFolder,
      "<name>Add</name> button creates a new folder in the tree");
  add(Id::kFolderRename, button, Id::kTree, "rename", "Rename", 0, &W::OnRenameFolder,
      "<name>Rename</name> button lets you rename the selected folder.");
  add(Id::kFolderDelete, button, Id::kTree, "delete", "Delete", 0, &W::OnDeleteFolder,
      "<name>Delete</name> button deletes the folder including all the presets and subfolders in "
      "it.");
  add(Id::kExport, button, Id::kTree, "export", "Export", 0, &W::OnExport,
      "<name><img icon=export> Export</name> button lets you export the selected folder including "
      "all presets and sub-folders into a file, which you can then transfer to any computer. Or "
      "just use as a back-up.");
  add(Id::kImport, button, Id::kTree, "import", "Import", 0, &W::OnImport,
      "<name><img icon=import> Import</name> button lets you import a file containing presets and "
      "sub-folders and add it to the selected folder. The importer will ask you whether to "
      "destroy the original contents, so that the new presets replace previous ones, or to keep "
      "both.");
  NPresetsWindowControl& list = add(
      Id::kList, Kind::kList, Id::kSplitter, "listbox", "Presets", 0, nullptr,
      "<name>Presets list</name> contains all presets available in the selected folder. "
      "<control>Double-click</control> on a preset or use <control>Load</control> button to load "
      "a preset. Use the buttons at the bottom of the list to perform additional changes. Please "
      "note that these are not actual files & folders on disk, but are records in the preset "
      "database.");
  list.minWidth = 150;
  list.minHeight = 300;
  // Favourites and sorting are offered for named presets only. In an unnamed store these ids have
  // no control, which FindControl reports as null.
  if (mNamedPresets) {
    add(Id::kFavourite, caption, Id::kList, "Favourite", "", kHeartFull, &W::OnFavourite,
        "<name><img icon=heartfull> Favourite</name> button toggles the 'favourite' indicator for "
        "the selected preset.");
    // Refresh can serve as the handler because Press has already flipped mShowFavourite when it
    // runs; Sort works the same way with mSort.
    add(Id::kShowFavourite, caption, Id::kList, "ShowFavourite", "Show", kHeartFull, &W::Refresh,
        "<name><img icon=heartfull> Show</name> button shows only the favourite presets and hides "
        "the others.")
        .bound = &mShowFavourite;
    add(Id::kSort, caption, Id::kList, "Sort", "Sort", 0, &W::Refresh,
        "<name><img icon=rotate> Sort</name> button shows the presets sorted alphabetically.")
        .bound = &mSort;
  }
  add(Id::kRandomPreset, caption, Id::kList, "RandomPreset", "", kRandomize, &W::OnRandomPreset,
      "<name><img icon=randomize> Random</name> button selects and loads a random preset from the "
      "current folder. This way you can quickly browse the presets in the folder in a completely "
      "random order.");
  add(Id::kPrevious, caption, Id::kList, "Previous", "", kLeftTriangle, &W::OnPreviousPreset,
      "<name><img icon=lefttriangle> Previous</name> button selects and loads the previous preset "
      "from the current folder.");
  add(Id::kNext, caption, Id::kList, "Next", "", kRightTriangle, &W::OnNextPreset,
      "<name><img icon=righttriangle> Next</name> button selects and loads the next preset from "
      "the current folder.");
  add(Id::kSubmit, button, Id::kList, "OnlinePresetExchange", "Submit preset", 0,
      &W::OnSubmitPreset,
      "<name><img icon=network> Submit preset</name> button submits the selected preset to the "
      "online exchange servers and retrieves all the presets currently in the database. This "
      "feature serves as an online database of presets available for all the user community. "
      "Please do not submit garbage presets.");
  add(Id::kDownload, button, Id::kList, "OnlinePresetExchange", "Download presets", 0,
      &W::OnDownloadPresets,
      "<name><img icon=network> Download presets</name> button retrieves all the presets "
      "currently in the database. This feature serves as an online database of presets available "
      "for all the user community. Please consider participating by submitting your presets as "
      "well.");
  add(Id::kLoad, button, Id::kList, "load", "Load", 0, &W::LoadSelectedPreset,
      "<name>Load</name> button loads the specified preset. Please note that you can do the same "
      "thing by double-clicking the preset itself or pressing the Enter key.");
  add(Id::kPresetAdd, button, Id::kList, "add", "Add", 0, &W::OnAddPreset,
      "<name>Add</name> button creates a new preset using the current settings.");
  if (mNamedPresets)
    add(Id::kPresetRename, button, Id::kList, "rename", "Rename", 0, &W::OnRenamePreset,
        "<name>Rename</name> button lets you rename the selected preset.");
  add(Id::kReplace, button, Id::kList, "replace", "Replace", 0, &W::OnReplacePreset,
      "<name><img icon=replace> Replace</name> button replaces the selected preset by one with "
      "current settings.");
  add(Id::kPresetDelete, button, Id::kList, "delete", "Delete", 0, &W::OnDeletePreset,
      "<name>Delete</name> button deletes the selected preset.");
  add(Id::kClose, button, Id::kWindow, "Close", "Close", 0, nullptr, "");
  // An unnamed store stops here, without search and information fields. SetSearchText does nothing
  // then, and SetEditText skips the view.
  if (!mNamedPresets) return;
  add(Id::kSearchLabel, Kind::kLabel, Id::kWindow, "", "Search", 0, nullptr, "");
  NPresetsWindowControl& search =
      add(Id::kSearch, Kind::kEdit, Id::kWindow, "Search", "", 0, &W::Refresh,
          "<name>Search</name> filters the list of available presets to those containing the "
          "keywords in name or information.");
  search.multiLine = false;
  add(Id::kClear, button, Id::kWindow, "Clear", "Clear", 0, &W::OnClearSearch,
      "<name>Clear</name> button deletes all text in the search field.");
  NPresetsWindowControl& info =
      add(Id::kInfo, Kind::kEdit, Id::kWindow, "info", "Preset information", 0, nullptr,
          "<name>Preset information</name> field contains optional information about the preset, "
          "which you can edit when creating or renaming the preset.");
  info.multiLine = true;
  info.readOnly = true;
  info.minHeight = 80;
  add(Id::kEditInfo, caption, Id::kInfo, "Edit", "Edit", 0, &W::OnEditInfo, "");
}

// A null result is normal and callers test for it, as several controls are built only for named
// presets.
const NPresetsWindowControl* NPresetsWindow::FindControl(ControlId id) const {
  for (const NPresetsWindowControl& control : mControls)
    if (control.id == id) return &control;
  return nullptr;
}

NPresetsWindowControl* NPresetsWindow::FindWritableControl(ControlId id) {
  for (NPresetsWindowControl& control : mControls)
    if (control.id == id) return &control;
  return nullptr;
}

// A control that was not built counts as disabled.
bool NPresetsWindow::IsEnabled(ControlId id) const {
  const NPresetsWindowControl* control = FindControl(id);
  return control != nullptr && control->enabled;
}

// An absent control or an unchanged state ends here, so callers can set states freely and the view
// hears only of real changes.
void NPresetsWindow::SetEnabled(ControlId id, bool enabled) {
  NPresetsWindowControl* control = FindWritableControl(id);
  if (control == nullptr || control->enabled == enabled) return;
  control->enabled = enabled;
  mView->EnabledChanged(*control);
}

// The field is written even when no control shows it, so the window's own copy stays right in an
// unnamed store too.
void NPresetsWindow::SetEditText(ControlId id, NString& field, const NString& text) {
  field = text;
  if (const NPresetsWindowControl* control = FindControl(id)) mView->TextChanged(*control, text);
}

// -- The GUI's entries ------------------------------------------------------------

bool NPresetsWindow::Press(ControlId id) {
  // There are two guards. The inner one shows the message of an action that raised, and Press
  // still returns true, as the control existed and was enabled. The outer one turns an NException
  // from elsewhere, such as from showing that message, into false.
  return NGuardedCall(
      "NPresetsWindow::Press",
      [&] {
        NPresetsWindowControl* control = FindWritableControl(id);
        if (control == nullptr || !control->enabled) return false;
        // Flipped before the handler runs, so that the handler works with the new state. If the
        // handler raises, the field keeps its new value.
        if (control->bound != nullptr) *control->bound = !*control->bound;
        if (control->handler != nullptr) Guarded(false, [&] { (this->*control->handler)(); });
        return true;
      },
      [](NException&) { return false; }, false);
}

void NPresetsWindow::SetSearchText(const NString& text) {
  if (!mNamedPresets) return;
  NGuardedCall(
      "NPresetsWindow::SetSearchText",
      [&] {
        // Stored first, since Refresh takes no argument and has to find the text in this field.
        mSearchText = text;
        Guarded(false, [&] { Refresh(); });
      },
      [](NException&) {});
}

bool NPresetsWindow::IsShown() {
  return mView->IsShown();
}

void NPresetsWindow::Realign() {
  mTree.Realign();
  Guarded(false, [&] { Refresh(); });
}

void NPresetsWindow::LoadWindowState(NXmlElement& element) {
  // The tree's state goes first because loading it may change what is selected; the preset found
  // at construction is shown after that and so has the last word.
  NGuardedCall(
      "NPresetsWindow::LoadWindowState",
      [&] {
        // The list keeps no state of its own; the tree's is its sub-item.
        if (NXmlElement* tree = element.FindSubItem(NString("tree"))) mTree.LoadWindowState(*tree);
        // Cleared before the call, so the preset is shown again only once, even when ShowPreset
        // raises or this method runs a second time.
        if (NXmlElement* pending = mPendingPreset) {
          mPendingPreset = nullptr;
          Guarded(false, [&] { ShowPreset(*pending); });
        }
      },
      [](NException&) {});
}

// Runs body and turns an NException into a message to the user. With recovery, meant for bodies
// that change the store, a failure also rereads the store from its file, so that a half-made
// change does not stay in memory. Other exception types pass through.
void NPresetsWindow::Guarded(bool recovery, const std::function<void()>& body) {
  // A change of the store may leave the preset found at construction behind.
  if (recovery) mPendingPreset = nullptr;
  try {
    body();
  } catch (NException& error) {
    NPresetDialogs::Get().ShowError(this, error.GetMessage());
    if (recovery) Recover();
  }
}

// Rereading replaces the elements in memory, so the folder tree has to be rebuilt after it; if the
// rereading raises, the rebuild is skipped. Errors are shown here and not passed back to Guarded,
// so a failed recovery does not start another.
void NPresetsWindow::Recover() {
  try {
    mManager.ReloadPresets();
    RebuildFolderTree();
  } catch (NException& error) {
    NPresetDialogs::Get().ShowError(this, error.GetMessage());
  }
}

// -- Events of the controls ---------------------------------------------------------

void NPresetsWindow::OnTreeChanged(NPresetTreeEvent&) {
  Guarded(false, [&] { Refresh(); });
}

void NPresetsWindow::OnListSelectionEvent(NEventData&) {
  OnListSelection();
}

// Double-click and Enter both end here and do what the Load button does. They do not pass through
// Press, so the button's enabled state is not consulted.
void NPresetsWindow::OnListActivated(NEventData&) {
  LoadSelectedPreset();
}

void NPresetsWindow::OnListMoved(NPresetListMove& data) {
  OnPresetMoved(data.from, data.to);
}
