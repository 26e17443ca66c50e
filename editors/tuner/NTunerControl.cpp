#include "editors/tuner/NTunerControl.h"

#include "editor/NEditorDisplayCreators.h"

NTunerControl::NTunerControl(NControl* parent, const NString& name)
    : NTunerDisplay(parent, name, &mPoly, &mTuner) {
  mTuner.SetSettings(GetSettings());
  mPoly.SetSettings(GetSettings());
  mPoly.ApplySettings();
  OnSettingsChanged();
}

// The slot lets the feed go before anything of the control does; then off:
// the engines go before the analysers they are bound to.
NTunerControl::~NTunerControl() {
  ReleaseTunerSlot(*this);
  SetTunerOn(false);
}

void NTunerControl::SetSampleRate(double rate) {
  mPoly.ApplySettings();
  mTuner.SetSampleRate(rate);
  mPoly.SetSampleRate(rate);
}

// The multi-string engine is fed while its view is off too, as long as the
// tuner is on, so that its readings are current when the view returns.
void NTunerControl::OnSettingsChanged() {
  const NTunerSettings& s = GetSettings();
  SetTunerOn(s.TunerEnabled);
  SetPolyTunerOn(s.PolyTunerEnabled);
  SetSecondAnalyzerFed((DisplayFlags & kMultiStringOff) != 0 && s.TunerEnabled);
}
