#pragma once
// The presets window as the GUI shows it. The window's state, items, list
// model and handlers live in NPresetsWindow; its controls are a table of
// records (NPresetsWindowControl) from which the GUI builds the real
// controls, and the GUI tells the window of clicks and edits through
// NPresetsWindow::Press and SetSearchText. Until the GUI installs its own
// factory, a headless view shows nothing.

#include <cstdint>
#include <memory>

#include "presets/presetable/NPresetCaption.h"
#include "presets/presetable/NPresetFolderTreeView.h"
#include "text/strings/NString.h"

class NPresetsWindow;

enum class NPresetsWindowControlId : int32_t {
  kWindow,
  kBackup,
  kRestore,
  kSplitter,
  kTree,
  kAutoOpen,
  kOpenAll,
  kCloseAll,
  kFolderAdd,
  kFolderRename,
  kFolderDelete,
  kExport,
  kImport,
  kList,
  kFavourite,
  kShowFavourite,
  kSort,
  kRandomPreset,
  kPrevious,
  kNext,
  kSubmit,
  kDownload,
  kLoad,
  kPresetAdd,
  kPresetRename,
  kReplace,
  kPresetDelete,
  kClose,
  kSearchLabel,
  kSearch,
  kClear,
  kInfo,
  kEditInfo,
};

enum class NPresetsWindowControlKind : int32_t {
  kWindow,
  kCaptionButton,
  kButton,
  kGrid,
  kTree,
  kList,
  kEdit,
  kLabel,
};

// One control of the window: where it sits, what it shows and what a press
// runs. A switch flips its bound flag before its handler runs.
struct NPresetsWindowControl {
  using Handler = void (NPresetsWindow::*)();

  NPresetsWindowControlId id = NPresetsWindowControlId::kWindow;
  NPresetsWindowControlKind kind = NPresetsWindowControlKind::kButton;
  NPresetsWindowControlId owner = NPresetsWindowControlId::kWindow;
  NString name;
  NString caption;
  int32_t icon = 0; // standard icon number; 0 for none
  NString help;     // help markup
  Handler handler = nullptr;
  bool* bound = nullptr; // the flag of a switch
  int32_t minWidth = 0;  // before the style's scaling; 0 for none
  int32_t minHeight = 0;
  bool multiLine = false; // edits
  bool readOnly = false;
  bool enabled = true;
};

class NPresetsWindowView {
public:
  virtual ~NPresetsWindowView() = default;

  // The metrics and scroll bar of the folder tree's control.
  virtual NPresetFolderTreeView& GetTreeView() = 0;
  // The window's controls are in its table: the GUI builds them.
  virtual void ControlsCreated(NPresetsWindow&) {}
  // A control's enabled state changed.
  virtual void EnabledChanged(const NPresetsWindowControl&) {}
  // The text of an edit field (search, information) changed from inside.
  virtual void TextChanged(const NPresetsWindowControl&, const NString&) {}
  // The preset list's model changed: the list rebuilds its rows.
  virtual void ListChanged() {}
  virtual void Invalidate() {}
  // A caption's natural width with the window's drawer.
  virtual int32_t MeasureCaption(const NPresetCaption&) { return 0; }
  // Ends the window with a result; the GUI then closes it.
  virtual void EndModal(int32_t) {}
  // Shows the window; asSeparateWindow marks it as a window of its own first.
  virtual void Show(bool) {}
  // Whether the window is shown (its visible rectangle not empty, it and its
  // ancestors shown).
  virtual bool IsShown() { return false; }
  // The window's size in pixels (0 x 0 without one), a new size, and
  // raising it above the other windows.
  virtual void GetSize(int32_t& width, int32_t& height) { width = height = 0; }
  virtual void SetSize(int32_t width, int32_t height) { (void)width, (void)height; }
  virtual void BringToFront() {}
};

// Makes the view of each new presets window. One serves the process.
class NPresetsWindowViewFactory {
public:
  virtual ~NPresetsWindowViewFactory() = default;

  // The view of window, owned by parent's native window (none for null).
  virtual std::unique_ptr<NPresetsWindowView> Create(NPresetsWindow& window, void* parent);

  static NPresetsWindowViewFactory& Get();
  // Installs factory (null restores the headless one); returns the previous.
  static NPresetsWindowViewFactory* Install(NPresetsWindowViewFactory* factory);
};
