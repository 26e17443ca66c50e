/*
 * Declares a parameter under its owner and starts it from the default its value object already
 * carries.
 */
#include "plugin/registry/NParameterDeclarations.h"

void DeclareParameterDouble(NParameterDouble& parameter, NParameterOwner* owner,
                            const NString& name, const NString& shortName, const NString& unit) {
  parameter.Declare(owner, name, shortName, unit);
  // Must precede ApplyStoredValue, which would otherwise apply whatever value was stored before.
  parameter.Value().SetValue(parameter.Value().GetDefault());
  parameter.ApplyStoredValue();
}

void DeclareParameterInt(NParameterInt& parameter, NParameterOwner* owner, const NString& name,
                         const NString& shortName, const NString& unit) {
  parameter.Declare(owner, name, shortName, unit, parameter.GetValue().GetDefault());
  parameter.SetFlag(0, NParameterBase::kDiscrete, false);
}
