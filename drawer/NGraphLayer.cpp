// Graph layers leave their control when they go.

#include "drawer/NGraphLayer.h"

NGraphLayer::~NGraphLayer() {
  if (owner) owner->RemoveLayer(*this);
}
