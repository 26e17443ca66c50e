// The plug-in's state document: the full form, the compact form and the
// editor hooks a load reaches.

#include <bit>
#include <cstdint>
#include <new>
#include <vector>

#include "core/threads/NEntryGuard.h"
#include "core/containers/NVariant.h"
#include "io/xml/NXmlElement.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

constexpr int32_t kStateVersion = 66048; // 0x10200

bool HasBit(uint8_t byte, int bit) {
  return (byte & (1u << bit)) != 0;
}

NString NumberedName(const char* stem, size_t number) {
  return NString::FromAnsi(stem).Append(
      NString::FromInt(static_cast<int32_t>(number), 10, 0, u' '));
}

// A sub-element that holds nothing is dropped again.
void RemoveIfEmpty(NXmlElement& parent, const NString& name) {
  const NXmlElement* sub = parent.FindSubItem(name);
  if (sub && sub->GetAttributes().First() == nullptr && sub->GetSubItems().Count() == 0)
    parent.RemoveSubItems(name);
}

// Notes what a load could not read; the load goes on.
void ReportLoadProblem(NAudioPlugin& plugin, const NString& text) {
  plugin.GetSharedRecord().AppendLoadProblem(text);
}

// A save whose block fails hands no document: its failure goes on up. On
// load a block's NException ends only that block and is reported, anything
// else but running out of memory is logged under entryName; the load goes
// on. Running out of memory ends the load, which the driver undoes.
template <class Body>
void StoreBlock(NAudioPlugin& plugin, const NStoreContext& context, const char* entryName,
                Body&& body) {
  if (context.IsWriting()) {
    body();
    return;
  }
  try {
    body();
  } catch (NException& exception) {
    ReportLoadProblem(plugin, exception.GetMessage());
  } catch (const std::bad_alloc&) {
    throw;
  } catch (...) {
    LogSystemExceptionOfEntry(entryName);
  }
}

// One pass over multiparameters or modulators: each object in its child
// stem + index of group, its settings or its parameters; a child missing on
// load, or one that cannot be read, resets the object (the latter is
// reported). wanted decides which objects a write keeps.
template <class List, class Wanted>
void StoreIndexedChildren(NAudioPlugin& plugin, const NStoreContext& context, uint32_t writeFlags,
                          NXmlElement& group, const char* stem, List& objects, Wanted wanted,
                          bool settings) {
  const auto step = [settings](auto& object, const NStoreContext& sub) {
    if (settings)
      object.StoreSettings(sub);
    else
      object.StoreParameters(sub);
  };
  for (size_t i = 0; i < objects.size(); ++i) {
    auto& object = *objects[i];
    const NString name = NumberedName(stem, i);
    if (context.IsWriting()) {
      if (wanted(object)) step(object, NStoreContext{writeFlags, &group.GetOrAddSubItem(name)});
    } else if (group.HasSubItem(name)) {
      try {
        step(object, context.ForElement(group.GetSubItem()));
      } catch (NException& exception) {
        object.ResetToDefaults();
        ReportLoadProblem(plugin, exception.GetMessage());
      }
    } else {
      object.ResetToDefaults();
    }
  }
}

} // namespace

void NAudioPlugin::StoreSettings(const NStoreContext& context) {
  if (HasBit(mConfig.optionI, 6))
    StoreCompactSettings(context);
  else
    Store(context);
}

void NAudioPlugin::Store(const NStoreContext& context) {
  NStoreContext own = context;
  const bool module = HasBit(mConfig.optionA, 0);
  const bool preset = context.IsPresetDocument();
  try {
    own.StoreMark();
    StoreOwnParameters(own);
    ResetForLoad(own);
    if (!module && own.IsWriting()) own.element->SetAttribute("Version", NVariant(kStateVersion));
    if (!preset) StoreGlobal(own);
    if (!module) {
      StoreBlock(*this, own, "NAudioPlugin::StoreMultiParameters settings",
                 [&] { StoreMultiParameters(own, true); });
      StoreBlock(*this, own, "NAudioPlugin::StoreLFO settings",
                 [&] { StoreModulators(own, true); });
      // The settings define the parameters, so they register before their
      // values load. A save holds the registry shared and builds nothing.
      if (!own.IsWriting()) RebuildRegistryForLoad();
      StoreBlock(*this, own, "NAudioPlugin::StoreMultiParameters parameters", [&] {
        StoreMultiParameters(own, false);
        RebuildControllerSets();
      });
      StoreBlock(*this, own, "NAudioPlugin::StoreLFO parameters",
                 [&] { StoreModulators(own, false); });
      StoreControllers(own);
      StoreBlock(*this, own, "NAudioPlugin::StoreArp", [&] { StoreArpeggiator(own); });
      StoreBlock(*this, own, "NAudioPlugin::StoreParamLock", [&] { StoreParameterLocks(own); });
    }
    StoreEngineOptions(own);
    if (own.IsWriting()) return;
    RequestInterpolationReset();
    Setup();
  } catch (NException&) {
    // A document read as far as it parses; the rest keeps its values. A
    // save that failed hands no document.
    if (own.IsWriting()) throw;
  }
}

