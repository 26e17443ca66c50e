// The GUI builder's control types: which control an element's "type" makes,
// what it is bound to, and the checks of its own keys. GUI thread.

#include <algorithm>
#include <string>
#include <typeinfo>

#include "controls/skin/NSkinImage.h"
#include "controls/skin/NSkinKnob.h"
#include "controls/skin/NSkinLine.h"
#include "controls/skin/NSkinOrderControl.h"
#include "controls/skin/NSkinRatio.h"
#include "controls/skin/NSkinSelector.h"
#include "controls/skin/NSkinSlider.h"
#include "controls/skin/NSkinSwitch.h"
#include "controls/skin/NSkinText.h"
#include "controls/skin/NSkinUnits.h"
#include "controls/skin/NSkinXYPad.h"
#include "core/containers/NException.h"
#include "core/containers/NStringArray.h"
#include "editor/NAudioPluginEditor.h"
#include "editor/NEditorDisplayCreators.h"
#include "editor/NGuiBuilder.h"
#include "io/xml/NXmlElement.h"
#include "multiparams/NMultiParameter.h"
#include "params/values/NCaptionListValue.h"
#include "params/values/NValueBool.h"
#include "text/format/NFormat.h"

namespace {

// GUI editor modes of the downward meters.
constexpr int32_t kMeterDownHorizontalMode = 25;
constexpr int32_t kMeterDownMode = 27;
// The value-control option that allows typing a value in.
constexpr uint8_t kTextEntryOption = 0x10;

// Shared by MakeKnob and MakeMeter, so a meter drawn as a knob and one made by the display creator
// agree on which editor modes run downward. Modes 25 and 27 give true, and 26 gives false like all
// other values.
bool IsDownwardMeterMode(int32_t mode) {
  return mode == kMeterDownHorizontalMode || mode == kMeterDownMode;
}

// The control shows parameter and hands its edits to it.
void AttachTo(NControl& control, NParameter& parameter) {
  // MakeXYPad runs these two steps twice on one pad, once for each axis, so a single control's
  // Binding can be attached to more than one parameter.
  parameter.SetBindingFlag(NParameterBase::kTakeControlEdits, true);
  parameter.AttachControl(&control.Binding);
}

// Gives the address of the value that lives inside the multiparameter's parameter. Nothing is
// allocated here, so the controls built on it refer to the multiparameter's own value.
NValue* ValueOf(NMultiParameter& multi) {
  return &multi.Value().GetValue();
}

// The pieces of text split at separator, each read as a target number.
std::vector<int32_t> ReadNumberList(const NString& text, char16_t separator) {
  // A piece without digits still yields an entry, 0, which MultiParameterAt rejects because
  // numbers start at 1. Callers therefore look up each number before using it. With "," as
  // separator, "3,5,8" becomes {3, 5, 8}.
  NStringArray pieces;
  text.Split(separator, pieces, NString());
  std::vector<int32_t> numbers;
  for (int32_t i = 0; i < pieces.Count(); ++i)
    numbers.push_back(NGuiBuilder::ParseTargetNumber(pieces[i]));
  return numbers;
}

// The list with every "," made a ";".
NString WithSemicolons(const NString& text) {
  // Works unit by unit, so the length stays the same and only commas change: "4,5;6" becomes
  // "4;5;6". This lets MakeOrder accept either separator with a single split.
  std::u16string units;
  for (int32_t i = 0; i < text.Length(); ++i)
    units.push_back(text.UnitAt(i) == u',' ? u';' : text.UnitAt(i));
  return NString::FromUnits(units.data(), static_cast<int32_t>(units.size()));
}

} // namespace

