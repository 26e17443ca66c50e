#pragma once
// A per-parameter modulation with one setting, "Depth", written unless 0, so
// that its "MOD" element is written, read and removed when left empty.

#include "core/NVariant.h"
#include "io/NXmlElement.h"
#include "params/NParameterModulation.h"

class FakeModulation : public NParameterModulation {
public:
  void Store(const NStoreContext& context) override {
    NXmlElement& element = *context.element;
    if (context.IsWriting()) {
      if (depth != 0) element.SetAttribute(NXmlKey("Depth"), NVariant(depth));
    } else {
      depth = element.HasAttribute(NXmlKey("Depth")) ? element.GetAttribute().ToDouble() : 0;
    }
  }
  double depth = 0;
};
