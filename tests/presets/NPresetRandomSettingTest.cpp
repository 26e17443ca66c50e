// The random setting made from stored presets: the folders and crossings
// of seeded trees, the weighted choices, the shared attributes, the
// refusals and errors, and the Presets button's click.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PresetDialogScript.h"
#include "PresetStoreFixture.h"
#include "core/FakeHomeEnvironment.h"
#include "core/containers/NException.h"
#include "core/containers/NRandomState.h"
#include "presets/manager/NPresetHostControl.h"
#include "presets/manager/NPresetManager.h"
#include "presets/presetable/NPresetStoreCompaction.h"
#include "presets/presetable/NPresetable.h"

namespace {

namespace fs = std::filesystem;

// Keeps a copy of what it was asked to load; refuses or raises on demand.
class RandomSink : public NPresetable {
public:
  // Counts and copies before it raises or refuses, so a failed load is still counted and its
  // element can still be examined.
  bool LoadPresetInfo(NXmlElement& element) override {
    ++loads;
    flags = element.GetFlags();
    loaded.Assign(element);
    if (raise) NException::Raise("The setting does not fit.");
    return accept;
  }
  void PostProcessRandomPreset() override { ++postProcessed; }

  // The id of the last element received; the tests give each preset an id that tells which folder
  // it came from.
  std::string Id() { return Attribute(loaded, "id"); }

  NXmlElement loaded;
  uint32_t flags = 0;
  int loads = 0;
  int postProcessed = 0;
  bool accept = true;
  bool raise = false;
};

// Counts the calls of one event and keeps the source of the latest, which tells whether the
// manager or its window was named as the sender.
struct EventCount : NEventTarget {
  void On(NEventData& data) {
    ++count;
    source = data.source;
  }
  int count = 0;
  void* source = nullptr;
};

// Answers the manager's questions about modifier keys from a plain field and counts its relayouts.
// It is installed for its own lifetime and puts the previous control back, so objects of this kind
// must be destroyed in the reverse order of their creation.
class RandomKeys : public NPresetHostControl {
public:
  RandomKeys() { mPrevious = Install(this); }
  ~RandomKeys() override { Install(mPrevious); }
  uint32_t GetModifierKeys(void*) override { return keys; }
  void RelayoutAndUpdate(void*) override { ++relayouts; }
  uint32_t keys = 0;
  int relayouts = 0;

private:
  NPresetHostControl* mPrevious = nullptr;
};

// count nameless presets "<prefix>0" .. (nameless, so the store keeps them
// plain), each with the extra attributes.
std::string Presets(const std::string& prefix, int count, const std::string& extra = "") {
  // A count of 0 gives an empty string, which makes a store without presets.
  std::string xml;
  for (int i = 0; i < count; ++i)
    xml += "<preset id=\"" + prefix + std::to_string(i) + "\"" + extra + "/>";
  return xml;
}

// The draws taken since Seed(seed), found from the next one.
int DrawsSince(uint64_t seed) {
  // Takes one draw more from the shared generator, so a second call for the same seed would give a
  // count one higher. The replay then looks for that value: after 7 draws the extra one is the
  // eighth, which is reached when taken is 7.
  const uint64_t next = NRandomState::Draw();
  uint64_t x = seed & NRandomState::kMask;
  for (int taken = 0; taken < 100000; ++taken) {
    x = NRandomState::Next(x);
    if (x == next) return taken;
  }
  // No test expects -1, so a sequence that was not found fails the comparison.
  return -1;
}

// The draw number n (from 1) after Seed(seed), as MakeRandomSetting sees it.
uint32_t DrawAfter(uint64_t seed, int n) {
  uint64_t x = seed & NRandomState::kMask;
  for (int i = 0; i < n; ++i)
    x = NRandomState::Next(x);
  // The low 16 bits of the state are dropped, so bit 16 of the state becomes bit 0 of the result.
  return static_cast<uint32_t>(x >> 16);
}

// A manager over a store written by the test, with the loading target, the keys, the dialogs and
// both events under the test's control. A test writes the store with Open, then calls Make with a
// seed and compares what the sink received with the draws that the same seed predicts.
class RandomSettingTest : public testing::Test {
protected:
  RandomSettingTest() {
    manager.RandomizerApplied.Connect(randomized, &EventCount::On);
    manager.PresetLoaded.Connect(applied, &EventCount::On);
  }
  // Clears the counters only; the last loaded element, its flags and the event sources stay. Tests
  // that loop over several stores call it so that each round can expect the same numbers.
  void ResetCounts() {
    randomized.count = applied.count = 0;
    sink.postProcessed = sink.loads = 0;
    keys.relayouts = 0;
  }
  // Each call uses a store name of its own, as sStore is static and keeps counting across tests,
  // so no test meets the store of an earlier one. The temporary stream is closed at the end of its
  // statement, so the text is on disk before SetTarget names the store.
  void Open(const std::string& xml) {
    const std::string name = "random" + std::to_string(++sStore);
    fs::create_directories(FakeHomeEnvironment::gUser);
    std::ofstream(FakeHomeEnvironment::gUser + "/" + name + ".presets", std::ios::binary) << xml;
    manager.SetTarget(&sink, NString::FromAnsi(name.c_str()), &refresh, NString());
  }
  // Seeds right before the call, so that draw 1 of DrawAfter is the first one MakeRandomSetting
  // takes.
  int32_t Make(uint64_t seed) {
    NRandomState::Seed(seed);
    return manager.MakeRandomSetting();
  }

