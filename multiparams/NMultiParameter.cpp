/*
 * Builds the parameters a multiparameter shows to the host, resets them to defaults and enters
 * them into the plug-in. A position set by the host is stored as the processing value, then as the
 * value, and the change notification that follows runs the update of the links. The constructor
 * resets first and connects its handlers afterwards, so restoring defaults does not run them. The
 * index has to be set before registration, because names, group and host order are derived from
 * it. Two free functions at the end tidy captions and turn help markup into plain text.
 */
#include "multiparams/NMultiParameter.h"

#include <algorithm>
#include <cmath>

#include "core/containers/NRounding.h"
#include "core/threads/NGlobalLock.h"
#include "core/threads/NScopedLock.h"
#include "io/xml/NEntityCoder.h"
#include "multiparams/NLinkRangeParameter.h"
#include "multiparams/NParameterLink.h"
#include "plugin/children/NPluginChildCreators.h"
#include "plugin/registry/NMultiParameterNumbering.h"
#include "text/format/NUnits.h"

namespace {

// The links of a multiparameter carry a value per bank.
const NLinkListVariant kMultiParameterLinkList{
    true, [](NParameterLink& link, const NStoreContext& context) { link.Store(context); }};

constexpr uint8_t kFlagBit7 = 0x80;

void ReplaceEvery(NString& text, const NString& pattern, const NString& replacement) {
  // The search goes on behind the inserted text, so a replacement that contains the pattern is not
  // replaced again and the loop ends.
  for (int32_t at = text.Find(pattern, 0); at >= 0;
       at = text.Find(pattern, at + replacement.Length()))
    text.Replace(at, pattern.Length(), replacement);
}

bool IsAsciiLower(char16_t unit) {
  return unit >= 'a' && unit <= 'z';
}
bool IsAsciiUpper(char16_t unit) {
  return unit >= 'A' && unit <= 'Z';
}
bool IsAsciiDigit(char16_t unit) {
  return unit >= '0' && unit <= '9';
}

// The range is set before the default and the value, so both are applied within the new limits.
// Zero, the default, means no time at all.
void DeclareTime(NTimeParameter& time, const char* name, double max) {
  auto& value = time.GetValue();
  value.SetRange(0, max);
  value.UpdateRange();
  value.SetDefault(0);
  value.SetValue(0);
  time.Declare(nullptr, NString::FromAnsi(name), NString("~"), NString());
  time.SetFlag(0, kFlagBit7, false);
}

} // namespace

double NMultiParameter::ValueParameter::GetNormalized() const {
  return GetNormalizedOf(NMultiParameterBoundParameter::GetNormalized());
}

double NMultiParameter::ValueParameter::GetNormalizedOf(double position) const {
  const int32_t n = GetStepCount();
  // With n steps there are n - 1 intervals. For n = 5, position 0.3 gives 1.2, rounds to 1 and
  // returns 0.25; a tie such as 0.125 gives 0.5 and rounds to the even step 0. Below three steps
  // the position passes unchanged, which also keeps the divisor from being 0.
  if (n < 3) return position;
  return RoundHalfEven(position * (n - 1)) / (n - 1);
}

bool NMultiParameter::ValueParameter::SetNormalized(double position) noexcept {
  const bool changed = NMultiParameterBoundParameter::SetNormalized(position);
  // With a switch time above 0 the switch position stays where it was, so there is a distance left
  // to move over. It is read back from the value after the base has stored it, not taken from the
  // raw position.
  if (!(mMulti.mSwitchTime.GetValue().GetValue() > 0))
    mMulti.mSwitchPosition = GetValue().GetValue();
  return changed;
}

NString NMultiParameter::ValueParameter::GetCustomName(bool full) const {
  (void)full;
  return mMulti.mName;
}

void NMultiParameter::ValueParameter::SetProcessing(double value) noexcept {
  // Relaxed order is enough for the number itself, but it publishes no other data to a thread that
  // reads it.
  std::atomic_ref<double>(mProcessing)
      .store(std::clamp(value, GetValue().GetMin(), GetValue().GetMax()),
             std::memory_order_relaxed);
}

void NMultiParameter::ValueParameter::ApplyNormalized(double position) noexcept {
  SetProcessing(GetValue().Denormalize(position));
  // The value follows, so a switch drives from it and a preset stores what
  // the host set.
  TakePosition(position);
  // Comes last, since the handlers it runs must find both the processing value and the value
  // already updated.
  NotifyChanged(position);
}

