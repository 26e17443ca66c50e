#pragma once
// The fourteen settings of an ADSR envelope as plug-in parameters: each is
// bound to its setting in the envelope's edited block (the value) and in the
// active block (the processing variable). Host changes write the active
// setting and mark the envelope dirty; applying the stored values copies the
// whole edited block, so the envelope never runs on a mix of old and new
// settings. The envelope's events 0 to 13 make their parameter signal a
// change; every parameter change is relayed into the envelope's event 14.

#include <cstdint>
#include <initializer_list>

#include "core/events/NEvent.h"
#include "params/sets/NADSRSettings.h"
#include "params/modulation/NModulatorList.h"
#include "params/modulation/NModulatorParameters.h"
#include "params/kinds/NParameterDouble.h"
#include "params/kinds/NParameterLogFrequency.h"
#include "text/strings/NString.h"

template <class Base>
class NADSRParameterT : public Base {
public:
  using Base::Base;

  // The active setting takes the position's value, then NotifyChanged, then
  // the envelope is marked dirty. Audio thread.
  void ApplyNormalized(double position) noexcept override;
  // The whole edited block goes over the active block; the dirty flag stays.
  void ApplyStoredValue() override;
  // The callback of the envelope's event of this setting.
  void SignalParameterChanged(NParameterEventData&) { this->SignalChange(true, false, true); }

  // The envelope and the setting the parameter is bound to (-1: none).
  void SetEnvelope(NADSRSettings* envelope, int32_t setting) {
    mEnvelope = envelope;
    mSetting = setting;
  }
  NADSRSettings* GetEnvelope() const { return mEnvelope; }

private:
  bool IsBound() const { return mEnvelope && mSetting >= 0; }

  NADSRSettings* mEnvelope = nullptr;
  int32_t mSetting = -1;
};

// The bound classes start as constructed for every envelope: times and
// percentages 0..1 at 0, levels 0..1 at 1, the rate 20 Hz..20 kHz at 440 Hz.
class NADSRTimeParameter : public NADSRParameterT<NTimeParameter> {
public:
  NADSRTimeParameter() : NADSRParameterT(0.0, 1.0) {}
};

class NADSRLevelParameter : public NADSRParameterT<NParameterLevel> {
public:
  NADSRLevelParameter() : NADSRParameterT(0.0, 1.0) {
    GetValue().SetDefault(1);
    GetValue().SetValue(1);
  }
};

class NADSRPercentParameter : public NADSRParameterT<NPercentParameter> {
public:
  NADSRPercentParameter() : NADSRParameterT(0.0, 1.0) {}
};

class NADSRFrequencyParameter : public NADSRParameterT<NParameterLogFrequency> {};

class NADSRParameters : public NEventTarget {
public:
  // Bit 0: the extended settings (tremolo fade-in, hold level, tremolo,
  // tremolo rate) have parameters; bit 1: the reserved parameters are
  // declared.
  static constexpr uint8_t kExtended = 0x01;
  static constexpr uint8_t kReserved = 0x02;
  static constexpr int32_t kReservedCount = 7;

  NADSRParameters();
  ~NADSRParameters() override = default;

  // Binds the group to the envelope and declares its parameters: the
  // extended ones only with kExtended (otherwise the envelope's events of
  // those settings commit it), the reserved ones (short name "~") only with
  // kReserved and public parameters.
  // With a modulator list every declared parameter gets a modulation fed by
  // it, with an analog drift of 0.1 on the times, levels and shapes.
  void Declare(NADSRSettings& envelope);
  void Declare(NADSRSettings& envelope, NModulatorList* modulationOwner);

  // Enters the declared parameters in registry's list under name, in the
  // settings' order with the reserved slots between them: registry offers
  // RegisterWithModulation(parameter, prefix) and RegisterParameter(parameter,
  // prefix) (the plug-in).
  template <class Registry>
  void Register(Registry& registry);

  // The setting's current content becomes the default and the value of a
  // range from the smaller to the larger of a and b; then as
  // DeclareWithoutRange.
  template <class P>
  static void DeclareWithRange(P& parameter, NADSRParameters& group, const NString& name,
                               const NString& shortName, double a, double b, int32_t setting);
  // Names the parameter, binds it to the setting of the group's envelope in
  // both blocks and connects the events.
  template <class P>
  static void DeclareWithoutRange(P& parameter, NADSRParameters& group, const NString& name,
                                  const NString& shortName, int32_t setting);
  // Names the parameter only.
  static void DeclareReserved(NADSRPercentParameter& parameter, NADSRParameters& group,
                              const NString& name, const NString& shortName);
  // The callback of the envelope's events whose setting has no parameter:
  // the edited block goes over the active block and the envelope is dirty.
  void CommitEnvelope(NParameterEventData&);

