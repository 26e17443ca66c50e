#include "plugin/registry/NAudioPluginInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "FakeClock.h"
#include "TestText.h"
#include "WaitUntil.h"
#include "core/containers/NException.h"
#include "core/module/NHostFlags.h"
#include "core/module/NModule.h"
#include "core/threads/NEntryGuard.h"
#include "platform/os/NMessageBoxStandIn.h"
#include "platform/ui/NGuiThreads.h"
#include "platform/ui/NTimerService.h"
#include "plugin/object/NAudioPlugin.h"
#include "tests/plugin/FakeHostInterface.h"
#include "tests/plugin/PluginTestSupport.h"

namespace audioplugininterfacetest {

using Kind = FakeHostInterface::Kind;

int gDeleted = 0;
bool gTimerStoppedFirst = false;
// Latency queries under way on slow plug-ins, and whether one was deleted meanwhile.
std::atomic<int> gInLatency{0};
std::atomic<int> gQueries{0};
std::atomic<bool> gDeletedDuringQuery{false};

// A plug-in with a settable latency that counts its set-ups and can fail.
class HostPlugin : public NAudioPlugin {
public:
  HostPlugin() : NAudioPlugin(NString("Orvela")) {}
  ~HostPlugin() override {
    ++gDeleted;
    if (gInLatency.load() > 0) gDeletedDuringQuery.store(true);
  }

  void Initialize() override {
    if (initFailure == 1) throw NException(NString("Init"), NString("The plug-in failed."), 0);
    if (initFailure == 2) throw std::runtime_error("initialisation failed");
    NAudioPlugin::Initialize();
  }
  void Uninitialize() override {
    gTimerStoppedFirst = host && !host->IsRunning();
    ++uninitialized;
    if (uninitFailure) throw std::runtime_error("uninitialisation failed");
    NAudioPlugin::Uninitialize();
  }
  void Setup_Locked() override {
    ++setups;
    NAudioPlugin::Setup_Locked();
  }
  int32_t GetInternalLatency() override {
    if (slow) {
      ++gInLatency;
      ++gQueries;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      --gInLatency;
    }
    return latency;
  }
  bool CanCheckLatency() override { return canCheck; }
  void RunMainThreadTasks() override { ++mainThreadTasks; }

  int initFailure = 0;
  int mainThreadTasks = 0;
  bool uninitFailure = false;
  const NAudioPluginInterface* host = nullptr;
  int uninitialized = 0;
  int setups = 0;
  int32_t latency = 0;
  bool canCheck = true;
  bool slow = false;
};

std::vector<std::string> gBoxes;
int32_t RecordBox(const NString&, const NString& text, uint32_t) {
  gBoxes.push_back(Printable(text));
  return kNMessageBoxAnswerOk;
}
std::vector<std::string> gLogged;
void RecordLog(const NString& text) {
  gLogged.push_back(Printable(text));
}

class NAudioPluginInterfaceTest : public PluginTest {
protected:
  void SetUp() override {
    PluginTest::SetUp();
    gBoxes.clear();
    gLogged.clear();
    mPreviousBox = SetMessageBoxHandler(&RecordBox);
    mPreviousLog = SetSystemExceptionObserver(&RecordLog);
  }
  void TearDown() override {
    host.reset();
    SetMessageBoxHandler(mPreviousBox);
    SetSystemExceptionObserver(mPreviousLog);
    PluginTest::TearDown();
  }

  // Attaches a new plug-in at 48 kHz; false when Initialize failed.
  bool Attach(int initFailure = 0) {
    auto owned = std::make_unique<HostPlugin>();
    plugin = owned.get();
    plugin->initFailure = initFailure;
    plugin->host = host.get();
    const bool attached = host->AttachPlugin(std::move(owned), NString("VST3"));
    plugin->SetSampleRate(48000);
    return attached;
  }
  // Moves the clock on in steps of the idle period, ticking the timers.
  void RunFor(int32_t ms) {
    for (int32_t t = 0; t < ms; t += NAudioPluginInterface::kIdlePeriod) {
      clock.Advance(NAudioPluginInterface::kIdlePeriod);
      NTimerService::Tick();
    }
  }
  // The event of one control press; an adapter may mark it consumed.
  NParameterGestureData& Gesture(int32_t kind) {
    mGesture = NParameterGestureData();
    mGesture.gesture = kind;
    return mGesture;
  }

