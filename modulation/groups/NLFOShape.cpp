/*
 * Publishes the settings of a signal generator as plug-in parameters and keeps both sides in step.
 * Setup stores owner and generator, copies the product's options, declares four basic parameters
 * and connects the generator's change events; UpdateParameterBlock then makes or frees the block
 * with the rest. Edits travel from a parameter to the bound generator variables and on to one of
 * the generator's events, while changes made in the generator come back through the On...
 * handlers, which refresh the matching parameter. Options and flags are read at declaration and
 * again at registration, in-use checks and event handling, so they must stay unchanged while a
 * block exists. UpdateParameterBlock has to run before RegisterParameters for the block's
 * parameters to be registered.
 */
#include "modulation/groups/NLFOShape.h"

#include <algorithm>
#include <atomic>
#include <initializer_list>

#include "core/threads/NScopedLock.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/channels/NPluginProcessState.h"

namespace {

// Shared by every group in the process and null until an opener is installed. The release store
// and the acquire load form a pair, so whatever the installing thread wrote before the store is
// visible to the thread that calls the opener.
std::atomic<NLFOShape::ShapeEditorOpener> gShapeEditorOpener{nullptr};

constexpr double kDefaultShape = 5;

using Parameters = std::initializer_list<NParameter*>;

// The text must bring its own trailing space. Callers pass a zero-based index plus one, so index 0
// with "Value " gives "Value 1". The numbers repeat between families: shape harmonics and spectrum
// harmonics both have a "Level 1", told apart by the group title they are registered under.
NString Numbered(const char* text, int32_t number) {
  NString name = NString::FromAnsi(text);
  name.Append(NString::FromInt(number, 10, 0, u' '));
  return name;
}

// Uses the target event's own Forward as the handler, so a change of the parameter is raised again
// on the generator's event without a handler in this class.
void Forward(NParameter& parameter, NEvent<NParameterEventData>& event) {
  parameter.ValueChangedEvent().Connect(event, &NEvent<NParameterEventData>::Forward);
}

} // namespace

void NLFOShape::SetShapeEditorOpener(ShapeEditorOpener opener) {
  gShapeEditorOpener.store(opener, std::memory_order_release);
}

NLFOShape::NLFOShape() {
  // The default has to be in place this early because Setup later sets the shape's value from
  // GetDefault().
  mShape.GetValue().SetDefault(kDefaultShape);
  mShape.GetValue().SetValue(kDefaultShape);
}

NLFOShape::~NLFOShape() {
  // Events go first, so that no handler of this group can run while the rest is taken apart.
  DisconnectAll();
  // A generator keeps one group pointer and the last group to register wins, so the pointer is
  // cleared only while it still names this group.
  if (mGenerator && mGenerator->ShapeGroup == this) mGenerator->ShapeGroup = nullptr;
  LeaveOwnerList();
  // The block's parameters hold a pointer to mReport, so the block has to go while that member is
  // still alive.
  mBlock.reset();
}

void NLFOShape::LeaveOwnerList() {
  // The flag is set only after a non-null owner's list took this group, so past this test mOwner
  // can be used without a check.
  if (!mInOwnerList) return;
  NArray<NRegistrySubObject*>& sets = mOwner->GetSubObjects(0);
  for (int32_t i = 0; i < sets.Count(); ++i)
    if (sets[i] == this) {
      // Removal shifts the later entries down, which would make the loop skip one; leaving at once
      // avoids that, and Setup adds the group a single time.
      sets.RemoveAt(i);
      break;
    }
  mInOwnerList = false;
}

void NLFOShape::OpenShapeEditor() {
  // One load into a local makes the null test and the call use the same pointer, even if another
  // thread replaces the opener in between.
  if (const ShapeEditorOpener opener = gShapeEditorOpener.load(std::memory_order_acquire))
    opener(*this);
}

// -- Set-up -----------------------------------------------------------------

