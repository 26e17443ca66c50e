/*
 * Reads and paints the items of an order control, either as captioned rounded boxes or as frames
 * of an image strip. ReadSkin loads the appearance, then creates the items once and finally takes
 * over the value. PaintItem sends each item to the painter for the current mode. Position and item
 * are different indices: the position tells whether the item is on, the item selects its caption,
 * colour or frame.
 */
#include "controls/skin/NSkinOrderControl.h"

#include "core/threads/NEntryGuard.h"
#include "core/containers/NException.h"
#include "core/containers/NRounding.h"
#include "core/containers/NStringArray.h"
#include "core/containers/NVariant.h"
#include "drawer/NDrawer.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/bitmap/NColorAdjustment.h"
#include "io/xml/NXmlElement.h"
#include "text/format/NColour.h"

namespace {

constexpr int32_t kNoBackground = 1;
constexpr int32_t kLeastItems = 2;
// Switched-off items keep this share of their alpha, in 1/256.
constexpr int32_t kOffShare = 80;
constexpr uint8_t kDefaultItemAlpha = 160;
// The default item colours step round the hue circle from its top.
constexpr int32_t kHueStep = 47;
constexpr uint8_t kDefaultSaturation = 128;
constexpr uint8_t kDefaultValue = 128;

// Takes 64 bits so that a count from the skin is checked before it is narrowed.
void CheckItemCount(int64_t count) {
  if (count < kLeastItems || count > NItemOrder::kMaxItems)
    NException::Raise("Unusable number of items for order control.");
}

// An edge moved by a hostile text shift stays in the int32 range.
int32_t Moved(int32_t edge, int32_t by) {
  return SaturateToInt<int32_t>(int64_t{edge} + by);
}

uint8_t OffAlpha(uint8_t alpha) {
  // An alpha of 255 becomes 80 and 0 stays 0.
  return static_cast<uint8_t>((alpha * kOffShare + kOffShare) >> 8);
}

NColor WithAlpha(uint32_t colour, uint8_t alpha) {
  NColor result(colour);
  result.Alpha = alpha;
  return result;
}

uint32_t DefaultItemColour(int32_t item) {
  uint32_t colour = 0xFF000000u;
  // Item 0 has hue 255 and item 1 has 208. For item 6 the step of 282 wraps to 26 and gives 229,
  // so the hue stays within a byte.
  HsvToRgb(colour, static_cast<uint8_t>(255 - (kHueStep * item) % 256), kDefaultSaturation,
           kDefaultValue);
  return colour;
}

} // namespace

NSkinOrderControl::NSkinOrderControl(NControl* parent, const NString& name, NValue* value)
    : NItemOrderValueControl(parent, name, value) {
  StyleElement = kNoBackground;
}

NSkinOrderControl::~NSkinOrderControl() = default;

void NSkinOrderControl::ReadSkin(NXmlElement& element, NSkinImageSource* source) {
  const NString vertical = ReadSkinText(element, "vertical", NString());
  // Only the first character counts: a text that starts with 0, or none, means horizontal, and
  // anything else vertical.
  if (!vertical.IsEmpty() && vertical.UnitAt(0) != u'0')
    LayoutFlags |= kVertical;
  else
    LayoutFlags &= ~kVertical;
  const NPoint size = ReadRequiredSkinPair(element, "size");
  Size = {size.X, size.Y};
  DisabledAlpha = ReadDisabledAlpha(element);
  RestingAlpha = ReadSkinByte(element, "bgalpha", kDefaultItemAlpha);
  DraggedAlpha = ReadSkinByte(element, "bgalphaselected", kDefaultItemAlpha);
  LoadSkinImages(Images, element, "image", source, NColorAdjustment());
  LoadSkinImages(ImagesDisabled, element, "imagedisabled", source, NColorAdjustment());
  if (IsImageMode()) {
    Gap = 0;
  } else {
    Font.Read(element);
    CornerRadius = ReadSkinInt(element, "round", 0);
  }
  // Reading a skin again renews the appearance but keeps the existing items and does not read the
  // value again.
  if (!Items.empty()) return;
  if (IsImageMode())
    ReadImageItems(element);
  else
    ReadTextItems(element);
  // Comes after the items have been created, so that the value meets the full set.
  ReadValue();
}

