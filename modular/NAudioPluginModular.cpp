// The modular host's construction, registry, module creation and look-up.

#include "modular/NAudioPluginModular.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/containers/NException.h"
#include "core/threads/NScopedLock.h"
#include "modular/NModularSubPlugin.h"
#include "modules/agc/AgcModule.h"
#include "modules/crossover/CrossoverModule.h"
#include "modules/dynamics/DynamicsModule.h"
#include "modules/frame/LimiterModuleMB.h"
#include "modules/frame/NModuleMB.h"
#include "modules/limiter/NDynamicsPlugin.h"
#include "modules/mixer/MixerModule.h"
#include "modules/mixer/RatioModule.h"
#include "modules/saturator/SaturatorModule.h"
#include "modules/vibrato/VibratoModule.h"
#include "modules/volume/VolumePanoramaModule.h"
#include "modules/waveshaper/WaveShaperModule.h"
#include "text/format/NFormat.h"

namespace {

NString Text(const char* text) {
  // The length is taken with strlen, so text must be non-null and end in a zero; the literals of
  // the tables below meet that.
  return NString::FromLiteral(text, static_cast<int32_t>(std::strlen(text)));
}

// One registry row as plain data. The counts go to NModularModuleType unchanged, negative ones
// included (-1 inputs for Mixer, -2 outputs for Cross), so code that reads a type's counts must
// not assume they are positive.
struct TypeRow {
  const char* shortName;
  const char* name;
  const char* displayName;
  const char* category;
  ModuleFactory factory;
  int32_t inputs;
  int32_t outputs;
};

} // namespace

NAudioPluginModular::NAudioPluginModular(const NPluginDescription& description)
    : NAudioPluginModuleHost(description) {
  SetHideModuleParameters(true);
  SetLinkModuleLatency(false);
  SetModular(true);
  // Set with an OR, so option bits that the base constructor left in the configuration survive.
  Config().optionA |= 0x02; // takes MIDI input
  Config().optionG |= 0x10; // modules keep their side-chain input
}

NAudioPluginModular::~NAudioPluginModular() {
  // The sets name the modules; they go before the module list does.
  mRouting.Install(nullptr);
}

// The creative flag changes only the factories of Modular, Modular16 and Modular32. The registered
// names, and ModularEx, are the same either way.
void NAudioPluginModular::RegisterModuleTypes(bool creative) {
  static constexpr std::pair<const char*, const char*> kOldNames[] = {
      {"AutoDynamicEq", "DynamicEq"},
      {"ChannelMatrix", "ChannelMtx"},
      {"FreeformAnalogEq", "FreeformAEq"},
      {"NoiseGenerator", "NoiseGen"},
      {"EqualizerLinearPhase", "EqualizerLP"},
      {"AutoEqualizer", "Equalizer"},
      {"AutoEq", "Equalizer"},
      {"AutoEqualizerLinearPhase", "EqualizerLP"},
      {"AutoEqLP", "EqualizerLP"}};
  for (const auto& [name, replacement] : kOldNames)
    AddOldTypeName(Text(name), Text(replacement));
  AddEffectTypeName("Limiter", "Saturator");
  AddEffectTypeName("Filter", "Equalizer");

  const TypeRow rows[] = {
      {"Dynamics", "", "", "Dynamics", DynamicsModule::Create, 2, 1},
      {"DynEx", "DynamicsEx", "DynamicsEx", "Dynamics", DynamicsModule::CreateEx, 2, 1},
      {"DynMB", "DynamicsMB", "DynamicsMB", "Dynamics", DynamicsModuleMB::Create, 2, 1},
      {"Limiter", "", "", "Dynamics", NDynamicsPlugin::Create, 1, 1},
      {"LimiterEx", "", "", "Dynamics", NDynamicsPlugin::CreateEx, 1, 1},
      {"LimiterMB", "", "", "Dynamics", LimiterModuleMB::Create, 2, 1},
      {"Saturator", "", "", "Distortion", SaturatorModule::Create, 1, 1},
      {"SatMB", "SaturatorMB", "SaturatorMB", "Distortion", SaturatorModuleMB::Create, 2, 1},
      {"WShaper", "WaveShaper", "WaveShaper", "Distortion", WaveShaperModule::Create, 1, 1},
      {"WShapMB", "WaveShaperMB", "WaveShaperMB", "Distortion", WaveShaperModuleMB::Create, 2, 1},
      {"Vibrato", "", "", "Spectral", VibratoModule::Create, 1, 1},
      {"VibratoMB", "", "", "Spectral", VibratoModuleMB::Create, 2, 1},
      {"Cross", "Crossover", "Crossover", "Building blocks", CrossoverModule::Create, 1, -2},
      {"Mixer", "", "", "Building blocks", MixerModule::Create, -1, 1},
      {"Ratio", "", "", "Building blocks", RatioModule::Create, 2, 1},
      {"RatioMB", "", "", "Building blocks", RatioModuleMB::Create, 2, 1},
      {"Modular", "", "", "Modular", creative ? CreateCreativeModularModule : CreateModularModule,
       2, 1},
      {"Modular16", "", "", "Modular",
       creative ? CreateCreativeModular16Module : CreateModular16Module, 2, 1},
      {"Modular32", "", "", "Modular",
       creative ? CreateCreativeModular32Module : CreateModular32Module, 2, 1},
      {"ModularEx", "", "", "Modular", CreateModularExModule, 2, 1},
      {"AGC", "", "", "Utility", AgcModule::Create, 2, 1},
      {"VolPan", "VolPan", "Volume & Panorama", "Utility", VolumePanoramaModule::Create, 1, 1},
  };
  for (const TypeRow& row : rows)
    AddModuleType(std::make_unique<NModularModuleType>(
        Text(row.shortName), Text(row.name), Text(row.displayName), Text(row.category), row.factory,
        row.inputs, row.outputs, false));
}