void NLFOShape::Setup(NAudioPlugin* owner, NSignalGenerator* generator, const NString& prefix,
                      bool registerInOwner) {
  // Order matters here: the report is bound to the generator before any parameter receives a
  // pointer to it, and the options are copied before the block is made, since DeclareBlock reads
  // them. Without an owner the options keep the values the caller gave them.
  mOwner = owner;
  mGenerator = generator;
  mPrefix = prefix;
  mReport.Bind(generator);
  if (registerInOwner && mOwner) {
    mOwner->GetSubObjects(0).Add(this);
    mInOwnerList = true;
  }
  if (mOwner) {
    const NProductShapeOptions& options = mOwner->GetRoot().GetShapeOptions();
    stepOption = options.stepSequencer;
    customShapeOption = options.customShape;
    transformOption = options.transform;
    shapeHarmonicsOption = options.shapeHarmonics;
    harmonicsOption = options.harmonics;
  }
  // Without a generator there is nothing to bind to, so the basic parameters stay undeclared, no
  // event is connected and no block is made.
  if (!mGenerator) return;
  NSignalGenerator& g = *mGenerator;
  // Follows the steps of DeclareParameter, with the default that the constructor put in place.
  // Version 0, here and for the other three, means the group's own versionTag, because Version()
  // returns the larger of the two.
  mShape.Declare(nullptr, NString("Shape"), NString(), NString());
  mShape.GetValue().SetValue(mShape.GetValue().GetDefault());
  mShape.SetReportOwner(&mReport);
  mShape.GetValue().BindVariable(g.EditShape.Shape);
  mShape.RebindProcessingVariable(g.ActiveShape.Shape);
  FinishDeclaration(mShape, g.ShapeSettingsEdited, basicPublic, 0);
  DeclareParameter(mCustomMorph, NString("Custom morph"), g.EditShape.EnvelopeDepth,
                   g.ActiveShape.EnvelopeDepth, g.ShapeSettingsEdited, basicPublic, 0);
  DeclareParameter(mStepSequencer, NString("Step sequencer"), g.EditShape.StepDepth,
                   g.ActiveShape.StepDepth, g.ShapeSettingsEdited, basicPublic, 0);
  DeclareParameter(mSmoothness, NString("Smoothness"), g.EditShape.Smoothness,
                   g.ActiveShape.Smoothness, g.ShapeSettingsEdited, basicPublic, 0);

  // Connected after the basic parameters are declared, so a handler never refreshes one that is
  // half set up. The block may still be missing at this point, and the handlers test for it.
  g.SettingChanged.Connect(*this, &NLFOShape::OnSettingChanged);
  g.StepValueChanged.Connect(*this, &NLFOShape::OnStepValueChanged);
  g.StepShapeChanged.Connect(*this, &NLFOShape::OnStepShapeChanged);
  g.HarmonicAmountChanged.Connect(*this, &NLFOShape::OnShapeHarmonicLevelChanged);
  g.HarmonicPhaseChanged.Connect(*this, &NLFOShape::OnShapeHarmonicPhaseChanged);
  g.SpectrumMagnitudeChanged.Connect(*this, &NLFOShape::OnHarmonicLevelChanged);
  g.SpectrumPhaseChanged.Connect(*this, &NLFOShape::OnHarmonicPhaseChanged);
  UpdateParameterBlock();
}

// False without a generator, so a block never exists without one. DeclareBlock and its helpers
// rely on that when they dereference mGenerator unchecked.
bool NLFOShape::Wanted() const {
  return mGenerator && (mGenerator->Assignable != 0 ||
                        PluginProcessState().IsConfigurationOn(NPluginProcessState::kACM));
}

bool NLFOShape::UpdateParameterBlock() {
  if (!Wanted()) {
    if (!mBlock) return false;
    mBlock.reset();
    return true;
  }
  // True here means that a block is present, not that anything changed. A block that exists is not
  // declared again, so new options, flags or public switches take effect only after it has been
  // freed and made anew.
  if (mBlock) return true;
  mBlock = std::make_unique<NLFOShapeParameterBlock>();
  // If a declaration throws, the half-declared block must not stay: the next call would find
  // mBlock set and take it for complete. The exception still reaches the caller.
  try {
    DeclareBlock(*mBlock);
  } catch (...) {
    mBlock.reset();
    throw;
  }
  return true;
}

// -- Declarations -----------------------------------------------------------

