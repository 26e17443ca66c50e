// The editor's side of a multiparameter: its bound controls follow Enabled,
// Visible and Value, its buttons and item control set the value, and an
// item-order control is filled from Info. GUI thread.

#include <algorithm>
#include <cmath>

#include "core/containers/NRounding.h"
#include "core/containers/NStringArray.h"
#include "core/events/NEvent.h"
#include "core/threads/NScopedLock.h"
#include "multiparams/NMultiParameter.h"
#include "params/values/NValueToolWindows.h"
#include "text/format/NColour.h"

namespace {

// OnButtonClick treats a switch time below this as none, so a randomizer click is then carried out
// at once.
constexpr double kTiny = 1e-10;
// The generated item colours' saturation and value.
constexpr uint8_t kItemSaturation = 128;
constexpr uint8_t kItemValue = 128;

// The colour a part's "#" names: a module category's, else hexadecimal.
uint32_t NamedColour(const NString& name) {
  // The category table is asked first, so a name that is both a category and valid hexadecimal
  // takes the category's colour.
  uint32_t colour = 0;
  return FindCategoryColor(name, colour) ? colour : ParseHexColor(name);
}

// The frequency span of the piano a frequency text offers.
constexpr double kPianoLowest = 20;
constexpr double kPianoHighest = 20000;
// "Hz" texts from this whole number up get the piano.
constexpr int64_t kLowestPianoHertz = 20;

} // namespace

// The unit is whatever follows the last space of the value's display text, so a text without a
// space gets no tool. "440 Hz" offers the piano and "12 Hz" does not, while "1.5 kHz" does,
// because the lower limit is tested for plain Hz alone.
void NMultiParameter::AddValueTools(NControl* control) {
  const NString text = mValue.GetValue().GetValueText();
  const int32_t space = text.FindLast(NString(" "), text.Length());
  if (space < 0) return;
  const NString unit = text.Mid(space + 1, text.Length() - space - 1);
  // Either window factory may be null, so each is tested before its call, and a null one leaves
  // the control without that tool.
  const NValueToolWindows& windows = GetValueToolWindows();
  if (text.Length() > 3 && EqualsNoCase(unit, NString("ms"))) {
    if (windows.createNoteToFrequencyWindow) windows.createNoteToFrequencyWindow(control);
    return;
  }
  const bool hertz =
      EqualsNoCase(unit, NString("Hz")) && text.LeadingInteger(0) >= kLowestPianoHertz;
  if ((hertz || EqualsNoCase(unit, NString("kHz"))) && windows.createPianoWindow)
    windows.createPianoWindow(control, kPianoLowest, kPianoHighest);
}

// The divisor between item index and value: four banks give 3, and four cyclic banks give 4, so
// that value 1 lands on index 4 and wraps to the first bank. Outside bank mode it counts
// mItemObjects, which GetMenuValue fills, and is -1 while that list is empty. A caller that
// divides by it must first test for a positive result.
double NMultiParameter::ItemDivisor() const {
  if (mMode == kBanks) return mCyclicMode ? mBankCount : mBankCount - 1;
  return static_cast<double>(mItemObjects.size()) - 1;
}

// Turns the value back into an item index, the reverse of OnItemSelected. With five plain banks,
// value 0.75 gives 4 * 0.75 = 3. With four cyclic banks, value 1 gives 4, which the remainder
// takes to bank 0. The test of mBankCount keeps the remainder from dividing by zero.
int32_t NMultiParameter::SelectedItem() const {
  if (mMode == kBanks) {
    const double item = RoundHalfEven(ItemDivisor() * mValue.GetValue().GetValue());
    return mBankCount > 0 ? static_cast<int32_t>(item) % mBankCount : 0;
  }
  return static_cast<int32_t>(RoundHalfEven(ItemDivisor() * mValue.GetNormalized()));
}