  uint8_t publicParameters = 0;
  uint8_t flags = kExtended;
  NString name;
  // The registration mark of every declared parameter.
  int32_t versionTag = 0;

  NADSRTimeParameter delay;
  NADSRTimeParameter attack;
  NADSRTimeParameter hold;
  NADSRTimeParameter decay;
  NADSRTimeParameter release;
  NADSRTimeParameter tremoloFadeIn;
  NADSRLevelParameter sustain;
  NADSRLevelParameter holdLevel;
  NADSRPercentParameter smoothing;
  NADSRPercentParameter tremolo;
  NADSRPercentParameter attackShape;
  NADSRPercentParameter decayShape;
  NADSRPercentParameter releaseShape;
  NADSRFrequencyParameter tremoloRate;
  NADSRPercentParameter reserved[kReservedCount];

  NADSRSettings* GetEnvelope() const { return mEnvelope; }

private:
  void CreateModulations(NModulatorList& host);

  NADSRSettings* mEnvelope = nullptr;
};

template <class Registry>
void NADSRParameters::Register(Registry& registry) {
  const bool extended = (flags & kExtended) != 0;
  const bool reservedSlots = (flags & kReserved) != 0;
  const auto modulated = [&](NParameter& parameter) {
    registry.RegisterWithModulation(parameter, name);
  };
  const auto slot = [&](int32_t i) { registry.RegisterParameter(reserved[i], name); };
  for (NParameter* parameter :
       std::initializer_list<NParameter*>{&delay, &attack, &hold, &decay, &release})
    modulated(*parameter);
  if (extended) {
    modulated(tremoloFadeIn);
    if (reservedSlots) slot(0);
  }
  modulated(sustain);
  modulated(smoothing);
  if (extended) {
    modulated(holdLevel);
    modulated(tremolo);
    if (reservedSlots) slot(1), slot(2);
  }
  modulated(attackShape);
  modulated(decayShape);
  modulated(releaseShape);
  if (extended) {
    if (reservedSlots) slot(3), slot(4);
    modulated(tremoloRate);
    if (reservedSlots) slot(5), slot(6);
  } else if (reservedSlots) {
    slot(0);
  }
}

template <class Base>
void NADSRParameterT<Base>::ApplyNormalized(double position) noexcept {
  if (!IsBound()) return Base::ApplyNormalized(position);
  mEnvelope->WriteActive(mSetting, this->Value().Denormalize(position));
  this->MarkProcessingApplied();
  this->NotifyChanged(position);
  mEnvelope->MarkDirty();
}

template <class Base>
void NADSRParameterT<Base>::ApplyStoredValue() {
  if (!IsBound()) return Base::ApplyStoredValue();
  // The value variable is the edited setting, so the copy applies it too.
  mEnvelope->CommitEdited();
  this->MarkProcessingApplied();
  this->SetRampStart();
}

template <class P>
void NADSRParameters::DeclareWithRange(P& parameter, NADSRParameters& group, const NString& name,
                                       const NString& shortName, double a, double b,
                                       int32_t setting) {
  auto& value = parameter.GetValue();
  const double x = group.mEnvelope->Edited(setting);
  value.SetRange(a < b ? a : b, a < b ? b : a);
  value.UpdateRange();
  value.SetDefault(x);
  value.SetValue(x);
  DeclareWithoutRange(parameter, group, name, shortName, setting);
}

template <class P>
void NADSRParameters::DeclareWithoutRange(P& parameter, NADSRParameters& group, const NString& name,
                                          const NString& shortName, int32_t setting) {
  NADSRSettings& envelope = *group.mEnvelope;
  parameter.Declare(nullptr, name, shortName, NString());
  parameter.SetFlag(0, NParameterBase::kPublic, group.publicParameters != 0);
  parameter.SetHostOrder(group.versionTag);
  parameter.GetValue().BindVariable(envelope.Edited(setting));
  parameter.RebindProcessingVariable(envelope.Active(setting));
  parameter.SetEnvelope(&envelope, setting);
  envelope.Event(setting).Connect(parameter, &P::SignalParameterChanged);
  auto& relay = envelope.Event(NADSRSettings::kRelayEvent);
  parameter.ValueChangedEvent().Connect(relay, &NEvent<NParameterEventData>::Forward);
}
