#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TestText.h"
#include "core/threads/NHostCallScope.h"
#include "core/threads/NTriedLock.h"
#include "plugin/object/NAudioPlugin.h"
#include "tests/LockHolder.h"
#include "tests/plugin/FakeHostInterface.h"
#include "tests/plugin/PluginTestSupport.h"

namespace {

using Kind = FakeHostInterface::Kind;

// A public parameter that names itself for the host.
class NamedParameter : public TestParameter {
public:
  NamedParameter(NParameterOwner* owner, const char* name) : TestParameter(owner, name) {}
  bool HasCustomName() const override { return true; }
  NString GetCustomName(bool full) const override {
    return NString::FromAnsi((full ? "Long " + custom : custom).c_str());
  }
  std::string custom = "Cutoff";
};

class NamesTest : public PluginTest {};

TEST_F(NamesTest, HostNamesInTheLongAndShortForms) {
  TestPluginBase plugin;
  TestParameter gain(nullptr, "Band 2 - Gain");
  TestParameter nested(nullptr, "Band 2 - Dynamics - Gain");
  TestParameter output(nullptr, "Output");
  NamedParameter own(nullptr, "MultiParameters - Param 1");
  TestPluginBase child("Child");
  NamedParameter borrowed(nullptr, "Band 2 - Param 3");
  child.RegisterParameter(borrowed, NString());
  for (TestParameter* parameter : {&gain, &nested, &output, static_cast<TestParameter*>(&own)})
    plugin.RegisterParameter(*parameter, NString());
  plugin.RegisterSubPluginParameter(child.GetParameterRecord(0), NString("Module 1"));
  struct Case {
    int32_t index;
    const char *full, *brief;
  };
  const Case cases[] = {
      {0, "Band 2 - Gain", "Gain (Band 2)"},
      {1, "Band 2 - Dynamics - Gain", "Gain (Band 2 - Dynamics)"},
      {2, "Output", "Output"},
      {3, "Long Cutoff", "Cutoff"},
      {4, "Long Cutoff", "Module 1 Band 2 Cutoff"},
      {5, "", ""},
      {-1, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(Printable(plugin.GetParameterName(c.index, true)), c.full);
    EXPECT_EQ(Printable(plugin.GetParameterName(c.index, false)), c.brief);
  }
  plugin.ClearParameters();
  child.ClearParameters();
}

class DigestPlugin : public NAudioPlugin {
public:
  explicit DigestPlugin(const char* second = "Band 2 - Width")
      : NAudioPlugin(NString("Orvela")), gain(this, "Gain"), width(this, second),
        cutoff(this, "Filter") {}
  TestParameter gain, width;
  NamedParameter cutoff;
};

struct Attached {
  explicit Attached(const char* second = "Band 2 - Width", bool child = false) {
    auto owned = std::make_unique<DigestPlugin>(second);
    plugin = owned.get();
    if (child) plugin->SetObjectFlag(0, NPluginObject::kChildFlag, true);
    host.AttachPlugin(std::move(owned), NString("VST3"));
  }
  FakeHostInterface host;
  DigestPlugin* plugin = nullptr;
};

TEST_F(NamesTest, EqualNamesGiveEqualDigests) {
  Attached first, second, other("Band 2 - Pan");
  const std::string digest = Printable(first.plugin->ComputeParameterNameDigest());
  EXPECT_EQ(digest.size(), 32u);
  EXPECT_EQ(digest.find_first_not_of("0123456789ABCDEF"), std::string::npos) << digest;
  // The MD5 of "GainBand 2 - WidthLong Cutoff": the long names back to back.
  EXPECT_EQ(digest, "CD94F4ABA6F32943B799F68B64AD5366");
  EXPECT_EQ(Printable(second.plugin->ComputeParameterNameDigest()), digest);
  EXPECT_NE(Printable(other.plugin->ComputeParameterNameDigest()), digest);
  DigestPlugin detached;
  detached.Initialize();
  EXPECT_TRUE(detached.ComputeParameterNameDigest().IsEmpty());
  Attached child("Band 2 - Width", true);
  EXPECT_TRUE(child.plugin->ComputeParameterNameDigest().IsEmpty());
}

TEST_F(NamesTest, ARenameUpdatesTheHostOnceAtTheNextEditorSetup) {
  Attached attached;
  attached.plugin->SetupGUI();
  EXPECT_EQ(attached.host.Count(Kind::UpdateParameterNames), 0);
  attached.plugin->cutoff.custom = "Resonance";
  EXPECT_EQ(attached.host.Count(Kind::UpdateParameterNames), 0);
  attached.plugin->SetupGUI();
  EXPECT_EQ(attached.host.Count(Kind::UpdateParameterNames), 1);
  attached.plugin->SetupGUI();
  EXPECT_EQ(attached.host.Count(Kind::UpdateParameterNames), 1);
  attached.plugin->CheckParameterNames(true);
  EXPECT_EQ(attached.host.Count(Kind::UpdateParameterNames), 2);

  Attached child("Band 2 - Width", true);
  child.plugin->cutoff.custom = "Resonance";
  child.plugin->SetupGUI();
  EXPECT_EQ(child.host.Count(Kind::UpdateParameterNames), 0);
}

// A host that, told that the names changed, copies the names it shows
// through the interface's reads, as the VST3 adapter fills its titles before
// it asks the host to read them; with blockAtRead, a block holds the
// parameter lock on another thread meanwhile.
class CopyingHost : public FakeHostInterface {
public:
  void UpdateParameterNames() override {
    FakeHostInterface::UpdateParameterNames();
    std::optional<LockHolder> block;
    if (blockAtRead) block.emplace(GetPlugin()->GetParameterLock(), true);
    shown.clear();
    for (int32_t i = 0; i < GetPlugin()->GetHostParameterCount(); ++i)
      shown.push_back(Printable(ReadHostText(i, HostText::kFullName)));
  }
  bool blockAtRead = true;
  std::vector<std::string> shown;
};

// A rename checked beside a block that holds the parameter lock, or from
// inside a call into the host: the host is told once, by the check or by
// the first tick after it that finds the lock free, and reads the new names.
TEST_F(NamesTest, ARenameReachesTheHostOnceWhateverHoldsTheParameterLock) {
  enum class At { kFree, kBusy, kInsideHostCall };
  for (const At at : {At::kFree, At::kBusy, At::kInsideHostCall}) {
    SCOPED_TRACE(static_cast<int>(at));
    CopyingHost host;
    auto owned = std::make_unique<DigestPlugin>();
    DigestPlugin& plugin = *owned;
    host.AttachPlugin(std::move(owned), NString("VST3"));
    plugin.cutoff.custom = "Resonance";
    {
      std::optional<LockHolder> block;
      std::optional<NHostCallScope> call;
      if (at == At::kBusy) {
        host.blockAtRead = false; // this block is still there
        block.emplace(plugin.GetParameterLock(), true);
      }
      if (at == At::kInsideHostCall) call.emplace();
      plugin.SetupGUI();
      if (at == At::kBusy) host.Idle();
    }
    host.blockAtRead = true;
    EXPECT_EQ(host.Count(Kind::UpdateParameterNames), at == At::kFree ? 1 : 0);
    host.Idle();
    host.Idle();
    EXPECT_EQ(host.Count(Kind::UpdateParameterNames), 1);
    EXPECT_EQ(host.shown, (std::vector<std::string>{"Gain", "Band 2 - Width", "Long Resonance"}));
  }
}

// A public parameter that has no name of its own until one is given, as a
// slot with nothing assigned yet.
class SlotParameter : public TestParameter {
public:
  using TestParameter::TestParameter;
  bool HasCustomName() const override { return true; }
  NString GetCustomName(bool) const override { return NString::FromAnsi(custom.c_str()); }
  std::string custom;
};

class SlotPlugin : public NAudioPlugin {
public:
  SlotPlugin() : NAudioPlugin(NString("Orvela")), slot(this, "Slot") {}
  SlotParameter slot;
};

// Names read past a busy registry lock are empty, here as the names told
// are: the digest of what a check reads then is the one kept, yet the
// rename it missed reaches the host at the next tick.
TEST_F(NamesTest, ARenameCheckedWhileTheRegistryIsBusyReachesTheHostAtTheNextTick) {
  CopyingHost host;
  host.blockAtRead = false;
  auto owned = std::make_unique<SlotPlugin>();
  SlotPlugin& plugin = *owned;
  host.AttachPlugin(std::move(owned), NString("VST3"));
  plugin.CheckParameterNames(false);
  ASSERT_EQ(host.Count(Kind::UpdateParameterNames), 0);
  plugin.slot.custom = "Cutoff";
  {
    const LockHolder build(plugin.GetRegistryLock(), true);
    plugin.CheckParameterNames(false);
  }
  EXPECT_EQ(host.Count(Kind::UpdateParameterNames), 0);
  host.Idle();
  host.Idle();
  EXPECT_EQ(host.Count(Kind::UpdateParameterNames), 1);
  EXPECT_EQ(host.shown, std::vector<std::string>{"Cutoff"});
}

// Two threads that check the names after each rename at once, as the GUI
// thread's tick and a state load on a host thread do: the host hears of each
// rename once.
TEST_F(NamesTest, TwoThreadsCheckingARenameAtOnceTellTheHostOnce) {
  constexpr int kRounds = 200;
  Attached attached;
  std::barrier<> step(3);
  const auto checks = [&] {
    for (int round = 0; round < kRounds; ++round) {
      step.arrive_and_wait();
      attached.plugin->CheckParameterNames(false);
      step.arrive_and_wait();
    }
  };
  std::thread first(checks), second(checks);
  for (int round = 1; round <= kRounds; ++round) {
    attached.plugin->cutoff.custom = "Cutoff " + std::to_string(round);
    step.arrive_and_wait();
    step.arrive_and_wait();
    EXPECT_EQ(attached.host.Count(Kind::UpdateParameterNames), round);
  }
  first.join();
  second.join();
}

// Takes a lock exclusively on a thread of its own each time it is asked, and
// leaves it after the hold asked for, as a build of the registry on another
// thread does.
class LockTaker {
public:
  explicit LockTaker(NLockable& lock)
      : mLock(lock), mTaker([this] { Take(); }), mProber([this] { Probe(); }) {}
  ~LockTaker() {
    Settle();
    mStop = true;
    mTaker.join();
    mProber.join();
  }
  LockTaker(const LockTaker&) = delete;
  LockTaker& operator=(const LockTaker&) = delete;

  // From a thread that holds the lock shared: returns once the taker waits
  // for it, so that from then on no other thread's try gets it until the
  // taker left it.
  void Ask() {
    const int asked = mAsked.fetch_add(1) + 1;
    while (mWaiting.load() != asked)
      std::this_thread::yield();
  }
  // The hold of the takes asked for from now on.
  void Hold(std::chrono::microseconds held) { mHeld = held; }
  // Returns once every take asked for left the lock.
  void Settle() {
    while (mLeft.load() != mAsked.load())
      std::this_thread::yield();
  }

private:
  void Take() {
    while (!mStop) {
      const int next = mLeft.load() + 1;
      if (mAsked.load() < next) {
        std::this_thread::yield();
        continue;
      }
      mStarted.store(next);
      const std::chrono::microseconds held = mHeld.load();
      mLock.Acquire(true, true, true);
      const auto taken = std::chrono::steady_clock::now();
      while (std::chrono::steady_clock::now() - taken < held) {
      }
      mLock.Release(true);
      mLeft.store(next);
    }
  }
  // A try that fails while the asker still holds the lock finds the taker
  // waiting.
  void Probe() {
    while (!mStop) {
      const int started = mStarted.load();
      if (started != mWaiting.load() && !NTriedLock(mLock).Held())
        mWaiting.store(started);
      else
        std::this_thread::yield();
    }
  }

  NLockable& mLock;
  std::atomic<int> mAsked{0}, mStarted{0}, mWaiting{0}, mLeft{0};
  std::atomic<std::chrono::microseconds> mHeld{};
  std::atomic<bool> mStop{false};
  std::thread mTaker, mProber;
};

// Its first parameter's name read, once armed, has the taker take the
// registry lock: the reads after it meet the lock busy until the taker left
// it. The renamed parameter comes next; the unnamed slots after it read the
// same busy or free, and give the taker the time to leave.
class TakenPlugin : public NAudioPlugin {
public:
  class Trigger : public NamedParameter {
  public:
    using NamedParameter::NamedParameter;
    NString GetCustomName(bool full) const override {
      if (taker && armed.exchange(false)) taker->Ask();
      return NamedParameter::GetCustomName(full);
    }
    LockTaker* taker = nullptr;
    mutable std::atomic<bool> armed{false};
  };
  TakenPlugin()
      : NAudioPlugin(NString("Orvela")), trigger(this, "Trigger"), cutoff(this, "Filter") {
    for (int i = 0; i < 16; ++i)
      slots.push_back(std::make_unique<SlotParameter>(this, ("Slot " + std::to_string(i)).c_str()));
  }
  Trigger trigger;
  NamedParameter cutoff;
  std::vector<std::unique_ptr<SlotParameter>> slots;
};

// Renames, each checked while another thread takes the registry lock and
// leaves it, then a tick: each reaches the host once, with the new name.
// The holds vary, so that on any machine some end inside the names read and
// some after them.
TEST_F(NamesTest, RenamesBesideALockTakenAndLeftReachTheHostOnceEach) {
  constexpr int kRounds = 100;
  CopyingHost host;
  host.blockAtRead = false;
  auto owned = std::make_unique<TakenPlugin>();
  TakenPlugin& plugin = *owned;
  host.AttachPlugin(std::move(owned), NString("VST3"));
  LockTaker taker(plugin.GetRegistryLock());
  plugin.trigger.taker = &taker;
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE(round);
    plugin.cutoff.custom = "Cutoff " + std::to_string(round);
    taker.Hold(std::chrono::microseconds((1 << (round % 8)) / 2));
    plugin.trigger.armed = true;
    plugin.CheckParameterNames(false);
    taker.Settle();
    host.Idle();
    ASSERT_EQ(host.Count(Kind::UpdateParameterNames), round);
    ASSERT_EQ(host.shown.at(1), "Long Cutoff " + std::to_string(round));
  }
}

} // namespace
