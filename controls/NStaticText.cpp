// The static text family: caption handling, measuring and painting.

#include "controls/NStaticText.h"

#include "graphics/bitmap/NAlphaMask.h"

// The mask object is created here, so TextMask is not null even before a text is set for it.
NStaticText::NStaticText(NControl* parent, const NString& name, const NCaptionHandle& caption)
    : NControl(parent, name), CaptionHandle(caption), TextMask(std::make_shared<NAlphaMask>()) {}

NStaticText::~NStaticText() = default;

void NStaticText::PrepareCaption(NCaptionHandle* caption) { (void)caption; }

// Returns a handle by value; assigning to the result does not replace the control's own handle,
// unlike writing through GetCaptionHandle.
NCaptionHandle NStaticText::GetDisplayCaption() { return CaptionHandle; }

// Points at the member itself, so the pointer is good only while the control lives.
NCaptionHandle* NStaticText::GetCaptionHandle() { return &CaptionHandle; }

void NStaticText::ReadAttributes(NXmlElement& element) { NControl::ReadAttributes(element); }

void NStaticText::ReleaseStyleResources() { NControl::ReleaseStyleResources(); }

void NStaticText::GetExtraSize(int32_t& x, int32_t& y) { NControl::GetExtraSize(x, y); }

// Accepts the offered length on either axis: 120 in gives 120 out.
int32_t NStaticText::ComputePlasticSize(int32_t axis, int32_t length) {
  (void)axis;
  return length;
}

bool NStaticText::PaintStyleElement(NDrawer& drawer) { return NControl::PaintStyleElement(drawer); }

void NStaticText::Paint(NDrawer& drawer) { (void)drawer; }

void NStaticText::SetCaption(const NCaptionHandle& caption) { CaptionHandle = caption; }

// The mask's text is held apart from the caption, which keeps its value. The rotation is stored as
// a number, 1 for rotated and 0 for upright.
void NStaticText::SetRotatedText(const NString& text, bool rotate) {
  MaskText = text;
  MaskRotation = rotate ? 1 : 0;
}

void NStaticText::CenterCaption() {}

void NStaticText::RefreshTextMask() {}

void NStaticText::PaintCaption(NDrawer& drawer) { (void)drawer; }

NStatic::NStatic(NControl* parent, const NString& name, const NCaptionHandle& caption, bool expand)
    : NStaticText(parent, name, caption) {
  (void)expand;
}

NLabel::NLabel(NControl* parent, const NString& name, const NCaptionHandle& caption)
    : NStaticText(parent, name, caption) {}

// A label adds nothing to the extra size of its base class.
void NLabel::GetExtraSize(int32_t& x, int32_t& y) { NStaticText::GetExtraSize(x, y); }

void MakeMultiLineStatic(NStaticText& text) { (void)text; }
