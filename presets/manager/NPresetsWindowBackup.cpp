// NPresetsWindow: the backup of every preset store of the user into one
// file, and the restore from such a file.
#include "core/module/NSpecialFolder.h"
#include "presets/presetable/NPresetBackup.h"
#include "presets/presetable/NPresetDialogs.h"
#include "presets/manager/NPresetsWindow.h"
#include "text/files/NFile.h"
#include "text/format/NFormat.h"

namespace {

// The file selection window's options for both directions.
constexpr int32_t kFileOptions = 62;

// Both directions share identifier, filter and options; just the save mode and the title differ,
// so the restore dialog offers the same kind of file that the backup writes.
NPresetFileSelection BackupFileSelection(bool save, const char* title) {
  NPresetFileSelection selection;
  // One remembered folder for both buttons.
  selection.identifier = NString("BackupPresets");
  selection.saveMode = save;
  selection.title = NString::FromAnsi(title);
  selection.filterName = NString("Preset backup files");
  selection.filterExtension = NString("presetbackup");
  selection.options = kFileOptions;
  return selection;
}

// The busy cursor while it lives.
class WaitCursor {
public:
  // Tied to a scope so that an exception ends the busy cursor as well, before the error reaches
  // the handler in Guarded. Copying is deleted because a second object would end the cursor twice.
  WaitCursor() { NPresetDialogs::Get().BeginWaitCursor(); }
  ~WaitCursor() { NPresetDialogs::Get().EndWaitCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// The error text alone decides the wording. The processed count and the store names appear in both
// forms, so a partly failed restore still tells what was handled.
NString RestoreReport(const NPresetRestoreReport& report) {
  const NString stores = report.stores.Join(NString(", "));
  if (report.errors.IsEmpty())
    return NFormat(NString("Restore has been successful, processed {0} preset files:\n\n{1}"))
        .ArgInt(report.processed)
        .Arg(stores)
        .GetText();
  return NFormat(NString("There have been errors:\n\n{0}\nProcessed {1} preset files:\n\n{2}"))
      .Arg(report.errors)
      .ArgInt(report.processed)
      .Arg(stores)
      .GetText();
}

} // namespace

void NPresetsWindow::OnBackup() {
  // No recovery on failure: the body changes neither the manager's store nor the tree.
  Guarded(false, [&] {
    NPresetFileSelection selection =
        BackupFileSelection(true, "Backup presets for all Vantorix software");
    // Any result but 1 leaves before a store is listed or a file written.
    if (NPresetDialogs::Get().SelectFile(this, selection) != 1) return;
    NStringArray stores;
    {
      // The inner block ends the busy cursor before the report opens and waits for the user.
      WaitCursor wait;
      const NString base = GetSpecialFolder(kSpecialFolderUserData);
      NPresetBackup::ListStores(base, stores);
      NPresetBackup::Write(base, stores,
                           NFile::CombinePath(selection.folder, selection.chosenName));
    }
    NString report =
        NFormat(NString("Backup has been successful, processed {0} preset files:\n\n{1}"))
            .ArgInt(stores.Count())
            .Arg(stores.Join(NString(", ")))
            .GetText();
    NPresetDialogs::Get().EditMultiLine(this, NString("Backup"), report);
  });
}

void NPresetsWindow::OnRestore() {
  // Stays true when the body throws, so a restore that broke off halfway is still followed by the
  // reload below. That is also why Guarded gets false here: Recover runs after it, on success and
  // failure alike.
  bool reload = true;
  Guarded(false, [&] {
    NPresetFileSelection selection =
        BackupFileSelection(false, "Restore presets from backup for all Vantorix software");
    if (NPresetDialogs::Get().SelectFile(this, selection) != 1) return;
    if (!NPresetDialogs::Get().AskQuestion(
            this,
            NString("Are you sure you want to replace all preset files for every Vantorix software "
                    "with the contents of the backup?"),
            false)) {
      reload = false;
      return;
    }
    NPresetRestoreReport report;
    {
      WaitCursor wait;
      NPresetBackup::Restore(GetSpecialFolder(kSpecialFolderUserData),
                             NFile::CombinePath(selection.folder, selection.chosenName), report);
    }
    NString text = RestoreReport(report);
    NPresetDialogs::Get().EditMultiLine(this, NString("Restore from backup"), text);
  });
  if (!reload) return;
  // The stores may all have changed under the manager and the tree.
  mPendingPreset = nullptr;
  // The pending preset is cleared first because it points into the element tree that this reload
  // replaces.
  Recover();
}
