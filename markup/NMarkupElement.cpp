#include "markup/NMarkupElement.h"

NMarkupContainer::NMarkupContainer(const NMarkupContainer& other) : NMarkupElement(other) {
  mChildren.reserve(other.mChildren.size());
  for (const NMarkupElementPtr& child : other.mChildren) mChildren.push_back(child->Clone());
}

NMarkupElementPtr NMarkupContainer::Clone() const {
  return std::make_unique<NMarkupContainer>(*this);
}

bool NMarkupContainer::CanWrap() const {
  for (const NMarkupElementPtr& child : mChildren)
    if (child->CanWrap()) return true;
  return false;
}

NMarkupElement* NMarkupContainer::Append(NMarkupElementPtr element) {
  mChildren.push_back(static_cast<NMarkupElementPtr&&>(element));
  return mChildren.back().get();
}
