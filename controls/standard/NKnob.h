#pragma once
// The rotary knob ("knob", and "rotator" in a large font): a drag-operated
// value control whose style element paints the whole knob with its label.
// The knob is a square of the control's height at the left; the label to
// its right is a caption of the knob's own, shown centred on one line, and
// a click on it asks for text entry instead of starting a drag. GUI thread.

#include <cstdint>
#include <memory>

#include "controls/standard/NKnobBase.h"
#include "gui/bindings/NKnobLabel.h"

class NKnob : public NKnobBase, public NKnobLabel {
public:
  static constexpr int32_t kElementRotator = 13;
  static constexpr int32_t kElementKnob = 14;
  // The label's text flags before a caption is set: vertically centred.
  static constexpr uint8_t kEmptyLabelTextFlags = 8;

  NKnob(NControl* parent, const NString& name, NValue* value = nullptr, bool ownsValue = false);

  // The label takes caption (see NKnobLabel::SetCaption).
  void SetLabel(const NCaptionHandle& caption) { NKnobLabel::SetCaption(caption); }
  // A knob's caption is its label; the value's text is the control's own.
  using NStaticText::SetCaption;
  void SetCaption(const NCaptionHandle& caption) { SetLabel(caption); }
  // The address of the label caption handle.
  virtual NCaptionHandle* GetLabelHandle() { return &Label; }

  // The value control's attributes, then "label" (a one-line caption).
  void ReadAttributes(NXmlElement& element) override;
  // The style's knob with the label's measured size.
  void GetExtraSize(int32_t& x, int32_t& y) override;
  // The style element paints the whole knob.
  void Paint(NDrawer& drawer) override { (void)drawer; }
  void ExportHelp(NXmlElement& element) override;
  NCaptionHandle GetLabelCaption() override { return Label; }
  // The knob deletes value with itself.
  void AdoptValue(std::unique_ptr<NValue> value) override { SetValue(value.release(), true); }
  // Right of the square knob and inside the client rectangle.
  bool IsTextEditPoint(NPoint point) override;

  // Bit 0 set at construction.
  uint8_t LabelFlags = 1;

protected:
  NLockable& GetLabelLock() override { return CaptionLock; }
  void OnCaptionChanged() override { PrepareCaption(&Label); }
  void InvalidateLabel() override { Invalidate(); }
};
