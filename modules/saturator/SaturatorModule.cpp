// The saturator module: construction, the kinds and their parameter sets,
// and the stored settings. The signal chain is in SaturatorChain.cpp.

#include "modules/saturator/SaturatorModule.h"

#include <algorithm>
#include <cmath>

#include "core/containers/NVariant.h"
#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "modules/frame/NModuleProductNames.h"
#include "text/format/NFormat.h"

namespace {

// This is the natural logarithm of 10 divided by 20, so exp(db * kDecibelToLinear) equals 10^(db /
// 20): -20 dB gives 0.1 and -6 dB about 0.501.
constexpr double kDecibelToLinear = 0.11512925464970228;
// Bits of a parameter's first flag byte: host ramps in short steps; the
// clip-at-end, anti-aliasing and gain parameters clear their own.
constexpr uint8_t kShortRamps = 0x01, kFlagBit3 = 0x08, kFlagBit4 = 0x10, kFlagBit7 = 0x80;
constexpr uint8_t kSecondFlagBit5 = 0x20;
// The level marker's display option the curve display sets.
constexpr uint32_t kMarkerDisplayOption = 4;

// The order is the numbering of the "mode" parameter. "Disabled" has to stay last, at position 9,
// because kDisabledMode names that position and DeclareSaturation uses the same number to cut the
// list short.
const char* const kModeItems[] = {"Soft 1", "Soft 2", "Soft 3",   "Soft 4",   "Clip 1",
                                  "Clip 2", "Clip 3", "Folder 1", "Folder 2", "Disabled"};
// DeclareList is given the address of the table pointer, so the pointer needs an object of its own
// that outlives the call.
const char* const* const kModeList = kModeItems;

// "silence" at 0, then every whole decibel from -90 to 0 at its level, the
// mark level one higher for every full 24 dB below 0 dB.
NAxisRange DecibelScale() {
  // The scale spans linear levels from 0 to 1. Silence gets a mark of its own because level 0 has
  // no finite decibel value and the loop cannot produce it.
  NAxisRange scale(false, 0, 1);
  scale.marks.push_back({0, NString("silence"), 0});
  // The division is between integers and drops the remainder: -23 dB gets mark level 0, -24 dB
  // gets 1 and -90 dB gets 3. With the silence mark the scale holds 92 marks.
  for (int32_t db = -90; db <= 0; ++db)
    scale.marks.push_back(
        {std::exp(db * kDecibelToLinear), NFormat("{0} dB").ArgInt(db).GetText(), -db / 24});
  return scale;
}

} // namespace

SaturatorModule::SaturatorModule(const NPluginDescription& description)
    : NModulePlugin(description, kSaturatorProductName, "Distortion"),
      mDecibelScale(DecibelScale()) {
  SetProductName(1, kLimiterProductName);
  SetProductName(2, kLimiterProductName);
  // The drum name may stand anywhere in the description's name, while the curve display test on
  // the next line wants the whole name to match. Both ignore case.
  mDrumProduct = description.name.FindNoCase(kDrumProductName, 0) >= 0;
  mCurveDisplay = EqualsNoCase(description.name, kMultibandSaturatorProductName);
  Config().optionA |= NPluginConfig::kInputMetering;
  Config().optionJ[1] |= NPluginConfig::kMeterCapture;
  Config().optionL |= NPluginConfig::kOffersAuditionDiff;
  Config().optionQ |= NPluginConfig::kAnswersMeterLevel; // the stored level
}