  static inline int sStore = 0;
  RandomKeys keys;
  PresetDialogScript dialogs;
  RandomSink sink;
  int refresh = 0; // the manager's window
  NPresetManager manager;
  EventCount randomized;
  EventCount applied;
};

TEST_F(RandomSettingTest, SeededTreesGiveTheirCountsAndCrossings) {
  struct Case {
    const char* what;
    std::string xml;
    int32_t result;
    // Draws: the folder bit, the first choice and three a crossing (the
    // pick, the value and the one attribute of the mix).
    int draws;
  };
  // The results are the number of presets, or its square for the multi folder: 20 gives 400 and 4
  // gives 16. A crossing needs a further preset, so Iterations of 5 over 3 presets stops at two: 1
  // + 2 * 3 = 7 draws. The multi folder of 4 likewise uses its three others, while that of 20
  // stops at eight crossings. Only the last row has a Randomizer folder, and only there is the
  // folder bit drawn.
  const Case cases[] = {
      {"ten presets", "<r>" + Presets("p", 10) + "</r>", 10, 1 + 2 * 3},
      {"Merge 0", "<r Merge=\"0\">" + Presets("p", 10) + "</r>", 10, 1},
      {"Iterations 0", "<r Iterations=\"0\">" + Presets("p", 10) + "</r>", 10, 1},
      {"Iterations past the presets", "<r Iterations=\"5\">" + Presets("p", 3) + "</r>", 3,
       1 + 2 * 3},
      {"multi folder of 20",
       "<r>" + Presets("x", 3) + "<Directory Name=\"Randomizer Multi\">" + Presets("m", 20) +
           "</Directory></r>",
       400, 1 + 8 * 3},
      {"multi folder of 4",
       "<r><Directory Name=\"Randomizer Multi\">" + Presets("m", 4) + "</Directory></r>", 16,
       1 + 3 * 3},
      {"randomizer folder",
       "<r>" + Presets("x", 3) + "<Directory Name=\"Randomizer\">" + Presets("r", 4) +
           "</Directory></r>",
       4, 1 + 1 + 1 * 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.xml);
    for (const uint64_t seed : {1u, 77u, 4242u}) {
      EXPECT_EQ(Make(seed), c.result);
      // Must follow Make directly, since any other draw in between would be counted too.
      EXPECT_EQ(DrawsSince(seed), c.draws);
    }
    const std::string id = sink.Id();
    EXPECT_NE(id.substr(0, 1), "x") << "the randomizer folders keep to their own presets";
    EXPECT_EQ(Attribute(sink.loaded.GetRequiredSubItem(NString("ActivePreset")), "Edit"), "1");
    EXPECT_EQ(sink.flags, 3u) << "the preset and random-merge marks while loading";
    // Three seeds were run, so everything that happens once for each setting has happened three
    // times.
    EXPECT_EQ(sink.postProcessed, 3);
    EXPECT_EQ(randomized.count, 3);
    EXPECT_EQ(randomized.source, &manager);
    EXPECT_EQ(applied.count, 3);
    EXPECT_EQ(applied.source, &refresh);
    EXPECT_EQ(keys.relayouts, 3);
    ResetCounts();
  }
}

TEST_F(RandomSettingTest, WithoutCrossingsThePickedPresetLoadsAsStored) {
  Open("<r Merge=\"0\">" + Presets("p", 10, " Level=\"0.5\"") + "</r>");
  for (const uint64_t seed : {3u, 5u, 99u}) {
    Make(seed);
    // With equal weights the first draw modulo the number of presets is the index: a draw of 47
    // over 10 presets picks p7.
    EXPECT_EQ(sink.Id(), "p" + std::to_string(DrawAfter(seed, 1) % 10));
    EXPECT_EQ(Attribute(sink.loaded, "Level"), "0.5");
    // Just id and Level: without crossings nothing is added to the attributes of the stored
    // preset.
    EXPECT_EQ(sink.loaded.GetAttributes().Count(), 2);
    EXPECT_EQ(sink.loaded.GetSubItems().Count(), 1) << "ActivePreset alone";
  }
}

TEST_F(RandomSettingTest, SubFolderWeightsWalkToTheFirstRunningSumAboveTheDraw) {
  Open("<r><Directory Name=\"Randomizer\">"
       "<Directory Name=\"A\" Probability=\"300\" Merge=\"0\">" +
       Presets("a", 2) + "</Directory><Directory Name=\"B\" Probability=\"100\" Merge=\"0\">" +
       Presets("b", 2) + "</Directory></Directory></r>");
  // The second draw picks the folder (the first is the folder bit).
  std::vector<uint64_t> seeds{1, 2, 3, 4, 5, 6, 7, 8};
  // Looks for one seed on either side of the border between the folders. The weights add up to 300
  // and then 400, so a draw of 299 still falls to A, as 300 is the first sum above it, while 300
  // falls to B. Random seeds alone would seldom hit these two values.
  bool seen299 = false, seen300 = false;
  for (uint64_t seed = 1; seed < 200000 && !(seen299 && seen300); ++seed) {
    const uint32_t r = DrawAfter(seed, 2) % 400;
    if ((r == 299 && !seen299) || (r == 300 && !seen300)) {
      seeds.push_back(seed);
      (r == 299 ? seen299 : seen300) = true;
    }
  }
  // If the search ended without both values, the border would go untested, so the test stops here.
  ASSERT_TRUE(seen299 && seen300);
  for (const uint64_t seed : seeds) {
    Make(seed);
    const bool first = DrawAfter(seed, 2) % 400 < 300;
    EXPECT_EQ(sink.Id().substr(0, 1), first ? "a" : "b") << DrawAfter(seed, 2) % 400;
  }
  // A suffix reads weights of its own: A has none for it.
  manager.SetAttributeSuffix(NString("Gen"));
  // B carries no ProbabilityGen and still wins each time: a missing weight counts as more than
  // zero, while the written 0 shuts A out.
  Open("<r><Directory Name=\"Randomizer\">"
       "<Directory Name=\"A\" ProbabilityGen=\"0\" Merge=\"0\">" +
       Presets("a", 2) + "</Directory><Directory Name=\"B\" Merge=\"0\">" + Presets("b", 2) +
       "</Directory></Directory></r>");
  for (const uint64_t seed : {1u, 2u, 3u, 4u}) {
    Make(seed);
    EXPECT_EQ(sink.Id().substr(0, 1), "b");
  }
}

TEST_F(RandomSettingTest, ZeroWeightsAreNeverTakenUnlessAllAreZero) {
  // The weight of -5 acts like 0, so only the preset without a weight of its own can be taken.
  Open("<r Merge=\"0\"><preset id=\"first\" Probability=\"0\"/><preset id=\"second\"/>"
       "<preset id=\"third\" Probability=\"-5\"/></r>");
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    Make(seed);
    EXPECT_EQ(sink.Id(), "second");
  }
  // When the weights of all folders are zero there is no sum to draw against, and the first folder
  // is used.
  Open("<r><Directory Name=\"Randomizer\">"
       "<Directory Name=\"A\" Probability=\"0\" Merge=\"0\">" +
       Presets("a", 2) + "</Directory><Directory Name=\"B\" Probability=\"0\" Merge=\"0\">" +
       Presets("b", 2) + "</Directory></Directory></r>");
  for (uint64_t seed = 1; seed <= 10; ++seed) {
    Make(seed);
    EXPECT_EQ(sink.Id().substr(0, 1), "a");
    EXPECT_EQ(DrawsSince(seed), 2) << "the folder bit and the first preset; no folder draw";
  }
}

