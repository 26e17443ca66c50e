/*
 * Answers requests for pictures, fonts, metrics, scaled lengths and border geometry. Icons and
 * cursors are decoded from the registered asset tables when first asked for and kept in the
 * style's arrays; one that is still empty is tried again at the next request. The border and
 * caption arithmetic rests on GetBorders, which reads a native window's borders from the metrics
 * and asks the derived class for the others, and on GetControlCaptionHeight, which asks the
 * derived class. Rectangles have inclusive right and bottom edges.
 */
#include "windows/styles/NStyle.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/containers/NException.h"
#include "graphics/images/NTgaReader.h"
#include "io/streams/NMemoryStream.h"
#include "io/resources/NResourceLibrary.h"
#include "io/streams/NZlibStream.h"
#include "windows/NWindowControl.h"
#include "windows/styles/NStyleAssets.h"

namespace {

// Hot spots of the standard cursors, in the double-density pixels of their images.
constexpr int16_t kCursorHotSpots[NStyle::kCursorCount][2] = {
    {1, 1},  {14, 22}, {25, 22}, {13, 19}, {19, 1},  {25, 18}, {8, 0}, {14, 5},
    {10, 0}, {35, 33}, {30, 18}, {30, 23}, {36, 16}, {10, 0},  {1, 1}, {1, 1}};

int32_t CheckedIndex(int32_t index, int32_t count) {
  if (index < 0 || index >= count) NException::Raise(NString("Index out of range."));
  return index;
}

// The nearest integer, ties to even, whatever the rounding mode.
double RoundHalfEven(double value) {
  // Flooring first makes negative values work the same way: 2.5 gives 2, 3.5 gives 4, and -1.5
  // floors to -2, which is even and stays.
  const double below = std::floor(value);
  const double fraction = value - below;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0)) return below + 1;
  return below;
}

// An inflater over a built-in zlib block.
struct BuiltInStream {
  explicit BuiltInStream(const NBuiltInBlock& block) {
    bytes.Attach(const_cast<uint8_t*>(block.data), block.data ? block.size : 0);
    inflater.Attach(&bytes, false, NCompressingStream::kBestQuality);
  }
  // The inflater reads from bytes, so bytes is declared first and is destroyed last.
  NMemoryStream bytes;
  NZlibStream inflater;
};

} // namespace

NStyle::NStyle() {
  for (int32_t i = 0; i < kColorCount; ++i)
    mColors[i] = mAlternateColors[i] = 0xFFFFFFFF;
}

NStyle::~NStyle() = default;

int32_t NStyle::ScaleX(int32_t length) const {
  // A scale within 0.01 of 1 returns the length untouched. At scale 1.5 a length of 3 becomes 4.5
  // and rounds to 4, while 5 becomes 7.5 and rounds to 8.
  if (std::fabs(mScale - 1.0) < 0.01) return length;
  return TruncatedLength(RoundHalfEven(length * mScale));
}

int32_t NStyle::TruncatedLength(double value) {
  // Only NaN differs from itself. It has to be caught here because clamp would let it through, and
  // casting it to an integer is undefined.
  if (!(value == value)) return 0;
  return static_cast<int32_t>(std::clamp(value, double{INT32_MIN}, double{INT32_MAX}));
}

int32_t NStyle::ScaleY(int32_t length) const {
  return ScaleX(length);
}

NAlphaMask& NStyle::GetIcon(int32_t index) {
  // The check also covers the use of index in the asset table below.
  NAlphaMask& icon = mIcons[CheckedIndex(index, kIconCount)];
  const NStyleAssets* assets = NGetStyleAssets();
  if ((icon.Width > 0 && icon.Height > 0) || !assets) return icon;
  const NBuiltInBlock* set = mLargeIconSet ? assets->icons26 : assets->icons13;
  if (!set) return icon;
  try {
    BuiltInStream stream(set[index]);
    icon.Read(stream.inflater);
    icon.Flags &= ~NBitmapBase::kScaleWithDisplay;
    icon.Resize(mIconSize.Width, mIconSize.Height, 2);
  } catch (const NException&) {
    // An undecodable icon stays as it was: empty.
  }
  return icon;
}

NBitmap& NStyle::GetBitmap(int32_t index) {
  return mBitmaps[CheckedIndex(index, kBitmapCount)];
}

NFont& NStyle::GetFont(int32_t index, const NWindowControl* control) {
  NFont& font = mFonts[CheckedIndex(index, kFontCount)];
  // The font object is shared, so its upperCase flag follows the latest request for this index.
  // Without a control the style's setting alone decides.
  font.upperCase = mEnableUpperCase && (!control || control->UpperCaseAllowed);
  return font;
}

