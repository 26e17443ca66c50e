/*
 * Declares a switch either as a panel toggle or as a button. Both paths reset style and options
 * first, then run Setup, set the discrete flag and the option bits, and then give the default and
 * state.
 */
#include "params/kinds/NParameterPlain.h"

void NParameterPlain::PrepareDeclaration() {
  mStyle = 80;
  // Clears the low six bits, which hold kEndOfSection, kMirrorState and kFlag, so an option set
  // before registration is lost.
  mOptions &= 0xC0;
  SetFlag(2, kPanelAndButtonClear, false);
  mFurther = 0;
  SetPresentationWord(2);
}

void RegisterPanelParameter(NParameterPlain& parameter, NParameterOwner* owner, const NString& name,
                            const NString& shortName, const NString& help, bool flag, bool state) {
  parameter.PrepareDeclaration();
  parameter.Setup(owner, name, shortName, help);
  parameter.SetFlag(0, NParameterBase::kDiscrete, true);
  // From 0xC0, a true flag gives 0xF0 and a false one 0xD0.
  parameter.mOptions =
      static_cast<uint8_t>((parameter.mOptions & ~NParameterPlain::kFlag) |
                           NParameterPlain::kMirrorState | (flag ? NParameterPlain::kFlag : 0));
  parameter.SetDefaultAndState(state);
}

void RegisterButtonParameter(NParameterPlain& parameter, NParameterOwner* owner,
                             const NString& name, const NString& shortName, const NString& help,
                             bool flag) {
  parameter.PrepareDeclaration();
  parameter.Setup(owner, name, shortName, help);
  parameter.SetFlag(0, NParameterBase::kDiscrete, true);
  // kMirrorState is not added here, unlike for a panel: 0xC0 with a true flag gives 0xE0.
  parameter.mOptions = static_cast<uint8_t>((parameter.mOptions & ~NParameterPlain::kFlag) |
                                            (flag ? NParameterPlain::kFlag : 0));
  parameter.SetDefaultAndState(false);
  parameter.SetFlag(0, NParameterBase::kMomentary, true);
}
