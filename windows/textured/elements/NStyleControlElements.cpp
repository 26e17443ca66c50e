// Reading and clearing the button, check box, scroll bar and item elements.

#include "windows/textured/elements/NStyleControlElements.h"

#include <algorithm>

#include "core/containers/NVariant.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"
#include "windows/styles/NStyle.h"
#include "windows/styles/NStyleBitmap.h"

namespace {

// HasAttribute comes first because the keyless GetAttribute returns the attribute it found.
int32_t ReadInt(NXmlElement& element, const char* key, int32_t fallback) {
  return element.HasAttribute(NXmlKey::FromText(key)) ? element.GetAttribute().ToInt() : fallback;
}

// The set of the named sub-element, read as an empty one when missing.
void ReadSet(NStyleStateImages& set, NXmlElement& element, const char* name, NStyle& style,
             int32_t mode) {
  // GetOrAddSubItem puts a missing sub-element into the definition, so reading can add empty items
  // to the tree.
  set.Read(element.GetOrAddSubItem(NString::FromAnsi(name)), style, mode);
}

// The named set when the definition has it, else a copy of plain.
void ReadSetOrCopy(NStyleStateImages& set, NXmlElement& element, const char* name, NStyle& style,
                   const NStyleStateImages& plain) {
  if (NXmlElement* item = element.FindSubItem(NString::FromAnsi(name)))
    set.Read(*item, style, 1);
  else
    set.CopyFrom(plain);
}

} // namespace

void NStyleButtonElement::Read(NXmlElement& element, NStyle& style) {
  ReadSet(Image, element, "image", style, 0);
  ContentMoveX = ReadInt(element, "contentmovex", 0);
  ContentMoveY = ReadInt(element, "contentmovey", 0);
}

void NStyleCheckElement::Read(NXmlElement& element, NStyle& style) {
  ReadSet(Image, element, "image", style, 0);
  ReadSet(On, element, "on", style, 1);
  ReadSet(Off, element, "off", style, 1);
  ReadSet(Grayed, element, "grayed", style, 1);
  // Stays in unscaled pixels; the element table adds it to the box's width to make room for the
  // text.
  ContentSpace = ReadInt(element, "contentspace", 2);
}

// The number is left alone, since Read sets it again with its default.
void NStyleCheckElement::Clear() {
  Image.Clear();
  On.Clear();
  Off.Clear();
  Grayed.Clear();
}

void NStyleScrollBarElement::Read(NXmlElement& element, NStyle& style) {
  ReadSet(Image, element, "image", style, 1);
  ReadSet(Locator, element, "locator", style, 1);
  // The dark sets must be read after the plain ones, because a missing dark set becomes a copy of
  // what the plain one holds at this point.
  ReadSetOrCopy(ImageDark, element, "imagedark", style, Image);
  ReadSetOrCopy(LocatorDark, element, "locatordark", style, Locator);
  const int32_t arrow = ReadInt(element, "arrowsize", 16);
  ArrowSize = {style.ScaleX(arrow), style.ScaleY(arrow)};
  // The locator's first picture; a frame strip's frames are square.
  const NStyleImage& locator = Locator.Images[NStyleStateImages::kNormal];
  int32_t width = 0, height = 0;
  // Without a locator picture both sizes stay 0 and the minimum of 16 below decides.
  if (!locator.Bitmaps.empty()) {
    const NBitmap& bitmap = locator.Bitmaps.front()->Bitmap;
    width = bitmap.Width;
    // With Value set, the height is taken from the width: a strip 20 wide and 100 high counts as
    // 20 by 20, while a plain picture of that size counts as 20 by 100.
    height = locator.Value ? bitmap.Width : bitmap.Height;
  }
  // The minimum is applied before scaling, so it grows with the style: a picture 10 wide counts as
  // 16, which becomes 24 at one and a half times.
  LocatorMinimalSize = {style.ScaleX(std::max(width, 16)), style.ScaleY(std::max(height, 16))};
  ScrollBarSize = style.ScaleX(ReadInt(element, "scrollbarsize", 12));
}

void NStyleScrollBarElement::Clear() {
  Image.Clear();
  Locator.Clear();
  ImageDark.Clear();
  LocatorDark.Clear();
}

void NStyleItemElement::Read(NXmlElement& element, NStyle& style) {
  ReadSet(Image, element, "image", style, 0);
  ReadSet(Item, element, "item", style, 0);
  ReadSet(SelectedItem, element, "selecteditem", style, 0);
}

void NStyleItemElement::Clear() {
  Image.Clear();
  Item.Clear();
  SelectedItem.Clear();
}
