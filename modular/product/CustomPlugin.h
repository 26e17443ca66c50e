#pragma once
// The product's plug-in class: the modular template named "Orvela", with
// the product definition the library embeds loaded into its definition
// object and the feature options read from it. Initialize loads the
// embedded default module graph; the plug-in state holds only the product's
// own keys and the A/B snapshots of the public multiparameters, while a
// preset goes through the modular host's Store.
//
// Threads: every override runs on the host's set-up, state or GUI threads
// under the locks the plug-in core takes around them, except GetMeterLevel,
// which the processing driver calls on the audio thread.

#include <atomic>
#include <memory>

#include "modular/product/NModularTemplatePlugin.h"

class NParameterDouble;

class CustomPlugin : public NModularTemplatePlugin {
public:
  // Raises the definition loader's NException when the embedded block does
  // not load. Host thread of the format's entry; takes no lock.
  explicit CustomPlugin(const NPluginDescription& description);

  // The modular host's parameters, then the counts and options of the
  // definition: mono or stereo, the multiparameters as the host's
  // parameters, the modules' parameters in the registry, "multi", "mod",
  // "midi", "resetonpreset", "sidechain", the product options and
  // "smartinterpolation" as both modulation block limits.
  void CreateParameters() override;
  // The set-up of the channels slot: ReadDefinitionOptions.
  void SetupChannels() override { ReadDefinitionOptions(); }
  // The modular template's channels, without the MIDI-use mark unless the
  // definition's "midi" count is above 0 (only then does the product
  // declare a MIDI input), then the multiparameters listed in
  // "ignoremultiparameters" (1-based, comma-separated) leave the state, the
  // presets and the A/B switch alone. Raises "Incorrect ignore
  // multiparameters settings." for a number outside 1..count.
  void ReadDefinitionOptions();
  // The base's initialisation, then the default graph with the registry
  // built once at the end, bypass off, "latencyreporting", the "storemodule"
  // entries, the "CeilingParam" meter source and the preset systems. Raises
  // "Module with id {0} has not been found." and "Ceiling parameter has not
  // been found.".
  void Initialize() override;

  // "Bypass", "Oversampling", "AB", "EditorSize2", the preset folders and
  // names, the stored modules, the MIDI control (the controller bindings
  // and "Arp", only when the plug-in has them) and the "a" and "b"
  // snapshots. A load stops quietly at an NException; out of memory passes
  // to the store driver.
  void Store(const NStoreContext& context) override;
  // A host's state whose "a" or "b" snapshot holds no block of values is
  // refused: "The settings' A/B snapshots are damaged.".
  void CheckStateDocument(const NXmlElement& root) override;
  // The modular host's settings: the graph, the module settings and the
  // multiparameters, none of Store's keys.
  void StorePreset(const NStoreContext& context) override;
  // The base's marks, then only the first "publicmulti" multiparameters
  // stay public.
  void UpdatePublicParameters() override;
  // The ceiling parameter's gain; the base's level without one. Audio
  // thread; allocates nothing.
  double GetMeterLevel() override;
  // The definition's "color0" to "color3" as "MainColor0" to "MainColor3"
  // for the module's style; a failure shows the reinstall message and gives
  // false. GUI thread.
  bool SetupStyle() override;
  // The product's images registered (once per process), then the editor the
  // editor subsystem's creator makes, its controls built from the product
  // definition; none without a creator. A build failure passes to the
  // caller. GUI thread.
  std::unique_ptr<NPluginEditorWindow> CreateEditorWindow(NControl* parent,
                                                          const NString& name) override;

  // The parameter that bounds the output level; none until Initialize finds
  // it.
  NParameterDouble* GetCeilingParameter() const {
    return mCeilingParameter.load(std::memory_order_relaxed);
  }

private:
  // "Storable" and "StorableInPresets" off for the listed multiparameters,
  // on for the others; raises for a number outside 1..count.
  void MarkIgnoredMultiParameters();
  void LoadDefaultGraph();
  void ReadStoredModules(bool skipMissing);
  // The hosted module with id (case ignored), the last of equals; null when
  // none has it.
  NAudioPlugin* FindHostedModule(const NString& id) const;
  // The "CeilingParam" parameter; with required, its absence raises.
  void FindCeilingParameter(bool required);
  void StoreProductKeys(const NStoreContext& context);
  void StorePresetFolders(const NStoreContext& context);
  // The controller bindings and the arpeggiator, when the plug-in has any.
  void StoreMIDIControl(const NStoreContext& context);
  void StoreSnapshots(const NStoreContext& context);

  // Read by the audio thread; written while blocks are shut out.
  std::atomic<NParameterDouble*> mCeilingParameter{nullptr};
};