void NLFOShape::FinishDeclaration(NParameter& parameter, NEvent<NParameterEventData>& forwardTo,
                                  bool isPublic, int32_t version) {
  parameter.SetOwner(mOwner);
  // The group's tag is a lower limit. With versionTag 100000, a row given kFirstVersion (78) is
  // tagged 100000, while one given kPostVersion (110500) keeps 110500. Applying Version() twice
  // changes nothing, so callers may pass a value that has already been raised.
  parameter.SetVersionTag(Version(version));
  parameter.SetFlag(0, NParameterBase::kPublic, isPublic);
  // Connected last, so the values set during declaration are not passed on to the generator's
  // event.
  Forward(parameter, forwardTo);
}

void NLFOShape::DeclareParameter(NGeneratorPercentBase& parameter, const NString& name,
                                 double& variable, double& processing,
                                 NEvent<NParameterEventData>& forwardTo, bool isPublic,
                                 int32_t version) {
  // Declared without owner: the group registers its parameters itself, and
  // the block's go with the block.
  parameter.Declare(nullptr, name, NString(), NString());
  // Starts from the parameter's own default and leaves its range alone, whereas
  // DeclareRangedParameter takes both from its arguments.
  parameter.GetValue().SetValue(parameter.GetValue().GetDefault());
  parameter.SetReportOwner(&mReport);
  parameter.GetValue().BindVariable(variable);
  parameter.RebindProcessingVariable(processing);
  FinishDeclaration(parameter, forwardTo, isPublic, version);
}

// For settings whose range is given here and whose default comes from the generator. If PostScale
// is 2.5 when the block is made, "Scale" gets the range 0 to 10 and the default 2.5. Because the
// block can be freed and made again, the default is the setting at the latest making: had
// PostScale become 4 by then, the new default would be 4.
void NLFOShape::DeclareRangedParameter(NGeneratorPercentBase& parameter, const NString& name,
                                       double min, double max, double& variable, double& processing,
                                       NEvent<NParameterEventData>& forwardTo, bool isPublic,
                                       int32_t version) {
  NValuePercent& value = parameter.GetValue();
  // The bounds are sorted, so a caller may pass them in either order. The range comes before
  // default and value so that both are set against the final limits.
  value.SetRange(std::min(min, max), std::max(min, max));
  value.UpdateRange();
  // The generator's present setting becomes the default.
  value.SetDefault(variable);
  value.SetValue(variable);
  parameter.Declare(nullptr, name, NString(), NString());
  parameter.SetReportOwner(&mReport);
  value.BindVariable(variable);
  parameter.RebindProcessingVariable(processing);
  FinishDeclaration(parameter, forwardTo, isPublic, version);
}

// Single-precision counterpart for the spectrum's entries. It sets no range, default or value of
// its own, and it attaches the processing variable with BindProcessingVariable instead of the
// rebinding used for the double parameters.
void NLFOShape::DeclareFloatParameter(NGeneratorFloatParameter& parameter, const NString& name,
                                      float& variable, float& processing,
                                      NEvent<NParameterEventData>& forwardTo, bool isPublic,
                                      int32_t version) {
  parameter.Declare(nullptr, name, NString(), NString());
  parameter.SetReportOwner(&mReport);
  parameter.GetValue().BindVariable(variable);
  parameter.BindProcessingVariable(processing);
  FinishDeclaration(parameter, forwardTo, isPublic, version);
}

