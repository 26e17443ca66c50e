/*
 * Turns the definition root into product options and preset systems, and keeps the current preset
 * folder and name of each system per slot, along with the display engines. A system's index ties
 * the lists together: ids, folders and names share it, with the default system at 0, while the
 * multiparameter and module lists hold declared systems only and sit one lower. ReadPresetSystems
 * fills these lists from the root, so the root must be loaded first; RefindPresetSystemModules
 * later renews the modules alone. The folder and name lists are touched only under
 * mPresetTextLock.
 */
#include "modular/product/NPluginDefinition.h"

#include <algorithm>

#include "core/containers/NException.h"
#include "dsp/spectral/NTunerFeed.h"
#include "multiband/analyzer/NSpectrumAnalyzer.h"
#include "platform/os/NMillisecondClock.h"
#include "plugin/object/NAudioPlugin.h"

namespace {

constexpr int32_t kDefaultMaxOversampling = 8;

// Without the attribute cache: a host's save and the UI thread read the
// definition at once.
int32_t ReadInt(const NXmlElement& element, const NXmlKey& key, int32_t fallback) {
  const NVariant* value = element.FindAttributeValue(key);
  return value ? value->ToInt() : fallback;
}

[[noreturn]] void RaiseIncorrectSettings() {
  NException::Raise("Incorrect preset system settings.");
}

NString Trimmed(NString text) {
  text.TrimLeft();
  text.TrimRight();
  return text;
}

NStringArray SplitAtCommas(const NString& text) {
  NStringArray pieces;
  text.Split(u',', pieces, NString());
  return pieces;
}

// The 0-based numbers of the comma-separated 1-based multiparameter list;
// blank pieces are skipped.
NArray<int32_t, 0, NAlignedHeap> ReadMultiParameterList(const NString& text, int32_t count) {
  NArray<int32_t, 0, NAlignedHeap> numbers;
  const NStringArray pieces = SplitAtCommas(text);
  for (int32_t i = 0; i < pieces.Count(); ++i) {
    const NString piece = Trimmed(pieces[i]);
    if (piece.IsEmpty()) continue;
    // The text counts from 1, the result from 0: with a count of 8, "1, 3" gives 0 and 2, while 0
    // or 9 raises.
    const int32_t number = NVariant(piece).ToInt();
    if (number < 1 || number > count) RaiseIncorrectSettings();
    numbers.Add(number - 1);
  }
  return numbers;
}

// The module ids of a system's "Modules" text; an empty piece raises.
NStringArray ReadModuleIds(const NString& text) {
  NStringArray ids;
  // A wholly blank text means no modules and must leave here, since a blank piece raises below:
  // "a, ,b" is refused, where the multiparameter list would skip the gap.
  if (Trimmed(text).IsEmpty()) return ids;
  const NStringArray pieces = SplitAtCommas(text);
  for (int32_t i = 0; i < pieces.Count(); ++i) {
    NString id = Trimmed(pieces[i]);
    if (id.IsEmpty()) RaiseIncorrectSettings();
    ids.Add(id);
  }
  return ids;
}

// Keeps the address of each module findModule returns, without owning it, so the list is stale
// once the modules are replaced and has to be found again.
std::vector<NStoredModule> ReadModuleList(const NString& text, const NModuleFinder& findModule) {
  std::vector<NStoredModule> modules;
  const NStringArray ids = ReadModuleIds(text);
  for (int32_t i = 0; i < ids.Count(); ++i)
    modules.push_back({ids[i], &findModule(ids[i]), 1});
  return modules;
}

// Whole texts equal but for ASCII case (accents count).
bool SameIdNoCase(const NString& a, const NString& b) {
  // The lengths must be compared first, as the comparison covers a.Length() units only. Without
  // that, the default system's empty id would match every id, and FindPresetSystem would answer 0
  // for all of them.
  return a.Length() == b.Length() && a.CompareSubNoCase(0, b, 0, a.Length()) == 0;
}

} // namespace

int32_t ReadPublicMultiCount(NXmlElement& definition) {
  return ReadInt(definition, "publicmulti", 0);
}

int32_t ReadPresetFoldersOption(NXmlElement& definition) {
  return ReadInt(definition, "presetfolders", 1);
}

