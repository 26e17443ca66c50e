// The host's state chunk: root names, round trips, failures that keep the
// state, saves that leave edits to the host and undo, and running out of
// memory during a load.

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <stdexcept>
#include <string>

#include "AllocationCounter.h"
#include "core/containers/NException.h"
#include "core/threads/NSRWLock.h"
#include "io/xml/NXmlDocument.h"
#include "params/kinds/NParameterDouble.h"
#include "tests/plugin/StateTestSupport.h"

namespace {

using namespace statetest;
using Kind = FakeHostInterface::Kind;

// Attach is handed this pointer and returns the plug-in that belongs to the new host. Tests reach
// the state only through the host's SaveState and LoadState, so they cover the error boxes as well
// as the document.
class InterfaceStateTest : public StateTest {
protected:
  std::unique_ptr<FakeHostInterface> host;
};

// A memory stream whose writes fail once it holds limit bytes.
class FailingStream : public NMemoryStream {
public:
  explicit FailingStream(int64_t limit) : mLimit(limit) {}
  int64_t Write(const void* data, int64_t count) override {
    // The limit is checked before the base class writes, so a refused write adds nothing. With a
    // limit of 10 and 3 bytes held, 7 more bytes still fit and 8 raise.
    if (GetSize() + count > mLimit) NException::Raise("Disk full.");
    return NMemoryStream::Write(data, count);
  }

private:
  int64_t mLimit;
};

// A parameter that keeps the position a host sets.
class KeptParameter : public TestParameter {
public:
  using TestParameter::TestParameter;
  // Stores the position unchecked, so that a NaN or an infinity the load failed to pass over would
  // show up in value.
  bool SetNormalized(double position) noexcept override {
    value = position;
    return true;
  }
};

class LevelPlugin : public StatePlugin {
public:
  KeptParameter level{this, "Level"};
};

// The root is the name's letters and digits with their case kept, followed by "settings":
// "a_b-c.9" shrinks to "abc9" and gives "abc9settings", while a name with neither letters nor
// digits leaves the bare "settings".
TEST_F(InterfaceStateTest, RootNamesKeepTheLettersAndDigits) {
  const struct {
    const char* name;
    const char* root;
  } cases[] = {
      {"My Plug 2", "MyPlug2settings"},
      {" .,-!:", "settings"},
      {"Orvela", "Orvelasettings"},
      {"a_b-c.9", "abc9settings"},
  };
  for (const auto& c : cases) {
    StatePlugin& plugin = Attach(host, c.name);
    (void)plugin;
    EXPECT_EQ(Printable(host->GetStateRootName()), c.root) << c.name;
    const NBuffer chunk = Save(*host);
    NMemoryStream stream;
    // Reading the chunk back shows that the name inside the document is the one the host reports.
    // A load compares the two, so a difference would make a plug-in refuse its own chunks.
    stream.AttachBuffer(chunk);
    NXmlElement document;
    document.Load(stream);
    EXPECT_EQ(Printable(document.GetName()), c.root);
  }
}

// A chunk of another plug-in, in any document form, is refused with one
// message and the state kept; the plug-in's own root loads in every form.
TEST_F(InterfaceStateTest, OnlyAChunkWithThePluginsOwnRootLoads) {
  StatePlugin& first = Attach(host, "First");
  first.gain = 0.7;
  first.mode = 3;
  const NBuffer chunk = Save(*host);
  std::unique_ptr<FakeHostInterface> second;
  StatePlugin& other = Attach(second, "Second");
  other.gain = 0.25;
  // Taken before the refused load, so the byte comparison afterwards covers the whole state and
  // not just the two fields set here.
  const NBuffer kept = Save(*second);
  EXPECT_FALSE(second->LoadState(chunk));
  ASSERT_EQ(gBoxes.size(), 1u);
  EXPECT_EQ(gBoxes[0].text, "Error loading plugin settings for Second.\n\n"
                            "These settings belong to another plugin.");
  gBoxes.clear();
  EXPECT_TRUE(SameBytes(Save(*second), kept));

  // NBX plain and compressed, text XML plain and compressed.
  for (const bool text : {false, true}) {
    for (const bool compress : {false, true}) {
      // "secondsettings" differs from the own root only in the case of one letter and is still
      // refused: the root is compared exactly.
      for (const char* root : {"Anything.else", "secondsettings", "Secondsettings"}) {
        const bool own = std::string(root) == "Secondsettings";
        NXmlElement document(NString::FromAnsi(root));
        // Gain 0.5 and mode 7 differ from the 0.25 and 0 the plug-in holds, so a refused document
        // that was applied in part cannot go unnoticed.
        document.SetAttribute(NXmlKey("Gain"), NVariant(0.5));
        document.SetAttribute(NXmlKey("Mode"), NVariant(int32_t{7}));
        NMemoryStream stream;
        if (text)
          document.WriteXML(stream, compress, false);
        else
          document.SaveNBX(stream, compress);
        EXPECT_EQ(second->LoadState(Bytes(stream)), own) << text << compress << root;
        EXPECT_DOUBLE_EQ(other.gain, own ? 0.5 : 0.25) << text << compress << root;
        EXPECT_EQ(other.mode, own ? 7 : 0) << text << compress << root;
        // A refusal shows one box and a successful load none. The list is emptied each round, so
        // the count belongs to this document alone.
        EXPECT_EQ(gBoxes.size(), own ? 0u : 1u);
        gBoxes.clear();
        // The own root comes last in the inner loop and changes both fields, so the next form
        // would otherwise start from 0.5 and 7.
        other.gain = 0.25;
        other.mode = 0;
      }
    }
  }
}

// The host values a save found still on their way to the processing come
// after the settings, in order; an item that names no host parameter, or
// holds no value or one that is no number, is passed over and the rest
// loads.
TEST_F(InterfaceStateTest, WaitingHostValuesFollowTheSettingsAndBadOnesArePassedOver) {
  LevelPlugin& plugin = Attach<LevelPlugin>(host);
  // The items below address the parameter by this index. It has to lie below the host parameter
  // count, or even the valid items would be passed over.
  const int32_t level = plugin.GetParameterIndex(&plugin.level);
  ASSERT_GE(level, 0);
  ASSERT_LT(level, plugin.GetHostParameterCount());
  NXmlElement document(host->GetStateRootName());
  document.SetAttribute(NXmlKey("Gain"), NVariant(0.5));
  NXmlElement& list = document.AddSubItem(NString("WaitingHostValues"));
  // A null pointer leaves its attribute out, which makes the items without an index or without a
  // value.
  const auto item = [&](const NVariant* index, const NVariant* value) {
    NXmlElement& entry = list.AddSubItem(NString("Value"));
    if (index) entry.SetAttribute(NXmlKey("Index"), *index);
    if (value) entry.SetAttribute(NXmlKey("Normalized"), *value);
  };
  const NVariant own(level), beyond(int32_t{9999}), negative(int32_t{-1});
  const NVariant first(0.125), last(0.875), none(std::numeric_limits<double>::quiet_NaN()),
      infinite(std::numeric_limits<double>::infinity());
  item(&own, &first);
  item(&beyond, &first);
  item(&negative, &first);
  item(nullptr, &first);
  // The second valid item for the same parameter. Ending at 0.875 and not at 0.125 shows that the
  // items are applied in order, and that the three bad ones after it overwrite nothing.
  item(&own, &last);
  item(&own, nullptr);
  item(&own, &none);
  item(&own, &infinite);
  NMemoryStream stream;
  document.SaveNBX(stream, true);
  // The six bad items do not fail the load: it returns true and shows no box.
  EXPECT_TRUE(host->LoadState(Bytes(stream)));
  EXPECT_DOUBLE_EQ(plugin.gain, 0.5);
  EXPECT_DOUBLE_EQ(plugin.level.value, 0.875);
  EXPECT_TRUE(gBoxes.empty());
}

TEST_F(InterfaceStateTest, UnreadableChunksFailWithOneMessageAndKeepTheState) {
  StatePlugin& plugin = Attach(host);
  plugin.gain = 0.6;
  const NBuffer saved = Save(*host);
  NBuffer truncated(saved);
  truncated.Resize(saved.GetSize() / 2);
  NBuffer corrupt(saved);
  // Starts at byte 2, so the first two bytes stay as saved and the damage lies in what follows
  // them. XOR with a value other than zero changes each byte it touches.
  for (int64_t i = 2; i < corrupt.GetSize(); i += 3)
    corrupt.GetData()[i] ^= 0x5A;
  NBuffer hello;
  hello.Resize(5);
  std::copy_n("hello", 5, hello.GetData());
  // A null chunk stands for an empty buffer, which the loop passes as a default NBuffer.
  const struct {
    const char* name;
    const NBuffer* chunk;
  } cases[] = {
      {"empty", nullptr}, {"truncated", &truncated}, {"corrupt", &corrupt}, {"text", &hello}};
  for (const auto& c : cases) {
    gBoxes.clear();
    // Read anew in each round, because the save that ends a round also runs the plug-in's store
    // and may move the counter.
    const int stores = plugin.stores;
    EXPECT_FALSE(host->LoadState(c.chunk ? *c.chunk : NBuffer())) << c.name;
    ASSERT_EQ(gBoxes.size(), 1u) << c.name;
    // rfind with position 0 tests for a prefix. Only the heading is fixed here; the reason after
    // the blank line depends on the kind of damage.
    EXPECT_EQ(gBoxes[0].text.rfind("Error loading plugin settings for Orvela.\n\n", 0), 0u)
        << gBoxes[0].text;
    EXPECT_EQ(plugin.stores, stores) << c.name; // the driver never ran
    gBoxes.clear();
    EXPECT_TRUE(SameBytes(Save(*host), saved)) << c.name;
  }
}

TEST_F(InterfaceStateTest, AForeignExceptionBeforeTheDriverAppliesNothing) {
  StatePlugin& plugin = Attach(host);
  plugin.gain = 0.6;
  const NBuffer saved = Save(*host);
  // The chunk holds 0.6 and the plug-in now 0.3, so any part of the load that was applied would be
  // visible.
  plugin.gain = 0.3;
  // The hook throws a standard exception and not an NException. The load has to catch both kinds,
  // and the text of what() ends up in the box.
  plugin.onEditorClosing = [] { throw std::runtime_error("editor gone"); };
  EXPECT_FALSE(host->LoadState(saved));
  ASSERT_EQ(gBoxes.size(), 1u);
  EXPECT_EQ(gBoxes[0].text, "Error loading plugin settings for Orvela.\n\neditor gone");
  EXPECT_DOUBLE_EQ(plugin.gain, 0.3);
  // The early exit must also take back its bookkeeping: a mark, a depth or a lock left behind
  // would disturb the stores and audio blocks that follow.
  EXPECT_FALSE(plugin.IsStoreInProgress());
  EXPECT_EQ(plugin.GetLoadDepth(), 0);
  EXPECT_TRUE(FreeForAnotherThread(plugin.GetProcessingLock(), true));
}

TEST_F(InterfaceStateTest, FailedSavesCutTheStreamBack) {
  StatePlugin& plugin = Attach(host);
  plugin.gain = 0.6;
  const uint8_t before[3] = {1, 2, 3};

  // With 3 bytes already in the stream, 7 more fit before a write raises, so the save may fail
  // with part of its output written.
  FailingStream failing(10); // the compressed document needs more
  failing.Write(before, 3);
  EXPECT_FALSE(host->SaveState(failing));
  // Cut back to the length at which the save began, not to zero: the bytes the caller wrote before
  // stay.
  EXPECT_EQ(failing.GetSize(), 3);
  ASSERT_EQ(gBoxes.size(), 1u);
  EXPECT_EQ(gBoxes[0].text, "Error saving plugin settings for Orvela.\n\nDisk full.");

  // A Store that fails gives no partial document either.
  gBoxes.clear();
  // The hook raises only for a writing context, so this failure comes from the plug-in's store and
  // not from the stream.
  plugin.onStore = [](StatePlugin&, const NStoreContext& context) {
    if (context.IsWriting()) NException::Raise("Module lost.");
  };
  NMemoryStream stream;
  stream.Write(before, 3);
  EXPECT_FALSE(host->SaveState(stream));
  EXPECT_EQ(stream.GetSize(), 3);
  ASSERT_EQ(gBoxes.size(), 1u);
  EXPECT_FALSE(plugin.IsStoreInProgress());
}

// A host autosave must not swallow a concurrent edit: the edit's automation
// and undo paths stay open, and only a registry rebuild waits for the save.
TEST_F(InterfaceStateTest, AnEditDuringASaveReachesHostAndUndo) {
  StatePlugin& plugin = Attach(host);
  // Each flag starts at the opposite of what is expected below, so the test also fails if the hook
  // never runs.
  bool processingFree = false, parameterFree = false, readable = false, rebuildable = true;
  plugin.onStore = [&](StatePlugin& self, const NStoreContext& context) {
    if (!context.IsWriting()) return;
    processingFree = FreeForAnotherThread(self.GetProcessingLock(), true);
    parameterFree = FreeForAnotherThread(self.GetParameterLock(), true);
    // The same lock is asked for twice. The request with false gets through and the one with true
    // does not, as for a lock the save holds for reading.
    readable = FreeForAnotherThread(self.GetRegistryLock(), false);
    rebuildable = FreeForAnotherThread(self.GetRegistryLock(), true);
    // What the edit path does with what it reads.
    EXPECT_EQ(self.GetAutomationSuppression(), 0);
    // The old value has to be read before it is overwritten, since it is what the undo step
    // stores.
    const double old = self.gainParameter.value;
    self.gainParameter.value = 0.9;
    if (self.GetAutomationSuppression() == 0) host->PerformEdit(0, 0.9);
    self.UndoStore(0, old);
  };
  Save(*host);
  EXPECT_TRUE(processingFree);
  EXPECT_TRUE(parameterFree);
  EXPECT_TRUE(readable);
  EXPECT_FALSE(rebuildable);
  // One edit gives one host notification and one undo step; the save adds none of its own.
  EXPECT_EQ(host->Count(Kind::PerformEdit), 1);
  EXPECT_EQ(plugin.GetUndoHistory().Count(), 1);
}

TEST_F(InterfaceStateTest, ALoadHoldsTheLocksAndSuppressesAutomation) {
  StatePlugin& plugin = Attach(host);
  plugin.gain = 0.6;
  const NBuffer chunk = Save(*host);
  // Starting at true, so that a hook that is never called cannot pass for locks that were held.
  bool processingFree = true, parameterFree = true;
  int32_t suppression = 0;
  plugin.onRead = [&](StatePlugin& self) {
    suppression = self.GetAutomationSuppression();
    processingFree = FreeForAnotherThread(self.GetProcessingLock(), true);
    parameterFree = FreeForAnotherThread(self.GetParameterLock(), true);
  };
  ASSERT_TRUE(host->LoadState(chunk));
  // The suppression is a counter: one during the load and back to zero after it, so raising and
  // lowering must stay paired.
  EXPECT_EQ(suppression, 1);
  EXPECT_FALSE(processingFree);
  EXPECT_FALSE(parameterFree);
  EXPECT_EQ(plugin.GetAutomationSuppression(), 0);
}

// An unknown name returns -1 and leaves a line for later, while the known "Gain" leaves none. The
// lines keep the order of the lookups and appear in a single box once the load is over.
TEST_F(InterfaceStateTest, OldNamesOfALoadGiveOneSummaryBox) {
  StatePlugin& plugin = Attach(host);
  const NBuffer chunk = Save(*host);
  plugin.onRead = [](StatePlugin& self) {
    EXPECT_EQ(self.FindParameter(NString("Old Drive")), -1);
    EXPECT_EQ(self.FindParameter(NString("Old Tone")), -1);
    EXPECT_GE(self.FindParameter(NString("Gain")), 0);
    EXPECT_TRUE(gBoxes.empty()); // nothing while the load runs
  };
  ASSERT_TRUE(host->LoadState(chunk));
  ASSERT_EQ(gBoxes.size(), 1u);
  EXPECT_EQ(gBoxes[0].text, "Parameter doesn't exist! Module 'Orvela', parameter 'Old Drive'\n"
                            "Parameter doesn't exist! Module 'Orvela', parameter 'Old Tone'");
  // Shown once: the next load starts with an empty list.
  plugin.onRead = nullptr;
  gBoxes.clear();
  ASSERT_TRUE(host->LoadState(chunk));
  EXPECT_TRUE(gBoxes.empty());
}

// Every failed run leaves the plug-in as it was; no failure escapes.
using InterfaceStateAllocationFailure = InterfaceStateTest;

// The sweep takes three steps: a reset, the load and a check that receives the run's number and
// whatever exception came out.
TEST_F(InterfaceStateAllocationFailure, RunningOutOfMemoryDuringALoadKeepsTheState) {
  StatePlugin& plugin = Attach(host);
  plugin.gain = 0.8;
  plugin.mode = 5;
  const NBuffer chunk = Save(*host);
  const auto reset = [&] {
    plugin.gain = 0.25;
    plugin.mode = 0;
  };
  reset();
  // Saved after the reset, so these bytes describe gain 0.25 and mode 0, the state to which each
  // failed run must return.
  const NBuffer before = Save(*host);
  bool loaded = false;
  int failures = 0;
  const int64_t runs = allocationtest::SweepAllocationFailures(
      reset, [&] { loaded = host->LoadState(chunk); },
      [&](int64_t n, const std::exception_ptr& error) {
        EXPECT_EQ(allocationtest::OutcomeOf(error), "") << "run " << n;
        // After a successful run the state rightly differs from the bytes saved before, so the
        // comparison applies to failed runs only.
        if (loaded) return;
        ++failures;
        gBoxes.clear();
        EXPECT_TRUE(SameBytes(Save(*host), before)) << "run " << n;
      });
  // Without these two a sweep in which no load failed would pass, although the check above had
  // compared nothing.
  EXPECT_GT(runs, 1);
  EXPECT_GT(failures, 0);
  EXPECT_TRUE(loaded); // the last run needed no more blocks than it got
  EXPECT_DOUBLE_EQ(plugin.gain, 0.8);
}

// Six parameters that store themselves, through the base Store: its
// registry rebuild and every block of the document.
class BaseStorePlugin : public NAudioPlugin {
public:
  BaseStorePlugin() : NAudioPlugin(NString("Orvela")) {}
  void CreateParameters() override {
    // The base class registers its own parameters first. The registry therefore holds these six
    // and possibly more, which is why the test asks for at least six.
    NAudioPlugin::CreateParameters();
    for (size_t i = 0; i < std::size(levels); ++i) {
      // The names count from one while the array counts from zero: levels[0] becomes "Level 1" and
      // levels[5] "Level 6".
      const NString name = NString::FromAnsi(("Level " + std::to_string(i + 1)).c_str());
      levels[i].Declare(this, name, name, NString());
    }
  }
  std::vector<double> Values() const {
    std::vector<double> values;
    for (const auto& level : levels)
      values.push_back(level.GetNormalized());
    return values;
  }
  NDecibelParameter levels[6] = {{-24, 24}, {-24, 24}, {-24, 24}, {-24, 24}, {-24, 24}, {-24, 24}};
};

TEST_F(InterfaceStateAllocationFailure, ALoadEitherAppliesWhollyOrKeepsTheOldState) {
  BaseStorePlugin& plugin = Attach<BaseStorePlugin>(host);
  // Six different positions, 0.1 to 0.6, so that levels loaded into each other's places would be
  // noticed.
  for (size_t i = 0; i < std::size(plugin.levels); ++i)
    plugin.levels[i].SetNormalized(0.1 * static_cast<double>(i + 1));
  // Read back from the parameters instead of computed, because the range of -24 to 24 may round a
  // position. The vectors are compared exactly later on.
  const std::vector<double> saved = plugin.Values();
  const NBuffer chunk = Save(*host);
  const int32_t registered = plugin.GetParameterCount();
  ASSERT_GE(registered, 6);
  const auto reset = [&] {
    for (auto& level : plugin.levels)
      level.SetNormalized(0.5);
  };
  reset();
  const std::vector<double> old = plugin.Values();
  const NBuffer before = Save(*host);
  bool loaded = false;
  int failures = 0;
  // A load rebuilds the registry, and a failure halfway could leave levels out of it. The total
  // count also catches parameters registered twice. This has to hold after successful runs too.
  const auto everyLevelRegistered = [&] {
    for (auto& level : plugin.levels)
      if (plugin.GetParameterIndex(&level) < 0) return false;
    return plugin.GetParameterCount() == registered;
  };
  const int64_t runs = allocationtest::SweepAllocationFailures(
      reset, [&] { loaded = host->LoadState(chunk); },
      [&](int64_t n, const std::exception_ptr& error) {
        EXPECT_EQ(allocationtest::OutcomeOf(error), "") << "run " << n;
        EXPECT_TRUE(everyLevelRegistered()) << "run " << n;
        if (loaded) {
          EXPECT_EQ(plugin.Values(), saved) << "run " << n;
          return;
        }
        ++failures;
        gBoxes.clear();
        // Values come first and the saved bytes second: the bytes also cover what the document
        // holds besides the six levels.
        EXPECT_EQ(plugin.Values(), old) << "run " << n;
        EXPECT_TRUE(SameBytes(Save(*host), before)) << "run " << n;
      });
  EXPECT_GT(runs, 1);
  EXPECT_GT(failures, 0);
  EXPECT_TRUE(loaded);
}

// A save must not hand the host a document with a block missing.
TEST_F(InterfaceStateAllocationFailure, ASaveThatRunsOutOfMemoryHandsNoDocument) {
  Attach<BaseStorePlugin>(host);
  NMemoryStream good;
  ASSERT_TRUE(host->SaveState(good));
  const auto save = [&] {
    NMemoryStream stream;
    const bool saved = host->SaveState(stream);
    // The size is checked inside the step itself, as the stream ends with it. A failed save must
    // leave 0 bytes and a successful one as many as the undisturbed save.
    EXPECT_EQ(stream.GetSize(), saved ? good.GetSize() : 0); // whole or nothing
  };
  const auto check = [](int64_t n, const std::exception_ptr& error) {
    EXPECT_EQ(allocationtest::OutcomeOf(error), "") << "run " << n;
    gBoxes.clear();
  };
  // The reset step is empty because a save is not meant to change the plug-in, so each run starts
  // from the same state.
  EXPECT_GT(allocationtest::SweepAllocationFailures([] {}, save, check), 1);
}

} // namespace
