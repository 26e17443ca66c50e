/*
 * Holds a control's images per state, reads them from a style element, and picks and paints the
 * one that fits the control's flags. Read fills the images, alphas, borders and offsets; Paint
 * asks Choose for an image and an alpha and hands both to the image. Image and alpha are chosen
 * separately, so a state without its own picture can still have its own opacity. The normal image
 * is the last resort of every choice, and its oversampling decides how the borders and offsets are
 * scaled.
 */
#include "windows/styles/NStyleStateImages.h"

#include <utility>

#include "core/containers/NVariant.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"
#include "windows/styles/NStyle.h"
#include "windows/styles/NStyleBitmap.h"

namespace {

// Both lists are indexed by State, so they must keep the order of that enum.
const char* const kStateNames[NStyleStateImages::kStateCount] = {
    "normal", "focused", "hl", "focusedhl", "clicked", "clickedhl", "disabled"};
const char* const kAlphaNames[NStyleStateImages::kStateCount] = {
    "normalalpha",  "Focusedalpha",   "HLalpha",      "FocusedHLalpha",
    "Clickedalpha", "ClickedHLalpha", "Disabledalpha"};

int32_t IntAttribute(NXmlElement& element, const char* key, int32_t fallback) {
  return element.HasAttribute(NXmlKey::FromText(key)) ? element.GetAttribute().ToInt() : fallback;
}

} // namespace

void NStyleStateImages::Read(NXmlElement& element, NStyle& style, int32_t mode) {
  // The element's own frame and layout attributes are read first, over the built-in defaults, and
  // then serve as defaults for each state.
  NStyleImage defaults;
  NStyleImage::ReadFrame(defaults, element, style, defaults);
  NStyleImage::ReadLayout(defaults, element, defaults);
  NXmlElement& normal = element.GetOrAddSubItem(NString::FromAnsi(kStateNames[kNormal]));
  const int32_t oversampling = Images[kNormal].Read(normal, style, defaults, mode);
  Alphas[kNormal] = static_cast<uint8_t>(IntAttribute(element, kAlphaNames[kNormal], 255));
  for (int32_t state = kFocused; state < kStateCount; ++state) {
    NStyleImage& image = Images[state];
    if (NXmlElement* item = element.FindSubItem(NString::FromAnsi(kStateNames[state]))) {
      image.Read(*item, style, defaults, mode);
    } else {
      // Drops what an earlier Read may have left, so that Choose does not find a state this
      // element lacks.
      ClearStyleBitmaps(image.Bitmaps, false);
      image.Present = false;
    }
    Alphas[state] = static_cast<uint8_t>(IntAttribute(element, kAlphaNames[state], 255));
  }
  BorderX = IntAttribute(element, "borderx", 2);
  BorderY = IntAttribute(element, "bordery", 2);
  ContentOffsetX = IntAttribute(element, "contentoffsetx", 0);
  ContentOffsetY = IntAttribute(element, "contentoffsety", 0);
  DefLayoutBorderX = style.ScaleX(IntAttribute(element, "deflayoutborderx", 0));
  DefLayoutBorderY = style.ScaleY(IntAttribute(element, "deflayoutbordery", 0));
  // Values of an oversampled set are given in the bitmap's larger pixels, so they are scaled and
  // divided back: a border of 4 at oversampling 2 and scale 2 gives 8 / 2 = 4. Otherwise they stay
  // as written. The layout borders above are scaled in both cases.
  if (oversampling > 1) {
    BorderX = style.ScaleX(BorderX) / oversampling;
    BorderY = style.ScaleY(BorderY) / oversampling;
    ContentOffsetX = style.ScaleX(ContentOffsetX) / oversampling;
    ContentOffsetY = style.ScaleY(ContentOffsetY) / oversampling;
  }
  InvertClicked = IntAttribute(element, "invertclicked", 0) != 0;
}

NStyleImage& NStyleStateImages::Choose(uint8_t flags, uint8_t& alpha) {
  const bool focused = (flags & kFocusedFlag) != 0;
  const bool highlighted = (flags & kHighlightedFlag) != 0;
  const bool clicked = (flags & kClickedFlag) != 0;
  const auto present = [&](State state) { return Images[state].Present; };
  if ((flags & kEnabled) == 0) {
    alpha = Alphas[kDisabled];
    // A disabled control ignores its other flags and falls straight back to normal.
    return Images[present(kDisabled) ? kDisabled : kNormal];
  }
  if (clicked)
    alpha = Alphas[highlighted ? kClickedHighlighted : kClicked];
  else if (focused)
    alpha = Alphas[highlighted ? kFocusedHighlighted : kFocused];
  else
    alpha = Alphas[highlighted ? kHighlighted : kNormal];
  // Clicked goes before focused and focused before highlighted, each pair before its single state.
  // With only normal and focused present, enabled, focused and clicked (1 + 2 + 8 = 11) gives the
  // focused image with the clicked alpha.
  if (clicked && highlighted && present(kClickedHighlighted)) return Images[kClickedHighlighted];
  if (clicked && present(kClicked)) return Images[kClicked];
  if (focused && highlighted && present(kFocusedHighlighted)) return Images[kFocusedHighlighted];
  if (focused && present(kFocused)) return Images[kFocused];
  if (highlighted && present(kHighlighted)) return Images[kHighlighted];
  return Images[kNormal];
}

void NStyleStateImages::Paint(const NWindowControl* control, NDrawer& drawer, const NRect& rect,
                              uint8_t flags, bool stretch) {
  uint8_t alpha = 255;
  Choose(flags, alpha).Paint(control, drawer, rect, alpha, stretch);
}

void NStyleStateImages::MakeVertical() {
  for (NStyleImage& image : Images) {
    for (const auto& bitmap : image.Bitmaps) {
      // The bitmap is turned in place, so a set that shares it through CopyFrom sees it turned as
      // well.
      bitmap->Bitmap.RotateClockwise();
      bitmap->Copies.clear(); // made from the bitmap as it stood
      std::swap(bitmap->MinW, bitmap->MinH);
      std::swap(bitmap->HCorner, bitmap->VCorner);
    }
    // The measures have to turn with the pixels, or corners and borders would be applied along the
    // wrong axis.
    std::swap(image.MinW, image.MinH);
    std::swap(image.HFill, image.VFill);
    std::swap(image.Width, image.Height);
    std::swap(image.RectBorderX, image.RectBorderY);
    std::swap(image.RectOffsetX, image.RectOffsetY);
  }
  std::swap(BorderX, BorderY);
  std::swap(ContentOffsetX, ContentOffsetY);
  std::swap(DefLayoutBorderX, DefLayoutBorderY);
}

void NStyleStateImages::CopyFrom(const NStyleStateImages& other) {
  *this = other;
}

void NStyleStateImages::Clear() {
  for (NStyleImage& image : Images) {
    ClearStyleBitmaps(image.Bitmaps, false);
    image.Present = false;
  }
  // A cleared set has borders of 0, not the 2 that Read assumes for a missing attribute.
  BorderX = BorderY = 0;
  ContentOffsetX = ContentOffsetY = 0;
  DefLayoutBorderX = DefLayoutBorderY = 0;
  InvertClicked = false;
}
