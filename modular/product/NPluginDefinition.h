#pragma once
// The product definition object a product plug-in owns: the definition
// document's root ("plugin"), the A/B comparison slots of the public
// multiparameters, the oversampling choice, the preset systems with the
// current folder and name of each per slot, the modules whose settings the
// state carries, and the editor's measuring engines.
//
// Threads: the engine tables belong to the GUI thread under the engine lock
// (see NPluginDefinitionBase); the preset folders and names are copied out
// and set in under a lock of their own; everything else belongs to the
// set-up, state and GUI threads.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "core/containers/NArray.h"
#include "core/containers/NStringArray.h"
#include "core/memory/NOwnedBlockSet.h"
#include "io/xml/NXmlElement.h"
#include "params/values/NValueBool.h"
#include "params/values/NValueInt.h"
#include "plugin/object/NPluginDefinitionBase.h"
#include "text/strings/NString.h"

class NAudioPlugin;
class NSpectrumAnalyzer;
class NTunerFeed;

// A hosted module whose settings a document carries under name.
struct NStoredModule {
  NString name;
  NAudioPlugin* module = nullptr; // not owned
  // 0: the state holds it, presets leave it out.
  int32_t presets = 1;
};

// The plug-in object of the hosted module with an id (case ignored); raises
// "Module with id {0} has not been found." when no module has it.
using NModuleFinder = std::function<NAudioPlugin&(const NString& id)>;
// The same look-up answering null for an id no module has.
using NModuleLookup = std::function<NAudioPlugin*(const NString& id)>;

// Where a system's current preset is: the folder below the system's preset
// folder (empty: that folder itself) and the file's name without ".preset".
struct NPresetPlace {
  NString folder;
  NString name;
};

class NPluginDefinition : public NPluginDefinitionBase {
public:
  static constexpr int32_t kEngineSlots = 16;
  using Snapshot = NAlignedArray<double>;
  // One display of each kind per captured signal source.
  using AnalyzerTable = NOwnedBlockSet<NSpectrumAnalyzer, kEngineSlots>;
  using TunerTable = NOwnedBlockSet<NTunerFeed, kEngineSlots>;

  // The default preset system alone: empty id, empty folders, names "INIT".
  NPluginDefinition();
  ~NPluginDefinition() override;

  NXmlElement& GetRoot() { return mRoot; }

  // 0 = A, 1 = B; any other value (a stored one) counts as B. A load on a
  // host thread sets it while the editor's paint reads it.
  int8_t GetCurrentSlot() const { return mCurrentSlot.load(std::memory_order_relaxed); }
  void SetCurrentSlot(int8_t slot) {
    mCurrentSlot.store(slot == 0 ? 0 : 1, std::memory_order_relaxed);
  }
  // Set once both snapshots hold values.
  bool AreSnapshotsInitialised() const { return mSnapshotsInitialised; }
  void SetSnapshotsInitialised(bool initialised) { mSnapshotsInitialised = initialised; }
  // One value per public multiparameter, in the multiparameter's own range.
  Snapshot& GetSnapshot(int32_t slot) { return mSnapshots[slot]; }
  // True while its slot is the current one; the editor's "a" and "b".
  NValueBool& GetButtonValue(int32_t slot) { return slot == 0 ? mButtonA : mButtonB; }
  // The oversampling factor is 2 to the power of the choice.
  NValueInt& GetOversamplingChoice() { return mOversamplingChoice; }
  std::vector<NStoredModule>& GetStoredModules() { return mStoredModules; }

  // Sizes both snapshots to "publicmulti" zeros, sets the oversampling
  // choice's range from "maxoversampling" and the plug-in's resizable-editor
  // flag from "resizable".
  void ReadProductOptions(NAudioPlugin& plugin);
  // The whole part of log2 of a highest oversampling factor; 0 below 2.
  static int32_t OversamplingChoiceCount(int32_t maxOversampling);

