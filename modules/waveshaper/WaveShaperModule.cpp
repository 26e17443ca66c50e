// The waveshaper module: construction, its parameters and shape point set,
// the shape's reset and store, and the processing set-up. The block paths
// are in WaveShaperProcess.cpp.

#include "modules/waveshaper/WaveShaperModule.h"

#include <algorithm>

#include "core/threads/NScopedLock.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "modules/frame/NModuleProductNames.h"
#include "plugin/channels/NPluginProcessState.h"

namespace {

// Bits of a parameter's flag bytes: byte 0 value 128, byte 1 value 0x20.
constexpr uint8_t kFlagBit7 = 0x80;
constexpr uint8_t kSecondFlagBit5 = 0x20;
constexpr int32_t kShapeTag = 61;
constexpr double kDcBlockerFrequency = 10;         // Hz
constexpr double kDcBlockerQ = 0.7071067811865476; // Butterworth
constexpr double kMeterWindow = 0.1;               // seconds
constexpr int32_t kHighPass = 5;

// The order must match ShapingMode: the index of the chosen item is used directly as the enum
// value when a block is shaped. An added item also needs a new count in DeclareList and a wider
// clamp in ShapeChannels.
const char* const kModeItems[] = {"Linear", "Squared", "Cubic", "Logarithmic"};
const char* const* const kModeList = kModeItems;

// The flag is loaded once, so that both tests see the same value. A configuration that has not
// been read yet counts as off.
bool AcmSwitchOn() {
  const uint8_t flag = PluginProcessState().configuration[NPluginProcessState::kACM].load();
  return flag != 0 && flag != NPluginProcessState::kNotRead;
}

} // namespace

WaveShaperModule::WaveShaperModule(const NPluginDescription& description)
    : NModulePlugin(description, NString::FromAnsi(kWaveShaperProductName), "Distortion") {
  // Both axes span 0 to 1. The asymmetric shaper fits its signed range into the same square, so -1
  // is looked up at 0, 0 at 0.5 and 1 at 1.
  mShape.MinX = mShape.MinY = 0;
  mShape.MaxX = mShape.MaxY = 1;
  mShape.Reset(0, 1);
  Config().optionA |= 0x20;    // input metering
  Config().optionJ[1] |= 0x10; // meter capture
  Config().optionL |= 0x80;    // offers the audition of the difference
}

// The metering bit is set in the constructor, so in practice modulatable parameters decide.
// SetupProcessing sizes the averages only if this holds, and ReportLevelRatio checks their count
// before using them.
bool WaveShaperModule::Meters() const {
  return (Config().optionA & 0x20) != 0 && !HasModulatableParameters();
}

void WaveShaperModule::CreateParameters() {
  NAudioPlugin::CreateParameters();
  DeclareValue(dryWet, "Dry/Wet", "Depth",
               "<name>Dry/Wet</name> defines how powerful the effect is, thus this is the ratio "
               "between dry and wet signals.",
               0, 1, 0.5, true);
  SetResetOnChange(dryWet, false);
  DeclareValue(inputGain, "Input gain", "gain",
               "<name>Input gain</name> defines the power modification applied to the incoming "
               "signal.",
               -24, 24, 0, true);
  inputGain.SetCaption("Input");
  inputGain.SetFlag(0, kFlagBit7, false);
  DeclareValue(outputGain, "Output gain", "outputgain",
               "<name>Output gain</name> defines the power modification applied to the output "
               "signal.",
               -24, 24, 0, true);
  outputGain.SetCaption("Output");
  outputGain.SetFlag(0, kFlagBit7, false);
  outputGain.SetFlag(1, kSecondFlagBit5, true);
  DeclareList(mode, "Mode", "shapingmode",
              "<name>Mode</name> defines the way the wave-shaping graph is interpreted by the "
              "plugin. There is no direct comparison in sound, however first modes have lower CPU "
              "consumption than the latter. Also the units on the wave-shaping graph are correct "
              "for squared mode only.",
              &kModeList, 4, kLinear);
  SetResetOnChange(mode, false);
  struct Switch {
    NBoolParameter& parameter;
    const char* name;
    const char* id;
    const char* help;
  };
  const Switch switches[] = {
      {automaticGain, "Automatic gain control", "AGC",
       "<name>Automatic gain control</name> (AGC) enables automatic adjustment of the output "
       "volume so that it matches the input volume. Note that since this is a nonlinear "
       "operation, it may cause some distortion of its own. Also note that it takes some time for "
       "the AGC to adjust the volume when its setting has been changed."},
      {asymmetric, "Asymmetric", "",
       "<name>Asymmetric</name> lets you edit the whole curve - above and below 0. From a "
       "technical point of view, symmetric waveshaping can only generate odd harmonics, while "
       "asymmetric version can also generate even harmonics; hence it is useful to simulate "
       "behaviour of analog devices."},
      {dcBlocker, "DC blocker", "DCBlocker",
       "<name>DC blocker</name> activates the integrated DC blocker that should remove any "
       "signal offset, which can especially be caused by asymmetric waveshaping."},
  };
  for (const Switch& s : switches) {
    RegisterSwitchParameter(s.parameter, this, NString::FromAnsi(s.name), NString::FromAnsi(s.id),
                            NString::FromAnsi(s.help), false, 0, false);
    SetResetOnChange(s.parameter, false);
    s.parameter.SetFlag(0, kFlagBit7, false);
  }
  // A band of the multiband waveshaper keeps its points to itself unless the
  // configuration asks for them.
  mPublishShapePoints =
      AcmSwitchOn() ||
      !IsParentPluginKind(*this, NString::FromAnsi(kMultibandWaveShaperProductName));
  // A set made by an earlier call is kept. Having none is allowed too: the shape then works
  // without point parameters.
  if (!mShapeParameters) mShapeParameters = CreatePointParameterSet();
  if (mShapeParameters) {
    mShapeParameters->tag = kShapeTag;
    mShapeParameters->publish = mPublishShapePoints;
    mShapeParameters->maxPoints = kShapePoints;
    mShapeParameters->Attach(*this, mShape, NString("Shape"), true);
  }
  ResetShape();
}

