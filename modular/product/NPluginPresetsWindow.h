#pragma once
// The presets window of one preset system of a product plug-in: the
// subfolders of the system's preset folder in one list ("Root" first, the
// folders of declared systems left out), the ".preset" files of the selected
// folder in the other, and buttons that load, create, replace and delete
// presets and create folders. The lists are refilled after every action;
// an action that fails shows its error and the window stays open. GUI
// thread only.
//
// The window is GUI-free, as the store's presets window: its controls are
// records (GetControls) that the GUI builds through its view, and the GUI
// reports clicks and selections through Press, SelectFolder, SelectPreset
// and ActivatePreset.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/containers/NStringArray.h"
#include "text/strings/NString.h"

class NModularTemplatePlugin;
class NPluginPresetsWindow;

enum class NPluginPresetsWindowControlId : int32_t {
  kWindow,
  kFolders,
  kNewFolder,
  kPresets,
  kLoad,
  kNewPreset,
  kReplace,
  kDelete,
  kClose,
};

enum class NPluginPresetsWindowControlKind : int32_t {
  kWindow,
  kList,
  kButton,
  kCloseButton,
};

// One control: a button sits in the side layout at the bottom of the list
// named by below.
struct NPluginPresetsWindowControl {
  using Handler = void (NPluginPresetsWindow::*)();

  NPluginPresetsWindowControlId id = NPluginPresetsWindowControlId::kWindow;
  NPluginPresetsWindowControlKind kind = NPluginPresetsWindowControlKind::kButton;
  NPluginPresetsWindowControlId below = NPluginPresetsWindowControlId::kWindow;
  NString name;
  NString caption;
  Handler handler = nullptr;
  int32_t width = 0; // the window's, before the style's scaling
  int32_t height = 0;
};

// A list's model: its caption, its text items and the selected position.
struct NPluginPresetsList {
  NString caption;
  NStringArray items;
  int32_t selected = -1; // -1: none

  // New items; the selection is cleared, as a list box does.
  void ReplaceItems(const NStringArray& texts);
  // A position outside the items selects none.
  void SelectItem(int32_t index);
};

class NPluginPresetsWindowView {
public:
  virtual ~NPluginPresetsWindowView() = default;

  // The window's controls are in its table: the GUI builds them.
  virtual void ControlsCreated(NPluginPresetsWindow&) {}
  // A list's items or selection changed: it re-reads them.
  virtual void ListChanged(NPluginPresetsWindowControlId) {}
  virtual void Show() {}
  virtual void Hide() {}
  // Whether the window is on the screen (shown with all its owners, its size
  // above 0 both ways).
  virtual bool IsShown() { return false; }
  // What the window's dialogs and error boxes stand over (the GUI's window
  // control); null: the presets window itself.
  virtual void* GetDialogParent() { return nullptr; }
};

// Makes the view of each new window. One serves the process; until the GUI
// installs its own, a headless view shows nothing.
class NPluginPresetsWindowViewFactory {
public:
  virtual ~NPluginPresetsWindowViewFactory() = default;

  // The view of window, owned by parent's native window.
  virtual std::unique_ptr<NPluginPresetsWindowView> Create(NPluginPresetsWindow& window,
                                                           void* parent);

  static NPluginPresetsWindowViewFactory& Get();
  // Installs factory (null restores the headless one); returns the previous.
  static NPluginPresetsWindowViewFactory* Install(NPluginPresetsWindowViewFactory* factory);
};

class NPluginPresetsWindow {
public:
  using ControlId = NPluginPresetsWindowControlId;

  // Raises what the system's folder raises ("Unknown preset ID.", "Could not
  // create path \"{0}\".").
  NPluginPresetsWindow(void* parent, NModularTemplatePlugin& plugin, const NString& id);
  ~NPluginPresetsWindow();
  NPluginPresetsWindow(const NPluginPresetsWindow&) = delete;
  NPluginPresetsWindow& operator=(const NPluginPresetsWindow&) = delete;

  // -- The GUI's entries ----------------------------------------------------

  // A click on a button: its handler runs. False for a control this window
  // does not have or that is no button.
  bool Press(ControlId id);
  // The folders list's selection changed.
  void SelectFolder(int32_t index);
  void SelectPreset(int32_t index);
  // A double click in the presets list: the preset is selected and loaded.
  void ActivatePreset(int32_t index);

  // -- State ------------------------------------------------------------------

  const std::vector<NPluginPresetsWindowControl>& GetControls() const { return mControls; }
  // Null for a control this window does not have.
  const NPluginPresetsWindowControl* FindControl(ControlId id) const;
  const NString& GetCaption() const { return mCaption; }
  const NString& GetFolder() const { return mFolder; }
  const NString& GetId() const { return mId; }
  // Shown: the two lists side by side, folders first. Otherwise only the
  // presets list, which decides the window's resizing.
  bool AreFoldersShown() const { return mFoldersShown; }
  const NPluginPresetsList& GetFolderList() const { return mFolderList; }
  const NPluginPresetsList& GetPresetList() const { return mPresetList; }
  // The empty text for "Root" and while the folders are not shown.
  NString GetSelectedFolder() const;
  // The empty text when none is selected.
  NString GetSelectedPreset() const;
  NPluginPresetsWindowView& GetView() { return *mView; }

  void FillFolderList();
  void FillPresetList();

  // -- Handlers ---------------------------------------------------------------

  void OnFolderChanged();
  void OnNewFolder();
  void OnLoad();
  void OnNewPreset();
  void OnReplace();
  void OnDelete();

private:
  void BuildControls();
  // Runs body; an NException goes to an error box over the window.
  template <class Body>
  void Guarded(Body&& body);
  bool HasSelectedPreset() const;
  void* DialogParent();

  NModularTemplatePlugin& mPlugin;
  NString mId;
  NString mCaption;
  NString mFolder;
  bool mFoldersShown = true;
  NPluginPresetsList mFolderList;
  NPluginPresetsList mPresetList;
  NStringArray mFolderNames;
  NStringArray mPresetNames;
  std::vector<NPluginPresetsWindowControl> mControls;
  std::unique_ptr<NPluginPresetsWindowView> mView;
};
