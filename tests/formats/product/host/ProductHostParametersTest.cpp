// The product's host parameters as both formats hand them to hosts: the
// names, the texts against the editor's, the defaults against a fresh
// instance, the values a host reads back, and a change made right before a
// block against an instance that had it from the start.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "BlocksBeside.h"
#include "FakeClock.h"
#include "ProductHostSupport.h"
#include "ProductVst2Support.h"
#include "ProductVst3Support.h"
#include "core/threads/NScopedLock.h"
#include "modular/NAudioPluginWithFX.h"
#include "modules/crossover/CrossoverModule.h"
#include "multiparams/NMultiParameter.h"
#include "platform/ui/NTimerService.h"
#include "plugin/HookedLock.h"
#include "plugin/registry/NHostParameterRead.h"
#include "tests/LockHolder.h"
#include "tests/WaitUntil.h"

namespace {

using namespace producthost;

using ProductHostParameters = ProductHostTest;

NMultiParameter& HostMulti(NAudioPlugin& plugin, int32_t index) {
  return static_cast<NMultiParameter&>(*plugin.GetMultiParameters()[static_cast<size_t>(index)]);
}

std::string Vst2Text(Vst2Product& product, int32_t opcode, int32_t index) {
  char text[64] = {};
  product.Dispatch(opcode, index, 0, text);
  return text;
}

std::string Vst3Text(Product& product, int32_t index, double value) {
  String128 text{};
  product.controller->getParamStringByValue(static_cast<ParamID>(index), value, text);
  return Utf8(text);
}

std::string Vst3Title(Product& product, int32_t index) {
  ParameterInfo info{};
  product.controller->getParameterInfo(index, &info);
  return Utf8(info.title);
}

// A value far from the parameter's fresh one.
float FarValue(float fresh) {
  return fresh < 0.5f ? 1.0f : 0.0f;
}

// The names hosts list are unique, a band's carrying its number, and VST2's
// fit its 23 characters whole.
TEST_F(ProductHostParameters, NamesAreUniqueAndFitBothFormats) {
  Vst2Product two;
  two.Start();
  Product three;
  ASSERT_TRUE(three.Start());
  std::set<std::string> seen;
  for (int32_t i = 0; i < kPublicMultiParameters; ++i) {
    SCOPED_TRACE(i);
    const std::string name = Vst3Title(three, i);
    EXPECT_TRUE(seen.insert(name).second) << name;
    EXPECT_LE(name.size(), 23u);
    EXPECT_EQ(Vst2Text(two, effGetParamName, i), name);
  }
  const std::pair<int32_t, const char*> named[] = {
      {7, "Mute 1"}, {8, "Solo 1"}, {9, "AGC Boost 1"}, {13, "Output 1"}, {41, "Output 5"}};
  for (const auto& [index, name] : named)
    EXPECT_EQ(Vst3Title(three, index), name);
}

// Every parameter at several values: VST2's display is the text the
// editor's controls show (the value's own text, in full: the label stays
// empty), VST3's text of the value is the same, and a switch reads the
// state its switch shows.
TEST_F(ProductHostParameters, TextsAreTheEditorsAtEveryValue) {
  Vst2Product two;
  two.Start();
  Product three;
  ASSERT_TRUE(three.Start());
  for (int32_t i = 0; i < kPublicMultiParameters; ++i) {
    NMultiParameter& multi = HostMulti(two.Plugin(), i);
    for (const float value : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
      SCOPED_TRACE(testing::Message() << i << " at " << value);
      two.effect->setParameter(two.effect, i, value);
      const std::string shown = Vst2Text(two, effGetParamDisplay, i);
      EXPECT_EQ(shown, HostText(multi.Value().GetValueText()));
      EXPECT_EQ(Vst2Text(two, effGetParamLabel, i), "");
      EXPECT_EQ(Vst3Text(three, i, value), shown);
      if (multi.ModeField() == NMultiParameter::kSwitch) {
        EXPECT_EQ(shown, value >= 0.5f ? "On" : "Off");
      }
    }
  }
}

// A host's reset gives the same value in both formats, the one a fresh
// instance has ("AGC" is on).
TEST_F(ProductHostParameters, DefaultsAreTheValuesOfAFreshInstance) {
  Vst2Product two;
  two.Start();
  Product three;
  ASSERT_TRUE(three.Start());
  for (int32_t i = 0; i < kPublicMultiParameters; ++i) {
    SCOPED_TRACE(i);
    ParameterInfo info{};
    ASSERT_EQ(three.controller->getParameterInfo(i, &info), kResultOk);
    const float fresh = two.effect->getParameter(two.effect, i);
    EXPECT_EQ(static_cast<float>(info.defaultNormalizedValue), fresh);
    EXPECT_EQ(static_cast<float>(three.controller->getParamNormalized(i)), fresh);
  }
  ParameterInfo agc{};
  three.controller->getParameterInfo(50, &agc);
  EXPECT_EQ(agc.defaultNormalizedValue, 1.0);
}

// The values every parameter is set to in turn; exact in every step count.
const float kReadBackValues[] = {1.0f, 0.0f, 1.0f, 0.5f, 0.0f};

// A host sets every parameter and reads it back at once, before and after
// the next block, while blocks arrive (the change waits for the block).
TEST_F(ProductHostParameters, AHostReadsBackWhatItSetAsBlocksArrive) {
  Vst2Product two;
  two.Start();
  Product three;
  ASSERT_TRUE(three.Start());
  for (int32_t i = 0; i < kPublicMultiParameters; ++i) {
    for (const float value : kReadBackValues) {
      SCOPED_TRACE(testing::Message() << i << " at " << value);
      two.Render(kMaxBlock, {kMaxBlock});
      two.effect->setParameter(two.effect, i, value);
      EXPECT_EQ(two.effect->getParameter(two.effect, i), value);
      two.Render(kMaxBlock, {kMaxBlock});
      EXPECT_EQ(two.effect->getParameter(two.effect, i), value);

      three.Render(kMaxBlock, {kMaxBlock});
      three.controller->setParamNormalized(static_cast<ParamID>(i), value);
      EXPECT_EQ(three.controller->getParamNormalized(static_cast<ParamID>(i)), value);
      three.Render(kMaxBlock, {kMaxBlock});
      EXPECT_EQ(three.controller->getParamNormalized(static_cast<ParamID>(i)), value);
    }
  }
}

// The same with an audio thread running blocks beside the host's thread the
// whole time: every read right after a set gives what was set. This host
// never hands its VST3 processor the change points, so a controller value
// gives way to the processor's two blocks after the set: a VST3 read after
// a block has ended since the set is not checked.
TEST_F(ProductHostParameters, AHostReadsBackWhatItSetBesideTheAudioThread) {
  Vst2Product two;
  two.Start(static_cast<float>(kRate), 256);
  Product three;
  ASSERT_TRUE(three.Start(kRate, 256));
  std::atomic<bool> done{false};
  std::atomic<int32_t> blocks{0};
  std::thread audio([&] {
    while (!done.load()) {
      two.Render(256, {256});
      three.Render(256, {256});
      ++blocks;
    }
  });
  // The rounds go on until the audio thread has rendered beside them.
  const int32_t rounds = kSanitized ? 1 : 3;
  for (int32_t round = 0; round < rounds || blocks.load() < 10; ++round)
    for (int32_t i = 0; i < kPublicMultiParameters; ++i)
      for (const float value : kReadBackValues) {
        SCOPED_TRACE(testing::Message() << i << " at " << value);
        two.effect->setParameter(two.effect, i, value);
        EXPECT_EQ(two.effect->getParameter(two.effect, i), value);
        const int32_t before = blocks.load();
        three.controller->setParamNormalized(static_cast<ParamID>(i), value);
        const double read = three.controller->getParamNormalized(static_cast<ParamID>(i));
        if (blocks.load() == before) {
          EXPECT_EQ(read, value);
        }
      }
  done.store(true);
  audio.join();
}

// A host reads the texts of every parameter from its own thread, many
// thousand times, while each block of its audio thread applies a change of
// "Output 1" (VST2: set on that thread before the block; VST3: a change
// point the block carries): every name and text of a value is the one read
// with no blocks running, and so is the display of every unchanged value;
// the display of "Output 1" is the text of a value it had, or the empty
// text when read past a block's hold after the value moved, never another
// value's. Now and then the VST3 titles are renewed, and the host reads
// them from inside the plug-in's call that tells it so.
TEST_F(ProductHostParameters, TextsReadBesideBlocksThatApplyChangesAreNeverAnotherValuesText) {
  constexpr int32_t kBlock = 64;
  constexpr int32_t kLevel = 1;
  const int32_t reads = kSanitized ? 4000 : 40000;
  Vst2Product two;
  two.Start(static_cast<float>(kRate), kBlock);
  Product three;
  ASSERT_TRUE(three.Start(kRate, kBlock));
  std::vector<std::string> names, texts, titles, displays;
  for (int32_t i = 0; i < kPublicMultiParameters; ++i) {
    names.push_back(Vst2Text(two, effGetParamName, i));
    texts.push_back(Vst3Text(three, i, 0.5));
    titles.push_back(Vst3Title(three, i));
    displays.push_back(Vst2Text(two, effGetParamDisplay, i));
    ASSERT_FALSE(names.back().empty());
    ASSERT_FALSE(texts.back().empty());
    ASSERT_FALSE(displays.back().empty());
  }
  const std::set<std::string> levelDisplays = {displays[kLevel], Vst3Text(three, kLevel, 0.25),
                                               Vst3Text(three, kLevel, 0.75)};
  int32_t wrong = 0;
  RecordingHandler handler;
  handler.onRestart = [&](int32_t flags) {
    if ((flags & kParamTitlesChanged) == 0) return;
    for (int32_t i = 0; i < kPublicMultiParameters; ++i) {
      wrong += Vst3Title(three, i) != titles[static_cast<size_t>(i)];
      wrong += Vst3Text(three, i, 0.5) != texts[static_cast<size_t>(i)];
    }
  };
  three.controller->setComponentHandler(&handler);
  std::atomic<bool> done{false};
  std::atomic<int64_t> blocks{0};
  std::thread audio([&] {
    FakeChanges changes[2];
    changes[0].Add(kLevel, {{0, 0.25}});
    changes[1].Add(kLevel, {{0, 0.75}});
    for (size_t k = 0; !done.load(); ++k) {
      two.effect->setParameter(two.effect, kLevel, k % 2 == 0 ? 0.25f : 0.75f);
      two.Render(kBlock, {kBlock});
      three.Render(kBlock, {kBlock}, 0, &changes[k % 2]);
      ++blocks;
    }
  });
  for (int32_t r = 0; r < reads || blocks.load() < 100; ++r) {
    const auto i = static_cast<size_t>(r % kPublicMultiParameters);
    const auto index = static_cast<int32_t>(i);
    wrong += Vst2Text(two, effGetParamName, index) != names[i];
    const std::string display = Vst2Text(two, effGetParamDisplay, index);
    wrong += index == kLevel ? !display.empty() && levelDisplays.count(display) == 0
                             : display != displays[i];
    wrong += Vst3Text(three, index, 0.5) != texts[i];
    if (r % 400 == 0) three.adapter->UpdateParameterNames();
  }
  done.store(true);
  audio.join();
  three.controller->setComponentHandler(nullptr);
  EXPECT_EQ(wrong, 0);
  EXPECT_FALSE(handler.Of('r').empty());
}

// A rename of a host parameter, many times beside blocks that apply a
// change each and a host thread whose loads hold the parameter lock now and
// then, as the titles are read: each rename tells the VST3 host once, and
// the titles it reads as it is told are the new names every time.
TEST_F(ProductHostParameters, ARenameBesideBusyLocksTellsTheVst3HostTheNewTitlesOnce) {
  constexpr int32_t kBlock = 64;
  constexpr int32_t kLevel = 1;
  const int32_t rounds = kSanitized ? 40 : 200;
  FakeClock clock;
  Product three;
  ASSERT_TRUE(three.Start(kRate, kBlock));
  RecordingHandler handler;
  three.controller->setComponentHandler(&handler);
  // The product's first set-up tells the host its names once.
  three.plugin->SetupGUI();
  const std::string names[2] = {Vst3Title(three, 0), "Renamed"};
  int32_t told = 0, wrong = 0;
  const std::string* expected = nullptr;
  handler.onRestart = [&](int32_t flags) {
    if ((flags & kParamTitlesChanged) == 0) return;
    ++told;
    wrong += Vst3Title(three, 0) != *expected;
  };
  std::atomic<bool> done{false};
  std::thread audio([&] {
    FakeChanges changes[2];
    changes[0].Add(kLevel, {{0, 0.25}});
    changes[1].Add(kLevel, {{0, 0.75}});
    for (size_t k = 0; !done.load(); ++k)
      three.Render(kBlock, {kBlock}, 0, &changes[k % 2]);
  });
  std::thread loads([&] {
    NLockable& lock = three.plugin->GetParameterLock();
    while (!done.load()) {
      lock.Acquire(true, true, false);
      for (int32_t k = 0; k < 100; ++k)
        std::this_thread::yield();
      lock.Release(true);
      for (int32_t k = 0; k < 100; ++k)
        std::this_thread::yield();
    }
  });
  for (int32_t r = 0; r < rounds; ++r) {
    SCOPED_TRACE(r);
    expected = &names[(r + 1) % 2];
    RenameMultiParameter(*three.plugin, 0, *expected);
    // The main thread's ticks, one idle period apart.
    WaitUntil([&] {
      clock.Advance(NAudioPluginInterface::kIdlePeriod);
      NTimerService::Tick();
      return told > r;
    });
  }
  for (int32_t k = 0; k < 8; ++k) {
    clock.Advance(NAudioPluginInterface::kIdlePeriod);
    NTimerService::Tick();
  }
  done.store(true);
  audio.join();
  loads.join();
  three.controller->setComponentHandler(nullptr);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(told, rounds);
  EXPECT_EQ(Vst3Title(three, 0), names[rounds % 2]);
}

// VST2 hosts hear of a rename as a display to update and read the names
// afterwards, when a block or a load may hold the parameter lock: they read
// the new names.
TEST_F(ProductHostParameters, AVst2HostToldOfARenameReadsTheNewNameBesideABusyLock) {
  Vst2Product two;
  two.Start();
  NAudioPlugin& plugin = two.Plugin();
  plugin.SetupGUI();
  const std::string names[2] = {Vst2Text(two, effGetParamName, 0), "Renamed"};
  for (int32_t r = 0; r < 4; ++r) {
    SCOPED_TRACE(r);
    const std::string& name = names[(r + 1) % 2];
    two.host.Clear();
    RenameMultiParameter(plugin, 0, name);
    EXPECT_EQ(two.host.Count(audioMasterUpdateDisplay), 1);
    const LockHolder busy(plugin.GetParameterLock(), true);
    EXPECT_EQ(Vst2Text(two, effGetParamName, 0), name);
  }
}

// One thread that runs the work a test hands it, in turn, as a host's audio
// thread runs blocks: a thread of its own, apart from the one that set the
// instance up, whose thread-local caches it does not share.
class AudioThread {
public:
  AudioThread() : mThread([this] { Loop(); }) {}
  ~AudioThread() {
    Run(nullptr);
    mThread.join();
  }
  AudioThread(const AudioThread&) = delete;
  AudioThread& operator=(const AudioThread&) = delete;