// The new version tells CompileChangedShape that the curve is out of date, so the next block
// rebuilds it. Store calls this with the parameter lock already held, so the lock has to admit its
// holder again.
void WaveShaperModule::ResetShape() {
  const NScopedLock hold = NScopedLock::NScopedLockOptional(&GetParameterLock(), true, true);
  mShape.DeleteAllPoints();
  mShape.BumpVersion();
  mShape.Reset(0, 1);
}

// Serves both saving and loading. Saving ends after the graph is written, while loading goes on to
// check the points and rebuild the curve.
void WaveShaperModule::Store(const NStoreContext& context) {
  NAudioPlugin::Store(context);
  NXmlElement& graph = context.element->GetOrAddSubItem("graph");
  mShape.Store(context.ForElement(graph), true);
  if (context.IsWriting()) return;
  // The curve is compiled here, where the audio thread is shut out by the
  // exclusive lock, so that the next block finds it current.
  const NScopedLock hold = NScopedLock::NScopedLockOptional(&GetParameterLock(), true, true);
  // One point or none gives no segment to evaluate, as when the loaded element had no graph and an
  // empty one was added. The straight line takes its place.
  if (mShape.PointCount() <= 1) ResetShape();
  CompileShape();
}

void WaveShaperModule::SetupProcessing() {
  NAudioPlugin::SetupProcessing();
  mShape.Lock = &GetParameterLock();
  // One set of coefficients serves all channels and voices; the filter memory is in each
  // WaveShaperState, so voices do not disturb each other.
  mDcFilter.Setup(kHighPass, 0, kDcBlockerFrequency, GetSampleRate(), kDcBlockerQ);
  const int32_t channels = std::max(GetProcessingChannelCount(), 0);
  mState.Setup(channels, GetSampleRate(), GetMaxBlockLength());
  if (Meters()) {
    for (NMovingAverageArray* averages : {&mInputAverages, &mOutputAverages}) {
      averages->Resize(channels, true);
      // The window is converted to samples: 0.1 s at 48000 Hz gives 4800. It must be set again
      // whenever the sample rate changes, which is why it is done here.
      for (int32_t c = 0; c < channels; ++c)
        (*averages)[c].SetLength(static_cast<int32_t>(kMeterWindow * GetSampleRate()));
    }
  }
  // The sizes match what FitWork asks for in a block, so blocks up to the maximum length find
  // their room ready. Two channels and 512 samples give six work buffers of 512 and 512 sign
  // bytes. The lower bounds of 1 keep the buffers from being empty when no channel or length is
  // known.
  const int32_t longest = std::max(GetMaxBlockLength(), 1);
  mWork.Reserve(3 * std::max(channels, 1), longest);
  mSigns.SetCount(longest);
  // With the curve built here, the first block has one to read and CompileChangedShape leaves it
  // alone until the shape changes.
  CompileShape();
}
