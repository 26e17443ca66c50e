// The plug-in's configuration files and the phase synchronisation of its
// oscillators and modulators across the plug-ins of a tree.

#include "core/threads/NEntryGuard.h"
#include "core/containers/NException.h"
#include "core/module/NModule.h"
#include "io/xml/NXmlElement.h"
#include "params/kinds/NParameterDouble.h"
#include "params/kinds/NParameterPlain.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

// Finds, reads and writes the configuration files, turns the plug-in's own file into process-wide
// flags, and steps an oscillator's phase through records shared by the tree. Loading and saving
// share GetConfigurationPath, and both load methods go through LoadConfiguration, which turns a
// failed read into an empty document so that the flags take their fallbacks. The phase methods are
// separate from this: SyncPhaseAndRate picks a slot in the shared record and SyncPhase checks it
// before using it.
constexpr const char* kPluginConfigurationFile = "NPluginConfiguration.xml";
constexpr const char* kGlobalConfigurationFile = "GlobalConfiguration.xml";

// The attributes of the configuration flags, in flag order, with the value
// each flag takes when its attribute is absent.
struct ConfigurationAttribute {
  NXmlKey key;
  uint8_t fallback;
};
// Row i fills state.configuration[i], so a new flag needs its row at the same index as its
// constant in NPluginProcessState.
const ConfigurationAttribute
    kConfigurationAttributes[NPluginProcessState::kConfigurationFlagCount] = {
        {"ACM", 0},
        {"Surround", 0},
        {"Ambisonics", 0},
        {"ConfirmationEnabled", 1},
        {"DefaultColorsByType", 1},
        {"AllowStyleChangeToFit", 1}};

// 0xAARRGGBB of the synchronisation panels.
constexpr uint32_t kSyncSwitchColor = 0xff4f6c7f;

} // namespace

NString NAudioPlugin::GetConfigurationPath(const char* fileName) const {
  const NString name = NString::FromAnsi(fileName);
  // Without a registered module of this plug-in's name, the path comes from the static variant, so
  // a file name still resolves.
  if (const NModule* module = NModuleFind(GetPluginName()))
    return module->GetDataPath_File_User(name, true);
  return NModule::GetDataPath_File_User_NoModule(name, true);
}

// Catches NException only; anything else thrown while loading reaches the caller.
void NAudioPlugin::LoadConfiguration(const char* fileName, NXmlElement& document) const {
  try {
    document.LoadFromFile(GetConfigurationPath(fileName));
  } catch (const NException&) {
    // Missing or unreadable: the settings take their defaults.
    document.Clear();
    document.SetName(NString("Configuration"));
  }
}

void NAudioPlugin::LoadPluginConfiguration(NXmlElement& document) const {
  LoadConfiguration(kPluginConfigurationFile, document);
}

void NAudioPlugin::LoadGlobalConfiguration(NXmlElement& document) const {
  LoadConfiguration(kGlobalConfigurationFile, document);
}

// Changes the caller's document as well as the file: its root is renamed and its
// BandPluginDefaultSettings items are gone afterwards. A failure to save is not caught here.
void NAudioPlugin::SaveGlobalConfiguration(NXmlElement& document) const {
  document.SetName(NString("Configuration"));
  document.RemoveSubItems(NString("BandPluginDefaultSettings"));
  document.SaveToFile(GetConfigurationPath(kGlobalConfigurationFile), true);
}

void NAudioPlugin::ReadPluginConfiguration() {
  NXmlElement document;
  LoadPluginConfiguration(document);
  NPluginProcessState& state = PluginProcessState();
  for (int32_t i = 0; i < NPluginProcessState::kConfigurationFlagCount; ++i) {
    const ConfigurationAttribute& attribute = kConfigurationAttributes[i];
    // GetAttribute takes no key and gives the attribute HasAttribute has just found, so the two
    // calls must stay together.
    const uint8_t flag = document.HasAttribute(attribute.key)
                             ? static_cast<uint8_t>(document.GetAttribute().ToInt())
                             : attribute.fallback;
    state.configuration[i].store(flag);
  }
  // A yes-or-no copy of one flag, taken after the loop because it reads the value stored there.
  state.ambisonics.store(state.configuration[NPluginProcessState::kAmbisonics].load() != 0);
}

void NAudioPlugin::DeclareSyncSwitch(NParameterPlain& syncSwitch, const NString& objectName,
                                     NParameterOwner* owner) {
  // For the object name "Band 2" this gives "Synchronization Band 2" and the short name "syncBand
  // 2"; an empty one leaves "Synchronization" and "sync".
  NString name("Synchronization");
  if (!objectName.IsEmpty()) name.Append(NString(" ")).Append(objectName);
  NString shortName("sync");
  shortName.Append(objectName);
  RegisterPanelParameter(
      syncSwitch, owner, name, shortName,
      NString("<name>Synchronization panel</name> contains parameters for the to-host "
              "synchronization."),
      false, false);
  syncSwitch.SetAlternativeName(NString("Sync"));
  syncSwitch.SetColor(kSyncSwitchColor);
}

// A slot outside the records gives false and leaves phase and rate untouched.
bool NAudioPlugin::SyncPhase(NPhaseSyncRecords& records, int32_t slot, double& phase, double& rate,
                             int32_t blockLength) noexcept {
  if (slot < 0 || slot >= static_cast<int32_t>(records.size())) return false;
  return records[static_cast<size_t>(slot)].Sync(phase, rate, blockLength);
}

bool NAudioPlugin::SyncPhaseAndRate(double& phase, double& rate, int32_t blockLength,
                                    NParameterDouble* frequency) noexcept {
  NPluginSharedRecord& shared = GetSharedRecord();
  // With synchronizePhase on, callers sharing this record all use slot 0 and so one phase;
  // otherwise each plug-in uses its own slot.
  const int32_t slot = shared.synchronizePhase.load(std::memory_order_relaxed) ? 0 : mPhaseSyncSlot;
  if (!SyncPhase(shared.phaseSync, slot, phase, rate, blockLength)) return false;
  // A failed signal leaves the frequency followed; only its listeners miss it.
  if (frequency && frequency->FollowValue(rate * GetProcessingRate()))
    NGuardedCall(
        "NAudioPlugin::SyncPhaseAndRate",
        [frequency] { frequency->SignalChange(false, false, true); }, [](NException&) {});
  return true;
}