// Sets the flags that the Declare methods read, so it has to run before them. With modulatable
// parameters the module counts as plain without a look at a parent. Otherwise the parent decides
// first, and a module that is neither a limiter stage nor a band is plain only if its own kind is
// the saturator.
void SaturatorModule::DecideKind() {
  bool limiter = false, band = false, plain = true;
  if (!HasModulatableParameters()) {
    limiter = IsParentPluginKind(*this, kMultibandLimiterProductName) ||
              IsParentPluginKind(*this, kMaximizerProductName);
    band = IsParentPluginKind(*this, kMultibandSaturatorProductName);
    plain = IsPluginKind(*this, kSaturatorProductName) && !limiter && !band;
  }
  // The fine-curve option adds the clipping switches and the newer storage ids to a module of
  // whatever kind. It does not bring the compander or the curve display.
  const bool fineCurve = (Config().optionF & kFineCurve) != 0;
  // The constructor may already have switched the display on by name, so the kind can add it but
  // not take it away.
  mCurveDisplay = mCurveDisplay || plain;
  mSaturationSwitchable = !limiter;
  mClippingSwitches = band || plain || fineCurve;
  mCompanderPresent = (band || plain) && !IsParentPluginKind(*this, kMultibandLimiterProductName);
  mCeilingMode = limiter;
  mNewStorageIds = plain || fineCurve;
}

// The base class declares its parameters first, then the kind is settled, then the groups follow.
// A group that is left out keeps its member objects with the ranges they were built with, but they
// are never declared here.
void SaturatorModule::CreateParameters() {
  NAudioPlugin::CreateParameters();
  DecideKind();
  // The range applies to the input, output and harmonics gains, in decibels to either side of 0.
  // The compander's output gain has a fixed range instead.
  const double range = (Config().optionF & kAlternativeRanges) != 0 ? 48 : 24;
  DeclareGains(range);
  DeclareSaturation();
  if (mClippingSwitches) DeclareClippingSwitches();
  if (mSaturationSwitchable) DeclareHarmonics(range);
  if (mCompanderPresent) DeclareCompander();
  if (mCurveDisplay) {
    // The layer draws nothing until it has a module, so without this step a curve display would
    // stay empty.
    mCurveLayer.SetModule(this);
    mLevelMarker.markerCount = 1;
    mLevelMarker.displayOptions |= kMarkerDisplayOption;
  }
  if (mCeilingMode) SetMeterLevel(1.0);
  mSaturationActive = true;
}

// The limiter kind declares no input gain, and its output gain becomes a ceiling that can only
// lower the level: with a range of 24 it runs from -24 to 0 dB. The other kinds get both gains,
// each running to both sides of 0.
void SaturatorModule::DeclareGains(double range) {
  if (mCeilingMode) {
    DeclareValue(outputGain, "Ceiling", "OutputGain",
                 "<name>Ceiling</name> defines the gain applied to the output after the "
                 "saturation, hence this is the maximal level that the output can reach.",
                 -range, 0, 0, true);
  } else {
    // The id "Gain" belongs to the input gain in the newer scheme and to the harmonics gain in the
    // older one, where the input gain is "GainIn". Both declarations must therefore follow the
    // same flag, or two parameters would share an id.
    DeclareValue(inputGain, "Gain", mNewStorageIds ? NString("Gain") : NString("GainIn"),
                 "<name>Input gain</name> defines the input gain.", -range, range, 0, true);
    inputGain.SetCaption("Input");
    inputGain.SetFlag(0, kFlagBit7, false);
    DeclareValue(outputGain, "Output gain", "OutputGain",
                 "<name>Output gain</name> defines the gain applied to the output.", -range, range,
                 0, true);
    outputGain.SetCaption("Output");
  }
  SetResetOnChange(outputGain, false);
  outputGain.SetFlag(0, kFlagBit7, false);
  outputGain.SetFlag(1, kSecondFlagBit5, true);
}

