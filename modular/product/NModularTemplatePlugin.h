#pragma once
// The modular host configured as a whole product: 6 lanes, the host sees
// only its multiparameters, and it works on a product definition (made by
// the product's own class) through its preset-system and A/B operations.
//
// Preset files (NModularTemplatePresets.cpp): each preset of a preset system
// is a ".preset" file (XML text, root "preset") in the system's folder,
// documents/company/product for the default system and .../"@"id for a
// declared one, or in a subfolder of it. Every operation works on the
// system's current folder and name in the current A/B slot; folders and
// names that would reach outside the system's folder raise "Invalid preset
// path." before any file is touched. GUI and state threads; never the audio
// thread.

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/events/NEvent.h"
#include "modular/NModularSubPlugin.h"
#include "modular/product/NProductDefinitionHost.h"

class NPluginPresetsWindow;
class NXmlElement;

// The event of the editor's step buttons: the integer property 0 of the
// button that raised it, the index of its preset system.
struct NPresetStepEvent : NEventData {
  int32_t property0 = 0;
};

class NModularTemplatePlugin : public NModularSubPlugin, public NProductDefinitionHost {
public:
  explicit NModularTemplatePlugin(const NPluginDescription& description);
  ~NModularTemplatePlugin() override;

  // The system's preset folder in the user's documents folder (shared false)
  // or in the one shared by all users, created when missing. The first time
  // the user's folder of a system is made, the shared one's contents are
  // copied into it (a failure of the copy goes to an error box). Raises
  // "Could not create path \"{0}\".", "Unknown preset ID.".
  NString GetPresetFolder(const NString& id, bool shared);
  // The system's user folder, subfolder (empty: none) and name + ".preset".
  NString GetPresetFilePath(const NString& subfolder, const NString& name, const NString& id);
  // Reads the system's current preset file and applies it; the default
  // system's file also sets the declared systems' current folders and names.
  void LoadPresetFile(const NString& id);
  // Applies a preset document (its root marked as a preset) to the system's
  // multiparameters and modules, then tells the host: at once, or while
  // blocks arrive at the first tick after the blocks drove the new values.
  void ApplyPresetDocument(NXmlElement& root, const NString& id);
  // The system's multiparameters and modules into root; for the default
  // system also the declared systems' current folders and names.
  void StorePresetDocument(NXmlElement& root, const NString& id);
  // Writes the current settings as the preset file (replacing one there) and
  // makes it the system's current preset.
  void SavePresetFile(const NString& subfolder, const NString& name, const NString& id);
  // Loads the previous (-1) or next (+1) preset file of the system in
  // ComparePresetPaths order, wrapping at both ends; the first when the
  // current one is not among them. A file that fails to load leaves the
  // current folder and name as they were and raises its error.
  void StepPreset(int32_t direction, const NString& id);
  // The editor's step buttons. Shows a failure through NPresetDialogs.
  void OnStepPresetButton(int32_t direction, const NPresetStepEvent& event);

  // Opens the system's presets window over parent, or closes it when it is
  // on the screen. Errors go to an error box. GUI thread.
  void TogglePresetsWindow(void* parent, const NString& id);
  // Null while closed.
  NPluginPresetsWindow* GetPresetsWindow() const { return mPresetsWindow.get(); }
  // Deletes the presets window with the editor's contents.
  void ClosePresetsWindow() override;
  // The queued work of the modular host, then the host's report of a preset
  // the blocks applied. GUI thread (the interface's tick).
  void RunMainThreadTasks() override;

protected:
  // The user's (shared false) or all users' documents folder.
  virtual NString GetDocumentsFolder(bool shared);

private:
  // Sends the host the values of a preset the blocks applied, once no
  // multiparameter waits for a block. GUI thread.
  void ReportPresetValues();
  // The folder of a system without creating it.
  NString BuildPresetFolder(const NString& id, bool shared);
  void FillNewUserFolder(const NString& id, const NString& folder);
  void ApplyDeclaredSystemNames(NXmlElement& root);

  std::unique_ptr<NPluginPresetsWindow> mPresetsWindow;
  // A preset applied by the blocks still owes the host its values.
  std::atomic<bool> mPresetReportDue{false};
};

// folder joined with a subfolder that comes from outside (a state, a preset,
// a dialog); raises "Invalid preset path." for a root or drive prefix, a ".."
// piece or a join that leaves folder through symbolic links.
NString CombinePresetFolder(const NString& folder, const NString& subfolder);

// The stepping order of preset paths: paths without "/" first, then the
// others, each group in natural order without case.
int32_t ComparePresetPaths(const NString& a, const NString& b);
