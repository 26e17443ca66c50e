// The small parts the textured style paints for list, tree, tab set, menu
// bar and splitter controls and for row check boxes, each from its element
// definition; the item painters then set the text shade of the item's
// caption from the state image they chose.

#include <algorithm>

#include "drawer/NDrawer.h"
#include "windows/NWindowControl.h"
#include "windows/textured/NTexturedStyle.h"

namespace {

// A channel sum at or above kLuminanceLimit counts as bright. The other two are the colour index
// asked of the drawer and the style for lines and icons, and the inversion value that
// ApplyItemShade treats as coming from the parent.
constexpr int32_t kShapeColour = 1;
constexpr int32_t kInversionByParent = 2;
constexpr uint8_t kLuminanceLimit = 128;

// Weighted sum of the three channels, with alpha ignored. The weights add up to 65535, so the
// division by 65536 keeps the result within 0 to 254: white gives 254, pure green 149, pure red
// 76.
uint32_t Luminance(uint32_t colour) {
  const uint32_t red = (colour >> 16) & 0xFF, green = (colour >> 8) & 0xFF, blue = colour & 0xFF;
  return (19595 * red + 38469 * green + 7471 * blue) / 65536;
}

// Black for a bright colour, else white; the colour's alpha.
uint32_t ContrastOf(uint32_t colour) {
  // Pure green (149) gets black and pure red (76) gets white. Black itself turns into white and
  // white into black, which the tree expander relies on.
  const uint32_t rgb = Luminance(colour) >= kLuminanceLimit ? 0x000000u : 0xFFFFFFu;
  return (colour & 0xFF000000u) | rgb;
}

NPen PenIn(uint32_t colour) {
  NPen pen;
  pen.Color = NColor(colour);
  return pen;
}

uint8_t WithoutEnabled(uint8_t state) {
  return static_cast<uint8_t>(state & ~NStyleStateImages::kEnabled);
}

// The text shade of an item whose set was painted (or whose selection it
// shows): the inversion of the set's image for the control's own state;
// one taken from the parent is the control's own element's.
void ApplyItemShade(NWindowControl* control, NStyleStateImages& set, const NStyle& style) {
  uint8_t alpha = 0;
  const NStyleImage& image = set.Choose(control->GetStateFlags(), alpha);
  image.ApplyInversion(control, style);
  // Has to follow ApplyInversion, so that the element's own inversion is what stays in Inverted.
  if (image.Inversion == kInversionByParent) control->Inverted = control->ElementInversion;
}

} // namespace

// -- Rows ----------------------------------------------------------------------------

void NTexturedStyle::PaintCheckIcon(NDrawer& drawer, int32_t check, const NRect& rect) {
  // Values other than 0 and 2 show the On icon, not just 1.
  NAlphaMask& icon = check == 0   ? ControlCheckIcons.Off
                     : check == 2 ? ControlCheckIcons.Grayed
                                  : ControlCheckIcons.On;
  const uint8_t state = drawer.GetState();
  // The factors multiply, so an icon that is both disabled and highlighted gets both. Disabled is
  // recognised by a missing flag, the other states by a set one.
  float factor = ControlCheckIcons.Alpha;
  if ((state & NStyleStateImages::kEnabled) == 0) factor *= mDisabledAlpha;
  if (state & NStyleStateImages::kFocusedFlag) factor *= mFocusedAlpha;
  if (state & NStyleStateImages::kHighlightedFlag) factor *= mHighlightedAlpha;
  if (state & NStyleStateImages::kClickedFlag) factor *= mClickedAlpha;
  // Clamped before the conversion, because a negative float has no defined unsigned value and the
  // next step counts on at most 255.
  const auto f = static_cast<uint32_t>(std::clamp(factor, 0.0f, 255.0f));
  NColor colour(drawer.GetColor(kShapeColour));
  // The added 1 lets full values survive the shift: alpha 255 with factor 255 gives 256 * 255 >> 8
  // = 255, and with factor 128 it gives 128.
  colour.Alpha = static_cast<uint8_t>((colour.Alpha + 1u) * f >> 8);
  drawer.AlphaMaskFitToRect(rect, icon, {0, 0, icon.Width - 1, icon.Height - 1}, 0, colour,
                            BlendMode::AlphaBlend);
}

