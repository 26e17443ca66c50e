#pragma once
// The meters' share of the product's start-up: the editor's "meter" maker
// (a bar showing a multiparameter's value) and the creator of the modules'
// meter sets. The product calls InstallMeterDisplays once at start-up, before
// any editor or module is made.

class NControl;
class NMultiParameter;
struct NMeterRequest;

// Fills EditorDisplayCreators().meter and installs the meter set creator.
void InstallMeterDisplays();

// The "meter" element's control: a bar without label under editor showing
// multi's value (hanging from the top of the range when downward), in the
// request's colours and line size; repainted when the value changes.
NControl* CreateParameterMeter(NControl& editor, NMultiParameter& multi,
                               const NMeterRequest& request);
