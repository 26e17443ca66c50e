// The value-marker layer's repaint routing.

#include "modules/frame/NValueMarkerLayer.h"

void NValueMarkerLayer::RequestRepaint(NGraphControl* display) {
  if (NGraphControl* target = owner ? owner : display) target->RepaintLayer(*this);
}