void NAudioPlugin::RebuildRegistryForLoad() {
  OnStateLoading();
  NEventData data;
  data.source = this;
  if (ClearAll()) GetParametersClearedEvent().ExecuteImmediately(data);
  BuildWholeRegistry();
  GetParametersRebuiltEvent().ExecuteImmediately(data);
}

// A build that fails half-way leaves records, which make every later build
// return at once: they go, and the build starts again from none. A second
// failure leaves the registry empty for the driver's closing build.
void NAudioPlugin::BuildWholeRegistry() {
  for (int attempt = 0;; ++attempt) {
    try {
      BuildParameterRegistry(false);
      return;
    } catch (...) {
      ClearParameters();
      if (attempt > 0) throw;
    }
  }
}

void NAudioPlugin::StoreMultiParameters(const NStoreContext& context, bool settings) {
  if (mMultiParameters.empty()) return;
  const NString kGroup("MultiParameters");
  NXmlElement& group = context.element->GetOrAddSubItem(kGroup);
  StoreIndexedChildren(
      *this, context, NStoreContext::kWrite, group, "MultiParameter", mMultiParameters,
      [](NPluginMultiParameter& multi) { return multi.IsInUse(); }, settings);
  if (!settings) RemoveIfEmpty(*context.element, kGroup);
}

void NAudioPlugin::RebuildControllerSets() {
  for (auto& multi : mMultiParameters)
    multi->ClearControllerSet();
  for (size_t i = 0; i < mMultiParameters.size(); ++i)
    mMultiParameters[i]->RegisterControllers(static_cast<int32_t>(i));
}

void NAudioPlugin::StoreModulators(const NStoreContext& context, bool settings) {
  if (mModulators.empty()) return;
  const NString kGroup("LFOs");
  NXmlElement& group = context.element->GetOrAddSubItem(kGroup);
  StoreIndexedChildren(
      *this, context, context.ForElement(group).flags, group, "LFO", mModulators,
      [](NPluginModulator& modulator) { return modulator.HasEnabledLink(); }, settings);
  StoreScalar(context.ForElement(group), "Enabled", mModulatorsEnabled, true);
  RemoveIfEmpty(*context.element, kGroup);
}

void NAudioPlugin::StoreControllers(const NStoreContext& context) {
  StoreBlock(*this, context, "NAudioPlugin::StoreControllers", [&] {
    context.StoreBool("NoteControllersEnabled", mNoteControllersEnabled, false);
    // The flag as it stood before this load decides.
    if (!context.IsWriting() && context.IsPresetDocument() && mKeepControllersOnPresetLoad)
      RefreshControllerTargets();
    else
      StoreMIDIControllers(context);
    StoreNoteControllers(context);
  });
}

// The preset may bring another registry; the kept bindings find their
// targets in it.
void NAudioPlugin::RefreshControllerTargets() {
  for (auto& controller : mMIDIControllers) {
    const NString name = controller->GetTargetName();
    controller->SetTargetIndex(name.IsEmpty() ? -1 : TranslateOldParameterName(name));
  }
}

void NAudioPlugin::StoreMIDIControllers(const NStoreContext& context) {
  context.StoreBool("ControllersEnabled", mControllersEnabled, true);
  if (mMIDIControllers.empty()) return;
  NXmlElement& group = context.element->GetOrAddSubItem(NString("Controllers"));
  const NStoreContext sub = context.ForElement(group);
  StoreControllerList(sub, mMIDIControllers, "Controller", 0);
  StoreKeepFlag(sub, context);
  sub.StoreBool("SingleChannel", mSingleChannel, true);
  group.DeleteIfEmpty();
}

// States saved before the flag moved into "Controllers" keep it on the
// state element.
void NAudioPlugin::StoreKeepFlag(const NStoreContext& group, const NStoreContext& state) {
  static const NXmlKey kKey("DoNotLoadFromPresets");
  const bool inGroup = group.IsWriting() || group.element->HasAttribute(kKey);
  (inGroup ? group : state).StoreBool(kKey, mKeepControllersOnPresetLoad, false);
}