NMultiParameter::NMultiParameter(NAudioPlugin& plugin)
    : NParameterLinkOwner(&plugin, kMultiParameterLinkList), mPlugin(plugin), mValue(*this),
      mSpeed(0.0, 1.0), mSwitchTime(0.0, 1.0), mStepCount(1, 1000, NString("Off")) {
  mEnabled.BindVariable(mEnabledState);
  mVisible.BindVariable(mVisibleState);
  mStepCount.GetValue().SetValue(0);
  // Runs before the handlers below are connected. Being called from the constructor, it is this
  // class's Clear even if a derived class overrides it.
  Clear();
  mValue.NotifyEvent().Connect(*this, &NMultiParameter::OnValueChanged);
  mEnabled.NotifyEvent().Connect(*this, &NMultiParameter::OnEnabledChanged);
  mSpeed.NotifyEvent().Connect(*this, &NMultiParameter::OnActivityChanged);
  mSwitchTime.NotifyEvent().Connect(*this, &NMultiParameter::OnActivityChanged);
  // Proxies the base made for every owner (the process's switch) are ours too.
  if (NLinkRangeParameters* ranges = GetRangeParameters()) ConnectRangeParameters(*ranges);
}

void NMultiParameter::InstallCreator() {
  PluginChildCreators().multiParameter =
      [](NAudioPlugin& owner, int32_t index) -> std::unique_ptr<NPluginMultiParameter> {
    auto multi = std::make_unique<NMultiParameter>(owner);
    // Only stores the number. The Value was named "Param 1" during construction and keeps that
    // name until UpdateValueParameterName runs, which RegisterParameters does.
    multi->SetIndex(index);
    return multi;
  };
}

// The base then frees the links before the owner lock, while every
// parameter their range proxies may name still exists.
NMultiParameter::~NMultiParameter() {
  // A mark still set here would stay in the process-wide count after the object is gone.
  TakeReenabled();
}

void NMultiParameter::DeclareParameters() {
  RegisterSwitchParameter(mEnabled, nullptr, NString("Enabled"), NString("~"), NString(), true, 0,
                          false);
  mEnabled.SetFlag(0, kFlagBit7, false);
  RegisterSwitchParameter(mVisible, nullptr, NString("Visible"), NString("~"), NString(), true, 0,
                          false);
  mVisible.SetFlag(0, NParameterBase::kPublic | kFlagBit7, false);

  auto& value = mValue.GetValue();
  value.SetRange(0, 1);
  value.UpdateRange();
  value.SetDefault(0.5);
  if (value.GetValue() != 0.5) value.SetValue(0.5);
  mValue.Declare(nullptr, NString("Value"), NString("~"), NString());
  value.SetOrigin(0);
  mValue.SetFlag(0, NParameterBase::kInterpolate, true);
  UpdateValueParameterName();

  DeclareTime(mSpeed, "Speed", 10);
  DeclareTime(mSwitchTime, "Switch time", 60);

  auto& steps = mStepCount.GetValue();
  steps.SetRange(1, steps.GetMax());
  steps.UpdateRange();
  steps.SetRange(1, 1000);
  steps.UpdateRange();
  mStepCount.Declare(nullptr, NString("Step count"), NString("~"), NString(), steps.GetValue());
  mStepCount.SetFlag(0, kFlagBit7, false);
}

void NMultiParameter::Clear() {
  NParameterLinkOwner::Clear();
  DeclareParameters();
  mSmoothedValue = 0.5;
  mMode = kNormal;
  mRandomizer = mActLikeRandomizer = mXYPad4Banks = false;
  mXYRatioPower = 3.0;
  mBankValuePower = 1.0;
  mSwitchMoving = false;
  mValueMode = 0;
  mMinIsOff = mMaxIsOff = mOriginIsOff = false;
  mSwitchPosition = mSwitchDirection = mTriggerLevel = 0;
  ResetBanks();
  mName = mGroup = mInfo = NString();
  mGUIEditorMode = mGUIPanelType = 0;
  mGUISameRow = mGUISeparateCollapse = mGUICollapsed = mGUIResizableY = false;
  mGUIResizable = mGUIShowName = true;
  mGUIAllowSteppedContinous = mGUIFineControl = mGUIAdvanced = false;
  // Has to follow DeclareParameters and the reset of the fine control and stepped flags, because
  // it reads the Value's range, the step count and both flags.
  ApplyIncrements();
  mHideOnBypass = false;
  mGUIRandomizable = mMachineLearningEnable = true;
  mGUIFuncDisabled = false;
  mStorable = mStorableInPresets = true;
  mControlsMPs = false;
  mGenerateDoc = true;
  mGUIColor = mGUIGroupColor = 0x808080;
  mGUISelectedTab = 0;
}