// Works out the enabled and hidden states once, then pushes them to every bound control.
// OnButtonClick calls it on all multiparameters, since one multiparameter's value can enable
// another.
void NMultiParameter::UpdateControls() {
  const bool advancedShown = mPlugin.AreAdvancedControlsShown();
  bool enabled = mEnabledState && (!mGUIAdvanced || advancedShown);
  // The enabling multiparameter acts as a switch with its threshold at 0.5. It is asked only while
  // everything else allows the controls, so it can disable them but not override another reason
  // for being disabled.
  if (enabled && mEnablingMultiParameter)
    enabled = mEnablingMultiParameter->Value().GetNormalized() >= 0.5;
  const bool hidden = !mVisibleState || (mGUIAdvanced && !advancedShown);
  bool visibilityChanged = false;
  for (NBoundControl* control : mBoundControls) {
    control->Enable(enabled);
    const bool shown = !hidden && !(mHideOnBypass && mPlugin.IsBypassed());
    // Changes are collected rather than acted on here, so the panel is fitted once after the loop
    // and not once per control.
    if (control->SetVisible(shown) != 0) visibilityChanged = true;
    if (mItemControl) {
      const int32_t item = SelectedItem();
      // The item is set only when it differs, but the repaint is requested either way.
      if (mItemControl->GetItem() != item) mItemControl->SetItem(item);
      mItemControl->Invalidate();
    }
  }
  // Fitting the panel and refreshing the editor are needed only when a control appeared or
  // vanished. A mere change of value or enabled state ends here.
  if (!visibilityChanged) return;
  if (mControlPanel) mControlPanel->FitToContent(false);
  mPlugin.MarkRefreshPending();
}

// Forgets the editor's controls without deleting them, as the members cleared here are plain
// pointers apart from the item objects, which are destroyed. With mMenuValue null, the next
// GetMenuValue builds a new list.
void NMultiParameter::DetachControls() {
  mBoundControls.clear();
  mBoundControls.shrink_to_fit();
  mItemControl = nullptr;
  mMenuValue = nullptr;
  mEnablingMultiParameter = nullptr;
  mItemObjects.clear();
  mItemObjects.shrink_to_fit();
}

// Both locks held, so no block runs between the two updates of one click;
// the state before the click is one undo step.
void NMultiParameter::RandomizerClick() {
  // The processing lock is taken before the parameter lock. Other code that holds both has to keep
  // that order, or two threads could each wait for the other.
  const NScopedLock processing(mPlugin.GetProcessingLock(), true, true);
  const NScopedLock parameters(mPlugin.GetParameterLock(), true, true);
  // OnButtonClick has already set the value to 1. It goes back to 0 before the undo step is
  // stored, so undo does not bring back a pressed button.
  SetValueAndProcessing(0);
  mPlugin.UndoStoreSettings(false);
  mPlugin.RaiseBulkChange();
  // A trigger level of 0 with a switch position of 1 is the starting state for the update that
  // follows in either branch.
  mTriggerLevel = 0;
  mSwitchPosition = 1;
  // This branch plays a whole press and release: one update at value 1, then one at value 0 with
  // the trigger level and switch position exchanged. The other branch needs a single update.
  if (mActLikeRandomizer) {
    SetValueAndProcessing(1);
    RunUpdate(false, false);
    mTriggerLevel = 1;
    mSwitchPosition = 0;
    SetValueAndProcessing(0);
    RunUpdate(false, false);
  } else {
    // The switch position's rising edge draws new link values.
    RunUpdate(false, false);
    mTriggerLevel = 0;
    mSwitchPosition = 0;
    SetValueAndProcessing(0);
  }
  // Pending events are run before the bulk change is lowered, so their handlers still see it
  // raised.
  NEventQueue::ProcessQueue().ExecutePending();
  mPlugin.LowerBulkChange();
}

