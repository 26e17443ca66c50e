// The static text family: caption handling, measuring and painting.

#include "controls/standard/NStaticText.h"

#include <algorithm>

#include "controls/standard/NStandardControlCreators.h"
#include "controls/standard/NWindowPainter.h"
#include "core/threads/NScopedLock.h"
#include "drawer/NDrawer.h"
#include "drawer/NDrawerClipScope.h"
#include "graphics/bitmap/NAlphaMask.h"
#include "graphics/fonts/NFont.h"
#include "gui/captions/NCaptionLayout.h"
#include "windows/styles/NStyleBase.h"

namespace {

// Text flags: one line centred both ways; wrapped, centred vertically.
constexpr int32_t kCentredLine = 25;
constexpr uint8_t kWrapped = 8;
// Style elements.
constexpr int32_t kNoBackground = 1;
constexpr int32_t kStatic = 7;
// The style metric of the space after a label.
constexpr int32_t kLabelSpacing = 7;
constexpr uint8_t kPlainCaptionAlpha = 180;

// The settings every plain static text shares.
void MakePlain(NStaticText& text) {
  text.StyleElement = kStatic;
  text.CaptionAlpha = kPlainCaptionAlpha;
  text.tabstop = false;
  text.TextEffect = false;
  text.PartOfParent = true;
}

// Each colour byte at full brightness when the colour is dark, 0 when light;
// black becomes white. The alpha stays.
NColor Contrasting(NColor colour) {
  // The brightest of the three channels decides for the whole colour, so the channels keep their
  // proportions. Blue 100, green 50, red 25 gives m = 100 and becomes 255, 127, 63; a colour with
  // any channel at 128 or more becomes 0, 0, 0.
  const int32_t m = std::max({colour.Blue, colour.Green, colour.Red});
  const auto lift = [m](uint8_t byte) -> uint8_t {
    if (m >= 128) return 0;
    // Black is split off because m is the divisor. As m is the largest byte, the quotient stays
    // within 255.
    return m == 0 ? 255 : static_cast<uint8_t>(byte * 255 / m);
  };
  colour.Blue = lift(colour.Blue);
  colour.Green = lift(colour.Green);
  colour.Red = lift(colour.Red);
  return colour;
}

} // namespace

NStaticText::NStaticText(NControl* parent, const NString& name, const NCaptionHandle& caption)
    : NControl(parent, name), CaptionHandle(caption) {
  NCaptionLayout::Install();
  InstallStandardControlCreators();
}

NStaticText::~NStaticText() = default;

void NStaticText::PrepareCaption(NCaptionHandle* caption) {
  (void)caption;
}

NCaptionHandle NStaticText::GetDisplayCaption() {
  // GetExtraSize, ComputePlasticSize and PaintCaption call this with CaptionLock already held, so
  // the lock has to admit its own thread a second time.
  NScopedLock hold(CaptionLock, true, true);
  return CaptionHandle;
}

NCaptionHandle* NStaticText::GetCaptionHandle() {
  return &CaptionHandle;
}

void NStaticText::ReadAttributes(NXmlElement& element) {
  NControl::ReadAttributes(element);
  NScopedLock hold(CaptionLock, true, true);
  CaptionHandle.Edit().ReadAttributes(element);
}

void NStaticText::ReleaseStyleResources() {
  // The current caption goes on showing the old mask until the next measure or paint calls
  // RefreshTextMask; its OwnedImage keeps that mask alive meanwhile.
  NControl::ReleaseStyleResources();
  NScopedLock hold(CaptionLock, true, true);
  TextMask.reset();
}

void NStaticText::GetExtraSize(int32_t& x, int32_t& y) {
  if ((ExtraSizeFlags & (kExtraWidth | kExtraHeight)) == 0) return;
  NScopedLock hold(CaptionLock, true, true);
  NMeasuringDrawer measuring(*this);
  // Has to run before the caption is fetched: it may replace CaptionHandle, and the size would
  // then be that of the caption just replaced.
  RefreshTextMask();
  const NCaptionHandle caption = GetDisplayCaption();
  int32_t width = 0, height = 0;
  if (const NCaption* shown = caption.Get()) {
    if (plastic) {
      width = shown->GetWidth(caption, measuring.Get());
      height = shown->GetHeight(caption, measuring.Get());
    } else {
      shown->GetSize(caption, measuring.Get(), width, height);
    }
  }
  // An output whose flag is clear keeps the caller's value. With no caption, the flagged ones
  // become 0.
  if (ExtraSizeFlags & kExtraWidth) x = width;
  if (ExtraSizeFlags & kExtraHeight) y = height;
}

int32_t NStaticText::ComputePlasticSize(int32_t axis, int32_t length) {
  NScopedLock hold(CaptionLock, true, true);
  NMeasuringDrawer measuring(*this);
  RefreshTextMask();
  const NCaptionHandle caption = GetDisplayCaption();
  const NCaption* shown = caption.Get();
  if (!shown) return 0;
  // Axis 1 asks for the width that fits a height of length; any other axis asks for the height
  // that fits a width of length.
  return axis == 1 ? shown->GetWidthForHeight(caption, measuring.Get(), length)
                   : shown->GetHeightForWidth(caption, measuring.Get(), length);
}

