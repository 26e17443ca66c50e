/*
 * Loads a value button's state images from XML, then raises the normal state's widths to a scaled
 * floor.
 */
#include "windows/textured/elements/NStyleValueButton.h"

#include <algorithm>

#include "io/xml/NXmlElement.h"
#include "windows/styles/NStyle.h"
#include "windows/styles/NStyleBitmap.h"
#include "windows/styles/NStyleStateImages.h"

namespace {

constexpr int32_t kLeastWidth = 60;

} // namespace

void ReadStyleValueButton(NStyleStateImages& button, NXmlElement& element, NStyle& style) {
  button.Read(element.GetOrAddSubItem(NString("valuebutton")), style, 0);
  NStyleImage& normal = button.Images[NStyleStateImages::kNormal];
  // front() needs a non-empty list; without bitmaps only the image width below is set.
  if (!normal.Bitmaps.empty()) {
    NStyleBitmap& first = *normal.Bitmaps.front();
    // The floor applies before scaling: at a factor of 1.5, 40 becomes 60, then 90.
    first.MinW = style.ScaleX(std::max(first.MinW, kLeastWidth));
  }
  normal.Width = style.ScaleX(std::max(normal.Width, kLeastWidth));
}
