// NModularTemplatePlugin: the preset folders, the preset documents and the
// ".preset" files of the preset systems, and stepping through them.

#include <algorithm>

#include "core/containers/NException.h"
#include "core/module/NSpecialFolder.h"
#include "core/threads/NScopedLock.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "modular/product/NModularTemplatePlugin.h"
#include "multiparams/NMultiParameter.h"
#include "plugin/registry/NAudioPluginInterface.h"
#include "presets/presetable/NPresetDialogs.h"
#include "text/files/NFile.h"
#include "text/files/NFileFilter.h"

namespace {

// In memory only: the document's root is a preset, not a state.
constexpr uint32_t kPresetMark = 1;

const NString kPresetExtension(".preset");

[[noreturn]] void RaiseInvalidPath() {
  NException::Raise("Invalid preset path.");
}

bool IsSeparator(char16_t unit) {
  return unit == u'/' || unit == u'\\';
}

// "C:" and the like at the start of a piece.
bool HasDrivePrefix(const NString& text) {
  return text.Length() >= 2 && text.UnitAt(1) == u':';
}

// A folder relative to the system's folder: no root or drive prefix and no
// ".." piece, '\' counting as a separator.
void CheckFolderText(const NString& folder) {
  if (folder.IsEmpty()) return;
  if (IsSeparator(folder.UnitAt(0)) || HasDrivePrefix(folder)) RaiseInvalidPath();
  int32_t start = 0;
  for (int32_t i = 0; i <= folder.Length(); ++i) {
    if (i < folder.Length() && !IsSeparator(folder.UnitAt(i))) continue;
    if (folder.Mid(start, i - start) == NString("..")) RaiseInvalidPath();
    start = i + 1;
  }
}

// A file name without any separator.
void CheckNameText(const NString& name) {
  for (int32_t i = 0; i < name.Length(); ++i)
    if (IsSeparator(name.UnitAt(i))) RaiseInvalidPath();
  if (name == NString("..") || HasDrivePrefix(name)) RaiseInvalidPath();
}

// folder joined with relative, which must stay inside folder even through
// symbolic links.
NString JoinInside(const NString& folder, const NString& relative) {
  const NString path = NFile::CombinePath(folder, relative);
  if (!NFile::IsInsideFolder(path, folder)) RaiseInvalidPath();
  return path;
}

NString WithExtension(const NString& name) {
  return NString(name).Append(kPresetExtension);
}

int32_t CountSlashes(const NString& path) {
  int32_t count = 0;
  for (int32_t i = 0; i < path.Length(); ++i)
    if (path.UnitAt(i) == u'/') ++count;
  return count;
}

// The sub-element of a declared system in a default-system preset's
// "Presets".
NString SystemKey(const NString& id) {
  NString key = id;
  key.KeepAlphanumeric();
  return key;
}

void MarkAsPreset(NXmlElement& root) {
  root.SetFlags(root.GetFlags() | kPresetMark);
}

} // namespace

NString CombinePresetFolder(const NString& folder, const NString& subfolder) {
  CheckFolderText(subfolder);
  return JoinInside(folder, subfolder);
}

int32_t ComparePresetPaths(const NString& a, const NString& b) {
  const bool aNested = CountSlashes(a) > 0;
  const bool bNested = CountSlashes(b) > 0;
  if (!aNested && bNested) return -1;
  if (aNested && !bNested) return 1;
  return CompareNaturalNoCase(a, b);
}

NString NModularTemplatePlugin::GetDocumentsFolder(bool shared) {
  return GetSpecialFolder(shared ? kSpecialFolderCommonDocuments : kSpecialFolderDocuments);
}

NString NModularTemplatePlugin::BuildPresetFolder(const NString& id, bool shared) {
  NPluginDefinition& definition = Definition();
  const int32_t index = definition.FindPresetSystem(id);
  NXmlElement& root = definition.GetRoot();
  NString company = root.GetAttributeText("company", NString("Vantorix"));
  company.RemoveWhitespace();
  const NString product = root.GetAttributeText("name", GetPluginName());
  NString path =
      NFile::CombinePath(NFile::CombinePath(GetDocumentsFolder(shared), company), product);
  if (index > 0)
    path = NFile::CombinePath(path, NString("@").Append(definition.GetPresetSystemId(index)));
  return path;
}

NString NModularTemplatePlugin::GetPresetFolder(const NString& id, bool shared) {
  const NString path = BuildPresetFolder(id, shared);
  if (!shared && !NFile::IsDirectory(path)) FillNewUserFolder(id, path);
  NFile::CreatePath(path);
  return path;
}

