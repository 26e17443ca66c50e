#pragma once
// The file selector: a directory tree beside a file list of the folder
// selected in it, split by a bar the user drags, with optional Previous,
// Random and Next buttons above the list. The list shows the files of that
// folder that pass the filter list. It reports the user's steps through
// OnDirectoryChanged (the tree's selection changed), OnFileClicked (a click
// in the list), OnFileActivated (a double click on a file, or a step with
// Previous, Random or Next; always posted) and the control base's OnChange
// (any change of the selection; always posted). Files dropped onto it select
// the first dropped path. GUI thread.

#include <cstdint>
#include <vector>

#include "controls/standard/NPanel.h"
#include "core/events/NEvent.h"
#include "text/strings/NString.h"

class NDirectoryTree;
class NFileFilterList;
class NFileList;
class NItemGrid;
struct NListEventData;

class NFileSelector : public NPanel {
public:
  // Option bits.
  enum Option : uint16_t {
    kCaptions = 0x01,      // "Directory tree" and "Available files" as small captions
    kTreeButtons = 0x02,   // Create, Rename and Delete under the tree
    kListButtons = 0x04,   // Rename and Delete under the list
    kRichTree = 0x08,      // folder icons and ".dirsettings"
    kFileIcons = 0x10,     // file icons in the list
    kNoSingleIcons = 0x20, // with kFileIcons: none when the filters hold one extension
    kNoTree = 0x40,        // no splitter; the tree is hidden
    kStepButtons = 0x80,   // Previous, Random and Next above the list
  };
  // What the file selection window's callers pass.
  static constexpr uint16_t kWindowOptions = 0x3E;

  // The tree starts at rootPath, created on disk when it is missing (a
  // failure is ignored); filters is not owned and must outlive the selector
  // or be replaced through SetFilters.
  NFileSelector(NControl* parent, const NString& name, const NString& rootPath,
                const NFileFilterList* filters, uint16_t options);
  ~NFileSelector() override;

  // -- NControl's operations ------------------------------------------------------

  // Both directions, whatever the children say.
  void GetResizableDirections(int32_t& bits) override { bits = 3 << 1; }
  // The base's realign, then the selector's colour goes to the tree and list.
  void Realign() override;
  // The base's help, then "controlname" and "control".
  void ExportHelp(NXmlElement& element) override;
  bool IsHelpSpecial() const override { return true; }
  // Selects the first path when the selector is enabled in its tree.
  bool AcceptFiles(const std::vector<NString>& paths) override;
  // The tree's state first, the list filled for it, then the list's state.
  void LoadWindowState(NXmlElement& element) override;

  // -- Operations -----------------------------------------------------------------

  // Refills the list for the tree's selected folder (else its root) and makes
  // fileName current when it is listed; a folder whose drive does not answer
  // disables and empties the list.
  void UpdateFileList(const NString& fileName);
  // A new root unless path equals the root's path without case.
  void SetRootPath(const NString& path, bool named);
  // Selects the folder below the root (deepest match) and fileName in it,
  // without a selection event.
  void SelectRelative(const NString& relativeDirectory, const NString& fileName);
  // Selects a folder, or a file in its folder, by full path.
  void SelectFile(const NString& path);
  // Filters the list through filters (not owned), keeping the current file
  // when it still passes.
  void SetFilters(const NFileFilterList* filters);

  NDirectoryTree& GetTree() const { return *Tree; }
  NFileList& GetList() const { return *List; }
  const NFileFilterList* GetFilters() const { return Filters; }
  // The full path of the tree's selected folder, else of its root.
  NString GetDirectoryPath() const;

  // -- Fields ---------------------------------------------------------------------

  const NFileFilterList* Filters;
  uint16_t Options;
  bool RootIsEmpty;
  NDirectoryTree* Tree = nullptr;
  NFileList* List = nullptr;
  NEvent<NControlEventData> OnDirectoryChanged;
  NEvent<NControlEventData> OnFileClicked;
  NEvent<NControlEventData> OnFileActivated;

private:
  NControl& MakeContainer();
  void MakeTree(NControl& container, const NString& rootPath);
  void MakeList(NControl& container);
  void MakeStepButtons();
  void CreateRootPath(const NString& rootPath);
  // Whether icons show in the list for these options and filters.
  bool ShowsIcons() const;
  void SelectListItemNamed(const NString& fileName);
  NControlEventData EventRecord();
  void PostChange();

  void OnTreeSelection(NListEventData& data);
  void ForwardDirectoryChanged(NListEventData& data);
  void PostChangeOfList(NListEventData& data);
  void OnListDoubleClick(NControlEventData& data);
  void ForwardFileClicked(NControlEventData& data);
  void OnPrevious(NControlEventData& data);
  void OnNext(NControlEventData& data);
  void OnRandom(NControlEventData& data);
  void Step(int32_t offset);
};

// The list index that a Random step picks from the shared random state's
// new x for count items.
int32_t RandomFileIndex(uint64_t x, int32_t count);