void NMultiParameter::UpdateValueParameterName() {
  // Widened to 64 bits before adding 1, so the largest index cannot overflow.
  const NString name = NString("Param ").Append(NString::FromInt(int64_t{mIndex} + 1, 10, 0, ' '));
  mValue.Setup(nullptr, name, name, mValue.GetHelp());
}

void NMultiParameter::ResetBanks() {
  // Emptied before the resize, which keeps existing entries; otherwise the first four old names
  // would survive the reset.
  for (auto* names : {&mBankNames, &mBankCheckNames})
    std::fill(names->begin(), names->end(), NString());
  mBankCount = 4;
  ResizeBankNames();
  mCyclicMode = false;
}

void NMultiParameter::ResizeBankNames() {
  // A negative count becomes 0, as the cast would turn it into a huge size. Shrinking drops the
  // names past the end and growing adds empty ones.
  const size_t count = static_cast<size_t>(std::max(mBankCount, 0));
  mBankNames.resize(count);
  mBankCheckNames.resize(count);
}

// The Value's step count and increments from the range and the switches.
void NMultiParameter::ApplyIncrements() {
  auto& value = mValue.GetValue();
  // For the range 0 to 1 this gives 0.00025, or 0.000025 with fine control, and a large step of
  // ten times that. An empty range falls back to 1, so the increment stays above 0.
  double inc = (value.GetMax() - value.GetMin()) * (mGUIFineControl ? 0.000025 : 0.00025);
  if (!(inc > 0)) inc = 1;
  value.SetSteps(inc, 10 * inc);
  value.SetStepCount(ContinuousStepsIgnored() ? 0 : mStepCount.GetValue().GetValue());
}

bool NMultiParameter::ContinuousStepsIgnored() const {
  return mGUIAllowSteppedContinous && mPlugin.AreContinuousStepsOn();
}

void NMultiParameter::AttachLinks() {
  // Held across binding and the scan below, so the flags are derived from the same links that were
  // just bound.
  NScopedLock lock(GetOwnerLock(), true, true);
  NParameterLinkOwner::AttachLinks();
  bool interpolate = false;
  bool discrete = false;
  // A random trigger is discrete whatever its links point at.
  if (IsRandomTrigger()) {
    discrete = true;
  } else {
    const int32_t count = mPlugin.GetParameterCount();
    for (const auto& link : GetLinks()) {
      const int32_t target = link->GetTargetIndex();
      // Disabled links and targets outside the parameter list have no say. If none remains, both
      // flags end up cleared, even the interpolate flag set at declaration; with mixed targets
      // both can be set.
      if (!link->IsEnabled() || target < 0 || target >= count) continue;
      const NParameterBase* parameter = mPlugin.GetParameterRecord(target).parameter;
      if (!parameter) continue;
      interpolate |= (parameter->GetFlags(0) & NParameterBase::kInterpolate) != 0;
      discrete |= (parameter->GetFlags(0) & NParameterBase::kDiscrete) != 0;
    }
  }
  mValue.SetFlag(0, NParameterBase::kInterpolate, interpolate);
  mValue.SetFlag(0, NParameterBase::kDiscrete, discrete);
}

bool NMultiParameter::IsStorable() const {
  if (mGUIEditorMode == kSpacerEditorMode || mMode == kMeter || !mName.IsEmpty()) return true;
  {
    // The inner scope releases this lock before the links are looked at.
    std::lock_guard<std::mutex> lock(mDependentsLock);
    if (!mDependents.empty()) return true;
  }
  return std::any_of(GetLinks().begin(), GetLinks().end(),
                     [](const auto& link) { return link->IsEnabled(); });
}

NString NMultiParameter::GetGroupCaption() const {
  // "02#Filter" gives "Filter", a group without "#" is returned whole, and "02#" gives an empty
  // caption.
  const int32_t at = mGroup.Find(NString("#"), 0);
  return at < 0 ? mGroup : mGroup.Mid(at + 1, mGroup.Length() - at - 1);
}

int32_t NMultiParameter::GetLinkTarget(int32_t link) const {
  // The index is not checked; the caller must pass one below GetLinkCount.
  return GetLinks()[static_cast<size_t>(link)]->GetTargetIndex();
}

