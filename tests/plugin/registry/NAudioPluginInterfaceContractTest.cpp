// The thread contract of the interface's entries (debug builds): the audio
// thread enters none of its main-thread entries, and allocates nothing.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/plugin/FakeHostInterface.h"
#include "tests/plugin/PluginTestSupport.h"
#include "ThreadContractHook.h"
#include "plugin/object/NAudioPlugin.h"
#include "plugin/registry/NAudioPluginInterface.h"

namespace {

using Reports = std::vector<std::string>;

// An adapter with an audio entry of its own, run the way a host runs one.
class ContractHost : public FakeHostInterface {
public:
  void ProcessTestBlock(const std::function<void()>& body) {
    const NAudioEntryScope entry(mThreadContract, "ContractHost::ProcessTestBlock");
    body();
  }
};

class NAudioPluginInterfaceContractTest : public PluginTest {
protected:
  void SetUp() override {
    PluginTest::SetUp();
#ifdef NDEBUG
    GTEST_SKIP() << "thread contracts are checked in debug builds only";
#endif
    host->AttachPlugin(std::make_unique<NAudioPlugin>(NString("Orvela")), NString("VST3"));
  }
  void TearDown() override {
    host.reset();
    PluginTest::TearDown();
  }

  // Runs f on a thread of its own and waits for it.
  template <class F>
  static void OnWorker(F&& f) {
    std::thread worker(std::forward<F>(f));
    worker.join();
  }

  std::unique_ptr<ContractHost> host = std::make_unique<ContractHost>();
};

TEST_F(NAudioPluginInterfaceContractTest, MainThreadEntriesReachedFromProcessingAreReported) {
  struct Case {
    const char* entry;
    std::function<void(NAudioPluginInterface&)> call;
  };
  const Case cases[] = {
      {"NAudioPluginInterface::Idle", [](NAudioPluginInterface& h) { h.Idle(); }},
      {"NAudioPluginInterface::ApplySetup", [](NAudioPluginInterface& h) { h.ApplySetup(false); }},
      {"NAudioPluginInterface::SetSampleRate",
       [](NAudioPluginInterface& h) { h.SetSampleRate(96000); }},
      {"NAudioPluginInterface::SetChannelCounts",
       [](NAudioPluginInterface& h) { h.SetChannelCounts(2, 2); }},
      {"NAudioPluginInterface::SetOffline", [](NAudioPluginInterface& h) { h.SetOffline(false); }},
      {"NAudioPluginInterface::DetectHost", [](NAudioPluginInterface& h) { h.DetectHost(); }},
  };
  for (const Case& c : cases) {
    threadcontracttest::ReportCapture capture;
    OnWorker([&] {
      host->ProcessTestBlock([&] {
        const NAudioAllocationAllowed callsMayAllocate;
        c.call(*host);
      });
    });
    EXPECT_EQ(capture.Reports(), (Reports{std::string("WRONG THREAD! ") + c.entry})) << c.entry;
  }
}

TEST_F(NAudioPluginInterfaceContractTest, OnlyTheDedicatedAudioThreadMayNotSetUp) {
  threadcontracttest::ReportCapture capture;
  std::thread audio([&] {
    host->ProcessTestBlock([] {});
    host->SetSampleRate(44100); // between blocks, still the audio thread
  });
  audio.join();
  // The creator and any other set-up thread may.
  host->SetSampleRate(48000);
  host->ApplySetup(false);
  OnWorker([&] { host->SetOfflineAndApply(true); });
  EXPECT_EQ(capture.Reports(), (Reports{"WRONG THREAD! NAudioPluginInterface::SetSampleRate"}));
}

TEST_F(NAudioPluginInterfaceContractTest, AnAllocationInTheAudioEntryIsReportedWithItsName) {
  threadcontracttest::ReportCapture capture;
  host->ProcessTestBlock([] {
    auto block = std::make_unique<double[]>(64);
    double* volatile kept = block.get(); // the block cannot be left out
    (void)kept;
  });
  host->ProcessTestBlock([] {});
  EXPECT_EQ(capture.Reports(),
            (Reports{"AUDIO THREAD ALLOCATION! ContractHost::ProcessTestBlock"}));
}

} // namespace
