// The settings of a multiparameter and its links with their bank values.

#include <algorithm>
#include <cmath>

#include "io/store/NStoreContext.h"
#include "io/xml/NXmlElement.h"
#include "multiparams/NMultiParameter.h"
#include "multiparams/NParameterLink.h"
#include "text/strings/NSettingsKeywords.h"

namespace {

// Its top byte, the alpha, is zero, so the default itself counts as no colour.
constexpr uint32_t kNoColour = 0x808080;

// A keyword key that is written whatever its value; a missing one reads 0.
void StoreKeywordAlways(const NStoreContext& context, const NXmlKey& key, int32_t& index,
                        const NKeywordList& keywords) {
  // The default passed while writing is -1, which relies on no keyword index being -1: an index
  // equal to the default would be left out.
  context.StoreKeyword(key, index, context.IsWriting() ? -1 : 0, keywords);
}

// A colour with alpha 0 means none and is not written.
void StoreColour(const NStoreContext& context, const NXmlKey& key, uint32_t& colour) {
  // Different colours with alpha 0 are first made the same: 0x00123456 becomes the default and is
  // then skipped as such. The parameter is a reference, so the member changes too.
  if (context.IsWriting() && (colour >> 24) == 0) colour = kNoColour;
  context.StoreColor(key, colour, kNoColour);
}

// A number of the file: a non-finite one reads as the default.
void StoreFiniteDouble(const NStoreContext& context, const NXmlKey& key, double& value,
                       double defaultValue) {
  context.StoreDouble(key, value, defaultValue);
  // Tested after the read, so an infinity or a NaN in the document does not stay in the member and
  // spread into later arithmetic.
  if (!std::isfinite(value)) value = defaultValue;
}

// Makes the key of one bank: prefix "BankName" with 3 gives "BankName3", counted from 0.
NString Numbered(const char* prefix, int32_t i) {
  return NString::FromAnsi(prefix).Append(NString::FromInt(i, 10, 0, ' '));
}

// The older editor-mode keys of documents without "GUIEditorMode2".
int32_t ReadOlderEditorMode(NXmlElement& element, bool modular) {
  // Two older forms are known: a text key, and before it in priority nothing else, so the pair of
  // booleans below is read only when the text key is absent.
  if (element.HasAttribute("GUIEditorMode")) {
    NString text;
    element.GetAttribute().ToText(text);
    if (text.IsEmpty()) return 0;
    if (text.Length() >= 2 && text.UnitAt(0) == 'X' && text.UnitAt(1) == 'Y') {
      // The length test is needed because only n characters are compared: the shorter "XY-pad"
      // matches the start of "XY-pad big" but has n = 6, so it gives 18. A text that starts with
      // all ten characters gives 20.
      const int32_t n = std::min(text.Length(), 10);
      return text.CompareSubNoCase(0, NString("XY-pad big"), 0, n) == 0 && n == 10 ? 20 : 18;
    }
    return kGUIEditorModeKeywords.Resolve(text);
  }
  // A separate context on the same element, used for the two booleans. Check boxes win over the
  // size. With neither key present, a modular plugin gets 0 and any other gets 1.
  const NStoreContext read{0, &element};
  bool size = !modular;
  bool checkBoxes = false;
  read.StoreBool("GUISize", size, !modular);
  read.StoreBool("GUICheckBoxes", checkBoxes, false);
  return checkBoxes ? 9 : size ? 1 : 0;
}

} // namespace