void NSkinOrderControl::ReadTextItems(NXmlElement& element) {
  NString text = ReadSkinText(element, "items", NString());
  if (ReadSkinInt(element, "spaceisnewline", 0) != 0) text.ReplaceChar(u' ', u'\n');
  // A caret always breaks a line within a caption, a space only on request. "Lead^Vox;Bass" gives
  // two items, the first with two lines.
  text.ReplaceChar(u'^', u'\n');
  NStringArray captions;
  text.Split(u';', captions, NString());
  const int32_t count = captions.Count();
  CheckItemCount(count);
  NStringArray colours;
  ReadSkinText(element, "itemcolors", NString()).Split(u';', colours, NString());
  // Colours are given for all items or for none. The check precedes SetItemCount, so a list of the
  // wrong length raises before an item is added.
  if (colours.Count() > 0 && colours.Count() != count)
    NException::Raise("Incorrect number of item colors for order control.");
  SetItemCount(count);
  for (int32_t i = 0; i < count; ++i)
    AddItem(captions[i], colours.Count() > 0 ? ParseHexColor(colours[i]) : DefaultItemColour(i));
}

void NSkinOrderControl::ReadImageItems(NXmlElement& element) {
  // The strip's frames are told by their index.
  const int64_t count = element.GetRequiredAttribute("count").ToInt64();
  CheckItemCount(count);
  SetItemCount(static_cast<int32_t>(count));
  // The index serves as caption and the colour is 0; PaintImageItem uses neither.
  for (int32_t i = 0; i < count; ++i)
    AddItem(NString::FromInt(i, 10, 0, u' '), 0);
}

bool NSkinOrderControl::PaintStyleElement(NDrawer&) {
  // Prepares the font that PaintTextItem draws with, so it has to run before the items are painted
  // at a new scale. An NException from it ends here.
  if (!IsImageMode())
    NGuardedCall(
        "NSkinOrderControl::PaintStyleElement", [&] { Font.UpdateFont(Scale); },
        [](NException&) {});
  return true;
}

void NSkinOrderControl::PaintItem(NDrawer& drawer, int32_t position, int32_t item,
                                  const NRect& rect, bool selected) {
  if (IsImageMode())
    PaintImageItem(drawer, position, item, rect);
  else
    PaintTextItem(drawer, position, item, rect, selected);
}

void NSkinOrderControl::PaintTextItem(NDrawer& drawer, int32_t position, int32_t item,
                                      const NRect& rect, bool selected) {
  const bool on = IsItemOn(position);
  const Item& shown = Items[static_cast<size_t>(item)];
  const uint8_t colourAlpha = static_cast<uint8_t>(shown.Colour >> 24);
  // An item that is off is dimmed in its own alpha first; the resting or dragged alpha is then
  // combined with the result.
  const uint8_t alpha = on ? colourAlpha : OffAlpha(colourAlpha);
  drawer.FillRoundRectangle(
      rect, CornerRadius,
      WithAlpha(shown.Colour, CombineSkinAlpha(alpha, selected ? DraggedAlpha : RestingAlpha)),
      BlendMode::AlphaBlend);

  const int32_t dx = SkinRound(Font.textShift.X * Scale.x);
  const int32_t dy = SkinRound(Font.textShift.Y * Scale.y);
  const uint8_t textAlpha = static_cast<uint8_t>(Font.colour >> 24);
  // All four edges move by the same shift, so the text box keeps its size unless an edge
  // saturates.
  drawer.AlignedTextOut(
      Font.font,
      {Moved(rect.Left, dx), Moved(rect.Top, dy), Moved(rect.Right, dx), Moved(rect.Bottom, dy)},
      Font.TransformText(shown.Caption.GetText()), Font.layout,
      WithAlpha(Font.colour, on ? textAlpha : OffAlpha(textAlpha)), BlendMode::AlphaBlend);
}

void NSkinOrderControl::PaintImageItem(NDrawer& drawer, int32_t position, int32_t item,
                                       const NRect& rect) {
  NSkinLayer layer{&Images, 255};
  // A disabled control and an item that is off look the same: the disabled strip at full opacity
  // if there is one, else the normal strip at the disabled alpha.
  if (!IsEnabledInTree() || !IsItemOn(position))
    layer = ImagesDisabled.Count() > 0 ? NSkinLayer{&ImagesDisabled, 255}
                                       : NSkinLayer{&Images, DisabledAlpha};
  const NSize natural = SkinImageSize(*layer.series);
  NBitmap* picked = PickSkinImage(*layer.series, SkinRound(natural.Width * Scale.x), true);
  if (!picked) return;
  const int32_t count = GetItemCount();
  // With 4 items, a picked image 120 high has frames of 30 rows, and item 2 takes rows 60 to 89.
  // Fewer than two items use the whole height, which also avoids dividing by zero.
  const int32_t frame = count < 2 ? picked->Height : picked->Height / count;
  drawer.StretchBlt(rect, *picked, {0, item * frame, picked->Width - 1, (item + 1) * frame - 1},
                    layer.opacity, BlendMode::AlphaBlend);
}
