#pragma once
// The tuner of a "tuner" element of the product's GUI description: a tuner
// display over both engines, each bound to one analyser of the feed that
// the element's display slot owns (deleting the feed deletes the control).
// The display's settings are the settings of both engines.
//
// Threads: GUI thread, except Feed (the feed's, audio thread).

#include "analysis/tuner/NPolyTuner.h"
#include "analysis/tuner/NTuner.h"
#include "dsp/spectral/NTunerFeed.h"
#include "editors/tuner/NTunerDisplay.h"

class NTunerControl : public NTunerDisplay, public NTunerFeed {
public:
  NTunerControl(NControl* parent, const NString& name);
  ~NTunerControl() override;

  NTuner& GetSingleTuner() { return mTuner; }
  NPolyTuner& GetMultiTuner() { return mPoly; }

  // The string targets, then both engines' frames for rate (Hz).
  void SetSampleRate(double rate) override;
  // The enable switches and the multi-string view into the feed's switches.
  void OnSettingsChanged() override;

private:
  NTuner mTuner{GetFirstAnalyzer()};
  NPolyTuner mPoly{GetSecondAnalyzer()};
};
