#pragma once
// The declarations of the element parameters of modules and modulators
// ("VoicePhase", a modulator's settings): continuous, and processing their
// default from the start.

#include "params/kinds/NParameterDouble.h"
#include "params/kinds/NParameterInt.h"

// Setup with the texts (the unit as the help text), not discrete; the value
// and the processing variable take the default, marked applied.
void DeclareParameterDouble(NParameterDouble& parameter, NParameterOwner* owner,
                            const NString& name, const NString& shortName, const NString& unit);
// The same for an integer parameter.
void DeclareParameterInt(NParameterInt& parameter, NParameterOwner* owner, const NString& name,
                         const NString& shortName, const NString& unit);
