#include <gtest/gtest.h>

#include <string>

#include "AllocationCounter.h"
#include "LinkTestSupport.h"
#include "multiparams/NLinkRangeParameter.h"
#include "multiparams/NParameterLinkOwner.h"
#include "multiparams/NParameterLockLinks.h"
#include "plugin/channels/NPluginProcessState.h"

using namespace linktest;

namespace {

using Role = NLinkRangeParameter;

// A document of links to the named targets.
void Load(NParameterLinkOwner& owner, std::initializer_list<const char*> targets) {
  NXmlElement document(NString("Preset"));
  for (const char* target : targets)
    AddLinkElement(document, target);
  owner.StoreLinks(NStoreContext{0, &document});
}

// Sets the process's "ACM" flag for one test.
class ProcessFlagACM {
public:
  explicit ProcessFlagACM(uint8_t flag) : mSaved(Flag().load()) { Flag() = flag; }
  ~ProcessFlagACM() { Flag() = mSaved; }

private:
  static std::atomic<uint8_t>& Flag() {
    return PluginProcessState().configuration[NPluginProcessState::kACM];
  }
  uint8_t mSaved;
};

} // namespace

TEST_F(LinkTest, RangeParametersComeAndGoAsTheyAreWanted) {
  ProcessFlagACM off(0);
  NParameterLinkOwner owner(&plugin);
  EXPECT_EQ(owner.GetRangeParameters(), nullptr);
  EXPECT_FALSE(owner.CreateRangeParameters());

  owner.SetRangeParametersWanted(true);
  EXPECT_TRUE(owner.CreateRangeParameters());
  NLinkRangeParameters* block = owner.GetRangeParameters();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->Get(0, Role::kValue).GetName(false), NString("Parameter 1 Value"));
  EXPECT_EQ(block->Get(7, Role::kRange).GetName(false), NString("Parameter 8 Range"));
  EXPECT_EQ(block->Get(4, Role::kMaxValue).GetLock(), &owner.GetOwnerLock());
  EXPECT_FALSE(owner.CreateRangeParameters());
  EXPECT_EQ(owner.GetRangeParameters(), block);

  // Withdrawing the wish keeps the proxies until the next creation pass.
  owner.RemoveRangeParameters();
  EXPECT_FALSE(owner.AreRangeParametersWanted());
  EXPECT_EQ(owner.GetRangeParameters(), block);
  EXPECT_TRUE(owner.CreateRangeParameters());
  EXPECT_EQ(owner.GetRangeParameters(), nullptr);
  EXPECT_FALSE(owner.CreateRangeParameters());
  // Without proxies there is nothing to withdraw.
  owner.SetRangeParametersWanted(true);
  owner.RemoveRangeParameters();
  EXPECT_TRUE(owner.AreRangeParametersWanted());
}

TEST_F(LinkTest, TheProcessFlagGivesEveryOwnerItsRangeParameters) {
  {
    ProcessFlagACM on(1);
    NParameterLinkOwner owner(&plugin);
    NParameterLockLinks lock(plugin);
    EXPECT_NE(owner.GetRangeParameters(), nullptr);
    EXPECT_NE(lock.GetRangeParameters(), nullptr);
    // Still wanted: the creation pass keeps them.
    EXPECT_FALSE(owner.CreateRangeParameters());
  }
  // A flag not read yet counts as off.
  ProcessFlagACM unread(NPluginProcessState::kNotRead);
  NParameterLinkOwner owner(&plugin);
  EXPECT_EQ(owner.GetRangeParameters(), nullptr);
}

TEST_F(LinkTest, RangeParametersFollowEveryListReload) {
  NParameterLinkOwner owner(&plugin);
  owner.SetRangeParametersWanted(true);
  ASSERT_TRUE(owner.CreateRangeParameters());
  NLinkRangeParameters& block = *owner.GetRangeParameters();
  Load(owner, {"T1", "T2"});
  EXPECT_EQ(block.Get(1, Role::kMaxValue).GetTarget(), &owner.GetLink(1).MaxValue());
  EXPECT_EQ(block.Get(2, Role::kValue).GetTarget(), nullptr);
  EXPECT_TRUE(block.Get(1, Role::kRange).SetNormalized(0.25));
  EXPECT_DOUBLE_EQ(owner.GetLink(1).Range().GetNormalized(), 0.25);

  Load(owner, {"T3", "T4", "T5"});
  for (int32_t link = 0; link < 3; ++link) {
    EXPECT_EQ(block.Get(link, Role::kValue).GetTarget(), &owner.GetLink(link).Value()) << link;
    EXPECT_EQ(block.Get(link, Role::kRange).GetTarget(), &owner.GetLink(link).Range()) << link;
  }
  // The new list's link 2 starts from its own stored range, not the old one's.
  EXPECT_DOUBLE_EQ(block.Get(1, Role::kRange).GetNormalized(), 1.0);
  owner.Clear();
  EXPECT_EQ(block.Get(0, Role::kValue).GetTarget(), nullptr);
}

// Run under AddressSanitizer: every proxy, link and name is freed once.
TEST_F(LinkTest, OwnersWithRangeParametersAndLinksFreeEverythingOnce) {
  for (int round = 0; round < 3; ++round) {
    auto owner = std::make_unique<NParameterLinkOwner>(&plugin, kModulatorLinkList);
    owner->SetRangeParametersWanted(true);
    owner->CreateRangeParameters();
    Load(*owner, {"T1", "T2", "T3"});
    // Text through a proxy over a link, as the host would ask before closing.
    EXPECT_FALSE(owner->GetRangeParameters()->Get(2, Role::kValue).GetValueText().IsEmpty());
    if (round == 1) owner->Clear();
    owner.reset();
  }
  auto lock = std::make_unique<NParameterLockLinks>(plugin);
  lock->SetRangeParametersWanted(true);
  lock->CreateRangeParameters();
  Load(*lock, {"T8"});
  lock.reset();
}

TEST_F(LinkTest, AnAllocationFailureWhileCreatingRangeParametersLeavesNone) {
  NParameterLinkOwner owner(&plugin);
  owner.SetRangeParametersWanted(true);
  const int64_t runs = allocationtest::SweepAllocationFailures(
      [&] {
        owner.SetRangeParametersWanted(false);
        owner.CreateRangeParameters();
        owner.SetRangeParametersWanted(true);
      },
      [&] { owner.CreateRangeParameters(); },
      [&](int64_t n, const std::exception_ptr& error) {
        if (!error) {
          EXPECT_NE(owner.GetRangeParameters(), nullptr) << n;
          return;
        }
        EXPECT_NE(allocationtest::OutcomeOf(error), "") << n;
        EXPECT_EQ(owner.GetRangeParameters(), nullptr) << n;
        // The next pass makes them.
        EXPECT_TRUE(owner.CreateRangeParameters()) << n;
      });
  EXPECT_GT(runs, 1);
}
