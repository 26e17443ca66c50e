// The module frame: factories and options, declaration and storing, the
// reset request and the plug-in-kind tests.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "FakeModularParent.h"
#include "io/xml/NXmlElement.h"
#include "io/xml/NXmlKey.h"
#include "modules/frame/NModulePlugin.h"
#include "modules/volume/VolumePanoramaModule.h"
#include "plugin/PluginChildFakes.h"

namespace {

// A module that records the order of its resets and blocks, and may ask for
// a reset from inside a block.
class RecordingModule : public NModulePlugin {
public:
  explicit RecordingModule(const NPluginDescription& description)
      : NModulePlugin(description, "Recorder", "Tools") {}

  // The two parameters differ on purpose. The last argument makes level modulatable and quiet not,
  // and only quiet has its reset mark cleared, so one module serves both the reset test and the
  // modulation test.
  void CreateParameters() override {
    NAudioPlugin::CreateParameters();
    DeclareValue(level, "Level", "", NString(), 0, 1, 0.5, true);
    DeclareValue(quiet, "Quiet", "", NString(), 0, 1, 0.5, false);
    SetResetOnChange(quiet, false);
  }
  void OnReset() override { events.push_back('R'); }
  void ProcessBasicPlugin(float**, float**, int32_t) noexcept override {
    events.push_back('P');
    // The comma keeps both actions under the if. Clearing the flag makes the request a single one;
    // otherwise each later block would ask again and the recorded order would change.
    if (resetInBlock) RequestPluginReset(*this), resetInBlock = false;
  }

