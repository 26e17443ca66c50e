/*
 * Turns positions, typed text and stored attributes into the state of one bool variable. Position
 * changes go through TakeState, which writes the variable and posts the event only when the state
 * differs. Loading through StoreState or StoreValue sets the variable without any event.
 */
#include "params/kinds/NBoolParameter.h"

#include "core/containers/NVariant.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"

double NSwitchParameterBase::ParseDisplayText(const NString& text) const {
  return text.Length() == 1 && text.UnitAt(0) == u'0' ? 0 : 1;
}

bool NSwitchParameterBase::TakeState(double position) noexcept {
  // A NaN fails the comparison and so means off.
  const bool state = position >= 0.5;
  if (state == mVariable.Get()) return false;
  // A block's multiparameter may switch it while another thread reads it.
  mVariable.StoreRelaxed(state);
  PostValueChanged();
  return true;
}

bool NBoolParameter::SetNormalized(double position) noexcept {
  if (!TakeState(position)) return false;
  NotifyChanged(position);
  return true;
}

void NSwitchParameterBase::StoreState(const NStoreContext& context, bool force) {
  if (SkipsStore(context)) return;
  NXmlElement& element = *context.element;
  if (context.IsWriting()) {
    // Reading takes a missing attribute as the default, so nothing is lost by leaving it out.
    if (!force && mVariable.Get() == mDefault) return;
    element.SetAttribute(NXmlKey(GetStorageName(true, force)),
                         NVariant(static_cast<int8_t>(mVariable.Get() ? 1 : 0)));
    return;
  }
  const NXmlKey key(GetStorageName(context, force));
  // GetAttribute is given no key, so the HasAttribute call for this key has to come directly
  // before it.
  mVariable.Set(element.HasAttribute(key) ? element.GetAttribute().ToInt() != 0 : mDefault);
}

void NBoolParameter::StoreValue(const NStoreContext& context, const NString& key,
                                bool defaultValue) {
  bool state = mVariable.Get();
  context.StoreBool(NXmlKey(key), state, defaultValue);
  // Set also marks the variable assigned, so it is kept to reading; saving leaves that flag alone.
  if (!context.IsWriting()) mVariable.Set(state);
}

void RegisterSwitchParameter(NBoolParameter& parameter, NParameterOwner* owner, const NString& name,
                             const NString& shortName, const NString& help, bool state,
                             int32_t option, bool flag) {
  parameter.Setup(owner, name, shortName, help);
  parameter.SetFlag(0, NParameterBase::kDiscrete, true);
  parameter.SetDefaultAndState(state);
  // The upper four bits survive and the lower four are rebuilt: 0xA7 becomes 0xA9 with flag and
  // 0xAC without.
  parameter.mOptions =
      static_cast<uint8_t>((parameter.mOptions & 0xF0) | 0x08 | (flag ? 0x01 : 0x04));
  parameter.mOption = option;
  parameter.mFurther = 0;
}