bool NStaticText::PaintStyleElement(NDrawer& drawer) {
  if (StyleElement > kNoBackground) return NControl::PaintStyleElement(drawer);
  if (OpaqueBackground) {
    const NSize size = GetEffectiveSize();
    // Rectangle edges are inclusive, hence the - 1: a width of 100 fills columns 0 to 99.
    drawer.FillRectangle({0, 0, size.Width - 1, size.Height - 1},
                         Contrasting(NColor(drawer.GetColor(1))), BlendMode::AlphaBlend);
  }
  return true;
}

void NStaticText::Paint(NDrawer& drawer) {
  PaintCaption(drawer);
}

void NStaticText::PaintCaption(NDrawer& drawer) {
  // The clip is tested before the lock is taken, so a control with nothing to paint doesn't wait
  // for a thread that is setting the caption.
  NDrawerClipScope clip(drawer, ClientRect, true);
  if (clip.IsEmpty()) return;
  NScopedLock hold(CaptionLock, true, true);
  RefreshTextMask();
  const NCaptionHandle caption = GetDisplayCaption();
  if (const NCaption* shown = caption.Get())
    shown->Paint(caption, drawer, ClientRect, -1, CaptionAlpha);
}

void NStaticText::SetCaption(const NCaptionHandle& caption) {
  NScopedLock hold(CaptionLock, true, true);
  CaptionHandle = caption;
  // Runs after the assignment, so an override finds the new caption in the member and can still
  // alter it before a reader gets the lock.
  PrepareCaption(&CaptionHandle);
  Invalidate();
}

void NStaticText::SetRotatedText(const NString& text, bool rotate) {
  NScopedLock hold(CaptionLock, true, true);
  MaskText = text;
  // Dropping the mask is what requests the rendering: RefreshTextMask does it at the next measure
  // or paint, when it looks up the font.
  TextMask.reset();
  MaskRotation = rotate ? 1 : 0;
}

void NStaticText::CenterCaption() {
  {
    // The lock covers just the caption edit; the layout fields below belong to the GUI thread.
    NScopedLock hold(CaptionLock, true, true);
    CaptionHandle.Edit().TextFlags = kCentredLine;
  }
  LayoutRatio.Width = 100;
  layoutplacement = 0;
}

void NStaticText::RefreshTextMask() {
  // A mask that exists is already shown by CaptionHandle, so repeated calls from measuring and
  // painting cost next to nothing.
  if (MaskText.IsEmpty() || TextMask) return;
  NFont* font = GetFont();
  // Without a font TextMask stays null and the caption is left alone, so the next call tries
  // again.
  if (!font) return;
  auto mask = std::make_shared<NAlphaMask>();
  if (MaskRotation == 1) {
    font->RenderTextToAlphaMask(MaskText, *mask, true);
  } else {
    const NSize size = font->GetTextSize(MaskText);
    mask->Create(size.Width, size.Height);
    // Cleared first, so that the pixels the text doesn't cover stay at 0.
    mask->Fill(0);
    NFont::DrawTextToMask(*mask, {0, 0, size.Width - 1, size.Height - 1}, MaskText, font,
                          kCentredLine, 255);
  }
  // Starts from an empty handle instead of editing CaptionHandle, so nothing of the previous
  // caption is carried over.
  NCaptionHandle shown;
  NCaption& caption = shown.Edit();
  caption.SetAlphaMask(mask.get(), 1);
  caption.ImageAlignment = 0;
  // SetAlphaMask was given a bare pointer; this shared reference keeps the mask alive for copies
  // of the caption that outlast TextMask.
  caption.OwnedImage = mask;
  // Moved last, because mask is null afterwards and the lines above still need it.
  TextMask = std::move(mask);
  CaptionHandle = shown;
}

NStatic::NStatic(NControl* parent, const NString& name, const NCaptionHandle& caption, bool expand)
    : NStaticText(parent, name, caption) {
  MakePlain(*this);
  if (!expand) LayoutRatio.Width = 0;
}

NLabel::NLabel(NControl* parent, const NString& name, const NCaptionHandle& caption)
    : NStaticText(parent, name, caption) {
  MakePlain(*this);
  LayoutRatio = {0, 0};
  layoutplacement = 1;
}

void NLabel::GetExtraSize(int32_t& x, int32_t& y) {
  NStaticText::GetExtraSize(x, y);
  // Added to whatever the base left in x, even when kExtraWidth is clear. A caption 40 wide with a
  // metric of 6 gives 46; without a style nothing is added.
  if (NStyleBase* style = GetStyleInstance()) x += style->GetMetric(kLabelSpacing);
}

void MakeMultiLineStatic(NStaticText& text) {
  MakePlain(text);
  NScopedLock hold(text.CaptionLock, true, true);
  // Edit works on a private copy, so other holders of a shared caption keep their flags.
  text.CaptionHandle.Edit().TextFlags = kWrapped;
}
