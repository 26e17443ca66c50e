#pragma once
// The parameter group of a periodic shape: the settings of an LFO's or a
// module's NSignalGenerator as plug-in parameters, so that the host,
// multiparameters, modulators and MIDI controllers drive them and the
// editor's controls follow them. Four basic parameters always exist
// ("Shape", "Custom morph", "Step sequencer", "Smoothness"); the rest lives
// in an NLFOShapeParameterBlock that exists only while the generator is
// assignable or the process's "ACM" flag is on. The product's shape options
// and the group's flags choose which parts of the block are declared and
// registered.
//
// Every parameter is bound to a setting of the generator's edit copies and
// mirrors into the active copies; a change marks the generator for an
// update and forwards to the generator's event of its family; a change made
// elsewhere (editors, loads) comes back through the generator's events.
//
// Threads: set-up, block updates, registration and the in-use check run
// where the owner rebuilds its parameters (control thread, under its
// locks). Host and automation sets may come from the audio thread: they
// write only parameter values, processing values and the generator's marks
// and post coalesced events. The generator's event handlers run on the GUI
// thread; their refreshes hold the generator's lock reference exclusively.

#include <cstdint>
#include <memory>

#include "core/events/NEvent.h"
#include "modulation/groups/NLFOShapeParameterBlock.h"
#include "modulation/groups/NSignalGeneratorReport.h"
#include "params/sets/NGeneratorParameter.h"
#include "params/modulation/NModulatorParameters.h"
#include "plugin/object/NAudioPluginBase.h"
#include "signal/generator/NSignalGenerator.h"
#include "text/strings/NString.h"

class NAudioPlugin;

// The double percent classes the group declares.
using NGeneratorPercentBase = NGeneratorParameterT<NPercentParameter>;

class NLFOShape : public NEventTarget, public NRegistrySubObject {
public:
  // Flag bits.
  static constexpr uint8_t kHarmonicGenerator = 0x01; // declare the harmonic generator's rows
  static constexpr uint8_t kRegisterPointSets = 0x02;
  static constexpr uint8_t kPublicPointSets = 0x04;
  static constexpr uint8_t kPublicPostProcessing = 0x08; // and the shape harmonics

  // The version tags of the block's rows; the group's own is the floor.
  static constexpr int32_t kFirstVersion = 78;
  static constexpr int32_t kPointSetVersion = 90000;
  static constexpr int32_t kPostVersion = 110500;
  static constexpr int32_t kCustomSampleVersion = 130300;
  static constexpr int32_t kInvertVersion = 150000;

  // Opens the shape editor of a group's generator; the editors install it.
  using ShapeEditorOpener = void (*)(NLFOShape& group);
  static void SetShapeEditorOpener(ShapeEditorOpener opener);

  // Empty prefix, no owner or generator, both public switches off, the
  // custom shape option on, flags 0x0F, no block.
  NLFOShape();
  NLFOShape(const NLFOShape&) = delete;
  NLFOShape& operator=(const NLFOShape&) = delete;
  // Leaves the owner's list of parameter sets and every event, then frees
  // the block and the four basic parameters. It unregisters nothing: the
  // owner's rebuild clears its registry before a block goes.
  ~NLFOShape() override;

  // Keeps owner and generator (both outlive the group), takes the prefix,
  // joins the owner's list of parameter sets with registerInOwner, copies
  // the product's first five shape options, declares the four basic
  // parameters and makes the block when it is wanted. Once.
  void Setup(NAudioPlugin* owner, NSignalGenerator* generator, const NString& prefix,
             bool registerInOwner);
  // Makes and declares the block when wanted and missing, frees it when
  // present and not wanted. False only when there was no block and none is
  // wanted.
  bool UpdateParameterBlock();
  // Unless a link or controller of plugin targets one of the block's
  // parameters (the phases and the basic four are not asked), clears the
  // generator's Assignable flag, so that the next update frees the block.
  void CheckParametersInUse(NAudioPlugin& plugin);
  // Registers the group's parameters in plugin's registry under the prefix
  // and the group titles, and tells the generator its group.
  void RegisterParameters(NAudioPluginBase& plugin) override;
  // The shape editor, through the installed opener; nothing without one.
  void OpenShapeEditor();