  FakeClock clock;
  std::unique_ptr<FakeHostInterface> host = std::make_unique<FakeHostInterface>();
  HostPlugin* plugin = nullptr;

private:
  NParameterGestureData mGesture;
  NMessageBoxHandler mPreviousBox = nullptr;
  NSystemExceptionObserver mPreviousLog = nullptr;
};

TEST_F(NAudioPluginInterfaceTest, TwoTouchesOpenOneGestureThatClosesAfterASecond) {
  Attach();
  const uint32_t start = FakeClock::Now();
  host->TouchAutomation(4, Gesture(NAudioPluginInterface::kGestureTouched));
  RunFor(500);
  host->TouchAutomation(4, Gesture(NAudioPluginInterface::kGestureTouched));
  EXPECT_EQ(host->Count(Kind::BeginEdit), 1);
  RunFor(1000); // the last tick finds it exactly 1000 ms old
  EXPECT_EQ(host->Count(Kind::EndEdit), 0);
  RunFor(100);
  const auto ends = host->Calls(Kind::EndEdit);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].index, 4);
  EXPECT_EQ(ends[0].time, start + 1600);
  RunFor(3000);
  EXPECT_EQ(host->Count(Kind::EndEdit), 1);
  // A new touch opens a new gesture.
  host->TouchParameter(4);
  EXPECT_EQ(host->Count(Kind::BeginEdit), 2);
}

TEST_F(NAudioPluginInterfaceTest, ReleaseClosesOnlyItsParameter) {
  Attach();
  host->TouchAutomation(1, Gesture(NAudioPluginInterface::kGestureTouched));
  host->TouchAutomation(2, Gesture(NAudioPluginInterface::kGestureTouched));
  host->TouchAutomation(2, Gesture(NAudioPluginInterface::kGestureReleased));
  host->TouchAutomation(1, Gesture(1)); // neither a touch nor a release
  host->TouchAutomation(7, Gesture(NAudioPluginInterface::kGestureReleased)); // not open
  auto ends = host->Calls(Kind::EndEdit);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].index, 2);
  clock.Advance(1001);
  host->Idle();
  ends = host->Calls(Kind::EndEdit);
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_EQ(ends[1].index, 1);
  EXPECT_EQ(host->Count(Kind::BeginEdit), 2);
}

TEST_F(NAudioPluginInterfaceTest, TheClockWrapClosesNothingEarly) {
  clock.Set(0xFFFFFF00u);
  Attach();
  host->TouchParameter(3);
  clock.Advance(600); // past the wrap
  host->Idle();
  EXPECT_EQ(host->Count(Kind::EndEdit), 0);
  clock.Advance(401);
  host->Idle();
  EXPECT_EQ(host->Count(Kind::EndEdit), 1);
}