  // Appends a system with empty folders and the names "INIT".
  void AddPresetSystem(const NString& id);
  // Adds a system for each "presetid" element of the root. Raises "Incorrect
  // preset system settings." for a multiparameter number outside
  // 1..multiParameterCount or an empty module piece.
  void ReadPresetSystems(int32_t multiParameterCount, const NModuleFinder& findModule);
  // Finds the declared systems' modules again, after a load replaced the
  // modules; an id no module has now is left out of its list until a later
  // look-up finds it. Each list is replaced whole. The plug-in holds its
  // registry lock exclusively around this and the stored modules' rebuild,
  // and at least shared around every walk of the lists.
  void RefindPresetSystemModules(const NModuleLookup& findModule);
  // The index of the system with id (case ignored, the first of equals);
  // raises "Unknown preset ID.".
  int32_t FindPresetSystem(const NString& id) const;
  int32_t GetPresetSystemCount() const { return mPresetSystemIds.Count(); }
  const NString& GetPresetSystemId(int32_t index) const { return mPresetSystemIds[index]; }
  // A declared system's 0-based multiparameter numbers and its modules
  // (index 1 and up; the default system covers the whole plug-in).
  const NArray<int32_t, 0, NAlignedHeap>& GetPresetSystemMultiParameters(int32_t index) const {
    return mPresetSystemMultiParameters[static_cast<size_t>(index - 1)];
  }
  const std::vector<NStoredModule>& GetPresetSystemModules(int32_t index) const {
    return mPresetSystemModules[static_cast<size_t>(index - 1)];
  }
  // A system's folder (or name) in a slot, copied out and set in under the
  // preset-text lock: a host's save or load on its thread meets the GUI
  // thread's preset loads and the editor's paint. The lock is a leaf, held
  // for the copy alone. A system past the list raises "Internal preset
  // system failure.".
  NString CopyPresetText(bool folder, int32_t slot, int32_t system);
  void SetPresetText(bool folder, int32_t slot, int32_t system, const NString& text);
  // A system's folder and name in a slot at once, so that no reader meets
  // the folder of one preset with the name of another.
  NPresetPlace CopyPresetPlace(int32_t slot, int32_t system);
  void SetPresetPlace(int32_t slot, int32_t system, const NPresetPlace& place);
  // Every system's folder and name of slot from into slot to.
  void CopyPresetSlot(int32_t from, int32_t to);

  // "presetfoldersshow", false when absent; "presetfolders", true when absent.
  bool GetPresetFoldersShow();
  bool UsesPresetFolders();

  // -- The editor's alternative GUIs --
  // The index of the GUI the editor shows: a switch adds 1, the builder
  // reduces it by the description's "GUICount".
  int32_t GetGUIIndex() const { return mGUIIndex; }
  void SetGUIIndex(int32_t index) { mGUIIndex = index; }

  AnalyzerTable& GetAnalyzers() { return mAnalyzers; }
  TunerTable& GetTuners() { return mTuners; }

  // Every slot's analyzer redraws its layers.
  void RefreshDisplays() override;
  // The slot's analyzer takes the block as all three of its sources, its
  // tuner the first channel.
  bool FeedDisplaySlot(int32_t slot, float** channels, int32_t count,
                       int32_t channelCount) noexcept override;
  void DeleteDisplayEngines() override;

protected:
  void SetupDisplayEngines(double rate, int32_t maxBlock) override;

private:
  // The caller holds mPresetTextLock.
  NString& PresetText(bool folder, int32_t slot, int32_t system);

  NXmlElement mRoot{NString("plugin")};
  std::atomic<int8_t> mCurrentSlot{0};
  bool mSnapshotsInitialised = false;
  Snapshot mSnapshots[2];
  // The three values keep their variables themselves.
  NValueBool mButtonA{NValueRef<int8_t>(0)};
  NValueBool mButtonB{NValueRef<int8_t>(0)};
  NValueInt mOversamplingChoice{NValueRef<int32_t>(0), 0, 0};
  std::vector<NStoredModule> mStoredModules;
  NStringArray mPresetSystemIds;
  std::vector<NArray<int32_t, 0, NAlignedHeap>> mPresetSystemMultiParameters;
  std::vector<std::vector<NStoredModule>> mPresetSystemModules;
  // Per slot, indexed by system; under mPresetTextLock.
  NStringArray mPresetFolders[2];
  NStringArray mPresetNames[2];
  std::mutex mPresetTextLock;
  AnalyzerTable mAnalyzers;
  TunerTable mTuners;
  int32_t mGUIIndex = 0;
};

// The definition's public multiparameter count ("publicmulti"), 0 when absent.
int32_t ReadPublicMultiCount(NXmlElement& definition);
// Whether the state carries preset folders ("presetfolders"), 1 when absent.
int32_t ReadPresetFoldersOption(NXmlElement& definition);