void NTexturedStyle::PaintListItem(NWindowControl* control, NDrawer& drawer, const NRect& rect,
                                   uint8_t itemFlags, bool highlighted) {
  const bool menu = control->StyleElement == kMenu;
  NStyleStateImages& selected = menu ? MenuSelectedItem : ListSelectedItem;
  NStyleStateImages& selector = menu ? MenuSelector : ListSelector;
  uint8_t state = drawer.GetState();
  if ((itemFlags & kItemEnabled) == 0) state = WithoutEnabled(state);
  const bool isSelected = (itemFlags & kItemSelected) != 0;
  // The selector is painted over the selection, so a row with both shows both. In the other order
  // the selection could cover the selector.
  if (isSelected) selected.Paint(control, drawer, rect, state, true);
  if (highlighted) selector.Paint(control, drawer, rect, state, true);
  // Inverted belongs to the control and is shared by its rows, so each row sets it anew; without
  // the else branch a plain row would keep the shade of a selected row painted before it. A row
  // that is merely highlighted takes its shade from the selected set too.
  if (isSelected || highlighted)
    ApplyItemShade(control, selected, *this);
  else
    control->Inverted = control->ElementInversion;
}

// -- Trees ---------------------------------------------------------------------------

void NTexturedStyle::PaintTreeExpander(NWindowControl* control, NDrawer& drawer, const NRect& rect,
                                       int32_t centreX, int32_t centreY, bool expanded) {
  uint32_t line = 0;
  GetColor(line, kShapeColour, control, control->GetStateFlags());
  // Must come before contrast is derived: a line turned black gives a white contrast and the
  // reverse, so the cross stays visible on the disc.
  if (TreeInvertLineColor) line = ContrastOf(line);
  const uint32_t contrast = ContrastOf(line);
  const NPoint centre{(rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2};
  // Half the inclusive width less two pixels: a rectangle from 0 to 16 is 17 wide and gives 8 - 2
  // = 6.
  const int32_t radius = (rect.Right - rect.Left + 1) / 2 - 2;
  drawer.FillCircle(centre, radius, NColor(expanded ? contrast : line), BlendMode::AlphaBlend);
  drawer.Circle(centre, radius, NColor(line), BlendMode::AlphaBlend);
  if (expanded) return;
  const int32_t offset = TreeParentCrossOffset;
  const NPen pen = PenIn(contrast);
  // The arms cross at the centre the caller passes, not at the middle of rect that the circle
  // uses, and stop offset pixels short of each edge.
  drawer.Line(NPoint{rect.Left + offset, centreY}, NPoint{rect.Right - offset, centreY}, pen);
  drawer.Line(NPoint{centreX, rect.Top + offset}, NPoint{centreX, rect.Bottom - offset}, pen);
}

void NTexturedStyle::PaintTreeLine(NWindowControl* control, NDrawer& drawer, int32_t x0, int32_t y0,
                                   int32_t x1, int32_t y1) {
  uint32_t line = 0;
  GetColor(line, kShapeColour, control, control->GetStateFlags());
  if (TreeInvertLineColor) line = ContrastOf(line);
  drawer.Line(NPoint{x0, y0}, NPoint{x1, y1}, PenIn(line));
}

// -- Tabs, menu bar titles, splitters -----------------------------------------------------

void NTexturedStyle::PaintTabItem(NWindowControl* control, NDrawer& drawer, const NRect& rect,
                                  bool selected) {
  NStyleStateImages& set = selected ? TabSet.SelectedItem : TabSet.Item;
  set.Paint(control, drawer, rect, drawer.GetState(), true);
  ApplyItemShade(control, set, *this);
}

void NTexturedStyle::PaintMenuBarItem(NWindowControl* control, NDrawer& drawer, const NRect& cell,
                                      bool hot, bool enabled) {
  NStyleStateImages& set = hot ? MenuBar.SelectedItem : MenuBar.Item;
  const uint8_t state = drawer.GetState();
  set.Paint(control, drawer, cell, enabled ? state : WithoutEnabled(state), true);
  ApplyItemShade(control, set, *this);
}

void NTexturedStyle::PaintSplitter(NWindowControl* control, NDrawer& drawer, const NRect& rect,
                                   int32_t direction, bool dragging) {
  // The pressed look depends on dragging alone, so a clicked flag already in the drawer's state is
  // dropped first.
  uint8_t state = drawer.GetState() & ~NStyleStateImages::kClickedFlag;
  if (dragging) state |= NStyleStateImages::kClickedFlag;
  NStyleStateImages& set = direction == kSplitterBetweenColumns ? VSplitter : HSplitter;
  set.Paint(control, drawer, rect, state, true);
}
