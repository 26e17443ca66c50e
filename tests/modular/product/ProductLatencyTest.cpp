// The latency the product reports against the delay it makes: from a fresh
// instance, an impulse through the whole graph peaks at the reported
// offset for every oversampling choice by crossover mode; and the host's
// latency and tail queries while another thread sets up.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ProductTestSupport.h"
#include "modular/product/CustomPlugin.h"
#include "multiparams/NMultiParameter.h"
#include "params/parameters/NParameter.h"
#include "platform/os/NMessageBoxStandIn.h"
#include "tests/WaitUntil.h"

namespace productlatencytest {

constexpr int32_t kRate = 48000;
constexpr int32_t kBlock = 512;
constexpr int32_t kSpan = 16 * kBlock;

int32_t NoBox(const NString&, const NString&, uint32_t) {
  return kNMessageBoxAnswerOk;
}

class ProductLatency : public ::testing::Test {
protected:
  void SetUp() override {
    mPrevious = SetMessageBoxHandler(NoBox);
    NMultiParameter::InstallCreator();
    plugin = producttest::MakeProduct(kRate, kBlock);
  }
  void TearDown() override {
    plugin.reset();
    PluginChildCreators() = NPluginChildCreators();
    SetMessageBoxHandler(mPrevious);
  }

  // As the host moves "Crossover 3 - Crossover" to the item's text.
  void ChooseCrossover(const char* item) {
    const int32_t index = plugin->FindParameter(NString("Crossover 3 - Crossover"));
    ASSERT_GE(index, 0);
    NValue& value =
        *static_cast<NParameter&>(*plugin->GetParameterRecord(index).parameter).GetValueObject();
    value.SetValueText(NString::FromAnsi(item));
    ASSERT_EQ(value.FormatValue(), NString::FromAnsi(item));
    plugin->SetParameterNormalized(0, index, value.GetNormalized());
    plugin->ProcessBlock(nullptr, nullptr, 0, nullptr);
    plugin->RunMainThreadTasks();
  }

  // The offset of the left output's largest sample for a unit impulse at 0,
  // sent with the first block.
  int32_t ImpulsePeak() {
    const int32_t stride = std::max(plugin->GetChannelStride(), 2);
    std::vector<std::vector<float>> in(static_cast<size_t>(2 * stride),
                                       std::vector<float>(kBlock, 0.0f));
    std::vector<std::vector<float>> out = in;
    std::vector<float*> inputs, outputs;
    for (auto& channel : in)
      inputs.push_back(channel.data());
    for (auto& channel : out)
      outputs.push_back(channel.data());
    std::vector<float> response;
    for (int32_t done = 0; done < kSpan; done += kBlock) {
      in[0][0] = in[1][0] = done == 0 ? 1.0f : 0.0f;
      plugin->ProcessBlock(inputs.data(), outputs.data(), kBlock, nullptr);
      response.insert(response.end(), out[0].begin(), out[0].end());
    }
    const auto peak = std::max_element(response.begin(), response.end(), [](float a, float b) {
      return std::fabs(a) < std::fabs(b);
    });
    return static_cast<int32_t>(peak - response.begin());
  }

  std::unique_ptr<NAudioPlugin> plugin;

private:
  NMessageBoxHandler mPrevious = nullptr;
};

struct LatencyCase {
  int32_t choice; // the product's oversampling choice: factor 1 << choice
  const char* crossover;
};

class ProductLatencyTable : public ProductLatency,
                            public ::testing::WithParamInterface<LatencyCase> {};

// The choice as the product's editor applies it; the vibrato's state loads
// bypassed, and its first block must not fade from the wet path.
TEST_P(ProductLatencyTable, ReportedLatencyIsTheImpulsePeakOffset) {
  const LatencyCase& c = GetParam();
  auto& product = static_cast<CustomPlugin&>(*plugin);
  ASSERT_LE(c.choice, product.Definition().GetOversamplingChoice().GetMax());
  ChooseCrossover(c.crossover);
  product.Definition().GetOversamplingChoice().SetValue(c.choice);
  product.ApplyProductOversampling(true);
  ASSERT_EQ(plugin->Config().oversamplingFactor, 1 << c.choice);
  EXPECT_EQ(ImpulsePeak(), plugin->GetReportedLatency());
}

std::vector<LatencyCase> LatencyCases() {
  std::vector<LatencyCase> cases;
  for (const char* crossover : {"Analog", "Linear-phase"})
    for (int32_t choice = 0; choice <= 4; ++choice)
      cases.push_back({choice, crossover});
  return cases;
}

std::string CaseName(const ::testing::TestParamInfo<LatencyCase>& info) {
  const std::string mode = info.param.crossover[0] == 'A' ? "Analog" : "LinearPhase";
  return mode + "At" + std::to_string(1 << info.param.choice) + "x";
}

INSTANTIATE_TEST_SUITE_P(ChoicesByCrossover, ProductLatencyTable,
                         ::testing::ValuesIn(LatencyCases()), CaseName);

// A host thread asks for latency and tail while another sets up at 1x and
// 2x by turns: every answer is one a finished set-up gives.
TEST_F(ProductLatency, QueriesDuringSetUpsAnswerAFinishedOne) {
  ChooseCrossover("Linear-phase");
  std::vector<int32_t> latencies, tails;
  for (int32_t factor : {1, 2}) {
    plugin->SetOversampling(factor);
    plugin->Setup();
    latencies.push_back(plugin->GetLatency());
    tails.push_back(plugin->GetHostTailSamples());
  }
  ASSERT_NE(latencies[0], latencies[1]);
  std::atomic<bool> done{false};
  std::atomic<int32_t> queries{0};
  std::thread host([&] {
    // 40 set-ups at least, and on until 100 queries came beside them.
    const int32_t queriesBefore = queries.load();
    int32_t round = 0;
    const auto setUp = [&] {
      plugin->SetOversampling(1 + round % 2);
      plugin->Setup();
      ++round;
    };
    while (round < 40)
      setUp();
    WaitUntil([&] {
      setUp();
      return queries.load() >= queriesBefore + 100;
    });
    done = true;
  });
  int32_t strays = 0;
  while (!done.load()) {
    const int32_t latency = plugin->GetLatency(), tail = plugin->GetHostTailSamples();
    strays += std::find(latencies.begin(), latencies.end(), latency) == latencies.end();
    strays += std::find(tails.begin(), tails.end(), tail) == tails.end();
    ++queries;
  }
  host.join();
  EXPECT_EQ(strays, 0);
}

} // namespace productlatencytest
