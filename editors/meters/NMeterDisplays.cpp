// The "meter" maker and the installation of the meter displays.

#include "editors/meters/NMeterDisplays.h"

#include "editor/NEditorDisplayCreators.h"
#include "editors/meters/NGainReductionMeters.h"
#include "editors/meters/NMeterControl.h"
#include "modules/frame/NMeters.h"
#include "multiparams/NMultiParameter.h"

namespace {

// A meter bar that owns its one bar and takes the multiparameter's value
// at every paint.
class NParameterMeter : public NMeterControl {
public:
  // The control keeps a reference to multi and reads it at each paint, so multi must outlive it. A
  // colour with an alpha byte of 0 leaves the bar's default colour in place.
  NParameterMeter(NControl& editor, NMultiParameter& multi, const NMeterRequest& request)
      : NMeterControl(&editor, NString("Meter")), mMulti(multi), mDownward(request.downward) {
    mBar.firstColorMask = request.colour1;
    mBar.secondColorMask = request.colour2;
    SegmentPitch = request.lineSize;
    AddBar(mBar);
    multi.Value().AttachControl(&Binding);
  }

  void Paint(NDrawer& drawer) override {
    const double value = mMulti.Value().GetNormalized();
    // The span must be set before the base Paint, which copies it through Update. A value of 0.3
    // gives 0 to 0.3, or 0.7 to 1 when downward; a value of 0 gives an empty span and only the
    // background shows.
    mBar.SetFrom(mDownward ? 1.0 - value : 0.0);
    mBar.SetTo(mDownward ? 1.0 : value);
    NMeterControl::Paint(drawer);
  }

private:
  NMultiParameter& mMulti;
  bool mDownward;
  NMeterBar mBar;
};

} // namespace

NControl* CreateParameterMeter(NControl& editor, NMultiParameter& multi,
                               const NMeterRequest& request) {
  return new NParameterMeter(editor, multi, request);
}

void InstallMeterDisplays() {
  EditorDisplayCreators().meter = [](NControl& editor, NXmlElement&, NMultiParameter& multi,
                                     const NMeterRequest& request) {
    // The XML element is not used; what the bar needs is in the request.
    return CreateParameterMeter(editor, multi, request);
  };
  SetMetersCreator(&CreateGainReductionMeters);
}
