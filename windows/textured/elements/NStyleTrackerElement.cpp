// Tracker and progress bar elements: reading, a control's geometry and
// painting.

#include "windows/textured/elements/NStyleTrackerElement.h"

#include <algorithm>
#include <cmath>

#include "core/NVariant.h"
#include "drawer/NDrawer.h"
#include "drawer/NDrawerClipScope.h"
#include "gui/NControl.h"
#include "io/NXmlElement.h"
#include "io/NXmlKey.h"
#include "windows/styles/NStyle.h"
#include "windows/textured/elements/NStyleValueButton.h"

namespace {

// The least height of a vertical tracker's value button, design pixels.
constexpr int32_t kLeastButtonHeight = 16;
// The progress bar's style element, which never shows pointers.
constexpr int32_t kProgressBarElement = 21;

int32_t IntAttribute(NXmlElement& element, const char* key, int32_t fallback) {
  return element.HasAttribute(NXmlKey::FromText(key)) ? element.GetAttribute().ToInt() : fallback;
}

bool FlagAttribute(NXmlElement& element, const char* key) {
  return static_cast<uint8_t>(IntAttribute(element, key, 0)) != 0;
}

const NStyleImage& NormalOf(const NStyleStateImages& set) {
  return set.Images[NStyleStateImages::kNormal];
}

// The style of the control's window scales length; unscaled without one.
int32_t ScaleYForWindow(const NWindowControl* control, int32_t length) {
  // The look-up changes nothing; only the window's style copy answers.
  auto* owner = dynamic_cast<NControl*>(const_cast<NWindowControl*>(control));
  NStyleBase* style = owner ? owner->GetStyleInstance() : nullptr;
  return style ? style->ScaleY(length) : length;
}

} // namespace

void NStyleTrackerElement::Clear() {
  for (NStyleStateImages* set : {&Image, &Selector, &ValueButton, &Pointer})
    set->Clear();
}

void NStyleTrackerElement::Read(NXmlElement& element, NStyle& style) {
  Image.Read(element.GetOrAddSubItem(NString("image")), style, 0);
  Selector.Read(element.GetOrAddSubItem(NString("selector")), style, 0);
  SelectorOverlay = IntAttribute(element, "selectoroverlay", 0);
  BorderSize = IntAttribute(element, "bordersize", 0);
  ValueBorderSize = IntAttribute(element, "valuebordersize", 0);
  EnableValueButton = FlagAttribute(element, "enablevaluebutton");
  if (EnableValueButton) ReadStyleValueButton(ValueButton, element, style);
  EnablePointer = FlagAttribute(element, "enablepointer");
  if (!EnablePointer) return;
  ResizePointerX = IntAttribute(element, "resizepointerx", 1);
  ResizePointerY = IntAttribute(element, "resizepointery", 1);
  Pointer.Read(element.GetOrAddSubItem(NString("pointer")), style, 0);
}

NStyleTrackerElement::Geometry NStyleTrackerElement::ComputeGeometry(const NWindowControl* control,
                                                                     const NRect& rect,
                                                                     bool valueButtonWanted) const {
  Geometry out;
  NRect& r = out.Track;
  r = rect;
  if (valueButtonWanted && EnableValueButton) PlaceValueButton(control, out);
  if (Vertical) {
    r.Top += BorderSize;
    r.Bottom -= BorderSize;
    out.P = r.Bottom;
    out.Q = r.Top;
  } else {
    r.Left += BorderSize;
    r.Right -= BorderSize;
    out.P = r.Left;
    out.Q = r.Right;
  }
  if (EnablePointer) PlacePointer(out);
  const int32_t inward = Vertical ? -ValueBorderSize : ValueBorderSize;
  out.P += inward;
  out.Q -= inward;
  return out;
}

// The button takes the track's far end: the bottom rows of a vertical
// track, the right columns of a horizontal one when it leaves the track
// enough room.
void NStyleTrackerElement::PlaceValueButton(const NWindowControl* control, Geometry& out) const {
  NRect& r = out.Track;
  const NStyleImage& button = NormalOf(ValueButton);
  if (Vertical) {
    const int32_t rows = std::max(ScaleYForWindow(control, kLeastButtonHeight), button.Height);
    out.ValueButton = {r.Left, r.Bottom - rows + 1, r.Right, r.Bottom};
    r.Bottom -= rows;
  } else if (button.Width * 1.3 <= r.Right - r.Left + 1) {
    out.ValueButton = {r.Right - button.Width + 1, r.Top, r.Right, r.Bottom};
    r.Right -= button.Width;
  }
}

// The pointer stretched across the track when it is thinner (its length
// along the track in proportion when both resize flags are set), and the
// value range kept half a pointer from the track's ends.
void NStyleTrackerElement::PlacePointer(Geometry& out) const {
  const NStyleImage& pointer = NormalOf(Pointer);
  int32_t w = pointer.Width;
  int32_t h = pointer.Value ? w : pointer.Height;
  const NRect& r = out.Track;
  if (Vertical) {
    const int32_t across = r.Right - r.Left + 1;
    if (ResizePointerX != 0 && w < across && w != 0) {
      if (ResizePointerY != 0) h = (across * (h + 1) - 1) / w;
      w = across;
    }
    out.P -= h / 2;
    out.Q += h / 2;
  } else {
    const int32_t across = r.Bottom - r.Top + 1;
    if (ResizePointerY != 0 && h < across && h != 0) {
      if (ResizePointerX != 0) w = ((w + 1) * across - 1) / h;
      h = across;
    }
    out.P += w / 2;
    out.Q -= w / 2;
  }
  out.Pointer = {w, h};
}