// Works in three stages: check the cell and store the undo step, swap the module under the locks,
// then rebuild the routing with the locks released. With notify false only the swap happens, so
// the caller has to drop registry records of a replaced module and get the routing rebuilt.
NAudioPluginModular::Module& NAudioPluginModular::CreateModule(GridPosition position,
                                                               const NModularModuleType& type,
                                                               bool notify) {
  // Checked before anything changes, so a bad position leaves no undo step behind. With 6 lanes in
  // the grid, lanes 0 to 5 pass and 6 raises.
  if (position.lane < 0 || position.lane >= static_cast<int32_t>(grid.size()) || position.row < 0 ||
      position.row >= rows)
    NException::Raise("Module position is outside the grid.");
  NAudioPlugin& root = GetRoot();
  // A step is recorded only when neither the root nor the global count suspends undo, so a
  // creation inside a larger suspended change adds none of its own.
  const bool recordUndo =
      notify && root.GetUndoSuspension() == 0 && NAudioPluginBase::GetGlobalUndoSuspension() <= 0;
  if (recordUndo) {
    // Stored while the grid still holds the old module. Raising the count afterwards makes any
    // CreateModule reached from the events below see a suspended root and skip its own step.
    root.UndoStoreSettings(false);
    root.RaiseUndoSuspension();
  }
  // Lowers the count on every way out, including an exception from the factory. It is declared
  // before the lock scope, so the suspension also covers the routing update and the reset.
  struct UndoNesting {
    NAudioPlugin& root;
    bool raised;
    ~UndoNesting() {
      if (raised) root.LowerUndoSuspension();
    }
  } nesting{root, recordUndo};

  NEventData self;
  self.source = this;
  Module* made = nullptr;
  {
    // Registry, then processing, then parameter lock; code that takes several of them must keep
    // this order or two threads can deadlock.
    NScopedLock configuration(root.GetRegistryLock(), true, true);
    NScopedLock processing(root.GetProcessingLock(), true, true);
    NScopedLock parameter(root.GetParameterLock(), true, true);
    if (notify) GetStructureChangingEvent().ExecuteImmediately(self);
    // A reference into the grid, so the assignment below changes the grid itself; the grid must
    // not be resized while it is in use.
    Module*& cell = grid[position.lane][position.row];
    // The new module is made first, so a failing factory leaves the cell.
    auto module = Module::Make(*this, type, MakeUniqueId(type.DisplayName, cell));
    // Kept as a raw pointer because the shared pointer is moved into the hosted list below.
    made = module.get();
    // The registry's records point into the module about to leave the cell:
    // they go before it does and are built again once the new one is placed,
    // both under the locks, so no other thread sees the registry empty.
    if (notify) GetParametersClearedEvent().ExecuteImmediately(self);
    auto& hosted = GetHostedPlugins();
    // A routing set that still names the old module keeps it alive.
    std::erase_if(hosted, [&](const auto& entry) { return entry.get() == cell; });
    // Appended at the end, so a replacement counts as the newest module in creation order and does
    // not inherit the old one's place.
    hosted.push_back(std::move(module));
    // Since the erase above, the cell may have named a freed module; the rebuilt event must not
    // run before this assignment.
    cell = made;
    // Makes the next rebuild with set-up wait for the processing and parameter locks instead of
    // only trying them. Without notify it stays set until such a rebuild comes.
    mNewModules.store(true);
    if (notify) GetParametersRebuiltEvent().ExecuteImmediately(self);
  }
  if (notify) {
    GetStructureChangedEvent().ExecuteImmediately(self);
    UpdateRouting();
    root.Reset();
  }
  return *made;
}