  NPercentParameter level{0.0, 1.0};
  NPercentParameter quiet{0.0, 1.0};
  // One letter for each call, 'R' for a reset and 'P' for a processed block, in the order they
  // happened.
  std::string events;
  bool resetInBlock = false;
};

NPluginDescription Description() {
  return NPluginDescription{};
}

// GetAttribute takes no key: it reads the attribute that HasAttribute has just found, so the two
// calls must stay in this order. A missing key gives "-".
NString Attribute(NXmlElement& element, const NString& key) {
  return element.HasAttribute(NXmlKey(key)) ? element.GetAttribute().ToString() : NString("-");
}

TEST(NModulePluginTest, PlainFactoryMakesAHostedModuleThatStoresOnlyItsParameters) {
  pluginfakes::ScopedCreators creators;
  FakeModularParent parent;
  std::unique_ptr<NAudioPlugin> module = VolumePanoramaModule::Create(Description());
  EXPECT_NE(module->Config().optionA & NModulePlugin::kHostedModule, 0);
  EXPECT_EQ(module->GetCategory(), NString("Filter"));
  parent.Adopt(*module);
  EXPECT_TRUE(module->GetMultiParameters().empty());
  EXPECT_TRUE(module->GetModulators().empty());

  auto& volPan = static_cast<VolumePanoramaModule&>(*module);
  SetValue(volPan.gain, 3.0);
  SetValue(volPan.volume, 1.0 - 1e-11); // within 1e-10 of the default: not written
  NXmlElement element;
  module->StoreSettings(NStoreContext{NStoreContext::kWrite | NStoreContext::kHashKeys, &element});
  EXPECT_FALSE(element.HasAttribute(NXmlKey("Version")));
  EXPECT_FALSE(element.HasAttribute(NXmlKey("#Volume")));
  EXPECT_EQ(Attribute(element, "#Gain").ToDouble(), 3.0);

  // Missing keys load defaults; values outside the range load clamped.
  NXmlElement stored;
  stored.SetAttribute(NXmlKey("#"), NVariant(true));
  stored.SetAttribute(NXmlKey("#Panorama"), NVariant(7.0));
  stored.SetAttribute(NXmlKey("#GainLeft"), NVariant(-100.0));
  stored.SetAttribute(NXmlKey("#GainRight"), NVariant(std::nan("")));
  // Without kWrite the same call loads from the element instead of storing to it.
  module->StoreSettings(NStoreContext{0, &stored});
  // The gain was 3 before loading and has no key in the element, so 0 shows that the default was
  // applied and the old value not kept.
  EXPECT_EQ(volPan.gain.Value().GetValue(), 0.0);
  EXPECT_EQ(volPan.panorama.Value().GetValue(), 1.0);
  EXPECT_EQ(volPan.gainLeft.Value().GetValue(), -24.0);
  // A NaN compares false with both ends of the range, so a clamp made of comparisons could let it
  // through. The test asks just for a finite value and not for a particular one.
  EXPECT_TRUE(std::isfinite(volPan.gainRight.Value().GetValue()));
}

TEST(NModulePluginTest, ResetRequestedInABlockRunsBeforeTheNextAndABusyLockSkipsBoth) {
  FakeModularParent parent;
  RecordingModule module(Description());
  parent.Adopt(module, 2, 48000, 64);
  ModuleBlock in(2, 64), out(2, 64);
  // Drops whatever attaching the module recorded, so that the string holds the two blocks below
  // and nothing else.
  module.events.clear();
  module.resetInBlock = true;
  module.ProcessBlock(in.Channels(), out.Channels(), 64, nullptr);
  module.ProcessBlock(in.Channels(), out.Channels(), 64, nullptr);
  // The first block asks for the reset while it runs, but the reset waits: it comes at the start
  // of the second block, ahead of its processing.
  EXPECT_EQ(module.events, "PRP");

  module.RequestReset();
  module.events.clear();
  {
    // A set-up on another thread holds the processing lock exclusively.
    NLockable& processing = module.GetProcessingLock();
    // The two flags order the threads. The block below starts after held says that the lock is
    // taken, and the lock is kept until done says that the block has returned, so the result
    // doesn't depend on timing.
    std::atomic<bool> held{false}, done{false};
    std::thread setup([&] {
      processing.Acquire(true, true, false);
      held = true;
      while (!done)
        std::this_thread::yield();
      processing.Release(true);
    });
    while (!held)
      std::this_thread::yield();
    module.ProcessBlock(in.Channels(), out.Channels(), 64, nullptr);
    done = true;
    setup.join();
  }
  // The block returned without waiting for the lock, and neither reset nor processing ran. The
  // request isn't lost: the next block, with the lock free, gives "RP".
  EXPECT_EQ(module.events, "");
  module.ProcessBlock(in.Channels(), out.Channels(), 64, nullptr);
  EXPECT_EQ(module.events, "RP");
}

TEST(NModulePluginTest, ParameterChangesResetOnlyThroughTheirMark) {
  FakeModularParent parent;
  RecordingModule module(Description());
  parent.Adopt(module);
  EXPECT_FALSE(module.IsResetPending());
  module.quiet.ApplyNormalized(0.2);
  EXPECT_FALSE(module.IsResetPending());
  module.level.ApplyNormalized(0.2);
  EXPECT_TRUE(module.IsResetPending());
}

TEST(NModulePluginTest, PluginKindTestsAndInheritedOptions) {
  // The parent outlives its child.
  FakeModularParent parent(16, NModulePlugin::kModulatableParameters);
  RecordingModule module(Description());
  // The kind is compared with the module's name without regard to letter case, but as a whole: one
  // extra letter is enough to fail.
  EXPECT_TRUE(IsPluginKind(module, "RECORDER"));
  EXPECT_FALSE(IsPluginKind(module, "Recorders"));
  EXPECT_FALSE(IsParentPluginKind(module, "modular")); // not attached yet
  // On its own the module has 6 source slots and may check its latency. Once adopted it takes the
  // parent's 16 slots and leaves the latency check, as the second half of the test shows.
  EXPECT_EQ(module.GetSourceSlotCount(), 6);
  EXPECT_TRUE(module.CanCheckLatency());

  parent.Adopt(module);
  EXPECT_TRUE(IsParentPluginKind(module, "modular"));
  EXPECT_FALSE(module.CanCheckLatency());
  EXPECT_EQ(module.GetSourceSlotCount(), 16);
  EXPECT_TRUE(module.HasModulatableParameters());
  // Only the parameter declared modulatable got a modulation object.
  EXPECT_NE(module.level.GetModulation(), nullptr);
  EXPECT_EQ(module.quiet.GetModulation(), nullptr);
  EXPECT_EQ(parent.modulationsMade, 1);
}

} // namespace
