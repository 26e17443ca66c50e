#pragma once
// Fakes of the per-parameter modulation: one with a stored setting, one
// whose sources render a chosen signal.

#include "core/NVariant.h"
#include "io/NXmlElement.h"
#include "params/NParameterModulation.h"

// One setting, "Depth", written unless 0, so that its "MOD" element is
// written, read and removed when left empty.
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

// Sources that add amount + slope * i to sample i of a block, and amount to
// a block's single value. Stores nothing.
class SourceModulation : public NParameterModulation {
public:
  void Store(const NStoreContext&) override {}
  bool IsEnabled() const override { return enabled; }
  bool HasSources() const override { return sources; }
  int32_t GetDomain() const override { return domain; }
  bool IsCircular() const override { return circular; }
  bool IsDriftActive() const override { return drift; }
  void RenderBlock(float* block, int32_t count) noexcept override {
    for (int32_t i = 0; i < count; ++i)
      block[i] = static_cast<float>(amount + slope * i);
  }
  double GetBlockAmount(const NModulationContext&, int32_t) noexcept override { return amount; }

  bool enabled = true;
  bool sources = true;
  int32_t domain = 0;
  bool circular = false;
  bool drift = false;
  double amount = 0;
  double slope = 0;
};