NCursor& NStyle::GetCursor(int32_t index) {
  NCursor& cursor = mCursors[CheckedIndex(index, kCursorCount)];
  const NStyleAssets* assets = NGetStyleAssets();
  if (cursor.Image.HasPixels() || !assets || !assets->cursors) return cursor;
  cursor.Reset();
  try {
    BuiltInStream stream(assets->cursors[index]);
    ReadTGA(cursor.Image, stream.inflater);
  } catch (const NException&) {
    // An undecodable cursor stays empty.
  }
  // Reached after a caught decoding error too. The cursor then goes back without hot spot or index
  // tag, and the next call decodes again.
  if (!cursor.Image.HasPixels()) {
    cursor.Reset();
    return cursor;
  }
  cursor.Image.PixelScale = 2; // the cursor pictures are double-density
  cursor.HotSpotX = kCursorHotSpots[index][0];
  cursor.HotSpotY = kCursorHotSpots[index][1];
  cursor.AlphaThreshold = NCursor::kStyleAlphaThreshold;
  // A plain slot's data is the value itself.
  StoreSlot(cursor.Slots, NCursor::kStyleIndexTag, NDataSlot::kPlain,
            reinterpret_cast<NSlotData*>(static_cast<intptr_t>(index)));
  return cursor;
}

int32_t NStyle::GetMetric(int32_t index) const {
  return mMetrics[CheckedIndex(index, kMetricCount)];
}

uint8_t NStyle::GetTextShadowAlpha(const NWindowControl* control) const {
  if (!control || control->StyleElement < 0 || control->StyleElement >= kElementCount) return 255;
  return mTextShadowAlphas[control->StyleElement];
}

bool NStyle::IsInverted(const NWindowControl* control, uint8_t flags) const {
  (void)flags;
  // The two settings cancel out: a control with both set is not inverted.
  return control && control->Inverted != control->OwnInversion;
}

// -- Border arithmetic ------------------------------------------------------

NSize NStyle::GetBorders(const NWindowControl* control, int32_t kind) {
  // A native window has the same borders for both kinds.
  if (control->NativeWindow) return {mMetrics[24], mMetrics[25]};
  return GetElementBorder(control->StyleElement, kind);
}

int32_t NStyle::GetControlCaptionHeight(const NWindowControl* control, bool nativeWindow) {
  return GetCaptionHeight(control->StyleElement, control->CaptionType, nativeWindow);
}

void NStyle::PlaceCaption(const NWindowControl* control, NRect& rectangle) {
  if (control->CaptionType != 0)
    rectangle.Top = GetControlCaptionHeight(control, control->NativeWindow);
}

int32_t NStyle::AddBorders(const NWindowControl* control, bool vertical, int32_t length) {
  const NSize border = GetBorders(control, 0);
  return length + 2 * (vertical ? border.Height : border.Width);
}

int32_t NStyle::RemoveBorders(const NWindowControl* control, bool vertical, int32_t length) {
  const NSize border = GetBorders(control, 0);
  return length - 2 * (vertical ? border.Height : border.Width);
}

void NStyle::GetContentRects(const NWindowControl* control, NRect& frame, NRect& content) {
  const int32_t width = control->GetWidth(), height = control->GetHeight();
  // A width of 100 with a border of 4 gives Left 4 and Right 95, which is 92 pixels.
  const auto inset = [&](NSize border) {
    return NRect{border.Width, border.Height, width - 1 - border.Width, height - 1 - border.Height};
  };
  frame = inset(GetBorders(control, 0));
  content = inset(GetBorders(control, 1));
  // Must follow the insets: the caption height replaces Top and is not added to the border.
  PlaceCaption(control, frame);
  PlaceCaption(control, content);
}

bool NStyle::IsInCaption(const NWindowControl* control, NPoint point) {
  // The strip's top border counts, as for a window that is not native.
  if (control->CaptionType != 0) return point.Y < GetControlCaptionHeight(control, false);
  // Without a caption the top content border takes its place.
  return point.Y < GetBorders(control, 1).Height;
}

NSize NStyle::GetOutsideExtent(const NWindowControl* control) {
  if (control->StyleElement >= kElementCount) return {};
  const NSize border = GetBorders(control, 0);
  // Only a negative border reaches outside the control. A width of -3 gives 6, both sides
  // together; a width of 4 gives 0.
  return {std::max(0, -2 * border.Width), std::max(0, -2 * border.Height)};
}

NSize NStyle::GetDefaultLayoutBorder(const NWindowControl* control) const {
  if (!control || control->StyleElement < 0 || control->StyleElement >= kElementCount) return {};
  return mDefaultLayoutBorders[control->StyleElement];
}

NSize NStyle::GetCaptionExtent(const NWindowControl* control) {
  if (control->CaptionType != 0)
    return {0, GetControlCaptionHeight(control, control->NativeWindow)};
  // Without a caption the extent is the top and bottom content borders together.
  return {0, 2 * GetBorders(control, 1).Height};
}

void NStyle::ResetExtraSize(NWindowControl* control) {
  control->ExtraSize = {};
}

NSize NStyle::GetOuterSize(const NWindowControl* control, NSize content, int32_t kind) {
  const NSize border = GetBorders(control, kind);
  // The caption stands in for the top border, as in PlaceCaption. Content 50 high with a border of
  // 4 becomes 74 under a caption of 20, and 58 without one.
  const int32_t height =
      control->CaptionType != 0
          ? content.Height + GetControlCaptionHeight(control, control->NativeWindow) + border.Height
          : content.Height + 2 * border.Height;
  return {content.Width + 2 * border.Width, height};
}
