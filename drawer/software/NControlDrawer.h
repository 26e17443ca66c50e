#pragma once
// The software drawer with the painting context of one control, built on
// the stack for each paint or measuring call: it draws into its target like
// NDrawerToNBitmap and answers the style queries from the control's style
// with the control and its state added. GUI thread.

#include <cstdint>

#include "drawer/software/NDrawerToNBitmap.h"
#include "drawer/software/NPaintContext.h"

class NControlDrawer : public NDrawerToNBitmap {
public:
  // target may be null for a drawer that only measures. style is the style
  // serving control; withElementAlpha when the control asks for its
  // element's text shadow opacity. Allocates nothing.
  NControlDrawer(NBitmap* target, NWindowControl* control, NStyleBase* style,
                 bool withElementAlpha = false);

  NAlphaMask* GetIcon(int32_t index) const override { return Context.GetIcon(index); }
  NBitmap* GetBitmap(int32_t index) const override { return Context.GetBitmap(index); }
  NFont* GetFont(int32_t index) const override { return Context.GetFont(index); }
  uint32_t GetColor(int32_t index) const override { return Context.GetColor(index); }
  uint32_t AdjustColor(uint32_t color) const override { return Context.AdjustColor(color); }
  int32_t GetMetric(int32_t index) const override { return Context.GetMetric(index); }
  int32_t ScaleX(int32_t length) const override { return Context.ScaleX(length); }
  int32_t ScaleY(int32_t length) const override { return Context.ScaleY(length); }
  uint8_t GetState() const override { return Context.State; }
  void SetState(uint8_t state) override { Context.State = state; }

  NPaintContext Context;
};