TEST_F(RandomSettingTest, NamedPresetsKeepTheirWeightsInThePackedStore) {
  // Named presets are packed as the store is read, and saved so.
  Open("<r Merge=\"0\"><preset name=\"A\" id=\"first\" Probability=\"0\"/>"
       "<preset name=\"B\" id=\"second\"/><preset name=\"C\" id=\"third\" Probability=\"0\"/>"
       "</r>");
  // The first round uses the store as it was read from plain XML, the second the one read back
  // after packing.
  for (const bool reread : {false, true}) {
    if (reread) manager.ReloadPresets(); // the packed form written back
    for (uint64_t seed = 1; seed <= 20; ++seed) {
      Make(seed);
      EXPECT_EQ(sink.Id(), "second") << seed;
    }
    // Shows that the weights were honoured on a packed preset in both rounds; with plain presets
    // this test would say nothing about packing.
    EXPECT_TRUE(IsPackedPreset(*manager.GetRoot().GetSubItems().First()));
  }
}

TEST_F(RandomSettingTest, BothFoldersAreChosenByBit16OfTheFirstDraw) {
  Open("<r><Directory Name=\"Randomizer\">" + Presets("r", 2) +
       "</Directory><Directory Name=\"Randomizer Multi\">" + Presets("m", 3) + "</Directory></r>");
  int multi = 0;
  for (uint64_t seed = 1; seed <= 16; ++seed) {
    const bool bit = (DrawAfter(seed, 1) & 1) != 0; // bit 16 of the state
    // The result tells the folders apart: the multi folder gives 3 * 3 = 9, the plain one its 2
    // presets.
    EXPECT_EQ(Make(seed), bit ? 9 : 2);
    multi += bit;
  }
  // Both folders must have come up within the 16 seeds, or one half of the check above would never
  // have run.
  EXPECT_GT(multi, 0);
  EXPECT_LT(multi, 16);
}

