#pragma once
// The small element kinds of the textured style: buttons ("button",
// "captionbutton"), check boxes ("checkbox", "radiobutton"), scroll bars
// ("hscrollbar", "vscrollbar") and item rows ("tabset", "menubar"). Each is
// a few state image sets and a handful of numbers. GUI thread.

#include <cstdint>

#include "drawer/NRect.h"
#include "graphics/bitmap/NBitmapBase.h"
#include "windows/styles/NStyleStateImages.h"

class NStyle;
class NXmlElement;

struct NStyleButtonElement {
  NStyleStateImages Image;
  // Shift of the content while the button is pressed.
  int32_t ContentMoveX = 0;
  int32_t ContentMoveY = 0;

  void Read(NXmlElement& element, NStyle& style);
};

struct NStyleCheckElement {
  NStyleStateImages Image;
  // The box for the check states off, on and undetermined.
  NStyleStateImages On;
  NStyleStateImages Off;
  NStyleStateImages Grayed;
  int32_t ContentSpace = 2; // between the box and the text

  void Read(NXmlElement& element, NStyle& style);
  void Clear();
};

struct NStyleScrollBarElement {
  NStyleStateImages Image;
  NStyleStateImages Locator;
  // Drawn instead of the plain sets over a dark parent; copies of them when
  // the definition has none.
  NStyleStateImages ImageDark;
  NStyleStateImages LocatorDark;
  NSize ArrowSize;
  NSize LocatorMinimalSize;
  int32_t ScrollBarSize = 0;

  void Read(NXmlElement& element, NStyle& style);
  void Clear();
};

struct NStyleItemElement {
  NStyleStateImages Image;
  NStyleStateImages Item;
  NStyleStateImages SelectedItem;

  void Read(NXmlElement& element, NStyle& style);
  void Clear();
};
