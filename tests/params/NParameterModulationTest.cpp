#include "params/NParameterModulation.h"

#include <gtest/gtest.h>

#include <vector>

#include "AllocationCounter.h"
#include "FakeModulation.h"

namespace {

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
    SourceModulation modulation;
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
  SourceModulation modulation;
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
