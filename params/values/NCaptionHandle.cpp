#include "params/values/NCaptionHandle.h"

#include <atomic>
#include <cstring>

#include "core/containers/NException.h"
#include "text/format/NFormat.h"

namespace {

std::atomic<NCaptionMarkupCreator> gMarkupCreator{nullptr};
std::atomic<const NCaptionLayoutBase*> gLayout{nullptr};

// Each " # " becomes one space, left to right, the scan going on after each
// replaced three units (" # # " gives " # ").
NString FoldNumberSigns(const NString& text) {
  const int32_t n = text.Length();
  int32_t i = 0;
  while (i + 2 < n &&
         !(text.UnitAt(i) == u' ' && text.UnitAt(i + 1) == u'#' && text.UnitAt(i + 2) == u' '))
    ++i;
  if (i + 2 >= n) return text;
  NString folded;
  for (i = 0; i < n; ++i) {
    const char16_t unit = text.UnitAt(i);
    folded.AppendUnits(&unit, 1);
    // Keeps the space and skips the "# " after it.
    if (unit == u' ' && i + 2 < n && text.UnitAt(i + 1) == u'#' && text.UnitAt(i + 2) == u' ')
      i += 2;
  }
  return folded;
}

} // namespace

NCaptionMarkupCreator NSetCaptionMarkupCreator(NCaptionMarkupCreator creator) {
  return gMarkupCreator.exchange(creator);
}

const NCaptionLayoutBase* NSetCaptionLayout(const NCaptionLayoutBase* layout) {
  return gLayout.exchange(layout);
}

NCaption::NCaption() = default;

NCaption::NCaption(const NCaption& other)
    : Flags(other.Flags), Text(other.Text), TextFlags(other.TextFlags), TextAlpha(other.TextAlpha),
      ColorIndex(other.ColorIndex), Color(other.Color), GetTextFrom(other.GetTextFrom),
      FontIndex(other.FontIndex), ImageAlignment(other.ImageAlignment),
      ImageAlpha(other.ImageAlpha), MaskColorIndex(other.MaskColorIndex),
      ImageKind(other.ImageKind), Image(other.Image), ImageIndex(other.ImageIndex),
      GetImageFrom(other.GetImageFrom), ImagePosition(other.ImagePosition),
      ImageSpacing(other.ImageSpacing), Markup(other.Markup ? other.Markup->Clone() : nullptr),
      BorderX(other.BorderX), BorderY(other.BorderY), Alignment(other.Alignment),
      OwnedImage(other.OwnedImage), MarkupText(other.MarkupText) {}

NCaption::~NCaption() = default;

void NCaption::Clear() {
  Flags &= OwnBorderX | OwnBorderY;
  Text = NString();
  TextFlags = 8;
  TextAlpha = 255;
  ColorIndex = 0;
  GetTextFrom = nullptr;
  FontIndex = -1;
  ImageAlignment = 0;
  ImageAlpha = 255;
  MaskColorIndex = 1;
  ImageKind = kImageBitmap;
  Image = nullptr;
  ImageIndex = 0;
  GetImageFrom = nullptr;
  ImagePosition = kImageLeft;
  ImageSpacing = 0;
  Markup.reset();
  OwnedImage.reset();
  MarkupText = false;
}

void NCaption::SetText(const NString& text) {
  Flags |= HasText;
  Text = text;
  GetTextFrom = nullptr;
}

void NCaption::SetBitmap(const NBitmapBase* bitmap) {
  Image = bitmap;
  ImageKind = kImageBitmap;
  Flags |= HasImage;
}

void NCaption::SetAlphaMask(const NBitmapBase* mask, int32_t colorIndex) {
  Image = mask;
  MaskColorIndex = colorIndex;
  ImageKind = kImageAlphaMask;
  Flags |= HasImage;
}

void NCaption::SetIcon(int32_t index) {
  ImageIndex = index;
  ImageKind = kImageIcon;
  Flags |= HasImage;
}

void NCaption::SetStdBitmap(int32_t index) {
  ImageIndex = index;
  ImageKind = kImageStdBitmap;
  Flags |= HasImage;
}

void NCaption::SetMarkup(const NString& text) {
  const NCaptionMarkupCreator create = gMarkupCreator.load();
  if (!create) NException::Raise("Markup captions are not available.");
  const bool singleLine = (TextFlags & kSingleLine) != 0;
  std::unique_ptr<NCaptionMarkup> markup = create(text, singleLine);
  SetMarkupObject(std::move(markup));
}

void NCaption::SetMarkupObject(std::unique_ptr<NCaptionMarkup> markup) {
  Clear();
  Flags |= HasMarkup;
  Markup = std::move(markup);
}

void NCaption::SetBorder(int32_t x, int32_t y) {
  BorderX = static_cast<int16_t>(x);
  BorderY = static_cast<int16_t>(y);
  Flags |= OwnBorderX | OwnBorderY;
}

bool NCaption::CanWrap() const {
  if (Flags & HasMarkup) return Markup && Markup->CanWrap();
  return (Flags & HasText) != 0 && (TextFlags & kSingleLine) == 0;
}

NString NCaption::GetPreparedText(const NCaptionHandle& handle) const {
  if (!GetTextFrom) return FoldNumberSigns(Text);
  NString text;
  GetTextFrom(text, handle);
  return FoldNumberSigns(text);
}