void NMultiParameter::OnButtonClick() {
  // A trigger is set to 1 by each click. The other modes toggle, with 0.5 counting as on: 0.5 goes
  // to 0 and 0.49 goes to 1.
  const double value = mMode == kTrigger || mValue.GetValue().GetValue() < 0.5 ? 1 : 0;
  SetValueAndProcessing(value);
  // A randomizer that has a switch time takes the ordinary path below, where the click starts a
  // movement instead of an immediate draw.
  const bool randomizer =
      (IsRandomTrigger() || mActLikeRandomizer) && mSwitchTime.GetValue().GetValue() < kTiny;
  if (randomizer) {
    RandomizerClick();
  } else {
    if (mMode == kSwitch || mMode == kTrigger) {
      // The click only marks the movement as started and gives its direction, 1 towards on and -1
      // towards off.
      mSwitchMoving = true;
      mSwitchDirection = value >= 0.5 ? 1 : -1;
    }
    UpdateForEdit();
  }
  for (int32_t i = 0; i < MultiParameterCount(); ++i)
    if (NMultiParameter* multi = MultiParameterAt(i)) multi->UpdateControls();
  mPlugin.RebuildEditor();
  // After a randomizer click the value is already back at 0, so no change of it is signalled here.
  if (!randomizer) mValue.SignalChange(true, false, true);
}

// Item 3 of five sets 3 / 4 = 0.75, which SelectedItem reads back as 3. A single item has divisor
// 0 and sets 0 instead of dividing. The change is signalled even without an item control.
void NMultiParameter::OnItemSelected() {
  if (mItemControl) {
    const double divisor = ItemDivisor();
    SetValueAndProcessing(divisor > 0 ? mItemControl->GetItem() / divisor : 0);
    UpdateForEdit();
  }
  mValue.SignalChange(true, false, true);
}

// Info holds items separated by semicolons, up to the first less-than sign; the rest is help text.
// An item "Low#FF0000*2" has the caption "Low", the colour named FF0000 and a binding to the
// second multiparameter. The result tells whether Info had any text, not whether an item was
// bound.
bool NMultiParameter::BuildOrderControl(NItemOrderControl& control) {
  const int32_t markup = mInfo.Find(NString("<"), 0);
  const NString items = markup >= 0 ? mInfo.Mid(0, markup) : mInfo;
  const NString help = markup >= 0 ? mInfo.Mid(markup, mInfo.Length() - markup) : NString();
  NStringArray parts;
  items.Split(u';', parts, NString());
  control.SetItemCount(parts.Count());
  // The first part alone decides whether the items are bound. If it has a star, each part adds one
  // entry, null where no valid number is given, so that entries and items keep the same index.
  const bool bound = parts.Count() > 0 && parts[0].Find(NString("*"), 0) >= 0;
  for (int32_t i = 0; i < parts.Count(); ++i) {
    const NString part = parts[i].TrimmedOfControls();
    const int32_t hash = part.Find(NString("#"), 0);
    const int32_t star = part.Find(NString("*"), 0);
    uint32_t colour = PositionColor(i, kItemSaturation, kItemValue);
    if (hash >= 0) {
      // The colour name stops at a star only when the star comes after the hash; otherwise it runs
      // to the end of the part.
      const int32_t end = star > hash ? star : part.Length();
      colour = NamedColour(part.Mid(hash + 1, end - hash - 1));
    }
    if (bound) {
      // Numbers in the text count from 1 and MultiParameterAt from 0. A number out of range, or a
      // part without a star, gives a null target.
      const int64_t number = star >= 0 ? part.LeadingInteger(star + 1) : 0;
      NMultiParameter* target =
          number >= 1 && number <= MultiParameterCount() ? MultiParameterAt(number - 1) : nullptr;
      control.AddBoundParameter(target ? &target->Value() : nullptr);
      if (target)
        target->Value().ValueChangedEvent().ConnectUnique(control,
                                                          &NItemOrderControl::OnBoundValueChanged);
    }
    int32_t captionEnd = part.Length();
    if (hash >= 0) captionEnd = hash;
    if (star >= 0) captionEnd = std::min(captionEnd, star);
    control.AddItem(part.Mid(0, captionEnd), colour);
  }
  control.SetHelp(help);
  // Must come after the loop, because the order is read from the parameters bound there.
  control.ReadValue();
  return !mInfo.IsEmpty();
}

