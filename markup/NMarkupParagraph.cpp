/*
 * Makes paragraphs copyable although their runs own inline elements.
 */
#include "markup/NMarkupParagraph.h"

// The inline element has a single owner, so a copy needs its own clone.
NMarkupRun::NMarkupRun(const NMarkupRun& other)
    : inlineElement(other.inlineElement != nullptr ? other.inlineElement->Clone() : nullptr),
      text(other.text), font(other.font), colour(other.colour),
      explicitColour(other.explicitColour), alpha(other.alpha), inverse(other.inverse) {}

NMarkupParagraph::NMarkupParagraph() {
  runs.emplace_back();
}

NMarkupElementPtr NMarkupParagraph::Clone() const {
  return std::make_unique<NMarkupParagraph>(*this);
}