// Declared for all kinds, but with different defaults: the limiter stage starts at 20% wet, the
// others at 100%.
void SaturatorModule::DeclareSaturation() {
  DeclareValue(dryWet, "Dry/Wet", "depth",
               "<name>Dry/Wet</name> defines ratio between dry and wet signals. 100% means fully "
               "processed, 0% means no processing at all.",
               0, 1, mCeilingMode ? 0.2 : 1, true);
  SetResetOnChange(dryWet, false);
  // The threshold is a linear level. Its minimum, also the default, is 1e-40 or -800 dB, so the
  // linear zone starts out practically empty. Being above zero, the level still has a logarithm.
  DeclareValue(threshold, "Threshold", "threshold",
               "<name>Threshold</name> determines the minimal signal level above which the effect "
               "starts to apply. By lowering the threshold you increase loudness and also "
               "distortion.",
               1e-40, 1, 1e-40, false);
  threshold.SetFlag(0, kShortRamps, true);
  // The percentage may go past 100: 5 stands for 500%, and the default 0.5 for 50%.
  DeclareValue(evenHarmonics, "Even harmonics", "evenharmonics",
               "<name>Analog</name> determines the amount of even harmonics added to the signal in "
               "addition to the main saturation.",
               0, 5, 0.5, false);
  evenHarmonics.SetCaption("Analog");
  // The item count is 9 in the limiter kind, which leaves positions 0 to 8 and hides "Disabled".
  // The other kinds get all 10 items.
  DeclareList(mode, "Mode", "mode",
              mCeilingMode
                  ? NString("<name>Mode</name> defines the limiting shape.")
                  : NString("<name>Mode</name> defines the limiting shape. When disabled the "
                            "whole saturation unit is disabled leaving only the harmonics "
                            "processor."),
              &kModeList, mCeilingMode ? kDisabledMode : kDisabledMode + 1, 0);
}

// Runs only where DecideKind has set mClippingSwitches. Both switches are watched for reset, so a
// change goes through the reset path and not just into the next block.
void SaturatorModule::DeclareClippingSwitches() {
  RegisterSwitchParameter(clipping, this, "Enable clipping", "Clip",
                          "<name>Enable clipping</name> activates the clipper performed after the "
                          "saturation and before the harmonics generator.",
                          true, 0, false);
  WatchForReset(clipping);
  RegisterSwitchParameter(clipAtEnd, this, "Clipping at the end", "ClipAtEnd",
                          "<name>Clipping at the end</name> makes the optional clipping performed "
                          "at the end of the signal chain as opposed to after saturation.",
                          false, 0, false);
  clipAtEnd.SetFlag(0, kFlagBit3, false);
  WatchForReset(clipAtEnd);
}

// Everything here is left out of the limiter kind, including the anti-aliasing switch.
void SaturatorModule::DeclareHarmonics(double range) {
  RegisterSwitchParameter(antialiasing, this, "Antialiasing", "",
                          "<name>Antialiasing</name> activates the integrated antialiasing system "
                          "which lowers the level of aliasing without the need for oversampling.",
                          true, 0, false);
  antialiasing.SetFlag(0, kFlagBit4, false);
  WatchForReset(antialiasing);
  RegisterPanelParameter(harmonics, this, "Harmonics", "",
                         "<name>Harmonics panel</name> provides a generator of additional "
                         "harmonics. This processing is applied after the saturation.",
                         false, false);
  WatchForReset(harmonics);
  // The counterpart of the id choice in DeclareGains: "HGain" where the input gain has taken
  // "Gain".
  DeclareValue(harmonicsGain, "Gain", mNewStorageIds ? NString("HGain") : NString("Gain"),
               "<name>Gain</name> defines the input gain when the harmonics control is enabled.",
               -range, range, 0, false);
  harmonicsGain.SetFlag(0, kShortRamps, true);
  harmonicsGain.SetFlag(0, kFlagBit7, false);
  // Each row refers to the member parameter itself, not to a copy, so the loop below declares the
  // module's own four amounts.
  struct Row {
    NPercentParameter& parameter;
    NString name;
    NString id;
    NString help;
  } rows[] = {
      {second, "2nd", "H2",
       "<name>2nd</name> controls the amount of 2nd harmonic typical for tubes."},
      {third, "3rd", "H3",
       "<name>3rd</name> controls the amount of 3rd harmonic typical for transistors."},
      {fourth, "4th", "H4",
       "<name>4th</name> controls the amount of 4th harmonic typical for tubes."},
      {fifth, "5th", "H5",
       "<name>5th</name> controls the amount of 5th harmonic typical for transistors."},
  };
  for (const Row& row : rows) {
    // The amounts are signed, from -100% to 100%, and 0 as the default adds nothing of that
    // harmonic.
    DeclareValue(row.parameter, row.name, row.id, row.help, -1, 1, 0, false);
    row.parameter.SetFlag(0, kShortRamps, true);
  }
}

