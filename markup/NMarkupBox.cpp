#include "markup/NMarkupBox.h"

NMarkupElementPtr NMarkupImage::Clone() const {
  return std::make_unique<NMarkupImage>(*this);
}

NMarkupElementPtr NMarkupLine::Clone() const {
  return std::make_unique<NMarkupLine>(*this);
}

NMarkupElementPtr NMarkupRectangle::Clone() const {
  return std::make_unique<NMarkupRectangle>(*this);
}

NMarkupElementPtr NMarkupIndicator::Clone() const {
  return std::make_unique<NMarkupIndicator>(*this);
}
