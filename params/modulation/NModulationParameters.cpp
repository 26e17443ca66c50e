/*
 * Builds, names and hides the settings of one parameter's modulation. The constructor creates the
 * source slots and gives Depth its signed range; Declare then names each parameter after the
 * prefix, registers it with the owner and clears its public flag.
 */
#include "params/modulation/NModulationParameters.h"

namespace {

const char* const kDepthHelp =
    "<name>Depth</name> controls the overall modulation depth. You may think of it as the "
    "output volume for the modulator. It is processing the overall output after all sources "
    "and output transformation.";
const char* const kDriftHelp =
    "<name>Analog drift</name> controls the analog drift amount applied to this parameter. "
    "This feature randomly modulates the target parameter, each voice differently, making "
    "things unpredictable and moving, the same way the analog devices work. It's controlled "
    "mainly by the global amount available directly from the main plugin, but each parameter "
    "has it's own depth as well. Note that this feature will require additional CPU power.";

void Hide(NParameterDouble& parameter) {
  parameter.SetFlag(0, NParameterBase::kPublic, false);
}

NString Joined(const NString& prefix, const char* name) {
  NString text = prefix;
  text.Append(NString::FromAnsi(name));
  return text;
}

} // namespace

NModulationParameters::NModulationParameters() {
  // Slot 0 starts its group's value and may be negative, so it is built with the -1..1 amount; the
  // slots merged after it get 0..1.
  for (int32_t g = 0; g < kGroups; ++g)
    for (int32_t s = 0; s < kSlots; ++s)
      Source[g][s] = std::make_unique<NModulationSource>(s == 0);
  // The depth's class sets up 0..1 in steps of 0.00025. Range and steps are both doubled here, and
  // the range is complete before the stored value is applied.
  NValueRanged<double>& depth = Depth.GetValue();
  depth.SetRange(-1, 1);
  depth.SetDefault(0);
  depth.SetValue(0);
  depth.SetSteps(0.0005, 0.005);
  depth.UpdateRange();
  Depth.ApplyStoredValue();
}

void NModulationParameters::Declare(NParameterOwner* owner, const NString& prefix) {
  Depth.Declare(owner, Joined(prefix, "Depth"), NString("Depth"), NString::FromAnsi(kDepthHelp));
  AnalogDrift.Declare(owner, Joined(prefix, "Analog drift"), NString("Analog"),
                      NString::FromAnsi(kDriftHelp));
  Hide(Depth);
  Hide(AnalogDrift);
  for (int32_t g = 0; g < kGroups; ++g)
    for (int32_t s = 0; s < kSlots; ++s) {
      // Group letter, then slot digit: g = 1 and s = 2 give "B3", which is appended to the prefix.
      const char name[3] = {static_cast<char>('A' + g), static_cast<char>('1' + s), 0};
      NModulationSource::AmountParameter& amount = Source[g][s]->Amount;
      amount.Declare(owner, Joined(prefix, name), NString("~"), NString());
      Hide(amount);
    }
}
