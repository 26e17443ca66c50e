#pragma once
// The label of a knob: a caption of the knob's own, shown centred on one
// line whatever text flags the caption given to it had. The knob control
// derives from this class and supplies its lock and its repaint (and brings
// SetCaption in beside NControl's with a using-declaration). GUI thread.

#include <cstdint>

#include "params/values/NCaptionHandle.h"

class NLockable;

class NKnobLabel {
public:
  // Centred, vertically centred, single line.
  static constexpr int32_t kLabelTextFlags = 25;

  // The label starts as a new, empty caption.
  NKnobLabel() { Label.Edit(); }
  virtual ~NKnobLabel() = default;
  NKnobLabel(const NKnobLabel&) = delete;
  NKnobLabel& operator=(const NKnobLabel&) = delete;

  // Under the knob's lock the label takes caption, then a copy of its own
  // with the label's text flags, so that caption itself stays unchanged;
  // the knob is repainted afterwards.
  void SetCaption(const NCaptionHandle& caption);
  const NCaptionHandle& GetLabel() const { return Label; }

protected:
  // The lock that guards the knob's value and caption.
  virtual NLockable& GetLabelLock() = 0;
  // Called under the lock once the label shares the new caption.
  virtual void OnCaptionChanged() {}
  virtual void InvalidateLabel() = 0;

  NCaptionHandle Label;
};
