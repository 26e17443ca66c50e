#pragma once
// The framework's own modal window for choosing a file to load or a name to
// save under: a path box with a Locate button, the file selector, a file
// name box in save mode, a filter button when there are several filters, a
// custom panel for the caller's controls, and Ok and Cancel. Saving onto an
// existing file asks first. The window remembers its folder, file name and
// filter in its window state under its name ("File_" and the caller's key).
//
// The caller creates it, runs it with ShowModal (1: a file was chosen, 2:
// cancelled), reads GetChosenPath (or GetFileName and the tree's selected
// folder) and destroys it. GUI thread.

#include <cstdint>
#include <memory>

#include "core/events/NEvent.h"
#include "gui/controls/NControl.h"
#include "text/files/NFileFilter.h"
#include "text/strings/NString.h"

class NButton;
class NEdit;
class NFileSelector;
class NPanel;
class NPopupMenu;
class NStatic;

class NFileSelectionWindow : public NControl {
public:
  enum Mode : int32_t { kOpen = 0, kSave = 1 };

  // The window "File_" + key under the GUI module's root, owned by parent's
  // window (none for the root), titled title. filters is the caller's and
  // must outlive the window (null: every file); the tree starts at rootPath;
  // selectorOptions go to the file selector (0x40: no tree, no path row).
  static std::unique_ptr<NFileSelectionWindow>
  Create(NControl& parent, const NString& key, int32_t mode, const NString& title,
         const NFileFilterList* filters, const NString& rootPath, uint16_t selectorOptions);
  ~NFileSelectionWindow() override;

  // -- Window state -----------------------------------------------------------------

  // The base's keys, "Selector", "Custom", "filterindex" (several filters),
  // "RootPath" (an empty root given), "Path" and "FileName". True.
  bool SaveWindowState(NXmlElement& element) override;
  // Reads those keys back in that order; an absent key changes nothing and a
  // "filterindex" naming no filter is ignored.
  void LoadWindowState(NXmlElement& element) override;

  // -- Results -----------------------------------------------------------------------

  // Open mode: the current file's name, else empty. Save mode: the name box's
  // text, with "." and the current filter's single extension appended when
  // the text does not end in it already.
  NString GetFileName() const;
  // The selected folder (else the root) joined with GetFileName; raises the
  // NException of NFile::CombinePathInside for a typed name that leads out
  // of the folder.
  NString GetChosenPath() const;
  // The full path of the selected folder, else of the root.
  NString GetDirectoryPath() const;

  // -- Operations ---------------------------------------------------------------------

  // Save mode: the current file's name in the name box (without the single
  // extension of the current filter), all of it selected.
  void OnFileSelected();
  // Makes the file named name current; the selector's state is not read
  // again while keepSelector is set; save mode shows the name as
  // OnFileSelected does.
  void SetFileName(const NString& name, bool keepSelector);
  // Selects the folder path (relative: below the root; absolute: made
  // relative to it) when its drive answers; the path box's state is not read
  // again while keepPathBox is set.
  void GoToPath(const NString& path, bool keepPathBox);
  // The path box shows the selected folder below the root.
  void UpdatePathBox();
  // "{0} ({1})": the filter's description and its extensions joined by ";";
  // the description alone without extensions.
  NString GetFilterCaption(int32_t index) const;
  // The file selector filters through the current filter alone; the filter
  // button shows its caption.
  void ApplyFilter();
  // The current filter: the caller's filter at the index, null without one.
  const NFileFilter* GetCurrentFilter() const;
  // Ends with 1 for a file that may be chosen, else tells the user to select
  // one and stays open.
  void OnOk();
  // Ends with result; saving onto an existing file asks first and "No"
  // keeps the window open.
  void EndWithResult(int32_t result);

  // -- Controls and fields --------------------------------------------------------------

  NEdit* PathBox = nullptr;
  NFileSelector* Selector = nullptr;
  // Save mode only.
  NStatic* FileNameLabel = nullptr;
  NEdit* FileNameBox = nullptr;
  // Only with more than one filter.
  NButton* FilterButton = nullptr;
  NPanel* Custom = nullptr;
  // The last filter menu; owned.
  NPopupMenu* FilterMenu = nullptr;
  const NFileFilterList* Filters;
  int32_t FilterIndex = 0;
  // A copy of the current filter alone, which the selector filters through
  // when there are several filters.
  NFileFilterList CurrentFilterList;
  bool SaveMode;
  bool OverwriteCheck = true;
  bool KeepOpenOnActivation = false;
  NButton* Ok = nullptr;
  NButton* Cancel = nullptr;
  // Posted when a file is activated in the list.
  NEvent<NControlEventData> OnFileActivated;

private:
  NFileSelectionWindow(NControl& root, NControl* owner, const NString& name, int32_t mode,
                       const NString& title, const NFileFilterList* filters,
                       const NString& rootPath, uint16_t selectorOptions);
  void MakePathRow(uint16_t selectorOptions);
  void MakeSelector(const NString& rootPath, const NFileFilterList* filters,
                    uint16_t selectorOptions);
  void MakeFileNameRow();
  void MakeFilterButton();
  void MakeButtons();
  int32_t FilterCount() const { return Filters ? Filters->Count() : 0; }
  // The current filter's single extension; empty unless it has exactly one.
  NString SingleExtension() const;
  NString StripSingleExtension(const NString& name) const;
  NControlEventData EventRecord();

  void OnPathEntered(NControlEventData& data);
  void OnLocate(NControlEventData& data);
  void OnDirectoryChanged(NControlEventData& data);
  void OnFileClicked(NControlEventData& data);
  void OnFileActivatedInList(NControlEventData& data);
  void OnFilterButton(NControlEventData& data);
  void OnFilterChosen(NControlEventData& data);
  void OnFilterMenuDestroyed(NControlEventData& data);
  void OnOkClicked(NControlEventData& data);
};