NPluginDefinition::NPluginDefinition() {
  mButtonA.UpdateRange();
  mButtonB.UpdateRange();
  mOversamplingChoice.UpdateRange();
  // The default system takes index 0 here, before any declared one can be added; the getters that
  // subtract 1 from the index rely on it.
  AddPresetSystem(NString());
}

// The engines go first, while everything they might refer to still stands.
NPluginDefinition::~NPluginDefinition() {
  mTuners.Clear();
  mAnalyzers.Clear();
}

void NPluginDefinition::ReadProductOptions(NAudioPlugin& plugin) {
  const int32_t publicCount = std::max(ReadPublicMultiCount(mRoot), 0);
  for (Snapshot& snapshot : mSnapshots) {
    // Emptying first drops the old values, so a repeated read does not keep them in the elements
    // both sizes share.
    snapshot.SetCount(0);
    snapshot.SetCount(publicCount);
  }
  const int32_t choices =
      OversamplingChoiceCount(ReadInt(mRoot, "maxoversampling", kDefaultMaxOversampling));
  mOversamplingChoice.SetRange(0, choices);
  mOversamplingChoice.UpdateRange();
  plugin.Config().resizableEditor = ReadInt(mRoot, "resizable", 1) != 0;
}

// Halvings of the factor down to 3 or less.
int32_t NPluginDefinition::OversamplingChoiceCount(int32_t maxOversampling) {
  if (maxOversampling < 2) return 0;
  // Counts the halvings plus one: 8 goes 8, 4, 2 and gives 3, so the choices 0 to 3 stand for
  // factors 1, 2, 4 and 8. 6 goes 6, 3 and gives 2, the highest factor then being 4.
  int32_t choices = 0;
  for (;;) {
    ++choices;
    if (maxOversampling <= 3) return choices;
    maxOversampling /= 2;
  }
}

void NPluginDefinition::AddPresetSystem(const NString& id) {
  mPresetSystemIds.Add(id);
  const std::lock_guard<std::mutex> lock(mPresetTextLock);
  // Both slots get an entry for the new id, so that its index is valid in either slot.
  for (int32_t slot = 0; slot < 2; ++slot) {
    mPresetFolders[slot].Add(NString());
    mPresetNames[slot].Add(NString("INIT"));
  }
}

void NPluginDefinition::ReadPresetSystems(int32_t multiParameterCount,
                                          const NModuleFinder& findModule) {
  NXmlSubItemIterator systems;
  systems.Begin(mRoot, NString("presetid"));
  while (systems.Next()) {
    NXmlElement& system = *systems.Current();
    const NString id = system.GetRequiredAttribute("name").ToString();
    auto numbers = ReadMultiParameterList(system.GetValue().ToString(), multiParameterCount);
    auto modules = ReadModuleList(system.GetAttributeText("Modules", NString()), findModule);
    // Added only once the whole declaration has read.
    AddPresetSystem(id);
    // Together with AddPresetSystem these two appends keep the lists in step. An element that
    // raises while being read adds nothing, but the systems before it stay.
    mPresetSystemMultiParameters.push_back(std::move(numbers));
    mPresetSystemModules.push_back(std::move(modules));
  }
}

void NPluginDefinition::RefindPresetSystemModules(const NModuleLookup& findModule) {
  NXmlSubItemIterator systems;
  systems.Begin(mRoot, NString("presetid"));
  // Lists and elements are matched by position alone, so the "presetid" elements must keep the
  // order and number ReadPresetSystems met. The size is tested first, which ends the walk at the
  // last known system.
  for (size_t system = 0; system < mPresetSystemModules.size() && systems.Next(); ++system) {
    const NStringArray ids =
        ReadModuleIds(systems.Current()->GetAttributeText("Modules", NString()));
    // Built aside and moved in at the end, so an exception during the look-ups leaves the system's
    // previous list in place.
    std::vector<NStoredModule> modules;
    for (int32_t i = 0; i < ids.Count(); ++i)
      if (NAudioPlugin* module = findModule(ids[i])) modules.push_back({ids[i], module, 1});
    mPresetSystemModules[system] = std::move(modules);
  }
}

NString& NPluginDefinition::PresetText(bool folder, int32_t slot, int32_t system) {
  NStringArray& texts = folder ? mPresetFolders[slot] : mPresetNames[slot];
  // Only the system is checked; slot must be 0 or 1. The returned reference points into the list,
  // so it must not be used after the lock is released.
  if (system < 0 || system >= texts.Count()) NException::Raise("Internal preset system failure.");
  return texts[system];
}

