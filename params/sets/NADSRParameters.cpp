/*
 * Declares an envelope's settings as parameters, ties them to its edited and active blocks and,
 * given a modulator list, adds modulations. publicParameters, flags and versionTag are read while
 * declaring, so they must be set before Declare; Register later reads flags again, including a bit
 * that Declare may have cleared. A setting left without a parameter gets an event handler that
 * commits the whole edited block instead. The group keeps a plain pointer to the envelope and does
 * not own it.
 */
#include "params/sets/NADSRParameters.h"

#include "params/modulation/NParameterModulation.h"

namespace {

// The reserved parameters' names with the extended settings, in order.
const char* const kReservedNames[NADSRParameters::kReservedCount] = {
    "Reserved 6",  "Reserved 11", "Reserved 12", "Reserved 16",
    "Reserved 17", "Reserved 19", "Reserved 20"};

} // namespace

NADSRParameters::NADSRParameters() = default;

void NADSRParameters::Declare(NADSRSettings& envelope, NModulatorList* modulationOwner) {
  Declare(envelope);
  if (modulationOwner) CreateModulations(*modulationOwner);
}

void NADSRParameters::CreateModulations(NModulatorList& host) {
  const bool extended = (flags & kExtended) != 0;
  // Same order as in Declare and Register. Without kExtended four entries are null and are
  // skipped, leaving ten modulations instead of fourteen.
  NParameterDouble* const declared[] = {&delay,
                                        &attack,
                                        &hold,
                                        &decay,
                                        &release,
                                        extended ? &tremoloFadeIn : nullptr,
                                        &sustain,
                                        &smoothing,
                                        extended ? &holdLevel : nullptr,
                                        extended ? &tremolo : nullptr,
                                        &attackShape,
                                        &decayShape,
                                        &releaseShape,
                                        extended ? &tremoloRate : nullptr};
  // Delay, smoothing and the four extended settings are left out and get no drift set here.
  NParameterDouble* const drifting[] = {&attack,  &hold,        &decay,      &release,
                                        &sustain, &attackShape, &decayShape, &releaseShape};
  for (NParameterDouble* parameter : declared)
    if (parameter) parameter->CreateModulation(host);
  for (NParameterDouble* parameter : drifting)
    if (NParameterModulation* modulation = parameter->GetModulation())
      modulation->SetAnalogDrift(0.1);
}

void NADSRParameters::Declare(NADSRSettings& envelope) {
  // Must come first: the declaring helpers reach the envelope through the group's pointer.
  mEnvelope = &envelope;
  envelope.SetGroup(this);
  // Clears the bit for good, so Register leaves the reserved slots out as well: flags 3 becomes 1
  // when publicParameters is 0.
  if (publicParameters == 0) flags &= static_cast<uint8_t>(~kReserved);
  const bool extended = (flags & kExtended) != 0;
  const NString none;
  // The content of the edited block is taken over before the value is bound to it: an edited delay
  // of 0.5 gives range 0 to 10 with default and value 0.5.
  DeclareWithRange(delay, *this, "Delay", none, 0, 10, NADSRSettings::kDelay);
  DeclareWithRange(attack, *this, "Attack", none, 0, 10, NADSRSettings::kAttack);
  DeclareWithRange(hold, *this, "Hold", none, 0, 10, NADSRSettings::kHold);
  DeclareWithRange(decay, *this, "Decay", none, 0, 10, NADSRSettings::kDecay);
  DeclareWithRange(release, *this, "Release", none, 0, 10, NADSRSettings::kRelease);
  if (extended)
    DeclareWithRange(tremoloFadeIn, *this, "Tremolo fade-in", "TremoloFadeIn", 0, 10,
                     NADSRSettings::kTremoloFadeIn);
  // No range is given, so sustain keeps the 0 to 1 range and the default of 1 from its
  // constructor, whatever the envelope currently holds.
  DeclareWithoutRange(sustain, *this, "Sustain", none, NADSRSettings::kSustain);
  DeclareWithoutRange(smoothing, *this, "Smoothing", none, NADSRSettings::kSmoothing);
  if (extended) {
    DeclareWithoutRange(holdLevel, *this, "Hold level", "HoldLevel", NADSRSettings::kHoldLevel);
    DeclareWithoutRange(tremolo, *this, "Tremolo", none, NADSRSettings::kTremolo);
  }
  // The shapes need a range of their own because their class starts at 0 to 1, which has no
  // negative half.
  DeclareWithRange(attackShape, *this, "Attack shape", "AttackShape", -1, 1,
                   NADSRSettings::kAttackShape);
  DeclareWithRange(decayShape, *this, "Decay shape", "DecayShape", -1, 1,
                   NADSRSettings::kDecayShape);
  DeclareWithRange(releaseShape, *this, "Release shape", "ReleaseShape", -1, 1,
                   NADSRSettings::kReleaseShape);
  if (extended) {
    DeclareWithRange(tremoloRate, *this, "Tremolo rate", "TremoloRate", -2, 2,
                     NADSRSettings::kTremoloRate);
  } else {
    // These settings have no parameter to carry a change into the active block, so their events
    // commit the envelope directly.
    for (int32_t setting : {NADSRSettings::kTremoloFadeIn, NADSRSettings::kHoldLevel,
                            NADSRSettings::kTremolo, NADSRSettings::kTremoloRate})
      envelope.Event(setting).Connect(*this, &NADSRParameters::CommitEnvelope);
  }
  if ((flags & kReserved) != 0) {
    // Has to match the slots Register enters: 0 to 6 with the extended settings, otherwise only
    // slot 0.
    const int32_t count = extended ? kReservedCount : 1;
    for (int32_t i = 0; i < count; ++i)
      DeclareReserved(reserved[i], *this,
                      NString::FromAnsi(extended ? kReservedNames[i] : "Reserved"), "~");
  }
  // Runs over all seven, so slots that were not declared above carry the same public flag.
  for (NADSRPercentParameter& parameter : reserved)
    parameter.SetFlag(0, NParameterBase::kPublic, publicParameters != 0);
}

void NADSRParameters::DeclareReserved(NADSRPercentParameter& parameter, NADSRParameters& group,
                                      const NString& name, const NString& shortName) {
  // SetEnvelope is not called, so the parameter stays unbound and its apply operations fall
  // through to the base class without touching the envelope.
  parameter.Declare(nullptr, name, shortName, NString());
  parameter.SetFlag(0, NParameterBase::kPublic, group.publicParameters != 0);
}

void NADSRParameters::CommitEnvelope(NParameterEventData&) {
  // The copy comes before the mark, so the envelope is flagged only once the active block holds
  // the new settings. Only Declare connects this handler, after mEnvelope is set.
  mEnvelope->CommitEdited();
  mEnvelope->MarkDirty();
}