void NLFOShape::DeclareBlock(NLFOShapeParameterBlock& block) {
  NSignalGenerator& g = *mGenerator;
  NSignalGenerator::ShapeSettings& edit = g.EditShape;
  NSignalGenerator::ShapeSettings& active = g.ActiveShape;
  NEvent<NParameterEventData>& transformations = g.TransformationsEdited;
  // The steps, point sets and harmonics depend on options or flags; the transformations, the
  // custom sample, scale and offset are declared in every block. RegisterBlock, BlockInUse and the
  // handlers repeat these conditions and must change together with them, or they would touch
  // parameters that were never declared.
  if (stepOption) DeclareSteps(block);
  DeclareRangedParameter(block.phase, NString("Phase"), -1, 1, edit.Phase, active.Phase,
                         transformations, advancedPublic, kFirstVersion);
  DeclareRangedParameter(block.skew, NString("Skew"), -1, 1, edit.Skew, active.Skew,
                         transformations, advancedPublic, kFirstVersion);
  DeclareRangedParameter(block.fullSkew, NString("Full skew"), -1, 1, edit.FullSkew,
                         active.FullSkew, transformations, advancedPublic, kFirstVersion);
  DeclareRangedParameter(block.halve, NString("Halve"), -1, 1, edit.Halve, active.Halve,
                         transformations, advancedPublic, kFirstVersion);
  RegisterSwitchParameter(block.invert, nullptr, NString("Invert"), NString(), NString(), false, 0,
                          false);
  block.invert.SetReportOwner(&mReport);
  // A switch binds to a single flag of the generator, so unlike its neighbours it has no separate
  // edit and active variables.
  block.invert.BindFlag(g.Invert);
  FinishDeclaration(block.invert, transformations, advancedPublic, kInvertVersion);
  // Passes false for the public flag, so this parameter stays non-public even when advancedPublic
  // is set.
  DeclareRangedParameter(block.customSample, NString("Custom sample"), 0, 1, edit.CustomSampleDepth,
                         active.CustomSampleDepth, transformations, false, kCustomSampleVersion);
  if (customShapeOption) DeclarePointSet(block.customShape, g.CustomShape);
  if (transformOption) {
    DeclarePointSet(block.transform, g.Transform);
    DeclarePointSet(block.amplitudeTransform, g.AmplitudeTransform);
  }
  if (shapeHarmonicsOption) DeclareShapeHarmonics(block);
  // Both conditions are needed. With advancedPublic on, flags 0x0F make scale and offset public;
  // flags 0x07 lack bit 0x08 and leave them non-public, though still declared and registered.
  const bool postPublic = advancedPublic && (flags & kPublicPostProcessing) != 0;
  DeclareRangedParameter(block.scale, NString("Scale"), 0, 10, edit.PostScale, active.PostScale,
                         transformations, postPublic, kPostVersion);
  DeclareRangedParameter(block.offset, NString("Offset"), -1, 1, edit.PostAdd, active.PostAdd,
                         transformations, postPublic, kPostVersion);
  if (HasHarmonicGenerator()) DeclareHarmonicGenerator(block);
  if (HasHarmonics()) DeclareHarmonics(block);
}

// Declares the values and then the shapes, binding entry i to the generator's entry i. The values
// start from 0 with a range of -1 to 1, rather than taking the generator's present setting as
// default the way ranged parameters do.
void NLFOShape::DeclareSteps(NLFOShapeParameterBlock& block) {
  NSignalGenerator& g = *mGenerator;
  const int32_t version = Version(kFirstVersion);
  for (int32_t i = 0; i < NLFOShapeParameterBlock::kSteps; ++i) {
    NGeneratorParameter& value = block.stepValues[i];
    value.GetValue().SetRange(-1, 1);
    value.GetValue().UpdateRange();
    value.Declare(nullptr, Numbered("Value ", i + 1), NString(), NString());
    value.GetValue().SetValue(0);
    value.SetReportOwner(&mReport);
    value.GetValue().BindVariable(g.EditShape.StepValues[i]);
    value.RebindProcessingVariable(g.ActiveShape.StepValues[i]);
    FinishDeclaration(value, g.StepsEdited, advancedPublic, version);
  }
  for (int32_t i = 0; i < NLFOShapeParameterBlock::kSteps; ++i) {
    NGeneratorStepShapeParameter& shape = block.stepShapes[i];
    RegisterListParameter(shape, nullptr, Numbered("Shape ", i + 1), NString(), NString(), 0);
    shape.SetReportOwner(&mReport);
    shape.GetValue().BindVariable(g.StepTypes[i]);
    shape.Validate();
    FinishDeclaration(shape, g.StepsEdited, advancedPublic, version);
  }
}

void NLFOShape::DeclarePointSet(NGeneratorCustomShapeParameters& set, NEnvelope& envelope) {
  // Report, version and public switch are in place before Init runs. The points become public only
  // when advancedPublic and bit 0x04 are both set. The group title is not known to the set yet;
  // RegisterPointSet supplies it.
  set.SetGenerator(&mReport);
  set.versionTag = Version(kPointSetVersion);
  set.publicPoints = advancedPublic && (flags & kPublicPointSets) != 0;
  set.Init(mOwner, &envelope, NString(), false);
}

