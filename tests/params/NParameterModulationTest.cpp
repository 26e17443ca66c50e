#include "params/NParameterModulation.h"

#include <gtest/gtest.h>

#include <vector>

#include "AllocationCounter.h"

namespace {

// A modulation whose sources sum to one constant.
class ConstantModulation : public NParameterModulation {
public:
  void Store(const NStoreContext&) override {}
  bool IsEnabled() const override { return enabled; }
  bool HasSources() const override { return sources; }
  int32_t GetDomain() const override { return domain; }
  bool IsCircular() const override { return circular; }
  bool IsDriftActive() const override { return drift; }
  void RenderBlock(float* block, int32_t count) noexcept override {
    for (int32_t i = 0; i < count; ++i)
      block[i] = amount;
  }

  bool enabled = true;
  bool sources = true;
  int32_t domain = 0;
  bool circular = false;
  bool drift = false;
  float amount = 0;
};

TEST(NParameterModulation, ApplyBlockTable) {
  struct Case {
    const char* what;
    bool enabled, sources, drift, circular;
    int32_t domain;
    float value, amount, expected;
  };
  const Case cases[] = {
      {"disabled", false, true, false, false, 0, 0.5f, 0.25f, 0.5f},
      {"no source, no drift", true, false, false, false, 0, 0.5f, 0.25f, 0.5f},
      {"drift alone", true, false, true, false, 0, 0.5f, 0.25f, 0.75f},
      {"added", true, true, false, false, 0, 0.5f, 0.25f, 0.75f},
      {"limited above", true, true, false, false, 0, 0.9f, 0.3f, 1.0f},
      {"limited below", true, true, false, false, 0, 0.1f, -0.3f, 0.0f},
      {"circular above", true, true, false, true, 0, 0.9f, 0.3f, 0.2f},
      {"circular below", true, true, false, true, 0, 0.1f, -0.3f, 0.8f},
      {"20 Hz floor", true, true, false, false, 1, 0.0f, -1.0f, 0.0f},
      {"20 kHz ceiling", true, true, false, false, 1, 1.0f, 1.0f, 1.0f},
      {"frequency unmoved", true, true, false, false, 1, 0.5f, 0.0f, 0.5f},
      // 20 Hz + 0.098 x 10000 Hz = 1000 Hz: position ln 50 / ln 1000.
      {"frequency in Hz", true, true, false, false, 1, 0.0f, 0.098f, 0.566323f},
  };
  for (const Case& c : cases) {
    ConstantModulation modulation;
    modulation.enabled = c.enabled;
    modulation.sources = c.sources;
    modulation.drift = c.drift;
    modulation.circular = c.circular;
    modulation.domain = c.domain;
    modulation.amount = c.amount;
    std::vector<float> values(37, c.value);
    NParameterModulation::ApplyBlock(modulation, values.data(), 37);
    for (float v : values)
      ASSERT_NEAR(v, c.expected, 2e-6) << c.what;
  }
}

TEST(NParameterModulation, ApplyBlockAllocatesNothingOnceWarm) {
  ConstantModulation modulation;
  modulation.amount = 0.125f;
  std::vector<float> values(512, 0.5f);
  const auto run = [&] {
    for (int32_t count : {0, 1, 64, 511, 512})
      NParameterModulation::ApplyBlock(modulation, values.data(), count);
  };
  run(); // each scratch size class is taken once
  const int64_t blocks = allocationtest::AllocationsDuring(run);
  EXPECT_EQ(blocks, 0);
}

} // namespace