  // The generator's changes made outside the parameters. GUI thread.
  void OnSettingChanged(NGeneratorSettingData& data);
  void OnStepValueChanged(NGeneratorItemData& data);
  void OnStepShapeChanged(NGeneratorItemData& data);
  void OnShapeHarmonicLevelChanged(NHarmonicKnobData& data);
  void OnShapeHarmonicPhaseChanged(NHarmonicKnobData& data);
  // Index 0 .. 63 with the harmonics declared refreshes that parameter;
  // any other harmonic of the spectrum (up to 255) goes from the edit copy
  // to the active copy and the generator is marked for an update.
  void OnHarmonicLevelChanged(NGeneratorItemData& data);
  void OnHarmonicPhaseChanged(NGeneratorItemData& data);

  NGeneratorShapeParameter& GetShape() { return mShape; }
  NGeneratorParameter& GetCustomMorph() { return mCustomMorph; }
  NGeneratorParameter& GetStepSequencer() { return mStepSequencer; }
  NGeneratorParameter& GetSmoothness() { return mSmoothness; }
  // The advanced parameters, or null.
  NLFOShapeParameterBlock* GetBlock() const { return mBlock.get(); }
  NSignalGenerator* GetGenerator() const { return mGenerator; }
  NSignalGeneratorReport& GetReport() { return mReport; }
  const NString& GetPrefix() const { return mPrefix; }
  // The registry group of the parameters (before RegisterParameters).
  void SetPrefix(const NString& prefix) { mPrefix = prefix; }

  // Set by the owner before Setup.
  int32_t versionTag = 0;
  uint8_t stepOption = 0;
  uint8_t customShapeOption = 1;
  uint8_t transformOption = 0;
  uint8_t shapeHarmonicsOption = 0;
  uint8_t harmonicsOption = 0;
  bool basicPublic = false;
  bool advancedPublic = false;
  uint8_t flags = 0x0F;

private:
  bool Wanted() const;
  bool HasHarmonicGenerator() const { return (flags & kHarmonicGenerator) != 0; }
  bool HasHarmonics() const { return HasHarmonicGenerator() && harmonicsOption != 0; }
  int32_t Version(int32_t given) const { return given > versionTag ? given : versionTag; }

  void DeclareBlock(NLFOShapeParameterBlock& block);
  void DeclareSteps(NLFOShapeParameterBlock& block);
  void DeclarePointSet(NGeneratorCustomShapeParameters& set, NEnvelope& envelope);
  void DeclareShapeHarmonics(NLFOShapeParameterBlock& block);
  void DeclareHarmonicGenerator(NLFOShapeParameterBlock& block);
  void DeclareHarmonics(NLFOShapeParameterBlock& block);

  // The declarations: naming and defaults, then the common end (binding,
  // version, public flag, forwarding).
  void DeclareParameter(NGeneratorPercentBase& parameter, const NString& name, double& variable,
                        double& processing, NEvent<NParameterEventData>& forwardTo, bool isPublic,
                        int32_t version);
  void DeclareRangedParameter(NGeneratorPercentBase& parameter, const NString& name, double min,
                              double max, double& variable, double& processing,
                              NEvent<NParameterEventData>& forwardTo, bool isPublic,
                              int32_t version);
  void DeclareFloatParameter(NGeneratorFloatParameter& parameter, const NString& name,
                             float& variable, float& processing,
                             NEvent<NParameterEventData>& forwardTo, bool isPublic,
                             int32_t version);
  void FinishDeclaration(NParameter& parameter, NEvent<NParameterEventData>& forwardTo,
                         bool isPublic, int32_t version);

  void RegisterBlock(NAudioPluginBase& plugin, NLFOShapeParameterBlock& block);
  void RegisterPointSet(NAudioPluginBase& plugin, NGeneratorCustomShapeParameters& set,
                        const char* title);
  bool BlockInUse(NAudioPlugin& plugin, NLFOShapeParameterBlock& block);

  // The declared parameter bound to setting, or null.
  NParameter* ParameterOf(NGeneratorSetting setting);
  // Reads the parameter's setting again (the automation path, so the
  // processing value follows), notifies and posts its change.
  void Refresh(NParameter& parameter);
  // A spectrum entry without parameter: the active copy takes the edit
  // copy's, the generator is marked for an update.
  void CopyHarmonic(float* active, const float* edit, int32_t index);
  void LeaveOwnerList();

  NAudioPlugin* mOwner = nullptr;
  NSignalGenerator* mGenerator = nullptr;
  NString mPrefix;
  bool mInOwnerList = false;
  // Outlives every parameter that reports to it.
  NSignalGeneratorReport mReport;
  NGeneratorShapeParameter mShape;
  NGeneratorParameter mCustomMorph;
  NGeneratorParameter mStepSequencer;
  NGeneratorParameter mSmoothness;
  // Last, so that it goes first.
  std::unique_ptr<NLFOShapeParameterBlock> mBlock;
};