void NAudioPlugin::StoreNoteControllers(const NStoreContext& context) {
  if (mNoteControllers.empty()) return;
  NXmlElement& group = context.element->GetOrAddSubItem(NString("NoteControllers"));
  StoreControllerList(context.ForElement(group), mNoteControllers, "NoteController", 0);
  group.DeleteIfEmpty();
}

template <class List>
void NAudioPlugin::StoreControllerList(const NStoreContext& context, List& list, const char* prefix,
                                       int32_t first) {
  NXmlElement& element = *context.element;
  for (size_t i = 0; i < list.size(); ++i) {
    NPluginControllerBinding& binding = *list[i];
    const NString name = NumberedName(prefix, first + i);
    if (context.IsWriting()) {
      if (!binding.GetTargetName().IsEmpty())
        binding.Store(context.ForElement(element.GetOrAddSubItem(name)));
    } else if (NXmlElement* own = element.FindSubItem(name)) {
      binding.Store(NStoreContext{context.flags, own});
    } else {
      binding.Reset();
    }
  }
}

void NAudioPlugin::StoreArpeggiator(const NStoreContext& context) {
  if (!mArpeggiator) return;
  const NString kGroup("Arp");
  mArpeggiator->Store(context.ForElement(context.element->GetOrAddSubItem(kGroup)), true);
  RemoveIfEmpty(*context.element, kGroup);
}

// A preset does not carry the list; its targets are only looked up again.
void NAudioPlugin::StoreParameterLocks(const NStoreContext& context) {
  if (!mParamLock) return;
  if (!context.IsWriting() && context.IsPresetDocument()) {
    mParamLock->ResolveTargets();
    return;
  }
  const NString kGroup("ParamLock");
  mParamLock->Store(context.ForElement(context.element->GetOrAddSubItem(kGroup)));
  RemoveIfEmpty(*context.element, kGroup);
}

void NAudioPlugin::StoreCompactSettings(const NStoreContext& context) {
  const NString kValues("MP");
  if (!context.IsWriting() && !context.element->HasSubItem(kValues)) {
    Store(context);
    return;
  }
  NStoreContext own = context;
  own.StoreMark();
  if (!own.IsPresetDocument()) StoreGlobal(own);
  StoreEngineOptions(own);
  StoreCompactValues(own);
}

// "MP": one little-endian double per multiparameter, in index order.
void NAudioPlugin::StoreCompactValues(const NStoreContext& context) {
  static_assert(std::endian::native == std::endian::little, "the block is stored as in memory");
  NXmlElement& block = context.element->GetOrAddSubItem("MP");
  std::vector<double> values(mMultiParameters.size());
  const int64_t bytes = static_cast<int64_t>(values.size() * sizeof(double));
  if (context.IsWriting()) {
    for (size_t i = 0; i < values.size(); ++i)
      values[i] = mMultiParameters[i]->GetValue();
    block.SetValueData(values.data(), bytes, true);
    return;
  }
  // Mode 0: a short block raises "Value doesn't have correct format.".
  block.GetValueData(values.data(), static_cast<int32_t>(bytes), false, 0);
  const bool preset = context.IsPresetDocument();
  for (size_t i = 0; i < values.size(); ++i) {
    NPluginMultiParameter& multi = *mMultiParameters[i];
    if (!multi.TakesStoredValue(preset)) continue;
    multi.LoadValue(values[i]);
    multi.RefreshStepCount();
  }
  const auto updated = [preset](const NPluginMultiParameter& multi) {
    return multi.TakesStoredValue(preset) && !multi.ControlsMultiParameters();
  };
  for (auto& multi : mMultiParameters) {
    if (!updated(*multi)) continue;
    multi->GetHostParameter().SignalChange(true, false, true);
    multi->Update(false, true);
  }
  for (auto& multi : mMultiParameters)
    if (updated(*multi)) multi->Update(false, true);
  RequestInterpolationReset();
  Setup();
}

bool NAudioPlugin::StoreChildItem(NParameterBase& item, const NStoreContext& context) {
  NArray<NParameterBase*>& parameters = GetOwnParameters();
  for (int32_t i = 0; i < parameters.Count(); ++i) {
    if (parameters[i] != &item) continue;
    if (item.StoresItself()) item.Store(context, false);
    return true;
  }
  return false;
}

void NAudioPlugin::SetupGUI() {
  NPluginEditorWindow* window = mEditorWindow.get();
  if (window) window->HoldRepaints(true);
  try {
    NAudioPluginBase::SetupGUI();
  } catch (...) {
    if (window) window->HoldRepaints(false);
    throw;
  }
  if (window) window->HoldRepaints(false);
  RebuildEditor();
}