// Picks the maker by comparing type without regard to case; the empty type means a knob. An
// unknown type makes nothing and returns an empty Made whose pointers are all null, so the caller
// must check before placing it.
NGuiBuilder::Made NGuiBuilder::MakeTypedControl(const NString& type, NXmlElement& element,
                                                NMultiParameter& multi, const NString& target) {
  using Maker = Made (NGuiBuilder::*)(NXmlElement&, NMultiParameter&, const NString&);
  static const struct {
    const char* name;
    Maker make;
  } kTypes[] = {
      {"", &NGuiBuilder::MakeKnob},       {"switch", &NGuiBuilder::MakeSwitch},
      {"menu", &NGuiBuilder::MakeMenu},   {"slider", &NGuiBuilder::MakeSlider},
      {"xypad", &NGuiBuilder::MakeXYPad}, {"order", &NGuiBuilder::MakeOrder},
      {"image", &NGuiBuilder::MakeImage}, {"needle", &NGuiBuilder::MakeNeedle},
      {"meter", &NGuiBuilder::MakeMeter}, {"units", &NGuiBuilder::MakeUnits},
      {"set", &NGuiBuilder::MakeRatio},
  };
  for (const auto& entry : kTypes)
    if (EqualsNoCase(type, NString::FromAnsi(entry.name)))
      return (this->*entry.make)(element, multi, target);
  // Kept out of the table because MakeText takes a pointer that may be null, so its signature does
  // not fit Maker.
  if (EqualsNoCase(type, NString("text"))) return MakeText(element, &multi, target);
  return {};
}

// Binds a knob to the multiparameter's value and takes its text from the parameter. The element's
// keys and the multiparameter's mode then decide whether it accepts typing, reacts to the mouse or
// follows the control before it.
NGuiBuilder::Made NGuiBuilder::MakeKnob(NXmlElement& element, NMultiParameter& multi,
                                        const NString& target) {
  auto* knob = new NSkinKnob(&mEditor, target, ValueOf(multi));
  knob->TextSource = &multi.Value();
  knob->ReadSkin(element, mImages);
  AttachTo(*knob, multi.Value());
  knob->DownwardMeter = IsDownwardMeterMode(multi.EditorMode());
  // Clears one bit and leaves the other options alone: flags 0x13 become 0x03. The cast is needed
  // because ~ widens the byte to int.
  if (!multi.IsContinuous()) knob->ValueFlags &= static_cast<uint8_t>(~kTextEntryOption);
  if (multi.ModeField() == NMultiParameter::kMeter || ReadSkinInt(element, "static", 0) != 0)
    knob->MouseTransparent = true;
  Made made{knob, &knob->Scale, knob};
  // A knob that follows takes no help text.
  if (ReadSkinInt(element, "followprevctrl", 0) != 0 && FollowPrevious(*knob)) made.help = false;
  return made;
}

// Links both directions, Leader on the new knob and Follower on the earlier control. A leader
// holds one follower, so linking another knob to it replaces the first.
bool NGuiBuilder::FollowPrevious(NSkinKnob& knob) {
  // Only what a knob or a slider element made leads: not a switch or the
  // other types built on the knob.
  if (!mPrevious) return false;
  // The exact type comparison rejects derived classes, which a dynamic_cast would let through, and
  // it makes the static_cast below valid. The null test above must come first, since typeid on a
  // dereferenced null pointer throws.
  if (typeid(*mPrevious) == typeid(NSkinKnob)) {
    auto& leader = static_cast<NSkinKnob&>(*mPrevious);
    knob.Leader = &leader;
    leader.Follower = &knob;
    return true;
  }
  if (typeid(*mPrevious) == typeid(NSkinSlider)) {
    auto& leader = static_cast<NSkinSlider&>(*mPrevious);
    knob.Leader = &leader;
    leader.Follower = &knob;
    return true;
  }
  return false;
}