void NLFOShape::DeclareShapeHarmonics(NLFOShapeParameterBlock& block) {
  NSignalGenerator& g = *mGenerator;
  const bool isPublic = advancedPublic && (flags & kPublicPostProcessing) != 0;
  for (int32_t i = 0; i < NLFOShapeParameterBlock::kShapeHarmonics; ++i) {
    // Levels and phases are declared differently: a level takes the range -1 to 1 and the
    // generator's present value as default, while a phase keeps the range and default of its own
    // type.
    NGeneratorParameter& level = block.shapeHarmonicLevels[i];
    DeclareRangedParameter(level, Numbered("Level ", i + 1), -1, 1, g.EditShape.Harmonic[i],
                           g.ActiveShape.Harmonic[i], g.TransformationsEdited, isPublic,
                           kFirstVersion);
    NGeneratorParameter& phase = block.shapeHarmonicPhases[i];
    phase.Declare(nullptr, Numbered("Phase ", i + 1), NString(), NString());
    phase.GetValue().SetValue(phase.GetValue().GetDefault());
    phase.SetReportOwner(&mReport);
    phase.GetValue().BindVariable(g.EditShape.HarmonicPhase[i]);
    phase.RebindProcessingVariable(g.ActiveShape.HarmonicPhase[i]);
    FinishDeclaration(phase, g.TransformationsEdited, isPublic, kFirstVersion);
  }
}

void NLFOShape::DeclareHarmonicGenerator(NLFOShapeParameterBlock& block) {
  NSignalGenerator& g = *mGenerator;
  using HarmonicSettings = NSignalGenerator::HarmonicSettings;
  HarmonicSettings& edit = g.EditHarmonics;
  HarmonicSettings& active = g.ActiveHarmonics;
  NEvent<NParameterEventData>& event = g.HarmonicGeneratorEdited;
  // The generator's interpolation default picks the tag: 78 when it is set, 90000 when it is not.
  // DeclareHarmonics makes the same choice, so both parts of the spectrum carry the same tag.
  const int32_t version = g.InterpolateShapeChangesDefault ? kFirstVersion : kPointSetVersion;
  struct Row {
    NGeneratorHarmonicParameter& parameter;
    const char* name;
    // A member pointer lets one row name the setting in both copies: the "Slope" row binds
    // EditHarmonics.Slope and ActiveHarmonics.Slope, so the two cannot be mismatched. A new row
    // also needs an entry in BlockInUse, RegisterBlock and ParameterOf.
    double HarmonicSettings::*setting;
    bool bipolar; // ranged -1..1; else 0..1 with default 0
  };
  const Row rows[] = {
      {block.harmonicity, "Harmonicity", &HarmonicSettings::Harmonicity, true},
      {block.slope, "Slope", &HarmonicSettings::Slope, true},
      {block.fullness, "Fullness", &HarmonicSettings::Fullness, false},
      {block.fundamentalMinimum, "Fundamental minimum", &HarmonicSettings::FundamentalMinimum,
       false},
      {block.sampleRatio, "Sample ratio", &HarmonicSettings::SampleRatio, false},
      {block.sharpen, "Sharpen", &HarmonicSettings::Sharpen, true},
      {block.noise, "Noise", &HarmonicSettings::Noise, false},
      {block.clean, "Clean", &HarmonicSettings::Clean, false},
      {block.compress, "Compress", &HarmonicSettings::Compress, false},
      {block.harmonize, "Harmonize", &HarmonicSettings::Harmonize, false},
  };
  for (const Row& row : rows) {
    if (row.bipolar)
      DeclareRangedParameter(row.parameter, NString::FromAnsi(row.name), -1, 1, edit.*row.setting,
                             active.*row.setting, event, advancedPublic, version);
    else
      DeclareParameter(row.parameter, NString::FromAnsi(row.name), edit.*row.setting,
                       active.*row.setting, event, advancedPublic, version);
  }
}

void NLFOShape::DeclareHarmonics(NLFOShapeParameterBlock& block) {
  NSignalGenerator& g = *mGenerator;
  const int32_t version = g.InterpolateShapeChangesDefault ? kFirstVersion : kPointSetVersion;
  // Covers the first kHarmonics entries of the spectrum. Higher ones have no parameter and are
  // carried over by CopyHarmonic.
  for (int32_t i = 0; i < NLFOShapeParameterBlock::kHarmonics; ++i) {
    DeclareFloatParameter(block.levels[i], Numbered("Level ", i + 1), g.EditHarmonics.Magnitudes[i],
                          g.ActiveHarmonics.Magnitudes[i], g.HarmonicsEdited, advancedPublic,
                          version);
    DeclareFloatParameter(block.phases[i], Numbered("Phase ", i + 1), g.EditHarmonics.Phases[i],
                          g.ActiveHarmonics.Phases[i], g.HarmonicsEdited, advancedPublic, version);
  }
}