  // Runs work on the thread and returns when it is done; null ends the thread.
  void Run(std::function<void()> work) {
    std::unique_lock<std::mutex> hold(mMutex);
    mWork = std::move(work);
    mEnding = !mWork;
    mPending = true;
    mChanged.notify_all();
    mChanged.wait(hold, [this] { return !mPending; });
  }

private:
  void Loop() {
    std::unique_lock<std::mutex> hold(mMutex);
    for (;;) {
      mChanged.wait(hold, [this] { return mPending; });
      if (mEnding) break;
      mWork();
      mPending = false;
      mChanged.notify_all();
    }
    mPending = false;
    mChanged.notify_all();
  }

  std::mutex mMutex;
  std::condition_variable mChanged;
  std::function<void()> mWork;
  bool mPending = false;
  bool mEnding = false;
  std::thread mThread;
};

// Every parameter moved in turn from the host's thread between blocks of its
// audio thread: the blocks after each change allocate nothing, in both
// formats. Tape wow (2) turns the vibrato's shape on, whose new table the
// next block renders on the audio thread.
TEST_F(ProductHostParameters, AChangeFromTheHostsThreadMakesNoBlockAllocate) {
  if (!allocationtest::CountsEveryBlock()) GTEST_SKIP() << "the heap is the sanitizer's";
  Vst2Product two;
  two.Start();
  Product three;
  ASSERT_TRUE(three.Start());
  std::vector<float> in(kMaxBlock, 0.1f), left(kMaxBlock), right(kMaxBlock);
  float* inputs[2] = {in.data(), in.data()};
  float* outputs[2] = {left.data(), right.data()};
  Block block(kMaxBlock);
  const auto blocks = [&] {
    for (int32_t k = 0; k < 2; ++k) {
      two.effect->processReplacing(two.effect, inputs, outputs, kMaxBlock);
      three.processor->process(&block.data);
    }
  };
  AudioThread audio;
  audio.Run(blocks);
  for (int32_t i = 0; i < kPublicMultiParameters; ++i) {
    SCOPED_TRACE(i);
    const float value = FarValue(two.effect->getParameter(two.effect, i));
    two.effect->setParameter(two.effect, i, value);
    three.controller->setParamNormalized(static_cast<ParamID>(i), value);
    int64_t allocations = 0;
    audio.Run([&] { allocations = allocationtest::AllocationsDuring(blocks); });
    EXPECT_EQ(allocations, 0);
  }
  three.Stop();
}

// When a host moves a parameter around an offline render that follows a
// real-time block: never, before the offline set-up (once the real-time
// blocks had stopped, which applies it at once), or right after it, just
// before the first offline block.
enum class Moment { kNever, kBeforeSetup, kAfterSetup };

constexpr int32_t kOfflineLength = 16 * kMaxBlock;

// The blocks run on an audio thread of their own, as hosts run them; the
// host's main thread makes the change.
template <class Work>
void OnAudioThread(Work&& work) {
  std::thread audio(work);
  audio.join();
}

// Whether a crossover of the product's graph, at any depth, has a pool
// build of its new design queued or running.
bool CrossoverBuildPending(NAudioPlugin& plugin) {
  if (const auto* crossover = dynamic_cast<const CrossoverModule*>(&plugin);
      crossover && crossover->IsBuildPending())
    return true;
  if (auto* host = dynamic_cast<NAudioPluginWithFX*>(&plugin))
    for (const auto& hosted : host->GetHostedPlugins())
      if (hosted->plugin && CrossoverBuildPending(*hosted->plugin)) return true;
  return false;
}

// The offline render, one block of block(start) at a time. Offline, a host
// keeps to no clock: the audio thread lets each pool build a block asked for
// finish before its next block, which takes the new design. Without that,
// how many blocks still run the old one would hang on the machine's load.
template <class BlockRender>
std::vector<float> RenderOffline(NAudioPlugin& plugin, BlockRender&& block) {
  std::vector<float> out;
  OnAudioThread([&] {
    for (int64_t start = 0; start < kOfflineLength; start += kMaxBlock) {
      const std::vector<float> samples = block(start);
      out.insert(out.end(), samples.begin(), samples.end());
      if (!WaitUntil([&] { return !CrossoverBuildPending(plugin); })) return;
    }
  });
  return out;
}

std::vector<float> Vst2OfflineRender(FakeClock& clock, int32_t index, float value, Moment moment) {
  Vst2Product product;
  product.Start();
  OnAudioThread([&] { product.Render(kMaxBlock, {kMaxBlock}); });
  clock.Advance(2000);
  if (moment == Moment::kBeforeSetup) product.effect->setParameter(product.effect, index, value);
  product.host.processLevel.store(kVstProcessLevelOffline);
  product.Restart();
  if (moment == Moment::kAfterSetup) product.effect->setParameter(product.effect, index, value);
  return RenderOffline(product.Plugin(), [&](int64_t start) {
    return product.Render(kMaxBlock, {kMaxBlock}, start);
  });
}

// As hosts do, the change goes to the edit controller and rides on the
// blocks that follow.
std::vector<float> Vst3OfflineRender(FakeClock& clock, int32_t index, float value, Moment moment) {
  Product product;
  EXPECT_TRUE(product.Start());
  OnAudioThread([&] { product.Render(kMaxBlock, {kMaxBlock}); });
  clock.Advance(2000);
  if (moment == Moment::kBeforeSetup)
    product.controller->setParamNormalized(static_cast<ParamID>(index), value);
  product.Restart(kRate, kMaxBlock, kOffline);
  if (moment == Moment::kAfterSetup)
    product.controller->setParamNormalized(static_cast<ParamID>(index), value);
  FakeChanges changes;
  changes.Add(static_cast<ParamID>(index), {{0, value}});
  return RenderOffline(*product.plugin, [&](int64_t start) {
    return product.Render(kMaxBlock, {kMaxBlock}, start,
                          moment == Moment::kNever ? nullptr : &changes);
  });
}

// The RMS of the difference of two renders over their second half, past the
// latency and the glides a change starts.
double LateDistance(const std::vector<float>& a, const std::vector<float>& b) {
  double sum = 0;
  for (size_t i = a.size() / 2; i < a.size(); ++i)
    sum += (static_cast<double>(a[i]) - b[i]) * (static_cast<double>(a[i]) - b[i]);
  return std::sqrt(sum / static_cast<double>(a.size() - a.size() / 2));
}

// Every parameter moved right before an offline render that follows
// real-time blocks is heard in the render as in an instance that had it
// before the set-up (a glide, a vibrato's phase or the latency of the other
// crossover aside), in both formats: "AGC", "Limiter" and the stereo modes
// switch modules on or off, which the routing follows. The sweep runs as
// four tests, each format's parameters in two halves, so that each stays
// well within its time limit under the sanitizers.
using OfflineRender = std::vector<float> (*)(FakeClock&, int32_t, float, Moment);
struct OfflineSweep {
  const char* name;
  OfflineRender render;
  int32_t first, end; // the parameters [first, end)
};
void PrintTo(const OfflineSweep& sweep, std::ostream* out) {
  *out << sweep.name;
}

class OfflineRenderChange : public ProductHostTest,
                            public testing::WithParamInterface<OfflineSweep> {};

TEST_P(OfflineRenderChange, AChangeRightBeforeAnOfflineRenderIsHeardInIt) {
  FakeClock clock;
  Vst2Product fresh;
  fresh.Start();
  const OfflineSweep& sweep = GetParam();
  // Left out: tape wow (2), whose rise from the main thread while no blocks
  // arrive makes the next block allocate.
  for (int32_t i = sweep.first; i < sweep.end; ++i) {
    if (i == 2 || (kSanitized && i % 4 != 2 && i != 50)) continue;
    SCOPED_TRACE(testing::Message() << i << " " << sweep.name);
    const float value = FarValue(fresh.effect->getParameter(fresh.effect, i));
    const std::vector<float> late = sweep.render(clock, i, value, Moment::kAfterSetup);
    const double fromEarly =
        LateDistance(late, sweep.render(clock, i, value, Moment::kBeforeSetup));
    const double fromNone = LateDistance(late, sweep.render(clock, i, value, Moment::kNever));
    // Closer to the render that had the change than to the one without it,
    // unless the change is too quiet to tell.
    EXPECT_TRUE(fromEarly < fromNone || fromEarly < 1e-3) << fromEarly << " " << fromNone;
  }
}

constexpr int32_t kSweepHalf = kPublicMultiParameters / 2;
INSTANTIATE_TEST_SUITE_P(
    Halves, OfflineRenderChange,
    testing::Values(
        OfflineSweep{"Vst2FirstHalf", &Vst2OfflineRender, 0, kSweepHalf},
        OfflineSweep{"Vst2SecondHalf", &Vst2OfflineRender, kSweepHalf, kPublicMultiParameters},
        OfflineSweep{"Vst3FirstHalf", &Vst3OfflineRender, 0, kSweepHalf},
        OfflineSweep{"Vst3SecondHalf", &Vst3OfflineRender, kSweepHalf, kPublicMultiParameters}),
    [](const testing::TestParamInfo<OfflineSweep>& info) { return info.param.name; });

// A change the host made while no blocks arrived, on its way to the
// processing along a ramp when the set-up comes, is heard after it: the
// output level and a band's gain, both formats.
TEST_F(ProductHostParameters, AChangeMadeBeforeASetUpIsHeardAfterIt) {
  FakeClock clock;
  for (const int32_t index : {1, 10})
    for (const OfflineRender render : {&Vst2OfflineRender, &Vst3OfflineRender}) {
      SCOPED_TRACE(testing::Message()
                   << index << (render == &Vst2OfflineRender ? " VST2" : " VST3"));
      EXPECT_GT(LateDistance(render(clock, index, 1.0f, Moment::kBeforeSetup),
                             render(clock, index, 1.0f, Moment::kNever)),
                0.01);
    }
}

// A change from the host's UI thread after some blocks is what the host
// reads back and what its next save holds, in both formats: an instance
// that loads the saved state reads back the same. The change comes right
// after the blocks, with a later block or without one (a host that stops
// calling process when its transport stops), or once the blocks stopped,
// also after a change made while they arrived that one more block followed.
TEST_F(ProductHostParameters, WhatAHostReadsBackIsWhatItsSavedStateHolds) {
  FakeClock clock;
  constexpr int32_t kLevel = 1;
  struct Case {
    const char* what;
    int32_t pause; // ms between the blocks and the change
    bool laterBlock;
    bool changedBefore; // a change, then one block, before the pause
  };
  for (const Case& c :
       {Case{"no later block", 0, false, false}, Case{"a later block", 0, true, false},
        Case{"blocks stopped", 5000, false, false},
        Case{"blocks stopped after a change and a block", 5000, false, true}}) {
    SCOPED_TRACE(c.what);
    Vst2Product two;
    two.Start();
    Product three;
    ASSERT_TRUE(three.Start());
    const auto render = [&] {
      OnAudioThread([&] {
        two.Render(kMaxBlock, {kMaxBlock});
        three.Render(kMaxBlock, {kMaxBlock});
      });
    };
    for (int32_t k = 0; k < 4; ++k)
      render();
    if (c.changedBefore) {
      // From the host's main thread, which a joined audio thread's id never
      // names again.
      two.effect->setParameter(two.effect, kLevel, 0.4f);
      three.controller->setParamNormalized(kLevel, 0.4);
      render();
    }
    clock.Advance(c.pause);
    std::thread ui([&] {
      two.effect->setParameter(two.effect, kLevel, 0.9f);
      three.controller->setParamNormalized(kLevel, 0.9);
    });
    ui.join();
    if (c.laterBlock) render();

    const float twoRead = two.effect->getParameter(two.effect, kLevel);
    EXPECT_EQ(twoRead, 0.9f);
    void* chunk = nullptr;
    const intptr_t size = two.Dispatch(effGetChunk, 0, 0, &chunk);
    ASSERT_GT(size, 0);
    Vst2Product twoReopened;
    twoReopened.Start();
    ASSERT_EQ(twoReopened.Dispatch(effSetChunk, 0, size, chunk), 1);
    EXPECT_EQ(twoReopened.effect->getParameter(twoReopened.effect, kLevel), twoRead);

    // A later block ends the controller's value: the processor follows the
    // host's change points, and this host sent none.
    const double threeRead = three.controller->getParamNormalized(kLevel);
    if (!c.laterBlock) {
      EXPECT_EQ(threeRead, 0.9);
    }
    FakeStream state;
    ASSERT_EQ(three.component->getState(&state), kResultOk);
    Product threeReopened;
    ASSERT_TRUE(threeReopened.Start());
    ASSERT_EQ(threeReopened.component->setState(&state), kResultOk);
    EXPECT_EQ(threeReopened.controller->getParamNormalized(kLevel), threeRead);
    EXPECT_EQ(three.controller->getParamNormalized(kLevel), threeRead);
  }
}

// One format's host as the load test drives it: blocks on the audio
// thread, a change of one parameter from the host's own thread, its
// read-back, a save, a load, and the value a fresh instance reads from a
// saved state.
struct LoadingHost {
  const char* format;
  NAudioPlugin* plugin;
  std::function<void()> blocks;
  std::function<void(float)> change;
  // The blocks that carry a change the host made (VST3 hosts send it along).
  std::function<void(float)> blocksAfterChange;
  std::function<float()> readBack;
  std::function<std::vector<uint8_t>()> save;
  std::function<bool(const std::vector<uint8_t>&)> load;
  std::function<float(const std::vector<uint8_t>&)> readFromFresh;
};

LoadingHost Vst2LoadingHost(Vst2Product& two, int32_t index) {
  const auto read = [index](Vst2Product& product) {
    return product.effect->getParameter(product.effect, index);
  };
  const auto blocks = [&two] { two.Render(kMaxBlock, {kMaxBlock}); };
  return {"VST2",
          &two.Plugin(),
          blocks,
          [&two, index](float value) { two.effect->setParameter(two.effect, index, value); },
          [blocks](float) { blocks(); },
          [&two, read] { return read(two); },
          [&two] {
            void* chunk = nullptr;
            const intptr_t size = two.Dispatch(effGetChunk, 0, 0, &chunk);
            const auto* bytes = static_cast<const uint8_t*>(chunk);
            return size > 0 ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>();
          },
          [&two](const std::vector<uint8_t>& state) {
            std::vector<uint8_t> copy = state;
            return two.Dispatch(effSetChunk, 0, static_cast<intptr_t>(copy.size()), copy.data()) ==
                   1;
          },
          [read](const std::vector<uint8_t>& state) {
            Vst2Product fresh;
            fresh.Start();
            std::vector<uint8_t> copy = state;
            fresh.Dispatch(effSetChunk, 0, static_cast<intptr_t>(copy.size()), copy.data());
            return read(fresh);
          }};
}

LoadingHost Vst3LoadingHost(Product& three, int32_t index) {
  const auto id = static_cast<ParamID>(index);
  const auto read = [id](Product& product) {
    return static_cast<float>(product.controller->getParamNormalized(id));
  };
  return {"VST3",
          three.plugin,
          [&three] { three.Render(kMaxBlock, {kMaxBlock}); },
          [&three, id](float value) { three.controller->setParamNormalized(id, value); },
          [&three, id](float value) {
            FakeChanges changes;
            changes.Add(id, {{0, value}});
            three.Render(kMaxBlock, {kMaxBlock}, 0, &changes);
          },
          [&three, read] { return read(three); },
          [&three] {
            FakeStream state;
            EXPECT_EQ(three.component->getState(&state), kResultOk);
            return state.bytes;
          },
          [&three](const std::vector<uint8_t>& bytes) {
            FakeStream state;
            state.bytes = bytes;
            return three.component->setState(&state) == kResultOk;
          },
          [read](const std::vector<uint8_t>& bytes) {
            Product fresh;
            EXPECT_TRUE(fresh.Start());
            FakeStream state;
            state.bytes = bytes;
            fresh.component->setState(&state);
            return read(fresh);
          }};
}

// What the plug-in plays and stores for the host's parameter.
struct HeldValues {
  float stored = -1;
  float applied = -1;
};

HeldValues HeldValuesOf(NAudioPlugin& plugin, int32_t index) {
  HeldValues held;
  NReadHostParameter(&plugin, index, [&](const NParameterBase& parameter) {
    held.stored = static_cast<float>(parameter.GetNormalized());
    held.applied = static_cast<float>(parameter.GetAppliedNormalized());
  });
  return held;
}

// The parameter, the host's read-back and the next saved state all hold
// value once the blocks after it ran.
void ExpectHeldEverywhere(LoadingHost& host, int32_t index, float value) {
  const HeldValues held = HeldValuesOf(*host.plugin, index);
  EXPECT_EQ(held.stored, value);
  EXPECT_EQ(held.applied, value);
  EXPECT_EQ(host.readBack(), value);
  EXPECT_EQ(host.readFromFresh(host.save()), value);
}

// One block of the test signal from sample at; true when it passed dry.
bool Vst2BlockPassedDry(Vst2Product& two, int64_t at) {
  float in[2][kBesideBlock], out[2][kBesideBlock];
  for (int32_t c = 0; c < 2; ++c)
    for (int32_t i = 0; i < kBesideBlock; ++i)
      in[c][i] = Signal(c, at + i);
  float* inputs[2] = {in[0], in[1]};
  float* outputs[2] = {out[0], out[1]};
  two.effect->processReplacing(two.effect, inputs, outputs, kBesideBlock);
  return std::equal(in[0], in[0] + kBesideBlock, out[0]);
}

bool Vst3BlockPassedDry(Product& three, Block& block, int64_t at) {
  for (size_t c = 0; c < 2; ++c)
    for (int32_t i = 0; i < kBesideBlock; ++i)
      block.in[c][static_cast<size_t>(i)] = Signal(static_cast<int32_t>(c), at + i);
  three.processor->process(&block.data);
  return block.in[0] == block.out[0];
}

// A change of "Output 1" from the host's thread, then a save, over and over
// while the audio thread plays blocks of 32 samples; a save that took the
// plug-in's locks exclusively would hold them until two blocks met them. No
// block passes dry, and the last save holds the last change. VST2's reads
// back as the host set it and reaches the processing with the blocks; the
// VST3 processor follows the host's change points, which carry none.
TEST_F(ProductHostParameters, ChangesThenSavesBesideTheBlocksPassNoBlockDry) {
  constexpr int32_t kLevel = 1;
  constexpr int32_t kSaves = 8;
  // Blocks count as arriving for a second after the last one; the clock
  // stands still, so an audio thread that a loaded machine leaves unscheduled
  // that long still counts as running, as it does here.
  FakeClock clock;
  for (const bool vst2 : {true, false}) {
    SCOPED_TRACE(vst2 ? "VST2" : "VST3");
    HookedLock processing, parameter;
    Vst2Product two;
    Product three;
    NAudioPlugin& plugin = vst2 ? two.Plugin() : *three.plugin;
    plugin.UseLocks(processing, parameter);
    if (vst2)
      two.Start(static_cast<float>(kRate), kBesideBlock);
    else
      ASSERT_TRUE(three.Start(kRate, kBesideBlock));
    LoadingHost host = vst2 ? Vst2LoadingHost(two, kLevel) : Vst3LoadingHost(three, kLevel);
    Block vst3Block(kBesideBlock);
    BlocksBeside blocks([&](int64_t at) {
      return vst2 ? Vst2BlockPassedDry(two, at) : Vst3BlockPassedDry(three, vst3Block, at);
    });
    processing.blocks = parameter.blocks = &blocks.count;
    blocks.WaitFor(50);
    processing.watched = parameter.watched = std::this_thread::get_id();
    float value = 0;
    std::vector<uint8_t> state;
    for (int32_t k = 0; k < kSaves; ++k) {
      value = k % 2 == 0 ? 0.75f : 0.25f;
      host.change(value);
      if (vst2) {
        EXPECT_EQ(host.readBack(), value);
      }
      state = host.save();
    }
    processing.watched = parameter.watched = std::thread::id();
    blocks.WaitFor(4);
    blocks.Stop();
    EXPECT_EQ(blocks.dry.load(), 0);
    EXPECT_EQ(host.readFromFresh(state), value);
    if (vst2) {
      EXPECT_EQ(HeldValuesOf(plugin, kLevel).applied, value);
    }
  }
}

// A change the host made from its own thread while blocks arrive, still
// waiting for the next block when the host loads a state, does not outlive
// the load: the blocks after it keep the loaded value. A change after the
// load arrives as ever. Output level and a band's gain, both formats.
TEST_F(ProductHostParameters, AChangeWaitingWhenAStateLoadsDoesNotOutliveTheLoad) {
  FakeClock clock;
  constexpr float kLoaded = 0.25f, kWaiting = 0.875f, kAfter = 0.625f;
  for (const int32_t index : {1, 10}) {
    Vst2Product two;
    two.Start();
    Product three;
    ASSERT_TRUE(three.Start());
    for (LoadingHost host : {Vst2LoadingHost(two, index), Vst3LoadingHost(three, index)}) {
      SCOPED_TRACE(testing::Message() << host.format << " parameter " << index);
      // Before any block: the change applies at once.
      host.change(kLoaded);
      const std::vector<uint8_t> state = host.save();
      ASSERT_FALSE(state.empty());
      AudioThread audio;
      audio.Run(host.blocks);
      std::thread ui([&] { host.change(kWaiting); });
      ui.join();
      ASSERT_EQ(host.readBack(), kWaiting);

      ASSERT_TRUE(host.load(state));
      EXPECT_EQ(host.readBack(), kLoaded);
      audio.Run(host.blocks);
      ExpectHeldEverywhere(host, index, kLoaded);

      std::thread after([&] { host.change(kAfter); });
      after.join();
      audio.Run([&] { host.blocksAfterChange(kAfter); });
      ExpectHeldEverywhere(host, index, kAfter);
    }
  }
}

} // namespace