NGuiBuilder::Made NGuiBuilder::MakeSwitch(NXmlElement& element, NMultiParameter& multi,
                                          const NString& target) {
  auto* control = new NSkinSwitch(&mEditor, target, ValueOf(multi));
  control->ReadSkin(element, mImages);
  // A trigger is not attached to its parameter. The switch only carries the multiparameter's index
  // in its tag and reports being switched on, and the editor's handler acts from there. Any other
  // mode gets the usual two-way binding.
  if (multi.ModeField() == NMultiParameter::kTrigger) {
    RecordIndexTag(*control, multi.GetIndex());
    control->OnSwitchedOn.Connect(mEditor, &NAudioPluginEditor::OnTriggerSwitch);
    control->PressedStateMode = true;
  } else {
    AttachTo(*control, multi.Value());
  }
  return {control, &control->Scale, control};
}

NGuiBuilder::Made NGuiBuilder::MakeMenu(NXmlElement& element, NMultiParameter& multi,
                                        const NString& target) {
  bool made = false;
  // The value shown is the menu's caption list, not the one ValueOf gives. GetMenuValue reports
  // through made whether it created that list, and the selector receives this as its ownership
  // flag. The binding still goes to the multiparameter's own parameter.
  NCaptionListValue* value = multi.GetMenuValue(made);
  auto* control = new NSkinSelector(&mEditor, target, value, made);
  control->ReadSkin(element, mImages);
  AttachTo(*control, multi.Value());
  // Stores the selector in the multiparameter, so a second menu for the same target replaces the
  // first one there.
  multi.ItemControl() = control;
  control->OnChange.Connect(mEditor, &NAudioPluginEditor::OnMenuChoice);
  return {control, &control->Scale, control};
}

NGuiBuilder::Made NGuiBuilder::MakeSlider(NXmlElement& element, NMultiParameter& multi,
                                          const NString& target) {
  auto* slider = new NSkinSlider(&mEditor, target, ValueOf(multi));
  slider->ReadSkin(element, mImages);
  AttachTo(*slider, multi.Value());
  // Same rule as in MakeKnob: values that are not continuous cannot be typed in.
  if (!multi.IsContinuous()) slider->ValueFlags &= static_cast<uint8_t>(~kTextEntryOption);
  if (multi.ModeField() == NMultiParameter::kMeter) slider->MouseTransparent = true;
  return {slider, &slider->Scale, slider};
}

NGuiBuilder::Made NGuiBuilder::MakeXYPad(NXmlElement& element, NMultiParameter& multi,
                                         const NString& target) {
  // The second axis is resolved before the pad is created, so a bad "target2" leaves no pad and no
  // changed binding behind. A missing key reads as empty text, parses to 0 and fails the lookup.
  const NString yText = ReadSkinText(element, "target2", NString());
  const int32_t y = ParseTargetNumber(yText);
  NMultiParameter* vertical = MultiParameterAt(y);
  if (!vertical)
    throw NException::NExceptionFormatted(
        NString(),
        NFormat("XY pad attached to multiparameter {0} by specifying '{2}' (mp count is {1}).")
            .ArgInt(static_cast<int64_t>(y) - 1)
            .ArgInt(MultiParameterCount())
            .Arg(yText),
        kNExceptionGeneral);
  // The element's target drives the first axis and "target2" the second.
  auto* pad = new NSkinXYPad(&mEditor, target, ValueOf(multi), ValueOf(*vertical));
  // Corner points are set up only when all four conditions hold: banks mode, at least three banks,
  // the multiparameter's own pad option, and an index that is not the last one.
  const bool bankPoints = multi.ModeField() == NMultiParameter::kBanks && multi.BankCount() >= 3 &&
                          multi.XYPad4Banks() && multi.GetIndex() + 1 < MultiParameterCount();
  if (bankPoints) {
    pad->SetPointCount(multi.BankCount());
    for (int32_t i = 0; i < multi.BankCount(); ++i) {
      const NString name = i < static_cast<int32_t>(multi.BankNames().size())
                               ? multi.BankNames()[static_cast<size_t>(i)]
                               : NString();
      // The fallback caption for a bank with an empty name or none in the list: bank 0 gets "A",
      // bank 2 gets "C".
      const char16_t letter = static_cast<char16_t>(u'A' + i);
      pad->CornerCaptions[static_cast<size_t>(i)] =
          NCaptionHandle(name.IsEmpty() ? NString::FromUnits(&letter, 1) : name, 0);
    }
  }
  pad->ReadSkin(element, mImages);
  AttachTo(*pad, multi.Value());
  AttachTo(*pad, vertical->Value());
  // Each parameter records the other as its partner. The links are single, so a later pad using
  // one of the same multiparameters overwrites them.
  multi.XYPartner() = &vertical->Value();
  vertical->XYPartner() = &multi.Value();
  return {pad, &pad->Scale, pad};
}

