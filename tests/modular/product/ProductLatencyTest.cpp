// The latency and tail the product reports: the host's queries while
// another thread sets up.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "modular/product/CreatePlugin.h"
#include "multiparams/NMultiParameter.h"
#include "params/NParameter.h"
#include "platform/os/NMessageBoxStandIn.h"

namespace {

constexpr int32_t kRate = 48000;
constexpr int32_t kBlock = 512;

int32_t NoBox(const NString&, const NString&, uint32_t) {
  return kNMessageBoxAnswerOk;
}

class ProductLatency : public ::testing::Test {
protected:
  void SetUp() override {
    mPrevious = SetMessageBoxHandler(NoBox);
    NMultiParameter::InstallCreator();
    plugin = CreatePlugin(NPluginDescription{nullptr, NString("Orvela"), NString()});
    plugin->Initialize();
    plugin->SetHostChannelCount(2);
    plugin->SetProcessingChannelCount(2);
    plugin->SetSampleRate(kRate);
    plugin->SetRequestedMaxBlockLength(kBlock);
    plugin->SetHostMaxBlockLength(kBlock);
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

  std::unique_ptr<NAudioPlugin> plugin;

private:
  NMessageBoxHandler mPrevious = nullptr;
};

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
  std::thread host([&] {
    for (int32_t round = 0; round < 40; ++round) {
      plugin->SetOversampling(1 + round % 2);
      plugin->Setup();
    }
    done = true;
  });
  int32_t strays = 0;
  while (!done.load()) {
    const int32_t latency = plugin->GetLatency(), tail = plugin->GetHostTailSamples();
    strays += std::find(latencies.begin(), latencies.end(), latency) == latencies.end();
    strays += std::find(tails.begin(), tails.end(), tail) == tails.end();
  }
  host.join();
  EXPECT_EQ(strays, 0);
}

} // namespace
