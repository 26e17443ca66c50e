/*
 * Checks how outdated parameter names are translated to records of the registry, and what a
 * translation leaves behind: lines in the replacement log and messages about names not found. The
 * fixture builds one registry from a fixed list of names, so a name's place in that list is the
 * index a translation should return. Two tests translate on other threads while the main thread
 * empties the log or rebuilds the registry. Messages are captured through a global observer, which
 * has to be put back after use.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/plugin/PluginTestSupport.h"
#include "TestText.h"
#include "WaitUntil.h"
#include "core/threads/NEntryGuard.h"
#include "plugin/object/NAudioPluginBase.h"

namespace {

// RecordSink is a plain function without an object, so what it records has to live outside the
// tests. There is no lock, so capture only while messages come from a single thread.
std::vector<std::string> gSink;
void RecordSink(const NString& text) {
  gSink.push_back(Printable(text));
}

// Captures the debug log sink for the scope.
class SinkCapture {
public:
  SinkCapture() : mPrevious(SetSystemExceptionObserver(&RecordSink)) { gSink.clear(); }
  ~SinkCapture() { SetSystemExceptionObserver(mPrevious); }
  // A copy would put the previous observer back when it is destroyed, while the original is still
  // capturing.
  SinkCapture(const SinkCapture&) = delete;
  SinkCapture& operator=(const SinkCapture&) = delete;

private:
  NSystemExceptionObserver mPrevious;
};

// A registry whose names the old names of the table below resolve to.
class OldNamesTest : public PluginTest {
protected:
  void SetUp() override {
    PluginTest::SetUp();
    // The parameters join in list order, so record i carries kNames[i].
    for (const char* name : kNames)
      params.push_back(std::make_unique<TestParameter>(&plugin, name));
    plugin.BuildParameterRegistry(true);
    plugin.GetSharedRecord().ClearReplacementLog();
  }

  // Tests use positions in this list as literal indices, such as 12 for Band 1 - Drive and 15 for
  // Filter - Cutoff Frequency. Inserting a name further up shifts them all.
  static constexpr const char* kNames[] = {
      "Gain",
      "EQ 3 - Gain",
      "Dynamics - Enable",
      "Left Output",
      "Band 1 - Low Gain",
      "MIDI controllers - 4 - Target",
      "MIDI note controllers - 2 - Note",
      "MultiParameters - Param 3 - Value",
      "Modulators - Mod 2 - Rate",
      "Modulators - Mod 12 - Rate",
      "Modulators - Mod 1 - Parameter 1 Value",
      "MultiParameters - Param 2 - Parameter 1 Range",
      "Band 1 - Drive",
      "Legato - Time",
      "Mixer - Wet Level Amount",
      "Filter - Cutoff Frequency",
  };

  // Declared before the parameters, so they are destroyed while their owner still exists.
  TestPluginBase plugin;
  std::vector<std::unique_ptr<TestParameter>> params;
};

TEST_F(OldNamesTest, RewriteRulesFindTheCurrentRecord) {
  struct Case {
    const char* asked;
    int32_t expected;
    bool logged;     // a line in the replacement log
    bool similarity; // the line carries the similarity mark
  };
  // LFO 2 and LFO 12 both appear so that a rewrite taking only part of the number is caught. The
  // lower-case wet level is found inside Mixer - Wet Level Amount without the similarity mark,
  // whereas Old Cutoff thing shares just one word with record 15 and gets it.
  const Case cases[] = {
      {"Gain", 0, false, false},
      {"Region selection - Time", 13, false, false},
      {"Equalizer band 3 - Gain", 1, true, false},
      {"equalizer BAND 3 - Gain", 1, true, false},
      {"Dynamics - Velocity max", 2, true, false},
      {"Output (Left)", 3, true, false},
      {"Band 1 - Gain (Low)", 4, true, false},
      {"MIDI controllers - Controller 4 - Target", 5, true, false},
      {"MIDI note controllers - Note controller 2 - Note", 6, true, false},
      {"MultiParameter 3 - Value", 7, true, false},
      {"LFO 2 - Rate", 8, true, false},
      {"LFO 12 - Rate", 9, true, false},
      {"Modulators - LFO 1 - Value", 10, true, false},
      {"MultiParameters - Param 2 - range", 11, true, false},
      {"Drive", 12, true, false},
      {"Band 1 - Legato - Time", 13, true, false},
      {"wet level", 14, true, false},
      {"Old Cutoff thing", 15, true, true},
  };
  for (const Case& c : cases) {
    plugin.GetSharedRecord().ClearReplacementLog();
    // The marker text shows whether the output was written: a direct hit has to leave it alone,
    // and a replacement stores the registered name.
    NString found("untouched");
    const NString asked = NString::FromAnsi(c.asked);
    EXPECT_EQ(plugin.TranslateOldParameterName(asked, &found), c.expected) << c.asked;
    const std::string registered = kNames[c.expected];
    // For Drive the line reads Drive   >>>>   Band 1 - Drive and ends with a newline; without a
    // replacement it stays empty.
    std::string line;
    if (c.logged) {
      line = std::string(c.asked) + "   >>>>   " + registered +
             (c.similarity ? "   (similarity!)" : "") + "\n";
    }
    EXPECT_EQ(plugin.GetSharedRecord().GetReplacementLog(), NString::FromAnsi(line.c_str()))
        << c.asked;
    EXPECT_EQ(Printable(found), c.logged ? registered : "untouched") << c.asked;
  }
}

// Look-ups on two threads append while the driver empties the log (a race
// ThreadSanitizer reports); every line arrives whole.
TEST_F(OldNamesTest, LookUpsOnOtherThreadsAppendToTheLogSafely) {
  constexpr int kLookUps = 300;
  std::atomic<int> running{2};
  const auto lookUp = [&] {
    for (int i = 0; i < kLookUps; ++i)
      EXPECT_EQ(plugin.TranslateOldParameterName(NString("Drive")), 12);
    // Lowered after the thread's last append. Once the loop below sees zero, all lines have been
    // written, and the take after the joins collects what the loop missed.
    --running;
  };
  std::thread first(lookUp), second(lookUp);
  std::string taken;
  while (running > 0)
    taken += Printable(plugin.GetSharedRecord().TakeReplacementLog());
  first.join();
  second.join();
  taken += Printable(plugin.GetSharedRecord().TakeReplacementLog());
  // All 600 lines are equal, so the order in which the threads take turns does not matter, while a
  // lost, doubled or torn line changes the text.
  std::string expected;
  for (int i = 0; i < 2 * kLookUps; ++i)
    expected += Printable(NString("Drive   >>>>   Band 1 - Drive\n"));
  EXPECT_TRUE(taken == expected) << taken.size() << " characters, not " << expected.size();
}

TEST_F(OldNamesTest, ADirectHitLogsNothing) {
  // A name resolved by the plug-in's own renaming counts as a direct hit: neither the log nor the
  // missed names may mention Volume.
  plugin.renames["Volume"] = "Gain";
  const SinkCapture sink;
  for (const char* name : {"Gain", "Volume"})
    EXPECT_GE(plugin.TranslateOldParameterName(NString::FromAnsi(name)), 0) << name;
  EXPECT_TRUE(gSink.empty());
  EXPECT_TRUE(plugin.GetSharedRecord().GetReplacementLog().IsEmpty());
  EXPECT_EQ(plugin.GetSharedRecord().TakeMissedNames().Count(), 0);
}

TEST_F(OldNamesTest, ANameMatchingNothingIsMinusOne) {
  const SinkCapture sink;
  // The names with an opening parenthesis that is never closed must neither match nor keep the
  // parenthesis rewrite busy.
  for (const char* name : {"Nothing Here", "", "(((", "Foo ("})
    EXPECT_EQ(plugin.TranslateOldParameterName(NString::FromAnsi(name)), -1) << name;
  EXPECT_TRUE(plugin.GetSharedRecord().GetReplacementLog().IsEmpty());
  // Only the look-ups by name report their misses; the empty name makes none.
  ASSERT_FALSE(gSink.empty());
  EXPECT_EQ(gSink[0], "Parameter doesn't exist! Module 'Test', parameter 'Nothing Here'");

  // Its registry was never built, so even a name the other plug-in knows finds nothing and logs
  // nothing.
  TestPluginBase empty;
  EXPECT_EQ(empty.TranslateOldParameterName(NString("Gain")), -1);
  EXPECT_TRUE(empty.GetSharedRecord().GetReplacementLog().IsEmpty());
}

TEST_F(OldNamesTest, ALeadingParenthesisEnds) {
  // The parenthesis and its content move to the front; nothing else is left
  // to move, so the rewriting ends.
  TestParameter lowGain(&plugin, "Low  Gain");
  // The new parameter came after the fixture's build, so the table is built anew to include it.
  // Its two spaces are intended: Low moves to the front with a space, and the space before Gain
  // remains.
  plugin.ClearParameters();
  plugin.BuildParameterRegistry(true);
  EXPECT_EQ(plugin.GetRegisteredName(plugin.TranslateOldParameterName(NString("(Low) Gain"))),
            NString("Low  Gain"));
}

TEST_F(OldNamesTest, WordListsFollowTheRegistry) {
  // Rebuilt in another order, the registry scores the names it holds now.
  NArray<NParameterBase*>& own = plugin.GetOwnParameters();
  plugin.ClearParameters();
  // Moves the cutoff parameter from record 15 to record 0. Word lists kept from the first build
  // would still answer 15.
  std::swap(own[0], own[15]);
  plugin.BuildParameterRegistry(true);
  EXPECT_EQ(plugin.TranslateOldParameterName(NString("Old Cutoff thing")), 0);

  // A record appended after the build is scored too.
  TestParameter late(&plugin, "Late");
  // The second argument becomes a prefix, giving Resonance - Late; the old name shares only the
  // word from that prefix.
  plugin.RegisterParameter(late, NString("Resonance"));
  EXPECT_EQ(plugin.GetRegisteredName(plugin.TranslateOldParameterName(NString("Old Resonance"))),
            NString("Resonance - Late"));
}

TEST_F(OldNamesTest, TranslationsDuringRebuildsAreRightOrMinusOne) {
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::atomic<int> answered{0};
  std::atomic<int> translated{0};
  std::thread reader([&] {
    while (!stop.load()) {
      const int32_t index = plugin.TranslateOldParameterName(NString("Old Cutoff thing"));
      // Each rebuild uses the same order, so 15 is the only right index; -1 is allowed because a
      // look-up may meet the cleared table.
      if (index != -1 && index != 15) ++wrong;
      if (index >= 0) ++answered;
      ++translated;
    }
  });
  // Look-ups that meet the cleared table miss, so no observer is installed while they run.
  const auto previous = SetSystemExceptionObserver(nullptr);
  // The rebuilds start once the reader runs and go on until it has translated
  // beside them as often; it stops once the last build has answered it.
  WaitUntil([&] { return translated.load() > 0; });
  const int before = translated.load();
  for (int round = 0; round < 300 || translated.load() - before < 300; ++round) {
    plugin.ClearParameters();
    plugin.BuildParameterRegistry(true);
  }
  WaitUntil([&] { return answered.load() > 0; });
  stop = true;
  // The reader has to be finished before the observer comes back, or its last misses could still
  // reach it.
  reader.join();
  SetSystemExceptionObserver(previous);
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_GT(answered.load(), 0);
}

} // namespace
