#include "windows/styles/NStyleBase.h"

#include <algorithm>

#include "core/NException.h"
#include "core/NModule.h"
#include "drawer/NDrawer.h"
#include "windows/NWindowControl.h"

NString NStyleBase::GetStyleFolder() const {
  if (!mFolder.IsEmpty()) return mFolder;
  return NModule::GetDataPath_Global(NString("NStyles"));
}

std::unique_ptr<NStyleBase> NStyleBase::Clone() const {
  NException::Raise(NString("Service \"Clone style\" is not implemented."), 1);
}

// -- Geometry of the value controls ---------------------------------------------

namespace {

NRect CentredIn(const NRect& outer, NSize size) {
  const int32_t left = outer.Left + (outer.Right - outer.Left + 1 - size.Width) / 2;
  const int32_t top = outer.Top + (outer.Bottom - outer.Top + 1 - size.Height) / 2;
  return {left, top, left + size.Width - 1, top + size.Height - 1};
}

} // namespace

NRect NStyleBase::GetTrackerTextRect(const NWindowControl* control, const NRect& client,
                                     NSize textSize, bool textRoom) {
  (void)control;
  if (!textRoom || textSize.Width <= 0 || textSize.Height <= 0) return {0, 0, -1, -1};
  return CentredIn(client, textSize);
}

double NStyleBase::GetTrackerPosition(const NWindowControl* control, const NRect& client,
                                      bool textRoom, int32_t x) {
  (void)control, (void)textRoom;
  const int32_t span = client.Right - client.Left;
  return span > 0 ? static_cast<double>(x - client.Left) / span : 0.0;
}

NRect NStyleBase::GetVerticalSliderTextRect(const NWindowControl* control, const NRect& client,
                                            NSize textSize) {
  (void)control;
  if (textSize.Height <= 0) return {0, 0, -1, -1};
  return {client.Left, std::max(client.Top, client.Bottom - textSize.Height + 1), client.Right,
          client.Bottom};
}

NSize NStyleBase::GetKnobExtraSize(const NWindowControl* control, NSize labelSize) {
  (void)control;
  const int32_t side = std::max(ScaleY(kKnobSide), labelSize.Height);
  return {side + std::max(0, labelSize.Width), side};
}

int32_t NStyleBase::GetScrollBarArrowLength(const NWindowControl* control) const {
  return control->StyleElement == 15 ? ScaleX(kScrollBarArrow) : ScaleY(kScrollBarArrow);
}

int32_t NStyleBase::GetScrollBarMinThumbLength(const NWindowControl* control) const {
  return GetScrollBarArrowLength(control);
}

// -- Menu bar ---------------------------------------------------------------------

void NStyleBase::PaintMenuBarItem(NWindowControl* control, NDrawer& drawer, const NRect& cell,
                                  bool hot, bool enabled) {
  if (!hot || !enabled) return;
  uint32_t shape = 0;
  GetColor(shape, 1, control, 1);
  drawer.FillRectangle(cell, NColor(shape), BlendMode::AlphaBlend);
}

// -- Selector ------------------------------------------------------------------

void NStyleBase::GetSelectorColor(uint32_t& colour, const NWindowControl* control) {
  GetColor(colour, 1, control, control ? control->GetStateFlags() : 0);
}
