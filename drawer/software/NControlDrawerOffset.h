#pragma once
// An offset drawer with the painting context of one control: the window's
// paint service paints every control through one, its parent the window's
// drawer and its offset the control's position in the window, so that the
// control paints in its own coordinates and its style queries are answered
// from its own context, never by the parent. Without a parent it only
// measures: it answers style queries and draws nothing. GUI thread.

#include <cstdint>

#include "drawer/NDrawerOffset.h"
#include "drawer/software/NPaintContext.h"

class NControlDrawerOffset : public NDrawerOffset {
public:
  // width and height: the control's current size (0: the parent's less the
  // offset). style is the style serving control; withElementAlpha when the
  // control asks for its element's text shadow opacity.
  NControlDrawerOffset(NDrawer* parent, NPoint offset, int32_t width, int32_t height,
                       NWindowControl* control, NStyleBase* style, bool withElementAlpha = false);
  ~NControlDrawerOffset() override;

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