TEST_F(RandomSettingTest, SharedAttributesComeFromTheFolderOrItsParent) {
  Open("<r SharedAttribute0=\"root\"><Directory Name=\"Randomizer\" SharedAttribute1=\"outer\">"
       "<Directory Name=\"Sub\" SharedAttribute0=\"inner\" AllowPostProcessing=\"0\">" +
       Presets("s", 2, " SharedAttribute2=\"own\"") + "</Directory></Directory></r>");
  // The value nearest to the preset wins: Sub's "inner" hides the root's "root", and "outer" comes
  // from Randomizer because Sub has no SharedAttribute1. Both presets carry the same "own", so
  // that check does not depend on which is picked.
  Make(11);
  EXPECT_EQ(Attribute(sink.loaded, "SharedAttribute0"), "inner");
  EXPECT_EQ(Attribute(sink.loaded, "SharedAttribute1"), "outer");
  EXPECT_EQ(Attribute(sink.loaded, "SharedAttribute2"), "own");
  EXPECT_EQ(sink.postProcessed, 0) << "the sub-folder forbids post-processing";
}

TEST_F(RandomSettingTest, FewerThanTwoPresetsLoadNothingButClearTheNameAndFire) {
  for (const int count : {0, 1}) {
    Open("<r>" + Presets("p", count) + "</r>");
    // Sets a name and a path first, so that their clearing can be seen.
    manager.SetCurrentPreset(NString("~0"), NString("Old"));
    // The return value is the number of presets found, so 1 does not mean that something was
    // loaded.
    EXPECT_EQ(Make(5), count);
    EXPECT_EQ(sink.loads, 0);
    EXPECT_TRUE(manager.GetCurrentPresetName().IsEmpty());
    EXPECT_TRUE(manager.GetCurrentPresetPath().IsEmpty());
    EXPECT_EQ(sink.postProcessed, 1);
    EXPECT_EQ(applied.count, 1);
    ResetCounts();
  }
}

