// Painting a control's element with the textured style, the resize grip of
// resizable windows, and the inversion update that follows the state image
// a control is painted with.

#include <algorithm>

#include "controls/standard/NCheckBox.h"
#include "controls/standard/NProgressBar.h"
#include "controls/scales/NScrollBar.h"
#include "controls/standard/NValueControl.h"
#include "drawer/NDrawer.h"
#include "gui/controls/NControl.h"
#include "params/values/NValue.h"
#include "windows/textured/NCaptionPaint.h"
#include "windows/textured/NTexturedStyle.h"

namespace {

// Gives null for a null control and for one that is not an NControl, so callers test the result.
NControl* AsControl(NWindowControl* control) {
  return dynamic_cast<NControl*>(control);
}

uint8_t LargestChannel(uint32_t colour) {
  // The casts keep the low byte of each shift, so alpha never counts: 0xFF204060 gives 0x60, that
  // is 96.
  return std::max({static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                   static_cast<uint8_t>(colour)});
}

void CopyParentInversion(NWindowControl* control) {
  const NControl* own = dynamic_cast<const NControl*>(control);
  // Reads the parent's shade as it stands now, so the parent has to be updated before its
  // children. A control without a parent, or one that is not an NControl, ends up not inverted.
  control->Inverted = own && own->Parent && own->Parent->Inverted;
}

double Normalized(const NValue* value) {
  // kNoValue keeps a missing value distinct from a real value of 0.
  return value ? value->GetNormalized() : NStyleTrackerElement::kNoValue;
}

} // namespace

bool NTexturedStyle::WantsValueButton(const NWindowControl* control) {
  // The cast yields null for a null control or one of another class, and the answer is then false.
  const auto* value = dynamic_cast<const NValueControl*>(control);
  return value && (value->ValueFlags & NValueControl::kTrackerText) != 0;
}

NStyleKnobElement& NTexturedStyle::GetKnobFor(const NWindowControl* control) {
  const bool rotator = control->StyleElement == kRotator;
  NStyleKnobElement& plain = rotator ? Rotator : Knob;
  const auto* own = dynamic_cast<const NControl*>(control);
  // Without an NControl there is no container type to ask for, so the plain element is used, as it
  // is for container types not listed below.
  if (!own) return plain;
  switch (own->GetContainerType()) {
  case kControl:
    // The entry is dereferenced untested, so all three places of RotatorIn and KnobIn must be
    // filled before a knob is measured or painted.
    return *(rotator ? RotatorIn : KnobIn)[kInControl];
  case kDisplay:
    return *(rotator ? RotatorIn : KnobIn)[kInDisplay];
  case kEditor:
    return *(rotator ? RotatorIn : KnobIn)[kInEditor];
  default:
    return plain;
  }
}

bool NTexturedStyle::IsInverted(const NWindowControl* control, uint8_t flags) const {
  const bool inverted = NStyle::IsInverted(control, flags);
  if (!control || (flags & NStyleStateImages::kClickedFlag) == 0) return inverted;
  // The inequality acts as an exclusive or: with InvertClicked set, a press turns an inverted
  // element normal and a normal one inverted; without it the base class's answer stands.
  return inverted != GetElementEntry(control->StyleElement).InvertClicked;
}

NStyleStateImages* NTexturedStyle::GetInversionSet(const NWindowControl* control) {
  if (control->StyleElement == kRotator || control->StyleElement == kKnob) {
    // A knob without a value button has no look of its own behind its texts:
    // they sit on its parent.
    NStyleKnobElement& knob = GetKnobFor(control);
    // Null tells UpdateControlInversion to take over the parent's shade.
    return knob.EnableValueButton ? &knob.ValueButton : nullptr;
  }
  return GetElementEntry(control->StyleElement).Inversion;
}

void NTexturedStyle::UpdateControlInversion(NWindowControl* control) {
  if (!control) return;
  NStyleStateImages* set = GetInversionSet(control);
  if (!set) {
    CopyParentInversion(control);
  } else {
    uint8_t alpha = 0;
    // Choose needs somewhere to put its alpha, but only the chosen image matters here; the value
    // is dropped.
    set->Choose(control->GetStateFlags(), alpha).ApplyInversion(control, *this);
  }
  // The shade the control's rows and items return to when one of them takes
  // its parent's.
  control->ElementInversion = control->Inverted;
}

