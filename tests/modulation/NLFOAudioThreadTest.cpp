// The modulator on the audio thread: every mode over varied, hostile blocks
// allocates nothing and leaves finite targets, also while another thread
// edits links and settings.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "LFOTestSupport.h"
#include "TestText.h"
#include "WaitUntil.h"
#include "core/threads/NScopedLock.h"
#include "core/threads/NTriedLock.h"

using namespace lfotest;

namespace {

// Two modulators per mode, each with links on all eight targets.
struct AllModes {
  AllModes() : plugin(10) {
    for (int32_t i = 0; i < 10; ++i) {
      NLFO& m = plugin.Mod(i);
      LoadLinks(m, {"T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8"});
      m.Enabled.SetState(true);
      m.Mode = i / 2;
    }
    plugin.Mod(7).randomizer.EachTargetDifferent = true;
    plugin.Mod(6).randomizer.TrueRandom = true;
    plugin.Mod(3).envelope.triggerSource = 0;
    plugin.Setup();
  }
  LFOPlugin plugin;
  // Up to four times the announced block length.
  std::vector<float> left = std::vector<float>(4096), right = std::vector<float>(4096);
};

// Sines, noise, and now and then a NaN, an infinity or a block of silence.
void FillBlock(std::mt19937& random, std::vector<float>& left, std::vector<float>& right, int32_t n,
               int block) {
  std::uniform_real_distribution<float> noise(-1, 1);
  for (int32_t i = 0; i < n; ++i) {
    left[size_t(i)] = 0.5f * std::sin(0.05f * float(block * 512 + i)) + 0.1f * noise(random);
    right[size_t(i)] = block % 7 == 0 ? 0.0f : noise(random);
  }
  if (block % 13 == 0 && n > 0) left[0] = std::numeric_limits<float>::quiet_NaN();
  if (block % 17 == 0 && n > 1) right[1] = std::numeric_limits<float>::infinity();
}

void RunBlocks(AllModes& all, int blocks, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<float>& left = all.left;
  std::vector<float>& right = all.right;
  float* channels[2] = {left.data(), right.data()};
  const int32_t lengths[] = {0, 1, 64, 333, 512, 1024, 4096};
  for (int block = 0; block < blocks; ++block) {
    const int32_t n = lengths[block % 7];
    FillBlock(random, left, right, n, block);
    for (int32_t i = 0; i < 10; ++i) {
      NLFO& m = all.plugin.Mod(i);
      if (block % 50 == 10) {
        NMIDINoteEvent on = MakeNoteEvent(0, 0, 0, 60, kMIDINoteOn, 1.0);
        on.activeCount = 1;
        m.ProcessNote(on);
      }
      if (block % 50 == 30) {
        NMIDINoteEvent off = MakeNoteEvent(0, 0, 0, 60, kMIDINoteOff, 0.0);
        m.ProcessNote(off);
      }
      m.envelope.Trigger.SetState(block % 40 < 20);
      m.Process(n > 0 ? channels : nullptr, n, 2);
      if (block % 25 == 0) m.ProcessUpdate();
    }
  }
}

TEST(LFOAudioThread, EveryModeAllocatesNothingAndStaysFinite) {
  AllModes all;
  RunBlocks(all, 20, 1); // the first blocks warm pooled blocks up
  const int64_t allocations = allocationtest::AllocationsDuring([&] { RunBlocks(all, 1000, 2); });
  if (allocationtest::CountsEveryBlock()) {
    EXPECT_EQ(allocations, 0);
  }
  for (int32_t t = 0; t < 8; ++t) {
    const double value = all.plugin.Target(t).GetNormalized();
    EXPECT_TRUE(value >= 0 && value <= 1) << t << " " << value;
  }
  for (int32_t i = 0; i < 10; ++i) {
    EXPECT_TRUE(std::isfinite(all.plugin.Mod(i).phase)) << i;
    EXPECT_TRUE(std::isfinite(all.plugin.Mod(i).followerLevel)) << i;
  }
}

// The editor replaces link lists (swapped under the links lock) and loads
// settings (under the processing lock held exclusively, as state loads do);
// the audio side takes the processing lock shared by trying, as the driver
// does, and skips a block it cannot have.
TEST(LFOAudioThread, AnotherThreadEditsLinksAndSettings) {
  AllModes all;
  std::atomic<bool> done{false};
  std::atomic<int32_t> edits{0};
  std::thread gui([&] {
    for (int round = 0; !done.load(); ++round, ++edits) {
      NLFO& m = all.plugin.Mod(round % 10);
      if (round % 2 == 0)
        LoadLinks(m, {"T1", "T3"});
      else
        LoadLinks(m, {"T2", "T4", "T6"});
      NXmlElement element(NString("LFO"));
      element.SetAttribute(NXmlKey("Mode"),
                           NVariant(round % 3 ? NString("Random") : NString("Envelope")));
      element.SetAttribute(NXmlKey("Frequency"), NVariant(0.5 + round % 7));
      NScopedLock processing(all.plugin.GetProcessingLock(), true, true);
      m.StoreSettings(NStoreContext{0, &element});
    }
  });
  std::vector<float> block(512, 0.25f);
  float* channels[2] = {block.data(), block.data()};
  const auto process = [&] {
    NTriedLock processing(all.plugin.GetProcessingLock(), false);
    if (!processing.Held()) return;
    for (int32_t i = 0; i < 10; ++i)
      all.plugin.Mod(i).Process(channels, 512, 2);
  };
  // 3000 rounds, then rounds until 20 edits came beside them.
  const int32_t editsBefore = edits.load();
  for (int round = 0; round < 3000; ++round)
    process();
  WaitUntil([&] {
    process();
    return edits.load() >= editsBefore + 20;
  });
  done = true;
  gui.join();
  for (int32_t t = 0; t < 8; ++t) {
    const double value = all.plugin.Target(t).GetNormalized();
    EXPECT_TRUE(value >= 0 && value <= 1) << t;
  }
}

} // namespace

