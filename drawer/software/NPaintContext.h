#pragma once
// The painting context of one control: the control being painted or
// measured, its paint-state bits and the style that serves its window. The
// drawers that carry one (NControlDrawer, NControlDrawerOffset) answer every
// style query from it, adding the control and the state, and never ask a
// parent. Without a style every query answers neutrally. GUI thread.

#include <cstdint>

class NAlphaMask;
class NBitmap;
class NFont;
class NStyleBase;
class NWindowControl;

struct NPaintContext {
  // The context of control (or of none) under the style serving control's
  // window: the state is the control's paint state, 1 without a control.
  static NPaintContext Of(NWindowControl* control, NStyleBase* style);
  // The style's text shadow opacity for the control, 0 without a style.
  uint8_t ElementAlpha() const;

  NAlphaMask* GetIcon(int32_t index) const;
  NBitmap* GetBitmap(int32_t index) const;
  // Index -1 is the control's own font: font 0 without a control.
  NFont* GetFont(int32_t index) const;
  uint32_t GetColor(int32_t index) const;
  uint32_t AdjustColor(uint32_t color) const;
  int32_t GetMetric(int32_t index) const;
  int32_t ScaleX(int32_t length) const;
  int32_t ScaleY(int32_t length) const;

  NWindowControl* Control = nullptr; // not owned; null allowed
  uint8_t State = 1;
  NStyleBase* Style = nullptr; // not owned
};