NGuiBuilder::Made NGuiBuilder::MakeOrder(NXmlElement& element, NMultiParameter& multi,
                                         const NString& target) {
  auto* order = new NSkinOrderControl(&mEditor, target, ValueOf(multi));
  order->Plugin = &mPlugin;
  order->OrderChanged.Connect(mEditor, &NAudioPluginEditor::OnOrderChanged);
  // Runs before the skin is read and before "enableparams" is checked, as that check compares the
  // list's length with the control's item count.
  multi.BuildOrderControl(*order);
  order->ReadSkin(element, mImages);
  AttachTo(*order, multi.Value());
  NString list = ReadSkinText(element, "enableparams", NString());
  if (!list.IsEmpty()) {
    // One enabling multiparameter is expected per item: an order of three items accepts "4,5;6"
    // and raises on "4,5". Without the key this whole step is skipped.
    const std::vector<int32_t> numbers = ReadNumberList(WithSemicolons(list), u';');
    if (static_cast<int32_t>(numbers.size()) != order->GetItemCount())
      NException::Raise(NString("Order has incorrect number of enableparams."));
    for (const int32_t k : numbers) {
      NMultiParameter* enabling = MultiParameterAt(k);
      if (!enabling)
        throw NException::NExceptionFormatted(
            NString(),
            NFormat("Control attached to multiparameter {0} (mp count is {1}).")
                .ArgInt(static_cast<int64_t>(k) - 1)
                .ArgInt(MultiParameterCount()),
            kNExceptionGeneral);
      // The order control both holds the enabling parameter and listens to its changes. Numbers
      // are handled in list order, so those ahead of an invalid one are already connected when the
      // exception is thrown.
      order->AddBoundParameter(&enabling->Value());
      enabling->Value().ValueChangedEvent().Connect(static_cast<NItemOrderControl&>(*order),
                                                    &NItemOrderControl::OnBoundValueChanged);
    }
  }
  return {order, &order->Scale, order};
}

NGuiBuilder::Made NGuiBuilder::MakeImage(NXmlElement& element, NMultiParameter& multi,
                                         const NString& target) {
  auto* image = new NSkinImage(&mEditor, target);
  image->ReadSkin(element, mImages);
  AttachTo(*image, multi.Value());
  // The null scale means the image has no pair for the zoom to be written to.
  Made made{image, nullptr, image};
  made.help = false;
  return made;
}

NGuiBuilder::Made NGuiBuilder::MakeNeedle(NXmlElement& element, NMultiParameter& multi,
                                          const NString& target) {
  auto* needle = new NSkinLine(&mEditor, target, ValueOf(multi));
  needle->Pos = ReadSkinPair(element, "pos", {});
  needle->ReadSkin(element, mImages);
  AttachTo(*needle, multi.Value());
  return {needle, &needle->Scale, needle};
}

