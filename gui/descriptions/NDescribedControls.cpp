/*
 * Builds controls by type name through the registry's creators and connects them to values,
 * captions and layouts. CreateDescribedControl wraps the name in a temporary XML element, runs the
 * registered creator and takes the parent's newest child. The label and knob builders start from
 * that child, and the knob builders reach its value and caption through dynamic casts, so a
 * creator that makes an unsuitable control ends in an NException. The control joins a layout only
 * after it has been made.
 */
#include "gui/descriptions/NDescribedControls.h"

#include <memory>

#include "core/containers/NException.h"
#include "gui/captions/NCaptionSource.h"
#include "gui/controls/NControl.h"
#include "gui/descriptions/NGuiDescription.h"
#include "gui/bindings/NKnobLabel.h"
#include "gui/controls/NLayout.h"
#include "gui/bindings/NValueBinding.h"
#include "gui/layouts/NGridLayout.h"
#include "io/xml/NXmlElement.h"
#include "params/values/NCaptionHandle.h"
#include "params/values/NValue.h"
#include "text/format/NFormat.h"

namespace {

// Holds the handle by value, so the label's caption does not depend on the caller's object living
// on.
class FixedCaption : public NCaptionSource {
public:
  explicit FixedCaption(const NCaptionHandle& caption) : mCaption(caption) {}
  NCaptionHandle GetCaptionHandle() const override { return mCaption; }

private:
  NCaptionHandle mCaption;
};

[[noreturn]] void RaiseTypeFault(const char* text, const char* typeName) {
  throw NException::NExceptionFormatted(
      NString(), NFormat(NString::FromAnsi(text)).Arg(NString::FromAnsi(typeName)),
      kNExceptionGeneral);
}

} // namespace

NControl& CreateDescribedControl(NControl& parent, const char* typeName, const NString& name) {
  NXmlElement element(NString::FromAnsi(typeName));
  element.SetAttribute("id", NVariant(name));
  const NGuiDescriptionType* type = FindDescriptionType(element);
  if (!type) RaiseTypeFault("\"{0}\" is no GUI description type.", typeName);
  // The count shows whether the creator added a child; without the test an older sibling could be
  // returned as the new control.
  const size_t before = parent.Children.size();
  type->Create(parent, element, false);
  if (parent.Children.size() <= before)
    RaiseTypeFault("The GUI description type \"{0}\" made no control.", typeName);
  return *parent.Children.back();
}

NValueBinding& ValueBindingOf(NControl& control) {
  auto* binding = dynamic_cast<NValueBinding*>(&control);
  if (!binding)
    throw NException::NExceptionFormatted(
        NString(), NFormat("The control \"{0}\" takes no value.").Arg(control.Name),
        kNExceptionGeneral);
  return *binding;
}

NLayout& LastLayoutOf(NControl& control) {
  // The new grid is not lost: its constructor appends it to control's layouts, where the next call
  // finds it.
  if (control.Layouts.empty()) return *new NGridLayout(control, 1);
  return *control.Layouts.back();
}

NControl& AddLabeledControl(NControl& parent, const NCaptionHandle& caption, NControl& control) {
  // A control named "Gain" gets the label "GainLabel".
  NString labelName = control.Name;
  labelName.Append(NString("Label"));
  NControl& label = CreateDescribedControl(parent, "label", labelName);
  label.SetCaptionSource(std::make_unique<FixedCaption>(caption));
  NLayout& layout = parent.Layouts.empty() ? *new NGridLayout(parent, 2) : *parent.Layouts.back();
  label.LayoutRatio = {0, 0};
  layout.AddChild(label);
  control.LayoutRatio.Width = 100;
  control.Companion = &label;
  layout.AddChild(control);
  return label;
}

namespace {

NKnobLabel& KnobLabelOf(NControl& knob) {
  auto* label = dynamic_cast<NKnobLabel*>(&knob);
  if (!label) RaiseTypeFault("The GUI description type \"{0}\" made no knob.", "knob");
  return *label;
}

} // namespace

NControl& CreateKnob(NControl& parent, const NString& text, const NString& name, NValue* value,
                     int32_t flags) {
  NControl& knob = CreateDescribedControl(parent, "knob", name);
  NKnobLabel& label = KnobLabelOf(knob);
  ValueBindingOf(knob).BindValue(value, flags);
  label.SetCaption(NCaptionHandle(text, NCaptionHandle::kCentred));
  return knob;
}

// The default for bindings that cannot own a value; the value handed over is destroyed as the
// exception unwinds.
void NValueBinding::AdoptValue(std::unique_ptr<NValue> value) {
  (void)value;
  NException::Raise(NString("The control takes no value of its own."));
}

// -- NControl's labelled knob -------------------------------------------------

NControl& NControl::AddLabeledKnob(const NString& text, const NString& name, NValue* value,
                                   int32_t flags) {
  // The knob goes into a one-column grid when there is no layout yet, whereas AddKnob makes a
  // two-column one.
  NControl& knob = CreateKnob(*this, text, name, value, flags);
  LastLayoutOf(*this).AddChild(knob);
  return knob;
}

// -- NControl's knob of a dialog ---------------------------------------------

NControl& NControl::AddKnob(const NCaptionHandle& label, const NString& name, NValue* value,
                            bool ownsValue) {
  // Ownership is taken before anything can throw, so an owned value is freed if the knob cannot be
  // made. A null value leaves owned empty and goes to BindValue even when ownsValue is set.
  std::unique_ptr<NValue> owned(ownsValue ? value : nullptr);
  NControl& knob = CreateDescribedControl(*this, "knob", name);
  NKnobLabel& knobLabel = KnobLabelOf(knob);
  if (owned)
    ValueBindingOf(knob).AdoptValue(std::move(owned));
  else
    ValueBindingOf(knob).BindValue(value, 0);
  knobLabel.SetCaption(label);
  NLayout& layout = Layouts.empty() ? *new NGridLayout(*this, 2) : *Layouts.back();
  layout.AddChild(knob);
  // The span of 2 matches the two-column grid made above, so the knob fills a whole row there.
  layout.SetChildSpan(knob, 2, true);
  return knob;
}