// Where both kinds of documents folder are one, there is nothing to copy.
void NModularTemplatePlugin::FillNewUserFolder(const NString& id, const NString& folder) {
  try {
    const NString shared = GetPresetFolder(id, true);
    NFile::CreatePath(folder);
    if (shared != folder) NFile::CopyTree(shared, folder);
  } catch (NException& error) {
    NPresetDialogs::Get().ShowError(GetEditorWindow(), error.GetMessage());
  }
}

NString NModularTemplatePlugin::GetPresetFilePath(const NString& subfolder, const NString& name,
                                                  const NString& id) {
  CheckFolderText(subfolder);
  CheckNameText(name);
  const NString folder = GetPresetFolder(id, false);
  return JoinInside(folder, NFile::CombinePath(subfolder, WithExtension(name)));
}

void NModularTemplatePlugin::LoadPresetFile(const NString& id) {
  NPluginDefinition& definition = Definition();
  const int32_t index = definition.FindPresetSystem(id);
  const NPresetPlace place = CopyCurrentPresetPlace(id);
  const NString path = GetPresetFilePath(place.folder, place.name, id);
  NXmlElement root(NString("preset"));
  root.LoadFromFile(path);
  MarkAsPreset(root);
  ApplyPresetDocument(root, id);
  if (index == 0) ApplyDeclaredSystemNames(root);
}

void NModularTemplatePlugin::ApplyDeclaredSystemNames(NXmlElement& root) {
  NPluginDefinition& definition = Definition();
  const int32_t slot = definition.GetCurrentSlot();
  NXmlElement& systems = root.GetOrAddSubItem(NString("Presets"));
  for (int32_t i = 1; i < definition.GetPresetSystemCount(); ++i) {
    NXmlElement& system = systems.GetOrAddSubItem(SystemKey(definition.GetPresetSystemId(i)));
    NString name = system.GetAttributeText("name", NString());
    if (name.IsEmpty()) name = NString("INIT");
    definition.SetPresetPlace(slot, i, NPresetPlace{system.GetValue().ToString(), name});
  }
}

void NModularTemplatePlugin::ApplyPresetDocument(NXmlElement& root, const NString& id) {
  UndoStoreSettings(false);
  NPluginDefinition& definition = Definition();
  const int32_t index = definition.FindPresetSystem(id);
  NPluginDefinition::Snapshot& slotValues = definition.GetSnapshot(definition.GetCurrentSlot());
  const int32_t multiCount = static_cast<int32_t>(GetMultiParameters().size());
  // While blocks arrive, they drive the multiparameters' links, so none of
  // them meets this thread on a lock and each plays the settings in place so
  // far; a bank a drive switches there loads at the main-thread tick.
  const bool byBlocks = !Config().resetOnPreset && AreBlocksArriving();
  const auto loadMulti = [&](int32_t number) {
    if (number < 0 || number >= multiCount) return;
    // A declared system may name a multiparameter the slots do not hold.
    double* values = number < slotValues.Count() ? slotValues.Items() : nullptr;
    static_cast<NMultiParameter&>(*GetMultiParameters()[static_cast<size_t>(number)])
        .LoadPresetValue(root, values, true, byBlocks);
  };
  {
    // The preset systems' lists and the modules they name hold still. A
    // drive made here takes the parameter lock, so the processing lock comes
    // first, in the order every state load takes them: a bank it switches
    // loads under the same locks. With "resetonpreset" the plug-in is set up
    // again under them.
    NScopedLock registry(GetRegistryLock(), true, true);
    NScopedLock processing =
        NScopedLock::NScopedLockOptional(byBlocks ? nullptr : &GetProcessingLock(), true, true);
    if (index > 0) {
      StoreModuleStates(NStoreContext(0, &root), definition.GetPresetSystemModules(index));
      const auto& numbers = definition.GetPresetSystemMultiParameters(index);
      for (int32_t i = 0; i < numbers.Count(); ++i)
        loadMulti(numbers[i]);
    } else {
      StoreModuleStates(NStoreContext(0, &root), definition.GetStoredModules());
      const int32_t publicCount = ReadPublicMultiCount(definition.GetRoot());
      for (int32_t i = 0; i < publicCount; ++i)
        loadMulti(i);
    }
    if (Config().resetOnPreset) SetupAndReportLatency();
  }
  // The targets take the new values at the next block: the host hears of
  // them from the tick after it.
  if (byBlocks)
    mPresetReportDue.store(true);
  else
    SendAllAutomation();
  if (GetParent() == nullptr)
    if (NAudioPluginInterface* host = GetInterface()) host->NotifyPresetChanged();
}

void NModularTemplatePlugin::RunMainThreadTasks() {
  NModularSubPlugin::RunMainThreadTasks();
  ReportPresetValues();
}