// -- In use and registration ------------------------------------------------

void NLFOShape::CheckParametersInUse(NAudioPlugin& plugin) {
  // Clears the flag but frees nothing itself; the block goes at the next UpdateParameterBlock, and
  // stays even then while the process flag kACM is on. A generator that is marked assignable but
  // has no block loses the mark as well.
  if (!mGenerator || mGenerator->Assignable == 0) return;
  if (mBlock && BlockInUse(plugin, *mBlock)) return;
  mGenerator->Assignable = 0;
}

// Stops at the first linked parameter. The option tests mirror those of DeclareBlock, so
// parameters that were not declared are not asked about.
bool NLFOShape::BlockInUse(NAudioPlugin& plugin, NLFOShapeParameterBlock& block) {
  const auto linked = [&](NParameter& parameter) { return plugin.IsParameterLinked(parameter); };
  if (stepOption) {
    for (NGeneratorParameter& value : block.stepValues)
      if (linked(value)) return true;
    for (NGeneratorStepShapeParameter& shape : block.stepShapes)
      if (linked(shape)) return true;
  }
  for (NParameter* parameter : Parameters{&block.phase, &block.skew, &block.fullSkew, &block.halve,
                                          &block.invert, &block.customSample})
    if (linked(*parameter)) return true;
  // A point set goes through its own parameters; a true result counts as in use.
  if (customShapeOption && block.customShape.EnumerateParameters(plugin)) return true;
  if (transformOption && (block.transform.EnumerateParameters(plugin) ||
                          block.amplitudeTransform.EnumerateParameters(plugin)))
    return true;
  if (shapeHarmonicsOption)
    for (NGeneratorParameter& level : block.shapeHarmonicLevels)
      if (linked(level)) return true;
  if (linked(block.scale) || linked(block.offset)) return true;
  if (HasHarmonicGenerator()) {
    for (NParameter* parameter :
         Parameters{&block.harmonicity, &block.slope, &block.fullness, &block.fundamentalMinimum,
                    &block.sampleRatio, &block.sharpen, &block.noise, &block.clean, &block.compress,
                    &block.harmonize})
      if (linked(*parameter)) return true;
    // Inside the HasHarmonicGenerator() branch this test amounts to HasHarmonics().
    if (harmonicsOption)
      for (NGeneratorFloatParameter& level : block.levels)
        if (linked(level)) return true;
  }
  return false;
}

void NLFOShape::RegisterParameters(NAudioPluginBase& plugin) {
  // Tells the generator which group serves it. The destructor takes this back, but only if no
  // other group has registered with the same generator since.
  if (mGenerator) mGenerator->ShapeGroup = this;
  for (NParameter* parameter : Parameters{&mShape, &mCustomMorph, &mStepSequencer, &mSmoothness})
    plugin.RegisterParameter(*parameter, mPrefix);
  if (mBlock) RegisterBlock(plugin, *mBlock);
}

