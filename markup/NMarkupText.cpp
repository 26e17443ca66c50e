#include "markup/NMarkupText.h"

const char* DocumentationTagsets() { return ""; }

NMarkupText::NMarkupText() = default;
NMarkupText::NMarkupText(const NMarkupText& other) : NMarkupContainer(other) {}
NMarkupText::~NMarkupText() = default;

NMarkupElementPtr NMarkupText::Clone() const {
  return std::make_unique<NMarkupContainer>(*this);
}

void NMarkupText::SetText(const NString&) {}
bool NMarkupText::HandleTag(const NString&, const NXmlAttributeList&, bool) { return false; }
bool NMarkupText::HandleText(const NString&) { return false; }
bool NMarkupText::AddImage(int32_t, const NBitmap*, const NAlphaMask*) { return false; }
const NMarkupText::Image* NMarkupText::FindImage(int32_t) const { return nullptr; }
bool NMarkupText::OnElement(const NString& name, NXmlAttributeList& attributes, bool closing) {
  return HandleTag(name, attributes, closing);
}
bool NMarkupText::OnText(NString& text) { return HandleText(text); }