const NCaptionLayoutBase& NCaption::Layout() const {
  const NCaptionLayoutBase* layout = gLayout.load();
  if (!layout) NException::Raise("Captions are not available before the GUI is.");
  return *layout;
}

void NCaption::GetSize(const NCaptionHandle& handle, NDrawer& drawer, int32_t& width,
                       int32_t& height) const {
  Layout().GetSize(*this, handle, drawer, width, height);
}

int32_t NCaption::GetWidth(const NCaptionHandle& handle, NDrawer& drawer) const {
  return Layout().GetWidth(*this, handle, drawer);
}

int32_t NCaption::GetHeight(const NCaptionHandle& handle, NDrawer& drawer) const {
  return Layout().GetHeight(*this, handle, drawer);
}

int32_t NCaption::GetHeightForWidth(const NCaptionHandle& handle, NDrawer& drawer, int32_t width,
                                    int32_t* used) const {
  return Layout().GetHeightForWidth(*this, handle, drawer, width, used);
}

int32_t NCaption::GetWidthForHeight(const NCaptionHandle& handle, NDrawer& drawer,
                                    int32_t height) const {
  return Layout().GetWidthForHeight(*this, handle, drawer, height);
}

void NCaption::Paint(const NCaptionHandle& handle, NDrawer& drawer, const NRect& rect,
                     int32_t alignment, uint8_t alpha) const {
  Layout().Paint(*this, handle, drawer, rect, alignment, alpha);
}

void NCaption::ReadAttributes(NXmlElement& element) {
  Layout().ReadAttributes(*this, element);
}

NCaptionHandle::NCaptionHandle(const NString& text, int32_t textFlags)
    : mCaption(std::make_shared<NCaption>()) {
  mCaption->SetText(text);
  mCaption->TextFlags = static_cast<uint8_t>(textFlags);
}

NCaptionHandle NCaptionHandle::Markup(const NString& text, int32_t textFlags) {
  NCaptionHandle handle(text, textFlags);
  NCaption& caption = *handle.mCaption;
  caption.MarkupText = true;
  const NCaptionMarkupCreator create = gMarkupCreator.load();
  if (!create) return handle;
  try {
    caption.Markup = create(text, (caption.TextFlags & NCaption::kSingleLine) != 0);
    caption.Flags |= NCaption::HasMarkup;
  } catch (const NException&) {
    // Text that is no well-formed markup shows as text.
  }
  return handle;
}

NCaptionHandle NCaptionHandle::FromMarkup(std::unique_ptr<NCaptionMarkup> markup) {
  auto caption = std::make_shared<NCaption>();
  caption->SetMarkupObject(std::move(markup));
  return NCaptionHandle(std::move(caption));
}

void NCaptionHandle::GetText(NString& out) const {
  if (!mCaption) {
    out = NString();
  } else if (mCaption->GetTextFrom) {
    mCaption->GetTextFrom(out, *this);
  } else {
    out = mCaption->Text;
  }
}

void NCaptionHandle::SetText(const NString& text) {
  NCaption& caption = Edit();
  caption.Text = text;
  caption.Flags |= NCaption::HasText;
}

const NBitmapBase* NCaptionHandle::GetImage(NDrawer& drawer) const {
  if (!mCaption) return nullptr;
  const NCaptionLayoutBase* layout = gLayout.load();
  if (!layout) NException::Raise("Captions are not available before the GUI is.");
  return layout->GetImage(*mCaption, *this, drawer);
}

NCaption& NCaptionHandle::Edit() {
  if (!mCaption)
    mCaption = std::make_shared<NCaption>();
  else if (mCaption.use_count() > 1)
    mCaption = std::make_shared<NCaption>(*mCaption);
  return *mCaption;
}

NCaptionHandle NCaptionHandle::FromAlphaMask(const NBitmapBase& mask, int32_t colorIndex,
                                             int32_t imageAlignment) {
  NCaptionHandle handle(std::make_shared<NCaption>());
  // Edit copies a shared caption first, so no other holder sees the change.
  NCaption& caption = handle.Edit();
  caption.SetAlphaMask(&mask, colorIndex);
  caption.ImageAlignment = static_cast<uint8_t>(imageAlignment);
  return handle;
}

NCaptionHandle NCaptionHandle::FromTextAndBitmap(const char* text, const NBitmapBase* bitmap,
                                                 int32_t placement) {
  NCaptionHandle handle(std::make_shared<NCaption>());
  NCaption& caption = handle.Edit();
  caption.SetText(NString::FromAnsi(text));
  caption.SetBitmap(bitmap);
  caption.ImagePosition = placement;
  return handle;
}

NCaptionHandle MakeTextIconCaption(const char* text, int32_t icon, int32_t position) {
  NCaptionHandle handle(NString::FromAnsi(text), 8);
  NCaption& caption = handle.Edit();
  caption.SetIcon(icon);
  caption.ImagePosition = position;
  return handle;
}

NCaptionHandle MakeMaskCaption(const char* text, const NBitmapBase& mask, int32_t colorIndex,
                               int32_t position) {
  NCaptionHandle handle(NString::FromAnsi(text), 8);
  NCaption& caption = handle.Edit();
  caption.SetAlphaMask(&mask, colorIndex);
  caption.ImagePosition = position;
  return handle;
}

NCaptionHandle MakeCaptionFromString(const NFormat& format, uint8_t layoutFlags) {
  return NCaptionHandle(format.GetText(), layoutFlags);
}