void NLFOShape::RegisterBlock(NAudioPluginBase& plugin, NLFOShapeParameterBlock& block) {
  // Reads mPrefix at the time of registration, so a SetPrefix call has to come earlier to show in
  // the titles.
  const auto group = [&](const char* title) {
    return JoinWithDash(mPrefix, NString::FromAnsi(title));
  };
  // Lives in the block but is registered under the plain prefix, next to the four basic
  // parameters.
  plugin.RegisterParameter(block.customSample, mPrefix);
  if (stepOption) {
    const NString steps = group("Step sequencer");
    for (NGeneratorParameter& value : block.stepValues)
      plugin.RegisterParameter(value, steps);
    for (NGeneratorStepShapeParameter& shape : block.stepShapes)
      plugin.RegisterParameter(shape, steps);
  }
  const NString transformations = group("Transformations");
  for (NParameter* parameter :
       Parameters{&block.phase, &block.skew, &block.fullSkew, &block.halve, &block.invert})
    plugin.RegisterParameter(*parameter, transformations);
  // Bit 0x02 governs registration only. With flags 0x0D the point sets are still declared and
  // bound, but do not appear in the registry.
  if ((flags & kRegisterPointSets) != 0) {
    if (customShapeOption) RegisterPointSet(plugin, block.customShape, "Custom shape");
    if (transformOption) {
      RegisterPointSet(plugin, block.transform, "Shape transformation");
      RegisterPointSet(plugin, block.amplitudeTransform, "Shape amplitude transformation");
    }
  }
  if (shapeHarmonicsOption) {
    const NString harmonics = group("Shape harmonics");
    // Level and phase alternate here (Level 1, Phase 1, Level 2 and so on), unlike the steps,
    // where all values precede all shapes.
    for (int32_t i = 0; i < NLFOShapeParameterBlock::kShapeHarmonics; ++i) {
      plugin.RegisterParameter(block.shapeHarmonicLevels[i], harmonics);
      plugin.RegisterParameter(block.shapeHarmonicPhases[i], harmonics);
    }
  }
  const NString post = group("Shape post-processing");
  plugin.RegisterParameter(block.scale, post);
  plugin.RegisterParameter(block.offset, post);
  // Everything below belongs to the harmonic generator, so a registration that does not depend on
  // bit 0x01 has to go above this return.
  if (!HasHarmonicGenerator()) return;
  const NString generator = group("Generator");
  for (NParameter* parameter : Parameters{&block.harmonicity, &block.slope, &block.fullness,
                                          &block.fundamentalMinimum, &block.sampleRatio})
    plugin.RegisterParameter(*parameter, generator);
  const NString processor = group("Post-processor");
  for (NParameter* parameter :
       Parameters{&block.sharpen, &block.noise, &block.clean, &block.compress, &block.harmonize})
    plugin.RegisterParameter(*parameter, processor);
  if (!harmonicsOption) return;
  const NString harmonics = group("Harmonics");
  for (int32_t i = 0; i < NLFOShapeParameterBlock::kHarmonics; ++i) {
    plugin.RegisterParameter(block.levels[i], harmonics);
    plugin.RegisterParameter(block.phases[i], harmonics);
  }
}

void NLFOShape::RegisterPointSet(NAudioPluginBase& plugin, NGeneratorCustomShapeParameters& set,
                                 const char* title) {
  // The prefix must be set first, because the set registers its points itself and is not passed a
  // title.
  set.SetPrefix(JoinWithDash(mPrefix, NString::FromAnsi(title)));
  set.RegisterParameters(plugin);
}

// -- The generator's changes ------------------------------------------------

NParameter* NLFOShape::ParameterOf(NGeneratorSetting setting) {
  using S = NGeneratorSetting;
  // The lookup runs in three stages, from parameters that always exist to those needing more:
  // first the basic four, then the block's rows, then the harmonic generator's. Smoothness is
  // found without a block, Phase then gives null. A new setting belongs in the stage that matches
  // its declaration, or a caller could receive a parameter that was never declared.
  switch (setting) {
  case S::Shape:
    return &mShape;
  case S::EnvelopeDepth:
    return &mCustomMorph;
  case S::StepDepth:
    return &mStepSequencer;
  case S::Smoothness:
    return &mSmoothness;
  default:
    break;
  }
  NLFOShapeParameterBlock* block = mBlock.get();
  if (!block) return nullptr;
  switch (setting) {
  case S::CustomSampleDepth:
    return &block->customSample;
  case S::Phase:
    return &block->phase;
  case S::Skew:
    return &block->skew;
  case S::FullSkew:
    return &block->fullSkew;
  case S::Halve:
    return &block->halve;
  case S::Invert:
    return &block->invert;
  case S::PostScale:
    return &block->scale;
  case S::PostAdd:
    return &block->offset;
  default:
    break;
  }
  // The members exist in every block, but without bit 0x01 they were not declared, so their
  // settings yield null.
  if (!HasHarmonicGenerator()) return nullptr;
  switch (setting) {
  case S::Harmonicity:
    return &block->harmonicity;
  case S::Slope:
    return &block->slope;
  case S::Fullness:
    return &block->fullness;
  case S::FundamentalMinimum:
    return &block->fundamentalMinimum;
  case S::SampleRatio:
    return &block->sampleRatio;
  case S::Sharpen:
    return &block->sharpen;
  case S::Noise:
    return &block->noise;
  case S::Clean:
    return &block->clean;
  case S::Compress:
    return &block->compress;
  case S::Harmonize:
    return &block->harmonize;
  default:
    return nullptr;
  }
}