void SaturatorModule::DeclareCompander() {
  RegisterPanelParameter(compander, this, "Compander", "EnableCompander",
                         "<name>Compander panel</name> controls the integrated compander dynamics "
                         "section.",
                         false, false);
  compander.SetColor(0xff7f5d00u);
  WatchForReset(compander);
  // The help texts given as macro keys expand to nothing in this product.
  DeclareValue(companderDryWet, "Dry/Wet", "CompanderDryWet", NString(), 0, 1, 1, false);
  // The declared range of 20 dB to either side is narrower than the 24 dB the member is built
  // with, and the alternative-ranges option does not widen it.
  DeclareValue(companderOutput, "Output", "CompanderOutput",
               "<name>Output gain</name> defines the power modification applied to the output "
               "signal.",
               -20, 20, 0, false);
  companderOutput.SetFlag(0, kFlagBit7, false);
  // The lower bound is 0.01 in single precision, about -40 dB, the same number the member is built
  // with. The default 0.1 is -20 dB.
  DeclareValue(companderThreshold, "Threshold", "CompanderThreshold", NString(),
               0.009999999776482582, 1, 0.1, false);
  companderThreshold.SetFlag(0, kShortRamps, true);
  // The default of 20 is also the upper limit, so the compander starts at its strongest ratio.
  DeclareValue(companderRatio, "Ratio", "CompanderRatio", NString(), 1, 20, 20, false);
  companderRatio.SetFlag(0, kShortRamps, true);
  DeclareValue(companderAttack, "Attack", "CompanderAttack", NString(), 0, 1, 0.01, false);
  // A change of the attack is passed on as a latency change. The release below has no such link.
  companderAttack.NotifyEvent().Connect(*this, &NParameterOwner::SignalLatencyChange);
  DeclareValue(companderRelease, "Release", "CompanderRelease", NString(), 0.001, 10, 0.1, false);
}

// The base class goes first, so on loading the input gain already holds its stored value when
// LoadHalfGain corrects it. Only the drum product writes or looks for the marker.
void SaturatorModule::Store(const NStoreContext& context) {
  NAudioPlugin::Store(context);
  if (!mDrumProduct) return;
  if (context.IsWriting())
    context.element->SetAttribute("halfgain", NVariant(false));
  else
    LoadHalfGain(context);
}

// A state stored before the input gain's range was halved holds no marker:
// its gain doubles in decibels, within the range.
void SaturatorModule::LoadHalfGain(const NStoreContext& context) {
  NXmlElement& element = *context.element;
  // GetAttribute takes no name and reads the attribute HasAttribute has just found, so the two
  // calls must stay in this order. A marker of 0, as Store writes it, means the gain is already on
  // the present scale.
  if (element.HasAttribute("halfgain") && element.GetAttribute().ToInt() == 0) return;
  const double gain = inputGain.GetProcessingValue();
  // Doubling 0 dB changes nothing, so no change is signalled for it.
  if (std::abs(gain) < 1e-10) return;
  const auto& value = inputGain.GetValue();
  // The limits come from the declared parameter and so follow the range option. With a range of
  // 24, a stored 8 dB becomes 16 dB, while 15 dB would become 30 and stops at 24.
  const double doubled = std::clamp(2 * gain, value.GetMin(), value.GetMax());
  inputGain.FollowValue(doubled);
  inputGain.SignalChange(false, true, false);
}