// One path serves loading and saving, so both use the same keys and defaults. The order matters on
// loading: the mode must be known before the mode and bank settings, which branch on it, the value
// mode before the expressions, and the default before the value.
void NMultiParameter::StoreSettings(const NStoreContext& context) {
  const bool writing = context.IsWriting();
  NXmlElement& element = *context.element;
  context.StoreText("Name", mName, NString());
  mEnabled.StoreValue(context, NString("GUIEnabled"), true);
  context.StoreText("Group", mGroup, NString());
  context.StoreText("Info", mInfo, NString());
  for (NString* text : {&mName, &mGroup, &mInfo})
    *text = text->TrimmedOfControls();
  StoreKeywordAlways(context, "Mode", mMode, kMultiParameterModeKeywords);
  StoreModeSettings(context);
  StoreKeywordAlways(context, "ValueMode", mValueMode, kValueModeKeywords);
  context.StoreBool("MinIsOff", mMinIsOff, false);
  context.StoreBool("MaxIsOff", mMaxIsOff, false);
  context.StoreBool("OriginIsOff", mOriginIsOff, false);
  // Expressions belong to this value mode alone. In another mode both are cleared, on saving as
  // well as on loading, so they do not come back when the mode is chosen again.
  if (mValueMode == 9) {
    context.StoreText("VMExpression", mVMExpression, NString());
    context.StoreText("VMExpressionToValue", mVMExpressionToValue, NString());
  } else {
    mVMExpression = mVMExpressionToValue = NString();
  }
  mSwitchTime.StoreValue(context, NString("SwitchTime"), 0);
  mStepCount.StoreValue(context, NString("StepCount"), 1);
  mSpeed.StoreValue(context, NString("Speed"), 0.2);
  auto& value = mValue.GetValue();
  double defaultValue = value.GetDefault();
  // The default is stored before the value because a document without "Value" starts at this
  // default.
  StoreFiniteDouble(context, "DefaultValue", defaultValue, 0.5);
  value.SetDefault(defaultValue);
  double origin = value.GetNormalizedOrigin();
  StoreFiniteDouble(context, "Origin", origin, 0);
  value.SetOrigin(origin);
  if (writing) {
    mValue.StoreValue(context, NString("Value"), defaultValue);
  } else {
    // Loading takes a detour through a local, so that a non-finite number is replaced before
    // SetValueAndProcessing passes the value on.
    double loaded = defaultValue;
    StoreFiniteDouble(context, "Value", loaded, defaultValue);
    SetValueAndProcessing(loaded);
  }
  StoreEditorSettings(context, element);
  StoreBankSettings(context);
  // A missing key reads as true, but a loaded element without any "Parameter" sub-item turns the
  // ranges off again. Saving writes the current wish unchanged.
  bool ranges = AreRangeParametersWanted();
  context.StoreBool("ParameterRangesEnabled", ranges, true);
  if (!writing && ranges && !element.FindSubItem(NString("Parameter"))) ranges = false;
  SetRangeParametersWanted(ranges);
}

// Needs mMode to be stored already. Settings that belong to another mode are put back to the
// defaults used for reading, 1.0 and 3.0 for the two powers, so nothing left from an earlier mode
// stays in effect.
void NMultiParameter::StoreModeSettings(const NStoreContext& context) {
  if (mMode == kTrigger) {
    context.StoreBool("Randomizer", mRandomizer, false);
    context.StoreBool("ActLikeRandomizer", mActLikeRandomizer, false);
  } else {
    mRandomizer = mActLikeRandomizer = false;
  }
  if (mMode == kBanks) {
    context.StoreBool("XYPad4Banks", mXYPad4Banks, false);
    StoreFiniteDouble(context, "BankValuePower", mBankValuePower, 1.0);
    StoreFiniteDouble(context, "XYRatioPower", mXYRatioPower, 3.0);
  } else {
    mXYPad4Banks = false;
    mXYRatioPower = 3.0;
    mBankValuePower = 1.0;
  }
}

void NMultiParameter::StoreEditorSettings(const NStoreContext& context, NXmlElement& element) {
  const bool writing = context.IsWriting();
  const bool modular = mPlugin.IsModular();
  // Saving writes the newer key in every case, so the older keys are consulted only for a loaded
  // element that lacks it.
  if (writing || element.HasAttribute("GUIEditorMode2"))
    StoreKeywordAlways(context, "GUIEditorMode2", mGUIEditorMode, kGUIEditorModeKeywords);
  else
    mGUIEditorMode = ReadOlderEditorMode(element, modular);
  // Written whatever its value, because the default for reading depends on whether the plugin is
  // modular. If it were left out when equal to the default, the same document could load
  // differently in the other kind.
  if (writing)
    element.SetAttribute("GUISameRow", NVariant(int8_t{mGUISameRow}));
  else
    context.StoreBool("GUISameRow", mGUISameRow, modular);
  context.StoreBool("GUISeparateCollapse", mGUISeparateCollapse, false);
  mVisible.StoreValue(context, NString("GUIVisible"), true);
  context.StoreBool("GUICollapsed", mGUICollapsed, false);
  context.StoreBool("GUIResizable", mGUIResizable, true);
  context.StoreBool("GUIResizableY", mGUIResizableY, false);
  context.StoreBool("GUIShowName", mGUIShowName, true);
  context.StoreBool("GUIAllowSteppedContinous", mGUIAllowSteppedContinous, false);
  context.StoreBool("GUIFineControl", mGUIFineControl, false);
  context.StoreBool("GUIAdvanced", mGUIAdvanced, false);
  ApplyIncrements();
  context.StoreBool("GUIRandomizable", mGUIRandomizable, true);
  context.StoreBool("GUIFuncDisabled", mGUIFuncDisabled, false);
  context.StoreBool("MachineLearningEnable", mMachineLearningEnable, true);
  context.StoreBool("Storable", mStorable, true);
  context.StoreBool("StorableInPresets", mStorableInPresets, true);
  context.StoreBool("ControlsMPs", mControlsMPs, false);
  context.StoreBool("GenerateDoc", mGenerateDoc, true);
  StoreColour(context, "GUIColor", mGUIColor);
  StoreColour(context, "GUIGroupColor", mGUIGroupColor);
  // The tab is stored only for a group with a "#" after at least one other character. A group that
  // starts with "#", or has none, leaves the member as it is.
  if (mGroup.Find(NString("#"), 0) > 0) context.StoreInt("GUISelectedTab", mGUISelectedTab, 0);
  context.StoreKeyword("GUIPanelType", mGUIPanelType, 0, kGUIPanelTypeKeywords);
}