void NLFOShape::Refresh(NParameter& parameter) {
  // A named local, so the lock is held until the function returns and covers the whole of
  // SignalChange.
  NScopedLock hold = NScopedLock::NScopedLockOptional(mReport.GetCommitLock(), true, true);
  parameter.SignalChange(false, false, true);
}

void NLFOShape::OnSettingChanged(NGeneratorSettingData& data) {
  // A setting without a declared parameter is ignored here; no copy from the edit to the active
  // settings is made, in contrast to the spectrum handlers below.
  if (NParameter* parameter = ParameterOf(data.setting)) Refresh(*parameter);
}

void NLFOShape::OnStepValueChanged(NGeneratorItemData& data) {
  // The index comes from the event and is tested on both sides before it is used on the array.
  // stepOption is tested too, since a block made without it holds undeclared step parameters.
  if (mBlock && stepOption && data.index >= 0 && data.index < NLFOShapeParameterBlock::kSteps)
    Refresh(mBlock->stepValues[data.index]);
}

void NLFOShape::OnStepShapeChanged(NGeneratorItemData& data) {
  if (mBlock && stepOption && data.index >= 0 && data.index < NLFOShapeParameterBlock::kSteps)
    Refresh(mBlock->stepShapes[data.index]);
}

void NLFOShape::OnShapeHarmonicLevelChanged(NHarmonicKnobData& data) {
  // The index counts from 0, so harmonic 0 refreshes the parameter named "Level 1". Changes
  // outside the declared range are dropped.
  if (mBlock && shapeHarmonicsOption && data.harmonic >= 0 &&
      data.harmonic < NLFOShapeParameterBlock::kShapeHarmonics)
    Refresh(mBlock->shapeHarmonicLevels[data.harmonic]);
}

void NLFOShape::OnShapeHarmonicPhaseChanged(NHarmonicKnobData& data) {
  if (mBlock && shapeHarmonicsOption && data.harmonic >= 0 &&
      data.harmonic < NLFOShapeParameterBlock::kShapeHarmonics)
    Refresh(mBlock->shapeHarmonicPhases[data.harmonic]);
}

void NLFOShape::OnHarmonicLevelChanged(NGeneratorItemData& data) {
  // Checks against the size of the whole spectrum, because the copying branch below indexes the
  // generator's arrays directly.
  if (!mGenerator || data.index < 0 || data.index >= kGeneratorHarmonics) return;
  // Index 3 refreshes "Level 4" when the harmonics are declared. Index 70 has no parameter and is
  // copied, and so is index 3 when there is no block or harmonicsOption is 0. Without that copy
  // the active spectrum would keep the old magnitude.
  if (mBlock && HasHarmonics() && data.index < NLFOShapeParameterBlock::kHarmonics)
    Refresh(mBlock->levels[data.index]);
  else
    CopyHarmonic(mGenerator->ActiveHarmonics.Magnitudes, mGenerator->EditHarmonics.Magnitudes,
                 data.index);
}

void NLFOShape::OnHarmonicPhaseChanged(NGeneratorItemData& data) {
  if (!mGenerator || data.index < 0 || data.index >= kGeneratorHarmonics) return;
  // Same choice as for the magnitudes, applied to the phase arrays.
  if (mBlock && HasHarmonics() && data.index < NLFOShapeParameterBlock::kHarmonics)
    Refresh(mBlock->phases[data.index]);
  else
    CopyHarmonic(mGenerator->ActiveHarmonics.Phases, mGenerator->EditHarmonics.Phases, data.index);
}

void NLFOShape::CopyHarmonic(float* active, const float* edit, int32_t index) {
  {
    // The inner scope limits the lock to the copy of the single entry, so it is released before
    // the report is made.
    NScopedLock hold = NScopedLock::NScopedLockOptional(mReport.GetCommitLock(), true, true);
    active[index] = edit[index];
  }
  // Needed because no parameter takes part in this path, so nothing else here would tell the
  // generator that its active copy has changed.
  mReport.Report(false);
}
