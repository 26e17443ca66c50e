// A control's share of its GUI description element.

#include "gui/NControl.h"

void NControl::ReadAttributes(NXmlElement& element) {
  (void)element;
}