NGuiBuilder::Made NGuiBuilder::MakeMeter(NXmlElement& element, NMultiParameter& multi,
                                         const NString& target) {
  (void)target;
  // "size" is read ahead of the creator lookup, so the key is required even when no creator is
  // registered.
  const NPoint size = ReadRequiredSkinPair(element, "size");
  const auto& create = EditorDisplayCreators().meter;
  if (!create) return {};
  NMeterRequest request;
  request.downward = IsDownwardMeterMode(multi.EditorMode());
  // The request's initial colours serve as defaults, so an absent key leaves them unchanged.
  request.colour1 = ReadSkinColor(element, "color1", request.colour1);
  request.colour2 = ReadSkinColor(element, "color2", request.colour2);
  request.lineSize = ReadSkinInt(element, "linesize", 0);
  // The creator may decline by returning null; the element then makes no control. Otherwise the
  // size from the description is applied over whatever the creator set.
  NControl* meter = create(mEditor, element, multi, request);
  if (!meter) return {};
  meter->Size = {size.X, size.Y};
  return {meter, nullptr, meter};
}

NGuiBuilder::Made NGuiBuilder::MakeUnits(NXmlElement& element, NMultiParameter& multi,
                                         const NString& target) {
  auto* units = new NSkinUnits(&mEditor, target, &multi.Value());
  units->ReadSkin(element, mImages);
  AttachTo(*units, multi.Value());
  return {units, &units->Scale, units};
}

NGuiBuilder::Made NGuiBuilder::MakeRatio(NXmlElement& element, NMultiParameter& multi,
                                         const NString& target) {
  // Like NSkinUnits, this control is given the parameter itself, where the knob and slider get the
  // value inside it.
  auto* ratio = new NSkinRatio(&mEditor, target, &multi.Value());
  ratio->ReadSkin(element, mImages);
  AttachTo(*ratio, multi.Value());
  Made made{ratio, nullptr, ratio};
  made.help = false;
  return made;
}

NGuiBuilder::Made NGuiBuilder::MakeText(NXmlElement& element, NMultiParameter* multi,
                                        const NString& target) {
  auto* text = new NSkinText(&mEditor, target);
  text->ReadSkin(element, mImages);
  // Without a multiparameter the text is still made and skinned, but shows no parameter.
  if (multi) AttachTo(*text, multi->Value());
  Made made{text, &text->Scale, text};
  made.help = false;
  return made;
}

// One switch locks several multiparameters by making them share a byte. For target "3,5,8" the
// lock state of number 3 is the shared one, and the lock flags of 3, 5 and 8 all point to it. The
// switch therefore flips all three at once.
NGuiBuilder::Made NGuiBuilder::MakeLock(NXmlElement& element, const NString& target) {
  // Overrides any "count" in the description, and must precede ReadSkin, which is handed this same
  // element.
  element.SetAttribute("count", NVariant(NString("2")));
  const std::vector<int32_t> numbers = ReadNumberList(target, u',');
  // Every number is checked before any flag pointer is changed. An invalid one thus leaves
  // existing locks as they were, and the later loop can dereference each lookup without testing
  // it.
  for (const int32_t number : numbers)
    if (!MultiParameterAt(number))
      throw NException::NExceptionFormatted(
          NString(), NFormat("Invalid lock multiparameter number {0}.").ArgInt(number),
          kNExceptionGeneral);
  NMultiParameter& first = *MultiParameterAt(numbers.front());
  // Must stay a reference: the address of the multiparameter's own byte is stored below, and a
  // local copy would dangle once this method returns.
  uint8_t& flag = first.LockState();
  for (const int32_t number : numbers)
    MultiParameterAt(number)->LockFlag() = &flag;
  // The byte is about to be bound as a boolean, so a larger stored value such as 5 is brought down
  // to 1 first.
  if (flag > 1) flag = 1;
  auto* value = new NValueBool(NValueRef<int8_t>::Bind(reinterpret_cast<int8_t&>(flag)));
  value->SetId(NShortString(NString("value")));
  // The final true passes ownership of the new value to the switch. The value itself only refers
  // to the shared byte, which stays with the first multiparameter.
  auto* lock = new NSkinSwitch(&mEditor, target, value, true);
  lock->ReadSkin(element, mImages);
  return {lock, &lock->Scale, lock, false};
}