void NMultiParameter::StoreBankSettings(const NStoreContext& context) {
  // This relies on the order of the mode constants: each mode below kBanks counts as having no
  // banks. Loading such a mode resets the banks, while saving leaves them untouched.
  if (mMode < kBanks) {
    if (!context.IsWriting()) ResetBanks();
    return;
  }
  context.StoreInt("BankCount", mBankCount, 4);
  // Every link holds 129 bank values, so 128 banks at most.
  mBankCount = std::min(mBankCount, kMaxBankCount);
  // Has to run after the count is limited and before the loop, which indexes both name lists up to
  // mBankCount.
  ResizeBankNames();
  context.StoreBool("CyclicMode", mCyclicMode, false);
  for (int32_t i = 0; i < mBankCount; ++i) {
    context.StoreText(Numbered("BankName", i), mBankNames[static_cast<size_t>(i)], NString());
    context.StoreText(Numbered("BankNameCheck", i), mBankCheckNames[static_cast<size_t>(i)],
                      NString());
  }
}

// The base class stores the links first, then a second pass adds the bank values to the same
// "Parameter" elements. Link and element are paired by position alone, so both must keep the same
// order.
void NMultiParameter::StoreLinks(const NStoreContext& context) {
  NParameterLinkOwner::StoreLinks(context);
  NXmlSubItemIterator it;
  it.Begin(*context.element, NString("Parameter"));
  for (const auto& link : GetLinks()) {
    // Ends at the shorter of the two sequences, so a link without an element keeps its bank part
    // unchanged.
    if (!it.Next()) break;
    StoreLinkBanks(*link, context.ForElement(*it.Current()));
  }
  if (context.IsWriting()) return;
  // Only loading can change what the step count depends on here, so saving returns before this.
  RefreshStepCount();
}

// A link without a bank part stores nothing. Outside bank mode the part goes back to its initial
// state, and this happens on saving too.
void NMultiParameter::StoreLinkBanks(NParameterLink& link, const NStoreContext& context) {
  NParameterLink::BankPart* part = link.GetBankPart();
  if (!part) return;
  if (mMode < kBanks) {
    *part = NParameterLink::BankPart();
    return;
  }
  // Limits the byte counts below to what the value arrays hold. Four banks take 32 bytes as
  // doubles, or 16 as floats.
  const int32_t banks = std::clamp(mBankCount, 0, kMaxBankCount);
  context.StoreBool("Interpolate", part->interpolate, true);
  bool doubles = true;
  if (context.IsWriting()) {
    // Marks the data as eight-byte numbers. An element without the mark is read as four-byte
    // floats, so the mark and the data size must change together.
    context.element->SetAttribute("ExtRes", NVariant(int8_t{1}));
    context.element->SetValueData(part->values, int64_t{banks} * 8, false);
    return;
  }
  context.StoreBool("ExtRes", doubles, false);
  if (doubles) {
    context.element->GetValueData(part->values, banks * 8, false, 2);
  } else {
    // Floats cannot be read straight into the array of doubles. They land here first and are
    // widened one by one by the copy.
    float older[kMaxBankCount];
    context.element->GetValueData(older, banks * 4, false, 2);
    std::copy(older, older + banks, part->values);
  }
  // Brings loaded values into 0 to 1: 1.7 becomes 1 and -0.2 becomes 0. The test is written as "at
  // least 0" because a NaN fails it and so becomes 0, whereas a plain clamp would let it through.
  for (int32_t k = 0; k < banks; ++k)
    part->values[k] = part->values[k] >= 0 ? std::min(part->values[k], 1.0) : 0.0;
}