void NTexturedStyle::PaintControl(NWindowControl* control, NDrawer& drawer) {
  // Taken once, so all parts of the element are painted for the same state even if painting should
  // touch the control.
  const uint8_t flags = control->GetStateFlags();
  const NRect rect{0, 0, control->GetWidth() - 1, control->GetHeight() - 1};
  switch (control->StyleElement) {
  case kWindow:
    PaintFrame(control, drawer, rect, flags);
    // Painted after the frame, which would otherwise cover the grip.
    PaintResizeGrip(control, drawer, rect);
    return;
  case kPanel:
  case kControl:
  case kDisplay:
  case kEditor:
  case kEdit:
  case kMenu:
    PaintFrame(control, drawer, rect, flags);
    return;
  case kButton:
    Button.Image.Paint(control, drawer, rect, flags, true);
    return;
  case kCaptionButton:
    CaptionButton.Image.Paint(control, drawer, rect, flags, true);
    return;
  case kTabSet:
    TabSet.Image.Paint(control, drawer, rect, flags, true);
    return;
  case kMenuBar:
    MenuBar.Image.Paint(control, drawer, rect, flags, true);
    return;
  case kCheckBox:
    PaintCheckBox(control, drawer, rect, flags);
    return;
  case kTracker:
  case kVTracker:
  case kProgressBar:
    PaintTracker(control, drawer, rect, flags);
    return;
  case kRotator:
  case kKnob:
    GetKnobFor(control).Paint(*this, drawer, control, flags);
    return;
  case kHScrollBar:
  case kVScrollBar:
    PaintScrollBar(control, drawer, rect, flags);
    return;
  case kSwitcher:
  case kValue:
    // Value, like Selector below, is dereferenced untested and must be set before the first
    // painting.
    Value->Paint(control, drawer, rect, flags, true);
    return;
  case kSelector:
    Selector->Paint(control, drawer, rect, flags, true);
    return;
  default:
    return; // "empty", "nobackground", "static" and unknown elements
  }
}

void NTexturedStyle::PaintFrame(NWindowControl* control, NDrawer& drawer, const NRect& rect,
                                uint8_t flags) {
  GetFrameElement(control->StyleElement)->Paint(control, drawer, *this, rect, flags);
  // The caption goes on top of the frame's background, so this order must stay.
  PaintCaption(*this, control, drawer);
}

// A black triangle in the bottom right corner of a window the user may resize.
void NTexturedStyle::PaintResizeGrip(NWindowControl* control, NDrawer& drawer, const NRect& rect) {
  const NControl* window = AsControl(control);
  // The window test comes first, so a child control never gets a grip.
  if (!window || !window->IsWindow() || !window->IsResizable(false)) return;
  const int32_t line = WindowFrame.Body.Images[NStyleStateImages::kNormal].LineWidth;
  const int32_t w = line < 2 ? 1 : line;
  const ElementEntry& entry = mElements[kWindow];
  // One and a half times the smaller border, multiplied before dividing to keep the half: 5 gives
  // 7. The lower limit w + 5 leaves legs of 4 pixels. With borders of 6 and 8 and w 1, e is 9; for
  // right 299 and bottom 199 the corners are (290, 197), (297, 197) and (297, 190).
  const int32_t e = std::max(std::min(entry.BorderX, entry.BorderY) * 15 / 10, w + 5);
  const int32_t right = rect.Right, bottom = rect.Bottom;
  drawer.FillTriangle({right - e, bottom - w - 1}, {right - w - 1, bottom - w - 1},
                      {right - w - 1, bottom - e}, NColor(0xFF000000u), BlendMode::AlphaBlend);
}

