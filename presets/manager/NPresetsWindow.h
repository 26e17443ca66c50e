#pragma once
// The presets window of one preset manager: the store's folders in a tree,
// the selected folder's presets in a list, and buttons that browse, load,
// add, rename, replace, delete, reorder and move presets, manage folders and
// export and import "npresets" files. Every change is saved at once; an
// action that fails shows its error and, when it changed the store, reloads
// the store from its file and rebuilds the tree. GUI thread only.
//
// The window is GUI-free: its controls are records (GetControls) that the
// GUI builds through its NPresetsWindowView and whose clicks arrive at Press.

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/events/NEvent.h"
#include "io/streams/NTextFilter.h"
#include "presets/presetable/NPresetFolderTree.h"
#include "presets/manager/NPresetListBox.h"
#include "presets/manager/NPresetManagerWindow.h"
#include "presets/manager/NPresetsWindowView.h"

class NPresetManager;
class NXmlElement;

// The presets at any depth below a folder element: all of them, and those
// whose "name", a blank and "info" pass the filter (all without one).
struct NPresetCount {
  int32_t total = 0;
  int32_t matching = 0;
};
using NPresetFolderCounts = std::unordered_map<const NXmlElement*, NPresetCount>;

// The counts of folder and of every "Directory" below it, in one pass over
// the subtree (so a deep store costs no more than a wide one).
void CountFolderPresets(const NXmlElement& folder, const NTextFilter* filter,
                        NPresetFolderCounts& counts);

class NPresetsWindow : public NPresetManagerWindow, public NEventTarget, public NPresetDropHandler {
public:
  using ControlId = NPresetsWindowControlId;

  // Builds the window of manager over parent (the control that asked for it).
  NPresetsWindow(NPresetManager& manager, void* parent);
  ~NPresetsWindow() override;

  // -- The GUI's entries ---------------------------------------------------

  // A click on a control: a switch flips its flag, then the handler runs.
  // False for a control that does not exist or is disabled.
  bool Press(ControlId id);
  // The search field's text changed (the user typed).
  void SetSearchText(const NString& text);
  const NString& GetSearchText() const { return mSearchText; }
  const NString& GetInformationText() const { return mInformationText; }
  // The window's state element: the list's, then the tree's, then the
  // preset current at construction is shown.
  void LoadWindowState(NXmlElement& element);
  // After a layout: the controls' rectangles, then a refill.
  void Realign();
  bool IsShown() override;
  void GetSize(int32_t& width, int32_t& height) override { mView->GetSize(width, height); }
  void SetSize(int32_t width, int32_t height) override { mView->SetSize(width, height); }
  void BringToFront() override { mView->BringToFront(); }

  // -- Controls -------------------------------------------------------------

  const std::vector<NPresetsWindowControl>& GetControls() const { return mControls; }
  // Null for a control this window does not have.
  const NPresetsWindowControl* FindControl(ControlId id) const;
  bool IsEnabled(ControlId id) const;
  NPresetFolderTree& GetTree() { return mTree; }
  NPresetListBox& GetList() { return mList; }
  NPresetsWindowView& GetView() { return *mView; }
  NPresetManager& GetManager() { return mManager; }
  NPresetFolderItem* GetRootItem() const { return mRootItem; }
  void* GetParent() const { return mParent; }

  bool HasNamedPresets() const { return mNamedPresets; }
  bool IsAutoOpen() const { return mAutoOpen; }
  bool IsShowingFavourites() const { return mShowFavourite; }
  bool IsSorted() const { return mSort; }

  // -- Browsing ---------------------------------------------------------------

  void Refresh();
  void UpdateFolderCaptions(NPresetFolderItem& item, const NTextFilter* filter);
  // Fills the list from sources (presets in listing order); the count of
  // presets whose name was changed to make it unique.
  int32_t FillPresetList(const std::vector<NXmlElement*>& sources, const NTextFilter* filter);
  void ShowPresetInfo();
  void RebuildFolderTree();
  static NPresetFolderItem* FindFolderItem(NPresetFolderItem* item, const NXmlElement* element);
  void SetCurrentPreset(NXmlElement& preset);
  void ShowPreset(NXmlElement& preset);
  void LoadSelectedPreset();
  void MovePresetToFolder(NPresetFolderItem* folder) override;
  // The list's capture ended: the folder it shows is the tree's current one again.
  void OnListCaptureEnd();

  // -- Handlers ---------------------------------------------------------------

  void OnAutoOpen();
  void OnOpenAll();
  void OnCloseAll();
  void OnListSelection();
  void OnPresetMoved(int32_t from, int32_t to);
  void OnFavourite();
  void OnRandomPreset();
  void OnPreviousPreset();
  void OnNextPreset();
  void OnSubmitPreset();
  void OnDownloadPresets();
  void OnAddPreset();
  void OnRenamePreset();
  void OnReplacePreset();
  void OnDeletePreset();
  void OnClearSearch();
  void OnEditInfo();
  void OnNewFolder();
  void OnRenameFolder();
  void OnDeleteFolder();
  void OnExport();
  void OnImport();
  // Every store of the user into one backup file, and back (merged).
  void OnBackup();
  void OnRestore();

private:
  void BuildControls();
  NPresetsWindowControl& AddControl(NPresetsWindowControl control);
  NPresetsWindowControl* FindWritableControl(ControlId id);
  void SetEnabled(ControlId id, bool enabled);
  void SetEditText(ControlId id, NString& field, const NString& text);
  void UpdateButtons(NPresetFolderItem* selected);
  // Runs body; an NException is shown, and with recovery the store is read
  // again and the tree rebuilt.
  void Guarded(bool recovery, const std::function<void()>& body);
  void Recover();
  void StepSelection(int32_t index);
  bool Confirm(const char* namedText, const char* plainText, NXmlElement& preset);
  void OnTreeChanged(NPresetTreeEvent& data);
  void OnListSelectionEvent(NEventData& data);
  void OnListActivated(NEventData& data);
  void OnListMoved(NPresetListMove& data);
  void SelectFolder(NPresetFolderItem* item);
  std::unique_ptr<NPresetFolderItem> NewRootItem();

  NPresetManager& mManager;
  void* mParent;
  std::unique_ptr<NPresetsWindowView> mView;
  bool mNamedPresets = false;
  bool mAutoOpen = false;
  bool mShowFavourite = false;
  bool mSort = false;
  NPresetFolderItem* mRootItem = nullptr; // owned by the tree
  NPresetFolderTree mTree;
  NPresetFolderItem* mPreviousFolder = nullptr;
  NXmlElement* mPendingPreset = nullptr;
  NPresetListBox mList;
  NString mSearchText;
  NString mInformationText;
  std::vector<NPresetsWindowControl> mControls;
};
