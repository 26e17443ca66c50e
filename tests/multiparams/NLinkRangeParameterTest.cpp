#include "multiparams/NLinkRangeParameter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "LinkTestSupport.h"
#include "WaitUntil.h"
#include "core/threads/NScopedLock.h"
#include "multiparams/NParameterLinkOwner.h"
#include "params/kinds/NParameterLogFrequency.h"
#include "text/format/NUnits.h"

namespace {

using linktest::AddLinkElement;

// A plug-in with a frequency target "Cutoff" beside the percent targets.
class CutoffPlugin : public NAudioPlugin {
public:
  CutoffPlugin() : NAudioPlugin(NString("Cutoff")) {
    cutoff.Declare(this, NString("Cutoff"), NString(), NString());
    BuildParameterRegistry(true);
  }
  void Store(const NStoreContext&) override {}
  NParameterLogFrequency cutoff;
};

struct LinkRangeTest : parametertest::SignalTest {
  // Link 1 drives the cutoff, link 2 names nothing the plug-in has.
  void LoadTwoLinks() {
    NXmlElement document("links");
    AddLinkElement(document, "Cutoff");
    AddLinkElement(document, "Nothing");
    owner.Store(NStoreContext{0, &document});
    ASSERT_EQ(owner.GetLinkCount(), 2);
  }
  CutoffPlugin plugin;
  NParameterLinkOwner owner{&plugin};
  NLinkRangeParameters block{owner};
};

TEST_F(LinkRangeTest, NamesEveryProxyByLinkAndRole) {
  EXPECT_EQ(block.Get(0, NLinkRangeParameter::kValue).GetName(false), NString("Parameter 1 Value"));
  EXPECT_EQ(block.Get(3, NLinkRangeParameter::kMaxValue).GetName(true),
            NString("Parameter 4 MaxValue"));
  EXPECT_EQ(block.Get(7, NLinkRangeParameter::kRange).GetName(false), NString("Parameter 8 Range"));
  EXPECT_EQ(block.Get(7, NLinkRangeParameter::kRange).GetLock(), &owner.GetOwnerLock());
}

TEST_F(LinkRangeTest, ReachesTheSettingsOfTheOwnersCurrentLinks) {
  LoadTwoLinks();
  NParameterLink& first = owner.GetLink(0);
  EXPECT_EQ(block.Get(0, NLinkRangeParameter::kValue).GetTarget(), &first.Value());
  EXPECT_EQ(block.Get(0, NLinkRangeParameter::kMaxValue).GetTarget(), &first.MaxValue());
  EXPECT_EQ(block.Get(0, NLinkRangeParameter::kRange).GetTarget(), &first.Range());
  EXPECT_EQ(block.Get(2, NLinkRangeParameter::kValue).GetTarget(), nullptr);

  // A link end point over a frequency target shows the target's texts;
  // without a target it shows percent.
  NLinkRangeParameter& start = block.Get(0, NLinkRangeParameter::kValue);
  EXPECT_EQ(Printable(start.GetDisplayText(0.25)), Printable(plugin.cutoff.GetDisplayText(0.25)));
  EXPECT_EQ(Printable(block.Get(1, NLinkRangeParameter::kValue).GetDisplayText(0.25)),
            Printable(FormatPercent(0.25)));
  // Typing a frequency stores its position in the target's range.
  const NString typed = plugin.cutoff.GetDisplayText(0.4);
  EXPECT_NEAR(start.ParseDisplayText(typed), plugin.cutoff.ParseDisplayText(typed), 1e-12);

  EXPECT_TRUE(block.Get(0, NLinkRangeParameter::kMaxValue).SetNormalized(0.8));
  EXPECT_DOUBLE_EQ(first.MaxValue().GetNormalized(), 0.8);
  EXPECT_EQ(Printable(block.Get(0, NLinkRangeParameter::kMaxValue).GetValueText()),
            Printable(plugin.cutoff.GetDisplayText(0.8)));
}

TEST_F(LinkRangeTest, ProxiesBeyondTheLinkCountHaveNoTarget) {
  LoadTwoLinks();
  NLinkRangeParameter& third = block.Get(2, NLinkRangeParameter::kValue);
  EXPECT_EQ(third.GetValueText(), NString());
  EXPECT_DOUBLE_EQ(third.GetDefaultNormalized(), 0.5);
  EXPECT_FALSE(third.SetNormalized(0.3));
  owner.Clear();
  EXPECT_EQ(block.Get(0, NLinkRangeParameter::kValue).GetTarget(), nullptr);
  EXPECT_EQ(block.Get(0, NLinkRangeParameter::kValue).GetValueText(), NString());
}

TEST_F(LinkRangeTest, TextsNeverMeetAHalfReplacedList) {
  std::atomic<bool> running{true};
  std::atomic<int32_t> loads{0};
  std::thread loader([&] {
    while (running) {
      LoadTwoLinks();
      ++loads;
    }
  });
  NLinkRangeParameter& start = block.Get(0, NLinkRangeParameter::kValue);
  const NString expected = plugin.cutoff.GetDisplayText(0.5);
  const auto read = [&] {
    const NString text = start.GetValueText();
    // The list is replaced whole: the first link always reads the cutoff.
    if (!text.IsEmpty()) {
      ASSERT_EQ(Printable(text), Printable(expected));
    }
  };
  // 300 reads, then reads until 20 loads ran beside them.
  const int32_t loadsBefore = loads.load();
  for (int i = 0; i < 300 && !HasFatalFailure(); ++i)
    read();
  WaitUntil([&] {
    read();
    return HasFatalFailure() || loads.load() >= loadsBefore + 20;
  });
  running = false;
  loader.join();
}

// The plug-in's rebuild: the registry held exclusively, emptied and filled
// again, then the owner's links resolved under its lock.
void RebuildRegistry(CutoffPlugin& plugin, NParameterLinkOwner& owner) {
  NScopedLock registry(plugin.GetRegistryLock(), true, true);
  plugin.ClearParameters();
  plugin.BuildParameterRegistry(false);
  owner.ResolveTargets();
}

TEST_F(LinkRangeTest, EndPointTextsInsideTheOwnerLockNeverWaitForTheRegistry) {
  LoadTwoLinks();
  NLinkRangeParameter& start = block.Get(0, NLinkRangeParameter::kValue);
  const NString typed = plugin.cutoff.GetDisplayText(0.4);
  std::atomic<bool> registryHeld{false};
  std::thread rebuild;
  {
    // A conversion holds the owner lock while a rebuild holds the registry
    // and waits for the owner lock: the conversion must not wait in turn.
    NScopedLock conversion(owner.GetOwnerLock(), true, true);
    rebuild = std::thread([&] {
      NScopedLock registry(plugin.GetRegistryLock(), true, true);
      registryHeld = true;
      owner.ResolveTargets();
    });
    while (!registryHeld)
      std::this_thread::yield();
    // Busy: no text, and typing moves nothing.
    EXPECT_EQ(Printable(start.GetDisplayText(0.25)), "");
    EXPECT_EQ(Printable(owner.GetLink(0).Value().GetValueText()), "");
    EXPECT_DOUBLE_EQ(start.ParseDisplayText(typed), owner.GetLink(0).Value().GetNormalized());
  }
  rebuild.join();
  EXPECT_EQ(Printable(start.GetDisplayText(0.25)), Printable(plugin.cutoff.GetDisplayText(0.25)));
}

TEST_F(LinkRangeTest, EndPointTextsBesideRebuildsShowTheTargetOrNothing) {
  LoadTwoLinks();
  NLinkRangeParameter& start = block.Get(0, NLinkRangeParameter::kValue);
  const NString expected = plugin.cutoff.GetDisplayText(0.25);
  std::atomic<bool> running{true};
  std::atomic<int32_t> rebuilt{0};
  std::thread rebuilds([&] {
    while (running) {
      RebuildRegistry(plugin, owner);
      ++rebuilt;
    }
  });
  int i = 0;
  const auto read = [&] {
    const NString text = start.GetDisplayText(0.25);
    // Never the percent text of an end point without a target.
    if (!text.IsEmpty()) {
      ASSERT_EQ(Printable(text), Printable(expected)) << i;
    }
    ++i;
  };
  // 2000 reads, then reads until 20 rebuilds ran beside them.
  const int32_t rebuiltBefore = rebuilt.load();
  while (i < 2000 && !HasFatalFailure())
    read();
  WaitUntil([&] {
    read();
    return HasFatalFailure() || rebuilt.load() >= rebuiltBefore + 20;
  });
  running = false;
  rebuilds.join();
}

} // namespace