TEST_F(NAudioPluginInterfaceTest, ApplySetupOnlyWhenAskedOrChanged) {
  Attach();
  plugin->latency = 64;
  EXPECT_FALSE(host->SetChannelCounts(2, 2)); // the default count already
  host->ApplySetup(true);
  EXPECT_EQ(plugin->setups, 0);
  EXPECT_TRUE(host->Values(Kind::ReportLatency).empty());
  EXPECT_EQ(host->GetLatencyChangedFlag(), NAudioPluginInterface::kLatencyUnchanged);

  host->ApplySetup(false);
  EXPECT_EQ(plugin->setups, 1);
  EXPECT_EQ(host->Values(Kind::ReportLatency), (std::vector<double>{64}));
  EXPECT_EQ(plugin->GetKeptLatency(), 64);
  EXPECT_EQ(host->GetReportedLatency(), 64);
  EXPECT_EQ(host->GetLatencyChangedFlag(), NAudioPluginInterface::kLatencyMayHaveChanged);

  EXPECT_TRUE(host->SetChannelCounts(1, 4));
  host->ApplySetup(true);
  EXPECT_EQ(plugin->setups, 2);
  EXPECT_EQ(plugin->GetHostChannelCount(), 4);

  plugin->SetLatencyReporting(false);
  host->ApplySetup(false);
  EXPECT_EQ(host->Values(Kind::ReportLatency), (std::vector<double>{64, 64, 0}));
  EXPECT_EQ(plugin->GetKeptLatency(), 64);
}

TEST_F(NAudioPluginInterfaceTest, SettersAnswerWhetherTheyChangedSomething) {
  Attach();
  EXPECT_FALSE(host->SetSampleRate(48000 + 1e-11));
  EXPECT_TRUE(host->SetSampleRate(44100));
  EXPECT_EQ(plugin->GetSampleRate(), 44100);
  EXPECT_TRUE(host->SetOffline(true));
  EXPECT_FALSE(host->SetOffline(true));
  host->SetOfflineAndApply(true);
  EXPECT_EQ(plugin->setups, 0);
  host->SetOfflineAndApply(false);
  EXPECT_FALSE(plugin->IsOffline());
  EXPECT_EQ(plugin->setups, 1);
}

TEST_F(NAudioPluginInterfaceTest, IdleReportsAChangedLatencyOrAnyAfterALoad) {
  Attach();
  plugin->latency = 64;
  host->ApplySetup(false); // reports 64 itself and raises flag 1
  host->Clear();
  struct Case {
    uint8_t flag;
    int32_t latency;
    bool reporting;
    std::vector<double> reports;
  };
  const Case cases[] = {
      {NAudioPluginInterface::kLatencyMayHaveChanged, 64, true, {64}}, // idle latency was 0
      {NAudioPluginInterface::kLatencyMayHaveChanged, 64, true, {}},   // unchanged
      {NAudioPluginInterface::kLatencyForceReport, 64, true, {64}},    // forced
      {NAudioPluginInterface::kLatencyUnchanged, 32, true, {}},        // nothing asked
      {NAudioPluginInterface::kLatencyMayHaveChanged, 32, true, {32}},
      {NAudioPluginInterface::kLatencyMayHaveChanged, 32, false, {0}}, // 0 now
      {NAudioPluginInterface::kLatencyForceReport, 32, false, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.flag} << " " << c.latency << " " << c.reporting);
    host->Clear();
    plugin->latency = c.latency;
    plugin->SetLatencyReporting(c.reporting);
    host->MarkLatencyChanged(c.flag);
    RunFor(100);
    EXPECT_EQ(host->Values(Kind::ReportLatency), c.reports);
    EXPECT_EQ(host->GetLatencyChangedFlag(), NAudioPluginInterface::kLatencyUnchanged);
    if (!c.reports.empty()) {
      EXPECT_EQ(plugin->GetKeptLatency(), c.latency);
    }
  }
}

TEST_F(NAudioPluginInterfaceTest, EveryTickRunsThePluginsMainThreadTasks) {
  Attach();
  RunFor(3 * NAudioPluginInterface::kIdlePeriod);
  EXPECT_EQ(plugin->mainThreadTasks, 3);
}

TEST_F(NAudioPluginInterfaceTest, IdleDoesNothingWithoutAPlugin) {
  host->TouchParameter(1);
  host->MarkLatencyChanged(NAudioPluginInterface::kLatencyForceReport);
  clock.Advance(5000);
  host->Idle();
  EXPECT_EQ(host->Count(Kind::EndEdit), 0);
  EXPECT_TRUE(host->Values(Kind::ReportLatency).empty());
  EXPECT_FALSE(host->SetSampleRate(44100));
  host->ApplySetup(false);
  EXPECT_TRUE(host->Values(Kind::ReportLatency).empty());
}

