#pragma once
// The part of a product plug-in that works on its product definition: it
// makes the definition the plug-in owns, and carries out the preset-system
// and A/B operations on the plug-in's multiparameters.
//
// A/B: two slots of public multiparameter values. The current slot is what
// the plug-in sounds like; the first capture seeds the other slot, so a
// first switch changes nothing audible.
//
// The plug-in's multiparameters are NMultiParameter objects (the process
// installs their creator at start-up).
//
// Threads: the set-up, state and GUI threads, under the locks their callers
// hold; never the audio thread.

#include <cstdint>
#include <mutex>
#include <vector>

#include "modular/product/NPluginDefinition.h"
#include "text/strings/NString.h"

class NAudioPlugin;
class NMultiParameter;
struct NStoreContext;

class NProductDefinitionHost {
public:
  // plugin is the object this one is a part of.
  explicit NProductDefinitionHost(NAudioPlugin& plugin) : mPlugin(plugin) {}
  NProductDefinitionHost(const NProductDefinitionHost&) = delete;
  NProductDefinitionHost& operator=(const NProductDefinitionHost&) = delete;

  // Destroys the plug-in's definition, then gives it a new empty one.
  NPluginDefinition& CreateDefinition();
  // Valid after CreateDefinition.
  NPluginDefinition& Definition() const { return *mDefinition; }

  // The current slot's preset folder and name of a system, copied out or set
  // in under the definition's preset-text lock; raise "Unknown preset ID."
  // and "Internal preset system failure.".
  NPresetPlace CopyCurrentPresetPlace(const NString& id);
  void SetCurrentPresetPlace(const NString& id, const NPresetPlace& place);
  // The name alone, a copy; const so that an assignment to it does not
  // compile where a caller means SetCurrentPresetPlace.
  const NString GetCurrentPresetName(const NString& id) { return CopyCurrentPresetPlace(id).name; }
  // Oversampling by 2 to the power of the definition's choice; with
  // updateLatency the plug-in sets up again and reports its latency.
  void ApplyProductOversampling(bool updateLatency);
  // Random values for a system's multiparameters (the default system: the
  // public ones), after an undo step.
  void RandomizePresetSystem(const NString& id, bool small);

  // The public multiparameters' values into the current slot; the first
  // time into the other slot too. The caller holds GetSnapshotLock.
  void CaptureABSlot();
  // Serialises a capture with a save that writes the snapshots: a host's
  // save and the UI thread's may run at once.
  std::mutex& GetSnapshotLock() { return mSnapshotLock; }
  // The current slot's values into the multiparameters that take part;
  // update is handed to their updates.
  void ApplyABSlot(bool update);
  // The public multiparameters that take part drive their links from their
  // values, those that control others first; update is handed to their
  // updates.
  void DriveMultiParameters(bool update);
  // "a" and "b" show the current slot.
  void UpdateABButtons();
  void ToggleAB();
  // The current slot's values, folders and names into the other slot.
  void CopyABSlot();

  // Each entry's module writes or reads (the context's direction) its
  // settings in the sub-element of the context's element named by the entry,
  // added when missing, through the module's store driver. In a preset
  // document the entries whose "presets" flag is 0 are left out; a state
  // holds every entry. Raises what a module's store raises.
  static void StoreModuleStates(const NStoreContext& context,
                                const std::vector<NStoredModule>& entries);

private:
  std::mutex mSnapshotLock;
  NMultiParameter& MultiParameter(int32_t index) const;
  // The public multiparameters the snapshots hold: "publicmulti", at most
  // the snapshot's length and the plug-in's count.
  int32_t SnapshotCount() const;

  NAudioPlugin& mPlugin;
  NPluginDefinition* mDefinition = nullptr;
};