void NMultiParameter::RegisterParameters(NAudioPluginBase& plugin) {
  const NAudioPlugin::MultiParameterNumbering& numbering = mPlugin.GetMultiParameterNumbering();
  // With baseNumber 200 and firstBased 10, index 12 gets c = 200 and base 200. Index 3 gets c = 0,
  // so its base is the minimum, 30 or 3.
  const int32_t c =
      numbering.baseNumber > 0 && mIndex >= numbering.firstBased ? numbering.baseNumber : 0;
  const int32_t base = std::max(c, numbering.raisedMinimum ? 30 : 3);
  // Must precede the group text below, which is built from the Value's short name.
  UpdateValueParameterName();
  if (mIndex < numbering.publicCount)
    mValue.SetHostOrder(mPlugin.GetParent() ? -1 : -2);
  else
    mValue.SetHostOrder(std::max(c, numbering.raisedMinimum ? 30 : 0));
  plugin.RegisterParameter(mValue, NString());
  const NString group = JoinWithDash(NString("MultiParameters"), mValue.GetShortName());
  plugin.RegisterParameterAs(mEnabled, group, std::max(base, 100500), 0, true);
  plugin.RegisterParameterAs(mVisible, group, 0, -1, true);
  // Without companions only Value, Enabled and Visible are registered.
  if (!numbering.companions) return;
  NLinkRangeParameters* ranges = GetRangeParameters();
  const auto registerGroup = [&](int32_t link, int32_t number) {
    for (int32_t role = 0; role < NLinkRangeParameters::kRoles; ++role)
      plugin.RegisterParameterAs(ranges->Get(link, role), group, number, 0, true);
  };
  // The first link's proxies are entered ahead of the times and the step count, the other links'
  // proxies after them. The proxies may not exist, hence the test.
  if (ranges) registerGroup(0, base);
  plugin.RegisterParameterAs(mSwitchTime, group, base, 0, true);
  plugin.RegisterParameterAs(mSpeed, group, std::max(c, 80501), 0, true);
  plugin.RegisterParameterAs(mStepCount, group, std::max(c, 100400), 0, true);
  if (ranges)
    for (int32_t link = 1; link < NLinkRangeParameters::kLinks; ++link)
      registerGroup(link, std::max(c, 71));
}

bool NMultiParameter::CreateRangeParameters() {
  const bool changed = NParameterLinkOwner::CreateRangeParameters();
  NLinkRangeParameters* ranges = GetRangeParameters();
  // Connects only after a reported change, so proxies that were kept do not get the handler twice.
  // A change can also mean they were dropped, which leaves no ranges.
  if (changed && ranges) ConnectRangeParameters(*ranges);
  return changed;
}

void NMultiParameter::ConnectRangeParameters(NLinkRangeParameters& ranges) {
  NScopedLock framework(NGlobalLock::Lock(), true, true);
  for (int32_t link = 0; link < NLinkRangeParameters::kLinks; ++link)
    for (int32_t role = 0; role < NLinkRangeParameters::kRoles; ++role)
      ranges.Get(link, role)
          .NotifyEvent()
          .Connect(*this, &NMultiParameter::OnRangeParameterChanged);
}

NString NormalizeCapitalization(const NString& text) {
  NString result = text.TrimmedOfControls();
  const int32_t length = result.Length();
  if (length == 0) return result;
  result.MakeWritable();
  char16_t* units = result.WritableUnits();
  if (IsAsciiLower(units[0])) units[0] = static_cast<char16_t>(units[0] - 'a' + 'A');
  // The first letter or digit after the start decides. "filter CUTOFF" meets a lower-case "i" and
  // returns "Filter CUTOFF"; "CUTOFF" meets "U" and becomes "Cutoff"; "X-Y" skips the dash and
  // becomes "X-y". Letters outside ASCII neither decide nor change.
  for (int32_t i = 1; i < length; ++i) {
    const char16_t unit = units[i];
    if (IsAsciiLower(unit)) return result;
    if (IsAsciiUpper(unit) || IsAsciiDigit(unit)) break;
  }
  for (int32_t i = 1; i < length; ++i)
    if (IsAsciiUpper(units[i])) units[i] = static_cast<char16_t>(units[i] - 'A' + 'a');
  return result;
}

void StripMarkup(NString& text) {
  // Line breaks are converted first, since the loop below would delete them like other tags.
  for (const char* tag : {"<br />", "<br/>", "<br>"})
    ReplaceEvery(text, NString::FromAnsi(tag), NString("\n"));
  // After a deletion the following text has moved to the same place, so the search resumes there.
  // A "<" that is never closed ends the loop and stays in the text.
  for (int32_t open = text.Find(NString("<"), 0); open >= 0; open = text.Find(NString("<"), open)) {
    const int32_t close = text.Find(NString(">"), open + 1);
    if (close < 0) break;
    text.Delete(open, close - open + 1);
  }
  ReplaceEvery(text, NString(">"), NString());
  static const NEntityCoder decoder;
  // Decoded only after tags and stray ">" are gone, so brackets written as entities survive:
  // "&lt;b&gt;" ends as "<b>" and is not taken for a tag.
  text = decoder.Decode(text);
  ReplaceEvery(text, NString("&nbsp;"), NString(" "));
}
