// Graph layers and the rectangles they paint in.

#include "drawer/NGraphLayer.h"

#include <algorithm>

NDrawRect NDrawRect::Intersect(const NDrawRect& other) const {
  return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
          std::min(bottom, other.bottom)};
}

NGraphLayer::~NGraphLayer() {
  if (owner) owner->RemoveLayer(*this);
}