TEST_F(RandomSettingTest, ARefusalOrARaiseReturnsZeroWithoutThePresetAppliedEvent) {
  Open("<r>" + Presets("p", 4) + "</r>");
  sink.accept = false;
  EXPECT_EQ(Make(8), 0);
  // Accepting again makes sure that the second zero comes from the raise alone.
  sink.accept = true;
  sink.raise = true;
  EXPECT_EQ(Make(9), 0);
  EXPECT_EQ(sink.loads, 2);
  // Only the raise is shown to the user; the refusal passes without a message.
  EXPECT_EQ(dialogs.errors, (std::vector<std::string>{"The setting does not fit."}));
  EXPECT_EQ(applied.count, 0);
  // The randomizer event and the post-processing follow even a failed load, unlike the preset
  // event.
  EXPECT_EQ(randomized.count, 2);
  EXPECT_EQ(sink.postProcessed, 2);
}

TEST_F(RandomSettingTest, APackedPresetThatDoesNotReadChangesNothing) {
  // Two presets are needed, or the call would end early for want of a second one and never unpack
  // anything.
  Open("<r><preset name=\"a\" compressed=\"1\">AAAA</preset>"
       "<preset name=\"b\" compressed=\"1\">AAAA</preset></r>");
  manager.SetCurrentPreset(NString("~1"), NString("Kept"));
  EXPECT_EQ(Make(4), 0);
  EXPECT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(sink.loads, 0);
  // Unpacking fails before the current name is touched, the sink is called or an event is fired,
  // whereas a refusal by the sink comes after the unpacking and still fires the randomizer event.
  EXPECT_EQ(Printable(manager.GetCurrentPresetName()), "Kept");
  EXPECT_EQ(randomized.count, 0);
  EXPECT_EQ(applied.count, 0);
}

TEST_F(RandomSettingTest, CtrlOnPresetsLoadsARandomPresetInsteadOfTheWindow) {
  struct Shown : NPresetManagerWindow {
    bool IsShown() override { return true; }
  };
  Open("<r><preset name=\"One\" id=\"1\"/><preset name=\"Two\" id=\"2\"/></r>");
  int button = 0;
  NEventData click;
  click.source = &button;
  // The manager takes ownership, so each part of the test hands over a window of its own.
  manager.SetPresetsWindow(std::make_unique<Shown>());
  keys.keys = NPresetHostControl::kControl;
  EXPECT_TRUE(manager.OnPresetsClicked(click));
  EXPECT_EQ(sink.loads, 1);
  // A current name shows that one of the stored presets was loaded under its own name.
  EXPECT_FALSE(manager.GetCurrentPresetName().IsEmpty());
  manager.SetPresetsWindow(std::make_unique<Shown>());
  keys.keys = 0;
  EXPECT_TRUE(manager.OnPresetsClicked(click));
  EXPECT_EQ(manager.GetPresetsWindow(), nullptr) << "a shown window closes";
  EXPECT_EQ(sink.loads, 1);

  // Without a store name the click is not handled, even with Ctrl held, and the shared sink sees
  // no further load.
  NPresetManager storeless;
  storeless.SetTarget(&sink, NString(), nullptr, NString());
  keys.keys = NPresetHostControl::kControl;
  EXPECT_FALSE(storeless.OnPresetsClicked(click));
  EXPECT_EQ(sink.loads, 1);
}

} // namespace