void NTexturedStyle::PaintCheckBox(NWindowControl* control, NDrawer& drawer, const NRect& rect,
                                   uint8_t flags) {
  const auto* box = dynamic_cast<const NCheckBox*>(control);
  const bool radio = box && (box->BoxFlags & NCheckBox::kRadioButton) != 0;
  NStyleCheckElement& element = radio ? RadioButton : CheckBox;
  element.Image.Paint(control, drawer, rect, flags, true);
  // A control that is not an NCheckBox is painted as an unchecked box.
  const int32_t state = box ? box->GetCheckState() : NCheckBox::kOff;
  const int32_t b = element.Image.BorderX;
  // Taken from the check box even for a radio button, so both kinds centre their marks in a column
  // of the same basic width.
  const int32_t w = CheckBox.On.Images[NStyleStateImages::kNormal].Width;
  // An image of the control's own for this state replaces the style's mark altogether. It gets at
  // least the width of the mark column, and more if its natural width asks for it.
  if (const NCaptionHandle* own = box ? box->GetStateImage(state) : nullptr; own && own->Get()) {
    const int32_t natural = own->Get()->GetWidth(*own, drawer);
    own->Get()->Paint(*own, drawer, {b, 0, b + std::max(w, natural), rect.Bottom}, -1, 255);
    return;
  }
  NStyleStateImages& mark = state == NCheckBox::kOn       ? element.On
                            : state == NCheckBox::kGrayed ? element.Grayed
                                                          : element.Off;
  const NStyleImage& normal = mark.Images[NStyleStateImages::kNormal];
  const int32_t width = normal.Width;
  const int32_t height = normal.Value ? normal.Width : normal.Height;
  // Centres the mark in the column plus a border on each side; the added 1 sends an odd pixel to
  // the left margin. With w 16, b 3 and width 13 the spare 9 pixels give x 5.
  const int32_t x = (w + 2 * b - width + 1) / 2;
  const int32_t y = (control->GetHeight() - height) / 2;
  mark.Paint(control, drawer, {x, y, x + width - 1, y + height - 1}, flags, true);
}

void NTexturedStyle::PaintTracker(NWindowControl* control, NDrawer& drawer, const NRect& rect,
                                  uint8_t flags) {
  NStyleTrackerElement& element = control->StyleElement == kTracker    ? Tracker
                                  : control->StyleElement == kVTracker ? VTracker
                                                                       : ProgressBar;
  // Both start without a value, so a control of neither class below still gets its element
  // painted, and a progress bar never has a second value.
  double value = NStyleTrackerElement::kNoValue, second = NStyleTrackerElement::kNoValue;
  if (const auto* bar = dynamic_cast<const NProgressBar*>(control)) {
    value = bar->GetNormalized(bar->Value);
  } else if (const auto* valued = dynamic_cast<const NValueControl*>(control)) {
    value = Normalized(valued->GetValue());
    second = Normalized(valued->GetUpperValue());
  }
  element.Paint(control, drawer, *this, value, second, rect, flags, WantsValueButton(control));
}

void NTexturedStyle::PaintScrollBar(NWindowControl* control, NDrawer& drawer, const NRect& rect,
                                    uint8_t flags) {
  const bool horizontal = control->StyleElement == kHScrollBar;
  NStyleScrollBarElement& element = horizontal ? HScrollBar : VScrollBar;
  const NControl* own = AsControl(control);
  bool dark = false;
  if (own && own->Parent) {
    uint32_t shape = 0;
    GetColor(shape, kShape, own->Parent, own->Parent->GetStateFlags());
    // The bar follows the surface it lies on, not its own colour. A shape of 0xFF203060 has 96 as
    // its largest channel and selects the dark images; 0xFF2000C0 has 192 and keeps the normal
    // ones. A bar without a parent keeps the normal ones too.
    dark = LargestChannel(shape) < 128;
  }
  (dark ? element.ImageDark : element.Image).Paint(control, drawer, rect, flags, true);
  auto* bar = dynamic_cast<NScrollBar*>(control);
  // Without an NScrollBar there is no thumb to place, so only the background is painted.
  if (!bar) return;
  if (horizontal)
    bar->ComputeThumb(element.ArrowSize.Width, element.LocatorMinimalSize.Width);
  else
    bar->ComputeThumb(element.ArrowSize.Height, element.LocatorMinimalSize.Height);
  // ThumbStart and ThumbEnd are read only after ComputeThumb has run with this element's lengths;
  // read earlier, they could still reflect another size or style. The locator fills the bar's
  // whole breadth.
  const NRect locator = horizontal ? NRect{bar->ThumbStart, 0, bar->ThumbEnd, rect.Bottom}
                                   : NRect{0, bar->ThumbStart, rect.Right, bar->ThumbEnd};
  (dark ? element.LocatorDark : element.Locator).Paint(control, drawer, locator, flags, true);
}