// A linear search whose first match wins, so ids must differ by more than case. The cast relies on
// the hosted list holding nothing but Module objects.
NAudioPluginModular::Module& NAudioPluginModular::FindModule(const NString& id) const {
  for (const auto& hosted : GetHostedPlugins())
    if (EqualsNoCase(hosted->id, id)) return static_cast<Module&>(*hosted);
  throw NException::NExceptionFormatted(
      NString(), NFormat("Module with id {0} has not been found.").Arg(id), 0);
}

// Null stands for both an empty cell and a position outside the grid.
NAudioPluginModular::Module* NAudioPluginModular::GetCell(int32_t lane, int32_t row) const {
  if (lane < 0 || lane >= static_cast<int32_t>(grid.size()) || row < 0 || row >= rows)
    return nullptr;
  return grid[lane][row];
}

int32_t NAudioPluginModular::GetInternalLatency() {
  // Read from the set the blocks run with, not from the member internalLatency, which already
  // describes a newly built set that has not been taken yet.
  const RoutingSet* set = mRouting.Current();
  return set ? set->internalLatency : 0;
}

int32_t NAudioPluginModular::GetTailLength() {
  const RoutingSet* set = mRouting.Current();
  int32_t tail = 0;
  if (set)
    for (const auto& processor : set->processors)
      if (!processor->module->plugin->IsInactive())
        tail = std::max(tail, processor->module->plugin->GetTailLength());
  return tail;
}

bool NAudioPluginModular::CanSleep() {
  const RoutingSet* set = mRouting.Current();
  if (!set) return true;
  for (const auto& processor : set->processors) {
    NAudioPlugin& plugin = *processor->module->plugin;
    // One module that is active, not bypassed and unable to sleep keeps the whole host awake.
    if (!plugin.IsInactive() && !plugin.IsBypassed() && !plugin.CanSleep()) return false;
  }
  return true;
}

NAudioPlugin::FeedbackChannels NAudioPluginModular::GetFeedbackChannels() noexcept {
  return {GetSharedRecord().GetBusBufferTable(), NPluginSharedRecord::kBusCount};
}

int32_t NAudioPluginModular::GetModuleCount() const {
  const RoutingSet* set = mRouting.Current();
  return set ? static_cast<int32_t>(set->processors.size()) : 0;
}

NAudioPluginWithFX::HostedPlugin* NAudioPluginModular::GetModule(int32_t index) const {
  // Unchecked: a set must exist and index must lie from 0 to GetModuleCount() - 1, counted on the
  // same set. Without a set the count is 0, so a loop bounded by it never gets here.
  return mRouting.Current()->processors[static_cast<size_t>(index)]->module;
}
