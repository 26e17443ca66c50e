/*
 * Tests the parameter registry of an audio plug-in base and the duties around it: bus names,
 * set-up, rebuild events, program changes and the shared bus buffer table. A typical test makes a
 * plug-in, gives it parameters that name it as owner, builds the registry, and then compares
 * records, indices and names. A build fills the registry once, and only clearing lets a later
 * build fill it again. Parameter edits flow back through events to the record until the registry
 * is cleared. Work that is posted rather than executed at once shows its effect only after Drain,
 * so the order of posting, draining and checking matters. Two tests use threads, because builds
 * and look-ups may run at the same time.
 */
#include "plugin/object/NAudioPluginBase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

#include "tests/plugin/PluginTestSupport.h"
#include "TestText.h"
#include "WaitUntil.h"
#include "core/threads/NEntryGuard.h"
#include "core/module/NSystemMessageBox.h"
#include "params/kinds/NParameterPlain.h"

namespace {

using Params = std::vector<std::unique_ptr<TestParameter>>;

// The returned vector owns the parameters while the plug-in is only told of them. Callers declare
// the plug-in first, so the parameters are destroyed before it.
Params MakeParameters(TestPluginBase& plugin, std::vector<const char*> names) {
  Params params;
  for (const char* name : names)
    params.push_back(std::make_unique<TestParameter>(&plugin, name, false));
  return params;
}

// The observer is passed as a plain function address and can't carry state, so what it hears lands
// in this global. A test clears it before counting entries.
std::vector<NString> gLogged;
void RecordLog(const NString& text) {
  gLogged.push_back(text);
}

class RegistryTest : public PluginTest {};

// The expected order is what swapping gives: P2 trades places with P0 at the front, then P5 with
// P1 in second place. The public records keep their relative order, but the others don't, which is
// why P1 ends up last.
TEST_F(RegistryTest, PublicRecordsComeFirstInTheirOrder) {
  TestPluginBase plugin;
  Params params = MakeParameters(plugin, {"P0", "P1", "P2", "P3", "P4", "P5"});
  params[2]->SetFlag(0, NParameterBase::kPublic, true);
  params[5]->SetFlag(0, NParameterBase::kPublic, true);
  plugin.BuildParameterRegistry(true);

  std::vector<std::string> order;
  for (int32_t i = 0; i < plugin.GetParameterCount(); ++i)
    order.push_back(Printable(plugin.GetRegisteredName(i)));
  EXPECT_EQ(order, (std::vector<std::string>{"P2", "P5", "P0", "P3", "P4", "P1"}));
  EXPECT_EQ(plugin.GetHostParameterCount(), 2);
  // After the reordering, three things must still agree for a record: its own index, the index its
  // parameter remembers, and the answer of the reverse look-up by parameter.
  for (int32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(plugin.GetParameterRecord(i).index, i);
    EXPECT_EQ(plugin.GetParameterRecord(i).parameter->GetRegistryIndex(), i);
    EXPECT_EQ(plugin.GetParameterIndex(plugin.GetParameterRecord(i).parameter), i);
  }
  // Every parameter processes its stored value and reports its position.
  EXPECT_EQ(params[0]->applied, 1);
  EXPECT_DOUBLE_EQ(plugin.GetParameterRecord(0).lastValue, 0.25);
}

// A header puts its name before the parameters declared after it. A top-level header starts a new
// path, and a lower one extends it, so EQ then Band gives "EQ - Band - Gain". Only an end marker
// that is also top-level empties the path; an end marker below that level leaves the prefix as it
// was, and its own name doesn't appear.
TEST_F(RegistryTest, SectionHeadersPrefixTheNames) {
  struct Header {
    const char* name;
    bool topLevel;
    bool end;
  };
  struct Case {
    std::vector<Header> headers;
    const char* expected;
  };
  const Case cases[] = {
      {{}, "Gain"},
      {{{"EQ", true, false}, {"Band", false, false}}, "EQ - Band - Gain"},
      {{{"EQ", true, false}}, "EQ - Gain"},
      {{{"Band", false, false}}, "Band - Gain"},
      {{{"EQ", true, false}, {"End", true, true}}, "Gain"},
      {{{"EQ", true, false}, {"Band", false, false}, {"End", false, true}}, "EQ - Band - Gain"},
  };
  for (const Case& c : cases) {
    TestPluginBase plugin;
    std::vector<std::unique_ptr<NParameterPlain>> headers;
    for (const Header& h : c.headers) {
      auto header = std::make_unique<NParameterPlain>();
      RegisterPanelParameter(*header, &plugin, NString::FromAnsi(h.name), NString::FromAnsi(h.name),
                             NString(), false, false);
      header->SetParameterFlag(NParameter::kTopLevelSection, h.topLevel);
      header->SetOption(NParameterPlain::kEndOfSection, h.end);
      // Headers shape names but must not become records themselves; this keeps the count at one in
      // every case.
      header->SetFlag(0, NParameterBase::kRegisteredByDefault, false);
      headers.push_back(std::move(header));
    }
    // Gain is declared after the headers because the prefix depends on declaration order.
    TestParameter gain(&plugin, "Gain");
    plugin.BuildParameterRegistry(false);
    ASSERT_EQ(plugin.GetParameterCount(), 1);
    EXPECT_EQ(Printable(plugin.GetRegisteredName(0)), c.expected);
  }
}

// Matching respects case, so "Gain" and "gain" are two records and "GAIN" is a miss. A former name
// is first translated through the renames, and the last part of a longer name is enough: "Mix"
// finds "Band 1 Mix".
TEST_F(RegistryTest, FindParameterTable) {
  TestPluginBase plugin;
  Params params = MakeParameters(plugin, {"Gain", "gain", "Band 1 Mix", "Drive"});
  plugin.renames["Old Drive"] = "Drive";
  plugin.BuildParameterRegistry(true);
  // The observer is process-wide, so the former one is kept and put back after the look-ups;
  // otherwise later tests would go on filling the log.
  const auto previous = SetSystemExceptionObserver(&RecordLog);
  gLogged.clear();

  struct Case {
    const char* name;
    int32_t expected;
  };
  const Case cases[] = {
      {"Gain", 0}, {"gain", 1},       {"GAIN", -1},    {"", 0},         {"Old Drive", 3},
      {"Mix", 2},  {"Band 1 Mix", 2}, {"Missing", -1}, {"Missing", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(plugin.FindParameter(NString::FromAnsi(c.name)), c.expected) << c.name;
  SetSystemExceptionObserver(previous);

  // Each final miss reaches the log; the shared record lists each name once.
  ASSERT_EQ(gLogged.size(), 3u);
  EXPECT_EQ(Printable(gLogged[0]), "Parameter doesn't exist! Module 'Test', parameter 'GAIN'");
  const NStringArray missed = plugin.GetSharedRecord().TakeMissedNames();
  ASSERT_EQ(missed.Count(), 2);
  EXPECT_EQ(Printable(missed[0]), "GAIN");
  EXPECT_EQ(Printable(missed[1]), "Missing");
}

// Look-ups that find nothing answer with -1 or an empty name instead of failing. With one record,
// index 1 is the first one past the end.
TEST_F(RegistryTest, EmptyRegistryAndBadArguments) {
  TestPluginBase plugin;
  EXPECT_EQ(plugin.FindParameter(NString()), -1);
  EXPECT_EQ(plugin.FindParameter(NString("Gain")), -1);
  TestParameter gain(&plugin, "Gain");
  // Having no owner, this parameter isn't picked up by the build and stays unknown until it is
  // registered explicitly below.
  TestParameter stranger(nullptr, "Stranger");
  plugin.BuildParameterRegistry(true);
  EXPECT_EQ(plugin.GetParameterIndex(&stranger), -1);
  EXPECT_EQ(plugin.GetParameterIndex(nullptr), -1);
  EXPECT_TRUE(plugin.GetRegisteredName(-1).IsEmpty());
  EXPECT_TRUE(plugin.GetRegisteredName(1).IsEmpty());
  // The registry owns a parameter that had no owner.
  plugin.RegisterParameter(stranger, NString("Outer"));
  EXPECT_EQ(stranger.GetOwner(), &plugin);
}

TEST_F(RegistryTest, ASecondBuildDoesNothing) {
  TestPluginBase plugin;
  TestParameter gain(&plugin, "Gain");
  plugin.BuildParameterRegistry(true);
  // Declared after the first build, this parameter stays out: the second build returns without
  // collecting again. Gain's counter staying at 1 shows that values aren't processed a second time
  // either.
  TestParameter late(&plugin, "Late");
  plugin.BuildParameterRegistry(true);
  EXPECT_EQ(plugin.GetParameterCount(), 1);
  EXPECT_EQ(gain.applied, 1);
}

// Two builds that both collected would leave 16 records or a damaged registry; 8 means one did the
// work. The meeting depends on thread timing, so it is tried 20 times.
TEST_F(RegistryTest, TwoBuildsAtOnceRegisterOnce) {
  for (int round = 0; round < 20; ++round) {
    TestPluginBase plugin;
    Params params = MakeParameters(plugin, {"A", "B", "C", "D", "E", "F", "G", "H"});
    // Both builds start together, so that they meet inside the build.
    std::latch start(2);
    const auto build = [&] {
      start.arrive_and_wait();
      plugin.BuildParameterRegistry(true);
    };
    std::thread first(build);
    std::thread second(build);
    first.join();
    second.join();
    ASSERT_EQ(plugin.GetParameterCount(), 8);
  }
}

// Registers its two parameters itself, as the modulators' envelope parts do.
class EnvelopePart : public NRegistrySubObject {
public:
  // Neither parameter has an owner at first; registering them makes the plug-in their owner, as
  // checked further down.
  EnvelopePart() : attack(nullptr, "Attack"), release(nullptr, "Release") {}
  void RegisterParameters(NAudioPluginBase& plugin) override {
    plugin.RegisterParameterAs(attack, NString(), 7, 1, false);
    plugin.RegisterParameterAs(release, NString(), 3, 0, true);
  }
  TestParameter attack;
  TestParameter release;
};

TEST_F(RegistryTest, SubObjectsAndSubPluginRecords) {
  TestPluginBase plugin;
  EnvelopePart envelope;
  // Set before registration so that it competes with the 3 passed for release: the larger, 9,
  // wins. Attack has nothing larger and takes the 7 passed for it.
  envelope.release.SetHostOrder(9);
  NArray<NRegistrySubObject*> objects;
  objects.Add(&envelope);
  plugin.RegisterSubObjectParameters(objects, NString("Env 1"));
  EXPECT_EQ(Printable(NString::FromAnsi(plugin.GetParameterRecord(0).name)), "Env 1 - Attack");
  EXPECT_EQ(Printable(NString::FromAnsi(plugin.GetParameterRecord(1).name)), "Env 1 - Release");
  EXPECT_EQ(envelope.attack.GetHostOrder(), 7);
  EXPECT_EQ(envelope.release.GetHostOrder(), 9); // the larger number stays
  EXPECT_NE(envelope.attack.GetFlags(0) & NParameterBase::kPublic, 0);
  EXPECT_EQ(envelope.release.GetFlags(0) & NParameterBase::kPublic, 0);

  TestPluginBase parent("Parent");
  // The parent's record refers to the same parameter without taking it over. Prefixes stack from
  // the outside in, so the child's "Env 1 - Attack" gains "Module 1" in front.
  NAudioPluginBase::Parameter& mirror =
      parent.RegisterSubPluginParameter(plugin.GetParameterRecord(0), NString("Module 1"));
  EXPECT_TRUE(mirror.borrowed);
  EXPECT_EQ(mirror.owner, &parent);
  EXPECT_EQ(envelope.attack.GetOwner(), &plugin); // the parameter keeps its owner
  EXPECT_EQ(Printable(NString::FromAnsi(mirror.name)), "Module 1 - Env 1 - Attack");
  // The envelope is declared after the plug-in and so is destroyed before it. Clearing here drops
  // the records while their parameters still exist.
  plugin.ClearParameters();
}

TEST_F(RegistryTest, EventsReachTheRecordUntilCleared) {
  TestPluginBase plugin;
  TestParameter gain(&plugin, "Gain");
  plugin.BuildParameterRegistry(true);
  NParameterEventData data;
  // The event data must name the parameter, since the plug-in reports the change by record index:
  // index 0 with the value 0.75.
  data.parameter = &gain;
  gain.value = 0.75;
  gain.EditEvent().ExecuteImmediately(data);
  ASSERT_EQ(plugin.changes.size(), 1u);
  EXPECT_EQ(plugin.changes[0], std::make_pair(0, 0.75));

  plugin.ClearParameters();
  // The same event is fired again after clearing. The list of changes staying at one entry shows
  // that the registry has let go of the parameter's event.
  gain.EditEvent().ExecuteImmediately(data);
  EXPECT_EQ(plugin.changes.size(), 1u);
  EXPECT_EQ(plugin.GetParameterCount(), 0);
  EXPECT_EQ(plugin.GetHostParameterCount(), 0);
  EXPECT_EQ(plugin.FindParameter(NString("Gain")), -1);
}

// Readers race against repeated clearing and building. While the registry is empty, -1 and an
// empty name are correct answers; an index or name belonging to another record is not, and counts
// as wrong.
TEST_F(RegistryTest, LookUpsDuringRebuildsAreRightOrMinusOne) {
  TestPluginBase plugin;
  std::vector<std::unique_ptr<TestParameter>> params;
  std::vector<std::string> names;
  for (int i = 0; i < 64; ++i)
    names.push_back("Param " + std::to_string(i));
  for (const std::string& name : names)
    params.push_back(std::make_unique<TestParameter>(&plugin, name.c_str()));
  plugin.BuildParameterRegistry(true);

  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::atomic<int> answered{0};
  std::atomic<int> lookedUp{0};
  std::vector<std::thread> readers;
  constexpr int kReaders = 4;
  // The rebuilds start once every reader has looked up once, and go on until
  // the readers have looked up beside them as often, so that the look-ups and
  // the rebuilds overlap.
  std::latch reading(kReaders);
  for (int t = 0; t < kReaders; ++t) {
    readers.emplace_back([&, t] {
      // Each reader has its own targets, for instance name 17 and object 40 for the first, so an
      // answer meant for a different record can't pass as right.
      const NString name = NString::FromAnsi(names[static_cast<size_t>(17 + t)].c_str());
      const TestParameter* object = params[static_cast<size_t>(40 + t)].get();
      for (bool first = true; !stop.load(); first = false) {
        const int32_t byName = plugin.FindParameter(name);
        const int32_t byObject = plugin.GetParameterIndex(object);
        const NString registered = plugin.GetRegisteredName(17 + t);
        if ((byName != -1 && byName != 17 + t) || (byObject != -1 && byObject != 40 + t)) ++wrong;
        if (!registered.IsEmpty() && registered != name) ++wrong;
        if (byName >= 0) ++answered;
        ++lookedUp;
        // Counted down once per reader only: a latch must not be counted below zero.
        if (first) reading.count_down();
      }
    });
  }
  reading.wait();
  // Look-ups that meet a cleared registry miss as a matter of course, so no observer listens
  // during the rebuilds.
  const auto previous = SetSystemExceptionObserver(nullptr);
  const int before = lookedUp.load();
  // Both conditions must be met: at least 300 rebuilds, and at least 300 look-ups since the
  // rebuilding began. On a slow or single-core machine the second one keeps the loop going until
  // the readers have had their turn.
  for (int round = 0; round < 300 || lookedUp.load() - before < 300; ++round) {
    plugin.ClearParameters();
    plugin.BuildParameterRegistry(true);
  }
  // The readers stop once the last build has answered them.
  WaitUntil([&] { return answered.load() > 0; });
  stop = true;
  // The readers hold plain pointers to the parameters and the plug-in, so they must end before
  // either goes out of scope.
  for (std::thread& reader : readers)
    reader.join();
  SetSystemExceptionObserver(previous);
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_GT(answered.load(), 0);
}

class BaseTest : public PluginTest {};

// A lone input is "In", and with two inputs the second is the sidechain; from three on they are
// numbered from 1, so bus 2 is "In 3". Outputs are numbered as soon as there are two, and none
// counts like one.
TEST_F(BaseTest, BusNames) {
  struct Case {
    int32_t inputs, outputs, bus;
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {1, 1, 0, "In", "Out"},   {2, 2, 0, "In", "Out 1"}, {2, 2, 1, "Sidechain", "Out 2"},
      {3, 0, 0, "In 1", "Out"}, {3, 1, 2, "In 3", "Out"},
  };
  TestPluginBase plugin;
  for (const Case& c : cases) {
    plugin.SetBusCounts(c.inputs, c.outputs);
    EXPECT_EQ(Printable(plugin.GetInputBusName(c.bus)), c.in);
    EXPECT_EQ(Printable(plugin.GetOutputBusName(c.bus)), c.out);
  }
}

TEST_F(BaseTest, SetupComputesFalloffsAndResetsTheTransport) {
  TestPluginBase plugin;
  TestParameter gain(&plugin, "Gain");
  plugin.BuildParameterRegistry(true);
  plugin.GetTransport().tempo = 120;
  plugin.GetTransport().flags = 0xFF;
  plugin.SetBaseSampleRate(48000);
  plugin.Setup_Locked();
  // Both are steps per sample. Over the 48000 samples of one second the exponential factor
  // multiplies up to exp(-1), about 0.37, and the linear step adds up to 40.
  EXPECT_DOUBLE_EQ(plugin.GetExponentialFalloff(), std::exp(-1.0 / 48000));
  EXPECT_DOUBLE_EQ(plugin.GetLinearFalloff(), 40.0 / 48000);
  EXPECT_EQ(plugin.GetTransport().tempo, -1.0);
  EXPECT_EQ(plugin.GetTransport().numerator, 4);
  // Only the three lowest flag bits are cleared, 0xFF becoming 0xF8; the higher ones survive the
  // reset.
  EXPECT_EQ(plugin.GetTransport().flags, 0xF8);
  // One application comes from the build and the second from the set-up.
  EXPECT_EQ(gain.applied, 2);
  EXPECT_TRUE(plugin.IsRefreshPending());

  // A rate of zero must give falloffs of zero instead of dividing by it.
  plugin.SetBaseSampleRate(0);
  plugin.Setup_Locked();
  EXPECT_EQ(plugin.GetExponentialFalloff(), 0);
  EXPECT_EQ(plugin.GetLinearFalloff(), 0);
}

TEST_F(BaseTest, ClearedAndRebuiltEventsHonourDeferral) {
  TestPluginBase plugin;
  TestParameter gain(&plugin, "Gain");
  plugin.BuildParameterRegistry(true);
  NEventData data;
  plugin.GetParametersClearedEvent().ExecuteImmediately(data);
  EXPECT_EQ(plugin.GetParameterCount(), 0);

  // While this flag is set, a rebuilt event changes nothing: the registry stays as empty as the
  // cleared event left it.
  plugin.SetRegistryFlag(NAudioPluginBase::kRebuildsDeferred, true);
  plugin.GetParametersRebuiltEvent().ExecuteImmediately(data);
  EXPECT_EQ(plugin.rebuilds, 0);
  EXPECT_EQ(plugin.GetParameterCount(), 0);

  plugin.SetRegistryFlag(NAudioPluginBase::kRebuildsDeferred, false);
  // Posted this time, so the rebuild happens during Drain and not in this call.
  plugin.GetParametersRebuiltEvent().Post(NEventQueue::ProcessQueue(), data);
  Drain();
  EXPECT_EQ(plugin.rebuilds, 1);
  EXPECT_EQ(plugin.GetParameterCount(), 1);
}

// A child processor that records the program changes it receives.
class ProgramRecorder : public NMIDIProcessorBase {
public:
  void ProcessProgramChange(int32_t, double, int32_t channel, uint8_t program) override {
    received.push_back({channel, program});
  }
  std::vector<std::pair<int32_t, int32_t>> received;
};

TEST_F(BaseTest, ProgramChangePostsChannelAndProgram) {
  TestPluginBase plugin;
  ProgramRecorder child;
  // One bit per channel, counted from 0: bit 3 lets channel 3 through and keeps channel 4 out.
  child.channelMask = 1u << 3;
  plugin.children.Add(&child);
  // With program changes switched off the plug-in itself posts nothing, which the drained queue
  // confirms, yet the child still receives the message.
  plugin.ProcessProgramChange(0, 0, 3, 17);
  Drain();
  EXPECT_TRUE(plugin.programs.empty());

  plugin.SetProgramChangeOn(true);
  plugin.ProcessProgramChange(0, 0, 3, 17);
  EXPECT_TRUE(plugin.programs.empty()); // runs on the GUI thread
  Drain();
  ASSERT_EQ(plugin.programs.size(), 1u);
  // The plug-in's pairs hold the program first and the channel second, the reverse of what the
  // recorder stores.
  EXPECT_EQ(plugin.programs[0], std::make_pair(17, 3));
  // The MIDI part passed both to the child that takes channel 3.
  EXPECT_EQ(child.received.size(), 2u);
  plugin.ProcessProgramChange(0, 0, 4, 1);
  EXPECT_EQ(child.received.size(), 2u);
}

// The table doesn't exist until asked for and starts with empty entries. A repeated request must
// return the same table, so that addresses already taken from it stay valid.
TEST_F(BaseTest, BusBufferTableIsMadeOnce) {
  TestPluginBase plugin;
  EXPECT_EQ(plugin.GetSharedRecord().GetBusBufferTable(), nullptr);
  plugin.EnsureBusBufferTable();
  NPluginSharedRecord::FeedBus* table = plugin.GetSharedRecord().GetBusBufferTable();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table[15].samples, 0);
  EXPECT_TRUE(table[15].buffers.empty());
  plugin.EnsureBusBufferTable();
  EXPECT_EQ(plugin.GetSharedRecord().GetBusBufferTable(), table);
}

TEST_F(RegistryTest, AModulatedParameterBringsItsModulationsParametersInOrder) {
  TestPluginBase plugin;
  ScriptedModulatorList modulators(2);
  NPercentParameter cutoff(0.0, 1.0);
  cutoff.Declare(&plugin, "Cutoff", "Cutoff", "");
  plugin.RegisterWithModulation(cutoff, NString("Filter"));
  EXPECT_EQ(plugin.GetParameterCount(), 1) << "no modulation, only the parameter";

  // A second plug-in gives an empty registry to count in, since the first already holds the
  // cutoff.
  TestPluginBase second;
  cutoff.CreateModulation(modulators);
  NParameterModulation* modulation = cutoff.GetModulation();
  ASSERT_NE(modulation, nullptr);
  cutoff.CreateModulation(modulators);
  EXPECT_EQ(cutoff.GetModulation(), modulation) << "one modulation per parameter";
  second.RegisterWithModulation(cutoff, NString("Filter"));
  // The cutoff, the depth and the analog drift make 3 records, and 4 times 4 slot amounts make the
  // other 16. Slots follow row by row: for i = 6, record 9 is the amount of Slot(1, 2).
  ASSERT_EQ(second.GetParameterCount(), 19);
  NModulationParameters& parameters = modulation->GetParameters();
  EXPECT_EQ(second.GetParameterRecord(0).parameter, &cutoff);
  EXPECT_EQ(second.GetParameterRecord(1).parameter, &parameters.Depth);
  EXPECT_EQ(second.GetParameterRecord(2).parameter, &parameters.AnalogDrift);
  for (int32_t i = 0; i < 16; ++i)
    EXPECT_EQ(second.GetParameterRecord(3 + i).parameter, &parameters.Slot(i / 4, i % 4).Amount)
        << i;
}

} // namespace