TEST_F(NAudioPluginInterfaceTest, DetectHostTable) {
  struct Case {
    const char* name;
    bool bitwig;
  };
  const Case cases[] = {{"Bitwig Studio", true}, {"BITWIG", true},    {"bitwig", true},
                        {"Bitwi", false},        {"Bit", false},      {"", false},
                        {"Ableton Live", false}, {"My Bitwig", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BitwigHostFlag.store(false);
    host->SetHostName(NString::FromAnsi(c.name));
    host->DetectHost();
    EXPECT_EQ(BitwigHostFlag.load(), c.bitwig);
  }
  BitwigHostFlag.store(false);
}

TEST_F(NAudioPluginInterfaceTest, AttachAnswersWhetherInitializeCompleted) {
  struct Case {
    int failure;
    bool attached;
    std::vector<std::string> boxes, logged;
  };
  const Case cases[] = {
      {0, true, {}, {}},
      {1, false, {"The plug-in failed."}, {}},
      {2, false, {}, {"SYSTEM EXCEPTION! NAudioPluginInterface::AttachPlugin"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failure);
    gBoxes.clear();
    gLogged.clear();
    host = std::make_unique<FakeHostInterface>();
    auto owned = std::make_unique<HostPlugin>();
    owned->initFailure = c.failure;
    owned->SetDefaultChannelCount(1);
    HostPlugin& attached = *owned;
    // No tick reaches an adapter before its plug-in is attached.
    EXPECT_FALSE(host->IsRunning());
    EXPECT_EQ(host->AttachPlugin(std::move(owned), NString("AAX")), c.attached);
    EXPECT_TRUE(host->IsRunning());
    EXPECT_EQ(gBoxes, c.boxes);
    EXPECT_EQ(gLogged, c.logged);
    // Attaching went on.
    EXPECT_EQ(host->GetPlugin(), &attached);
    EXPECT_EQ(attached.GetInterface(), host.get());
    EXPECT_EQ(Printable(attached.GetInterfaceTexts()[NAudioPluginInterface::kFormatName]), "AAX");
    EXPECT_EQ(host->GetHostInputCount(), 1);
    EXPECT_EQ(host->GetHostOutputCount(), 1);
    EXPECT_EQ(attached.GetHostChannelCount(), 1);
    EXPECT_EQ((attached.Config().optionB & 0x01) != 0, c.attached);
  }
}

// A host whose first BeginEdit of one parameter waits inside the host until
// the test opens the gate. Calls are recorded as they return: what the host
// heard, in the order it heard it.
class WaitingBeginHost : public FakeHostInterface {
public:
  void BeginEdit(int32_t index) override {
    int32_t expected = index;
    if (held.compare_exchange_strong(expected, -1)) {
      waiting.store(true);
      WaitUntil([&] { return gate.load(); });
    }
    FakeHostInterface::BeginEdit(index);
  }
  // The edits as "B1", "E2", ...
  std::vector<std::string> Heard() const {
    std::vector<std::string> heard;
    for (const Call& call : Calls())
      if (call.kind == Kind::BeginEdit || call.kind == Kind::EndEdit)
        heard.push_back((call.kind == Kind::BeginEdit ? "B" : "E") + std::to_string(call.index));
    return heard;
  }

  std::atomic<int32_t> held{-1};
  std::atomic<bool> waiting{false};
  std::atomic<bool> gate{false};
};

// What another thread does while parameter 1's BeginEdit waits in the host.
enum class Beside { kRelease1, kTouch1, kTouch2, kStaleClose, kEndAll };

// Parameter 1 is touched on one thread and its BeginEdit waits in the host;
// meanwhile a second thread makes its changes and must return without
// waiting for that call. Once BeginEdit returns, a stale close and an end of
// all gestures follow: every gesture the host heard begin has ended, each
// parameter's begins and ends in the order they were made.
TEST_F(NAudioPluginInterfaceTest, ChangesBesideAWaitingBeginReachTheHostInOrder) {
  struct Case {
    const char* name;
    std::vector<Beside> beside;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {"release", {Beside::kRelease1}, {"B1", "E1"}},
      {"stale close", {Beside::kStaleClose}, {"B1", "E1"}},
      {"end of all", {Beside::kEndAll}, {"B1", "E1"}},
      {"refresh", {Beside::kTouch1}, {"B1", "E1"}},
      {"release, touch", {Beside::kRelease1, Beside::kTouch1}, {"B1", "E1", "B1", "E1"}},
      {"release, touch, release",
       {Beside::kRelease1, Beside::kTouch1, Beside::kRelease1},
       {"B1", "E1", "B1", "E1"}},
      {"release, stale close", {Beside::kRelease1, Beside::kStaleClose}, {"B1", "E1"}},
      {"another parameter", {Beside::kTouch2, Beside::kRelease1}, {"B2", "B1", "E1", "E2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.reset();
    auto owned = std::make_unique<WaitingBeginHost>();
    WaitingBeginHost& waiting = *owned;
    host = std::move(owned);
    Attach();
    waiting.held.store(1);
    std::thread toucher([&] { waiting.TouchParameter(1); });
    std::atomic<bool> besideDone{false};
    std::thread other;
    if (WaitUntil([&] { return waiting.waiting.load(); })) {
      other = std::thread([&] {
        for (const Beside step : c.beside) {
          switch (step) {
          case Beside::kRelease1:
            waiting.ReleaseParameter(1);
            break;
          case Beside::kTouch1:
            waiting.TouchParameter(1);
            break;
          case Beside::kTouch2:
            waiting.TouchParameter(2);
            break;
          case Beside::kStaleClose:
            clock.Advance(NAudioPluginInterface::kGestureTimeout + 1);
            waiting.Idle();
            break;
          case Beside::kEndAll:
            waiting.EndAllGestures();
            break;
          }
        }
        besideDone.store(true);
      });
      EXPECT_TRUE(WaitUntil([&] { return besideDone.load(); })) << "waited for the host call";
    }
    waiting.gate.store(true);
    toucher.join();
    if (other.joinable()) other.join();
    clock.Advance(NAudioPluginInterface::kGestureTimeout + 1);
    waiting.Idle();
    waiting.EndAllGestures();
    EXPECT_EQ(waiting.Heard(), c.heard);
  }
}

// Touches and releases of a few parameters from several threads: the host
// hears each parameter's gesture begin and end by turns, never two of its
// calls at once, and after an end of all gestures none is open.
TEST_F(NAudioPluginInterfaceTest, GesturesFromManyThreadsReachTheHostByTurns) {
  constexpr int32_t kParameters = 3;
  struct TurnHost : FakeHostInterface {
    void BeginEdit(int32_t index) override { Take(index, true); }
    void EndEdit(int32_t index) override { Take(index, false); }
    void Take(int32_t index, bool begin) {
      if (inside[index].exchange(true)) overlapped.store(true);
      if (open[index].exchange(begin) == begin) outOfTurn.store(true);
      std::this_thread::yield(); // a host takes its time: the other threads go on
      inside[index].store(false);
    }
    std::atomic<bool> inside[kParameters] = {};
    std::atomic<bool> open[kParameters] = {};
    std::atomic<bool> overlapped{false};
    std::atomic<bool> outOfTurn{false};
  };
  host.reset();
  auto owned = std::make_unique<TurnHost>();
  TurnHost& turns = *owned;
  host = std::move(owned);
  std::vector<std::thread> threads;
  for (int32_t t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int32_t i = 0; i < 2000; ++i) {
        const int32_t index = (i + t) % kParameters;
        if ((i / kParameters + t) % 2 == 0)
          turns.TouchParameter(index);
        else
          turns.ReleaseParameter(index);
      }
    });
  for (std::thread& thread : threads)
    thread.join();
  turns.EndAllGestures();
  EXPECT_FALSE(turns.overlapped.load());
  EXPECT_FALSE(turns.outOfTurn.load());
  for (int32_t index = 0; index < kParameters; ++index)
    EXPECT_FALSE(turns.open[index].load()) << index;
}

// A host call that throws hands on what the host is still owed: the next
// change of its parameter delivers it, and an end of all gestures ends the
// others even when one of its calls throws.
TEST_F(NAudioPluginInterfaceTest, AHostCallThatThrowsLeavesNoGestureUndelivered) {
  struct ThrowingHost : FakeHostInterface {
    void BeginEdit(int32_t index) override {
      if (index == throwBegin.exchange(-1)) throw std::runtime_error("host");
      FakeHostInterface::BeginEdit(index);
    }
    void EndEdit(int32_t index) override {
      if (index == throwEnd.exchange(-1)) throw std::runtime_error("host");
      FakeHostInterface::EndEdit(index);
    }
    std::atomic<int32_t> throwBegin{-1};
    std::atomic<int32_t> throwEnd{-1};
  };
  host.reset();
  auto owned = std::make_unique<ThrowingHost>();
  ThrowingHost& throwing = *owned;
  host = std::move(owned);
  throwing.throwBegin.store(1);
  EXPECT_THROW(throwing.TouchParameter(1), std::runtime_error);
  throwing.ReleaseParameter(1);
  throwing.TouchParameter(1);
  throwing.TouchParameter(2);
  throwing.throwEnd.store(1);
  EXPECT_THROW(throwing.EndAllGestures(), std::runtime_error);
  std::vector<std::pair<Kind, int32_t>> heard;
  for (const FakeHostInterface::Call& call : throwing.Calls())
    heard.emplace_back(call.kind, call.index);
  EXPECT_EQ(
      heard,
      (std::vector<std::pair<Kind, int32_t>>{
          {Kind::EndEdit, 1}, {Kind::BeginEdit, 1}, {Kind::BeginEdit, 2}, {Kind::EndEdit, 2}}));
  // Nothing is left open or owed.
  throwing.TouchParameter(1);
  throwing.EndAllGestures();
  EXPECT_EQ(throwing.Count(Kind::BeginEdit), 3);
  EXPECT_EQ(throwing.Count(Kind::EndEdit), 3);
}

// An adapter that leaves stopping the timer to the interface.
struct QuietHost : NAudioPluginInterface {
  void BeginEdit(int32_t) override {}
  void PerformEdit(int32_t, double) override {}
  void EndEdit(int32_t) override {}
  void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
};

TEST_F(NAudioPluginInterfaceTest, TheDestructorStopsTheTimerFirstAndGuardsEachStep) {
  auto quiet = std::make_unique<QuietHost>();
  NModule* module = NModuleGetOrCreate(NString("InterfaceTest"));
  ASSERT_EQ(module->GetRefCount(), 1);
  auto owned = std::make_unique<HostPlugin>();
  owned->SetModule(module);
  owned->uninitFailure = true;
  owned->host = quiet.get();
  quiet->AttachPlugin(std::move(owned), NString("VST"));
  EXPECT_EQ(module->GetRefCount(), 2);
  const int deleted = gDeleted;
  gTimerStoppedFirst = false;
  quiet.reset();
  EXPECT_TRUE(gTimerStoppedFirst);
  EXPECT_EQ(gDeleted, deleted + 1);
  EXPECT_EQ(module->GetRefCount(), 1);
  EXPECT_EQ(gLogged, (std::vector<std::string>{
                         "SYSTEM EXCEPTION! NAudioPluginInterface::~NAudioPluginInterface"}));
  NModuleDecRef(module);
}

// Each interface goes while another thread's tick is inside its Idle; the
// destructor waits for the tick before the plug-in goes. The ticking thread
// made the interface, as a host's GUI thread does: its ticks run the timers
// it started.
TEST_F(NAudioPluginInterfaceTest, ADestructorRacingTicksWaitsForThem) {
  host.reset();
  gDeletedDuringQuery.store(false);
  std::atomic<bool> done{false};
  std::mutex making;
  std::unique_ptr<FakeHostInterface> made; // under making
  int32_t wanted = 0;                      // under making
  std::thread ticker([&] {
    for (int32_t round = 0; !done.load();) {
      const std::lock_guard lock(making);
      if (round < wanted) {
        // Made and attached between ticks, as on the host's GUI thread.
        made = std::make_unique<FakeHostInterface>();
        auto owned = std::make_unique<HostPlugin>();
        owned->latency = round;
        owned->slow = true;
        made->AttachPlugin(std::move(owned), NString("VST3"));
        made->TouchParameter(round++);
      }
      clock.Advance(NAudioPluginInterface::kIdlePeriod);
      NTimerService::Tick();
    }
  });
  for (int32_t round = 0; round < 50; ++round) {
    std::unique_ptr<FakeHostInterface> racing;
    {
      const std::lock_guard lock(making);
      ++wanted;
    }
    if (!WaitUntil([&] {
          const std::lock_guard lock(making);
          racing = std::move(made);
          return racing != nullptr;
        }))
      break;
    const int queries = gQueries.load();
    racing->MarkLatencyChanged(NAudioPluginInterface::kLatencyForceReport);
    if (!WaitUntil([&] { return gQueries.load() > queries; })) break;
    racing.reset();
  }
  done.store(true);
  ticker.join();
  EXPECT_FALSE(gDeletedDuringQuery.load());
}

// The GUI threads released so far (platform/ui/NGuiThreads.h).
std::mutex gReleasesMutex;
std::vector<NGuiThreadKey> gReleases;

void RecordRelease(NGuiThreadKey thread, bool) {
  const std::lock_guard lock(gReleasesMutex);
  gReleases.push_back(thread);
}

size_t ReleasesOfThisThread() {
  const std::lock_guard lock(gReleasesMutex);
  return static_cast<size_t>(std::count(gReleases.begin(), gReleases.end(), NGuiThisThread()));
}

// A plug-in that notes, as it goes, how often its thread was released.
class ReleaseWatchingPlugin : public HostPlugin {
public:
  explicit ReleaseWatchingPlugin(size_t& releasesAtDelete) : mReleasesAtDelete(releasesAtDelete) {}
  ~ReleaseWatchingPlugin() override { mReleasesAtDelete = ReleasesOfThisThread(); }

private:
  size_t& mReleasesAtDelete;
};

// The thread that made an instance keeps what it holds for the GUI (its
// queue, timer and screen) while the plug-in goes, which may still post
// there; once it has gone the thread is released, on itself.
TEST_F(NAudioPluginInterfaceTest, TheMakingThreadIsReleasedOnceThePluginHasGone) {
  NGuiThreads::AddReleaser(&RecordRelease);
  {
    // A thread's id may be an ended one's of a test before.
    const std::lock_guard lock(gReleasesMutex);
    gReleases.clear();
  }
  size_t atDelete = 0, afterwards = 0;
  std::thread maker([&] {
    auto made = std::make_unique<FakeHostInterface>();
    made->AttachPlugin(std::make_unique<ReleaseWatchingPlugin>(atDelete), NString("VST3"));
    made.reset();
    afterwards = ReleasesOfThisThread();
  });
  maker.join();
  EXPECT_EQ(atDelete, 0u) << "released while its plug-in went";
  EXPECT_EQ(afterwards, 1u);
}

} // namespace audioplugininterfacetest