namespace {

// A host saves a follower on a thread of its own while its automation on
// the audio thread moves the detector's times and band: the save reads
// nothing the blocks write, so ThreadSanitizer sees no race, and every save
// holds the attack of one of the values the automation sets.
TEST(LFOAudioThread, SavesBesideBlocksThatRetuneTheDetector) {
  AllModes all;
  NLFO& m = all.plugin.Mod(2);
  ASSERT_EQ(m.Mode, kLFOEnvelope);
  std::vector<float> block(256, 0.25f);
  float* channels[2] = {block.data(), block.data()};
  int32_t round = 0;
  const auto process = [&] {
    all.plugin.SetParameterNormalized(0, m.follower.Attack.GetRegistryIndex(),
                                      round % 2 == 0 ? 0.5 : 0.0);
    all.plugin.SetParameterNormalized(0, m.follower.BandpassMin.GetRegistryIndex(),
                                      (round % 5) / 10.0);
    m.Process(channels, 256, 2);
    ++round;
  };
  const auto savedAttack = [&] {
    NXmlElement element(NString("LFO"));
    m.StoreSettings(NStoreContext{NStoreContext::kWrite, &element});
    const NXmlElement* advanced =
        element.GetOrAddSubItem(NString("Envelope")).FindSubItem(NString("Advanced"));
    return advanced ? Printable(advanced->GetAttributeText(NXmlKey("Attack"), NString()))
                    : std::string();
  };
  process();
  const std::string slow = savedAttack();
  process();
  const std::string fast = savedAttack();
  ASSERT_NE(slow, fast);
  std::atomic<bool> done{false};
  std::atomic<int32_t> saves{0};
  bool attackKnown = true;
  std::thread host([&] {
    while (!done.load()) {
      const std::string attack = savedAttack();
      attackKnown = attackKnown && (attack == slow || attack == fast);
      ++saves;
      std::this_thread::yield();
    }
  });
  while (round < 2000)
    process();
  const int32_t savesBefore = saves.load();
  WaitUntil([&] {
    process();
    return saves.load() >= savesBefore + 50;
  });
  done = true;
  host.join();
  EXPECT_TRUE(attackKnown);
}

} // namespace