void NMultiParameter::AddStepCaptions(std::vector<NCaptionHandle>& captions) {
  const int32_t steps = mStepCount.GetValue().GetValue();
  // Fewer than three steps show just the two ends, which also keeps the divisor below at 1 or
  // more. Five steps give the texts of 0, 0.25, 0.5, 0.75 and 1.
  const int32_t count = steps < 3 ? 2 : steps;
  for (int32_t i = 0; i < count; ++i)
    captions.emplace_back(GetValueText(static_cast<double>(i) / (count - 1)),
                          NCaptionHandle::kCentred);
}

// Adds one caption per bank, even an empty one, so a caption's index stays the bank's index. Value
// mode 7 shows numbers from 1; otherwise a non-empty check name wins over the bank name. The size
// tests cover name lists shorter than the bank count.
void NMultiParameter::AddBankCaptions(std::vector<NCaptionHandle>& captions) const {
  constexpr int32_t kByBankNumber = 7;
  for (int32_t bank = 0; bank < mBankCount; ++bank) {
    const size_t b = static_cast<size_t>(bank);
    NString text = mValueMode == kByBankNumber ? NString::FromInt(bank + 1, 10, 0, u' ')
                   : b < mBankCheckNames.size() && !mBankCheckNames[b].IsEmpty()
                       ? mBankCheckNames[b]
                   : b < mBankNames.size() ? mBankNames[b]
                                           : NString();
    // A leading tilde marks the text as markup and is cut off before display.
    if (text.Length() > 0 && text.UnitAt(0) == u'~')
      captions.push_back(
          NCaptionHandle::Markup(text.Mid(1, text.Length() - 1), NCaptionHandle::kCentred));
    else
      captions.emplace_back(text, text.IsEmpty() ? 0 : NCaptionHandle::kCentred);
  }
}

NCaptionListValue* NMultiParameter::BuildItemCaptions(std::vector<NCaptionHandle>& captions,
                                                      std::unique_ptr<NCaptionListValue>& slot) {
  // Captions that are already filled mean the list was built before, so the slot is returned as it
  // is. To rebuild, clear the captions first.
  if (!captions.empty()) return slot.get();
  auto& value = mValue.GetValue();
  int32_t index = 0;
  int32_t defaultIndex = 0;
  if (mMode == kBanks) {
    AddBankCaptions(captions);
    index = SelectedItem();
    defaultIndex = static_cast<int32_t>(RoundHalfEven((mBankCount - 1) * value.GetDefault()));
  } else {
    AddStepCaptions(captions);
    const double last = static_cast<double>(captions.size()) - 1;
    double position = value.GetNormalized();
    const int32_t steps = mValue.GetStepCount();
    // The position is snapped to the step grid before it is scaled to a caption. With five steps,
    // 0.6 becomes 2.4, then 2, then 0.5, and so caption 2 of 0 to 4.
    if (steps >= 3) position = RoundHalfEven(position * (steps - 1)) / (steps - 1);
    index = static_cast<int32_t>(RoundHalfEven(last * position));
    defaultIndex = static_cast<int32_t>(RoundHalfEven(last * value.GetDefault()));
  }
  slot = std::make_unique<NCaptionListValue>(NValueRef<int32_t>(index), captions);
  slot->SetId(NShortString(NString("value")));
  slot->SetDefaultIndex(defaultIndex);
  return slot.get();
}

// Builds the list on the first call and returns the same pointer until DetachControls clears it.
// The out value tells the caller whether this call made it. The new list is released from its
// unique pointer, so this object keeps only a plain pointer to it.
NCaptionListValue* NMultiParameter::GetMenuValue(bool& made) {
  made = mMenuValue == nullptr;
  if (!made) return mMenuValue;
  std::vector<NCaptionHandle> captions;
  std::unique_ptr<NCaptionListValue> value;
  BuildItemCaptions(captions, value);
  // ItemDivisor counts these objects outside bank mode, so there has to be exactly one per
  // caption.
  mItemObjects.clear();
  for (size_t i = 0; i < captions.size(); ++i)
    mItemObjects.push_back(std::make_unique<NMultiParameterItem>());
  mMenuValue = value.release();
  return mMenuValue;
}