NString NPluginDefinition::CopyPresetText(bool folder, int32_t slot, int32_t system) {
  const std::lock_guard<std::mutex> lock(mPresetTextLock);
  return PresetText(folder, slot, system);
}

void NPluginDefinition::SetPresetText(bool folder, int32_t slot, int32_t system,
                                      const NString& text) {
  const std::lock_guard<std::mutex> lock(mPresetTextLock);
  PresetText(folder, slot, system) = text;
}

NPresetPlace NPluginDefinition::CopyPresetPlace(int32_t slot, int32_t system) {
  const std::lock_guard<std::mutex> lock(mPresetTextLock);
  // Both texts are read under one lock. Calling CopyPresetText here instead would lock the same
  // non-recursive mutex again.
  return NPresetPlace{PresetText(true, slot, system), PresetText(false, slot, system)};
}

void NPluginDefinition::SetPresetPlace(int32_t slot, int32_t system, const NPresetPlace& place) {
  const std::lock_guard<std::mutex> lock(mPresetTextLock);
  // Both references are taken before either text is written, so a system out of range raises with
  // the place unchanged.
  NString& folder = PresetText(true, slot, system);
  NString& name = PresetText(false, slot, system);
  folder = place.folder;
  name = place.name;
}

void NPluginDefinition::CopyPresetSlot(int32_t from, int32_t to) {
  const std::lock_guard<std::mutex> lock(mPresetTextLock);
  mPresetFolders[to] = mPresetFolders[from];
  mPresetNames[to] = mPresetNames[from];
}

int32_t NPluginDefinition::FindPresetSystem(const NString& id) const {
  // The empty id finds the default system at 0. There is no "not found" result to test for, as a
  // failed search raises.
  for (int32_t i = 0; i < mPresetSystemIds.Count(); ++i)
    if (SameIdNoCase(mPresetSystemIds[i], id)) return i;
  NException::Raise("Unknown preset ID.");
}

bool NPluginDefinition::GetPresetFoldersShow() {
  return ReadInt(mRoot, "presetfoldersshow", 0) != 0;
}

bool NPluginDefinition::UsesPresetFolders() {
  return ReadPresetFoldersOption(mRoot) != 0;
}

bool NPluginDefinition::FeedDisplaySlot(int32_t slot, float** channels, int32_t count,
                                        int32_t channelCount) noexcept {
  if (slot < 0 || slot >= kEngineSlots) return false;
  NSpectrumAnalyzer* analyzer = mAnalyzers.Get(slot);
  NTunerFeed* tuner = mTuners.Get(slot);
  // The result tells whether the slot has an engine, not whether samples were taken: an empty
  // block still answers true below.
  if (!analyzer && !tuner) return false;
  if (!channels || count <= 0 || channelCount <= 0) return true;
  if (analyzer) analyzer->FeedSources(channels, channels, channels, count, channelCount);
  if (tuner) tuner->Feed(channels[0], count);
  return true;
}

void NPluginDefinition::RefreshDisplays() {
  // One time reading serves all slots, so their idle checks in this pass share the same moment.
  const uint32_t now = GetMillisecondTime();
  for (int32_t slot = 0; slot < kEngineSlots; ++slot)
    if (NSpectrumAnalyzer* analyzer = mAnalyzers.Get(slot)) {
      analyzer->ReleaseWhileIdle(now);
      analyzer->RefreshLayers();
    }
}

void NPluginDefinition::SetupDisplayEngines(double rate, int32_t maxBlock) {
  for (int32_t slot = 0; slot < kEngineSlots; ++slot)
    if (NSpectrumAnalyzer* analyzer = mAnalyzers.Get(slot)) analyzer->Setup(rate, true, maxBlock);
  for (int32_t slot = 0; slot < kEngineSlots; ++slot)
    if (NTunerFeed* tuner = mTuners.Get(slot)) tuner->SetSampleRate(rate);
}

void NPluginDefinition::DeleteDisplayEngines() {
  for (int32_t slot = 0; slot < kEngineSlots; ++slot) {
    // With both entries null, FeedDisplaySlot answers false for the slot and the refresh and
    // set-up loops pass over it.
    mAnalyzers.Replace(slot, nullptr);
    mTuners.Replace(slot, nullptr);
  }
}