void NModularTemplatePlugin::ReportPresetValues() {
  if (!mPresetReportDue.load()) return;
  CompleteWaitingDrives();
  if (IsAnyDriveWaiting()) return; // a later tick, after the block
  mPresetReportDue.store(false);
  SendAllAutomation();
}

void NModularTemplatePlugin::StorePresetDocument(NXmlElement& root, const NString& id) {
  CompleteWaitingDrives();
  // The preset systems' lists and the modules they name hold still.
  NScopedLock registry(GetRegistryLock(), true, false);
  NPluginDefinition& definition = Definition();
  const int32_t index = definition.FindPresetSystem(id);
  const int32_t multiCount = static_cast<int32_t>(GetMultiParameters().size());
  const auto storeMulti = [&](int32_t number) {
    if (number < 0 || number >= multiCount) return;
    static_cast<NMultiParameter&>(*GetMultiParameters()[static_cast<size_t>(number)])
        .StorePresetValue(root, true);
  };
  if (index > 0) {
    const auto& numbers = definition.GetPresetSystemMultiParameters(index);
    for (int32_t i = 0; i < numbers.Count(); ++i)
      storeMulti(numbers[i]);
    StoreModuleStates(NStoreContext(NStoreContext::kWrite, &root),
                      definition.GetPresetSystemModules(index));
    return;
  }
  const int32_t publicCount = ReadPublicMultiCount(definition.GetRoot());
  for (int32_t i = 0; i < publicCount; ++i)
    storeMulti(i);
  StoreModuleStates(NStoreContext(NStoreContext::kWrite, &root), definition.GetStoredModules());
  const int32_t slot = definition.GetCurrentSlot();
  NXmlElement& systems = root.GetOrAddSubItem(NString("Presets"));
  for (int32_t i = 1; i < definition.GetPresetSystemCount(); ++i) {
    NXmlElement& system = systems.GetOrAddSubItem(SystemKey(definition.GetPresetSystemId(i)));
    const NPresetPlace place = definition.CopyPresetPlace(slot, i);
    system.GetValue() = NVariant(place.folder);
    system.SetAttribute("name", NVariant(place.name));
  }
}

void NModularTemplatePlugin::SavePresetFile(const NString& subfolder, const NString& name,
                                            const NString& id) {
  const NString path = GetPresetFilePath(subfolder, name, id);
  NXmlElement root(NString("preset"));
  MarkAsPreset(root);
  StorePresetDocument(root, id);
  root.SaveXMLToFile(path, false);
  SetCurrentPresetPlace(id, NPresetPlace{subfolder, name});
}

void NModularTemplatePlugin::StepPreset(int32_t direction, const NString& id) {
  const NString folder = GetPresetFolder(id, false);
  NFileFilterList filter;
  filter.Add(NString("Presets"), NString("preset"));
  NStringArray paths;
  NFile::GetFileList(false, true, folder, folder, true, paths, &filter);
  if (paths.Count() == 0) return;
  paths.SortNatural(ComparePresetPaths);
  NPluginDefinition& definition = Definition();
  const int32_t index = definition.FindPresetSystem(id);
  if (index == 0) {
    for (int32_t i = paths.Count() - 1; i >= 0; --i)
      if (paths[i].Find(NString("@"), 0) >= 0) paths.RemoveAt(i);
    if (paths.Count() == 0) return;
  }
  const NPresetPlace previous = CopyCurrentPresetPlace(id);
  const NString current = NFile::CombinePath(previous.folder, WithExtension(previous.name));
  const int32_t count = paths.Count();
  int32_t position = 0;
  for (int32_t k = 0; k < count; ++k) {
    if (!EqualsNoCase(paths[k], current)) continue;
    position = ((k + direction) % count + count) % count;
    break;
  }
  SetCurrentPresetPlace(id, NPresetPlace{NFile::GetDirectory(paths[position]),
                                         NFile::GetFileNameWithoutExtension(paths[position])});
  try {
    LoadPresetFile(id);
  } catch (...) {
    SetCurrentPresetPlace(id, previous);
    throw;
  }
}

void NModularTemplatePlugin::OnStepPresetButton(int32_t direction, const NPresetStepEvent& event) {
  try {
    const int32_t index = event.property0;
    NPluginDefinition& definition = Definition();
    if (index < 0 || index >= definition.GetPresetSystemCount())
      NException::Raise("Unknown preset ID.");
    StepPreset(direction, definition.GetPresetSystemId(index));
  } catch (NException& error) {
    NPresetDialogs::Get().ShowError(GetEditorWindow(), error.GetMessage());
  }
}
