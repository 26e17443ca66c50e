// Style queries answered from a control's painting context.

#include "drawer/software/NPaintContext.h"

#include "windows/NWindowControl.h"
#include "windows/styles/NStyleBase.h"

// State and Style are read once here, so a context kept after the control's state changes still
// answers with the old one.
NPaintContext NPaintContext::Of(NWindowControl* control, NStyleBase* style) {
  NPaintContext context;
  context.Control = control;
  context.State = control ? control->GetStateFlags() : 1;
  NWindowControl* window = control ? control->GetWindowControl() : nullptr;
  // A control without a window, or no control, still gets a style: GetForWindow is then asked with
  // null.
  context.Style = style ? style->GetForWindow(window) : nullptr;
  return context;
}

uint8_t NPaintContext::ElementAlpha() const {
  return Style ? Style->GetTextShadowAlpha(Control) : 0;
}

// The pointer refers to the style's own object, so the caller must not delete it.
NAlphaMask* NPaintContext::GetIcon(int32_t index) const {
  return Style ? &Style->GetIcon(index) : nullptr;
}

NBitmap* NPaintContext::GetBitmap(int32_t index) const {
  return Style ? &Style->GetBitmap(index) : nullptr;
}

NFont* NPaintContext::GetFont(int32_t index) const {
  if (!Style) return nullptr;
  // -1 is the control's own font, the normal one without a control.
  if (index == -1) index = Control ? Control->GetFontIndex() : 0;
  // By now -1 has been replaced by a real index, so the style is not asked for -1 on the context's
  // behalf.
  return &Style->GetFont(index, Control);
}

uint32_t NPaintContext::GetColor(int32_t index) const {
  uint32_t colour = 0;
  // The style writes into colour, which starts at 0, the answer without a style.
  if (Style) Style->GetColor(colour, index, Control, State);
  return colour;
}

uint32_t NPaintContext::AdjustColor(uint32_t color) const {
  if (!Style) return color;
  // Starts as the input, so a style that leaves it untouched returns the colour unchanged.
  uint32_t result = color;
  Style->AdjustColor(result, color, Control, State);
  return result;
}

int32_t NPaintContext::GetMetric(int32_t index) const {
  return Style ? Style->GetMetric(index) : 0;
}

int32_t NPaintContext::ScaleX(int32_t length) const {
  return Style ? Style->ScaleX(length) : length;
}

int32_t NPaintContext::ScaleY(int32_t length) const {
  return Style ? Style->ScaleY(length) : length;
}
