// The product's library loaded as a Linux VST3 host loads it: dlopen with
// immediate binding, ModuleEntry, the factory and the interfaces, nothing
// else. The program links no framework code.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/formats/product/ProductParameterNames.h"
#include "tests/formats/vst3/FakeVst3Host.h"

namespace {

using namespace vst3test;

using EntryFunction = bool (*)(void*);
using ExitFunction = bool (*)();
using FactoryFunction = IPluginFactory* (*)();

constexpr int32_t kBlock = 512;

std::string Ascii(const char16* text) {
  std::string made;
  for (; *text; ++text)
    made += static_cast<char>(*text);
  return made;
}

// One instance set up for 48 kHz stereo blocks, every bus active; its
// release must free everything it holds.
class ProductInstance {
public:
  ProductInstance(IPluginFactory& factory, const char* cid) {
    void* object = nullptr;
    EXPECT_EQ(factory.createInstance(cid, IComponent::kIid.bytes, &object), kResultOk);
    component = static_cast<IComponent*>(object);
    if (!component) return;
    EXPECT_EQ(component->initialize(&host), kResultOk);
    processor = QueryInterface<IAudioProcessor>(component);
    controller = QueryInterface<IEditController>(component);
    for (BusDirection direction : {kInput, kOutput})
      for (int32_t b = 0; b < component->getBusCount(kAudio, direction); ++b) {
        BusInfo info{};
        EXPECT_EQ(component->getBusInfo(kAudio, direction, b, &info), kResultOk);
        EXPECT_EQ(component->activateBus(kAudio, direction, b, 1), kResultOk);
        (direction == kInput ? inputChannels : outputChannels).push_back(info.channelCount);
      }
  }
  ~ProductInstance() {
    if (!component) return;
    if (processor) {
      processor->setProcessing(0);
      processor->release();
    }
    component->setActive(0);
    component->terminate();
    if (controller) controller->release();
    EXPECT_EQ(component->release(), 0u);
    EXPECT_EQ(host.refs.load(), 1u);
  }

  bool Start() {
    ProcessSetup setup{kRealtime, kSample32, kBlock, 48000};
    return processor && processor->setupProcessing(&setup) == kResultOk &&
           component->setActive(1) == kResultOk && processor->setProcessing(1) == kResultOk;
  }

  // Blocks of a stereo signal on the first input bus (the others silent);
  // what the first output bus's channels make, one after the other.
  std::vector<float> Render(int32_t blocks) {
    std::vector<float> rendered;
    std::vector<std::vector<float>> ins, outs;
    std::vector<std::vector<float*>> inPointers(inputChannels.size()),
        outPointers(outputChannels.size());
    std::vector<AudioBusBuffers> inBuses, outBuses;
    for (size_t b = 0; b < inputChannels.size(); ++b)
      for (int32_t c = 0; c < inputChannels[b]; ++c) {
        ins.emplace_back(kBlock, 0.0f);
        inPointers[b].push_back(nullptr);
      }
    for (size_t b = 0; b < outputChannels.size(); ++b)
      for (int32_t c = 0; c < outputChannels[b]; ++c) {
        outs.emplace_back(kBlock, 0.0f);
        outPointers[b].push_back(nullptr);
      }
    size_t in = 0, out = 0;
    for (size_t b = 0; b < inputChannels.size(); ++b) {
      for (auto& pointer : inPointers[b])
        pointer = ins[in++].data();
      inBuses.push_back(AudioBusBuffers{inputChannels[b], 0, {inPointers[b].data()}});
    }
    for (size_t b = 0; b < outputChannels.size(); ++b) {
      for (auto& pointer : outPointers[b])
        pointer = outs[out++].data();
      outBuses.push_back(AudioBusBuffers{outputChannels[b], 0, {outPointers[b].data()}});
    }
    for (int32_t block = 0; block < blocks; ++block) {
      for (int32_t c = 0; c < std::min<int32_t>(2, inputChannels.empty() ? 0 : inputChannels[0]);
           ++c)
        for (int32_t i = 0; i < kBlock; ++i)
          ins[c][i] = static_cast<float>(0.5 * std::sin(0.02 * (c + 1) * (block * kBlock + i)));
      ProcessData data{kRealtime,
                       kSample32,
                       kBlock,
                       static_cast<int32_t>(inBuses.size()),
                       static_cast<int32_t>(outBuses.size()),
                       inBuses.data(),
                       outBuses.data(),
                       nullptr,
                       nullptr,
                       nullptr,
                       nullptr,
                       nullptr};
      EXPECT_EQ(processor->process(&data), kResultOk);
      for (int32_t c = 0; c < outputChannels[0]; ++c)
        rendered.insert(rendered.end(), outs[c].begin(), outs[c].end());
    }
    return rendered;
  }

  FakeHostApplication host{"Load Test"};
  IComponent* component = nullptr;
  IAudioProcessor* processor = nullptr;
  IEditController* controller = nullptr;
  std::vector<int32_t> inputChannels, outputChannels;
};

class OrvelaVst3Load : public ::testing::Test {
protected:
  void SetUp() override {
    mHandle = dlopen(ORVELA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(mHandle, nullptr) << dlerror();
    const auto entry = reinterpret_cast<EntryFunction>(dlsym(mHandle, "ModuleEntry"));
    mExit = reinterpret_cast<ExitFunction>(dlsym(mHandle, "ModuleExit"));
    const auto getFactory = reinterpret_cast<FactoryFunction>(dlsym(mHandle, "GetPluginFactory"));
    ASSERT_TRUE(entry && mExit && getFactory);
    ASSERT_TRUE(entry(mHandle));
    factory = getFactory();
    ASSERT_NE(factory, nullptr);
    ASSERT_EQ(factory->countClasses(), 1);
    ASSERT_EQ(factory->getClassInfo(0, &info), kResultOk);
  }
  void TearDown() override {
    if (!mHandle) return;
    if (factory) {
      EXPECT_EQ(factory->release(), 0u);
    }
    if (mExit) {
      EXPECT_TRUE(mExit());
    }
    EXPECT_EQ(dlclose(mHandle), 0);
  }

  IPluginFactory* factory = nullptr;
  PClassInfo info{};

private:
  void* mHandle = nullptr;
  ExitFunction mExit = nullptr;
};

TEST_F(OrvelaVst3Load, TheFactoryNamesTheProductAndItsMaker) {
  PFactoryInfo maker{};
  ASSERT_EQ(factory->getFactoryInfo(&maker), kResultOk);
  EXPECT_STREQ(maker.vendor, "Vantorix");
  EXPECT_STREQ(info.name, "Orvela");
  EXPECT_STREQ(info.category, "Audio Module Class");
  char wrong[16];
  std::memcpy(wrong, info.cid, 16);
  wrong[15] ^= 1;
  void* object = nullptr;
  EXPECT_EQ(factory->createInstance(wrong, IComponent::kIid.bytes, &object), kNoInterface);
  EXPECT_EQ(object, nullptr);
}

// The step count and default of each public multiparameter: switches have
// two values, the band modes and the stereo modes five, the rest are
// continuous; the default is the value the default graph leaves (the band
// modes rest on "Magnetic", "AGC" is on).
struct PublicParameter {
  int32_t steps;
  double defaultValue;
};

std::vector<PublicParameter> PublicParameters() {
  std::vector<PublicParameter> rows = {
      {0, 0.7}, {0, 0.3958333333333333}, {0, 0.0}, {0, 1.0}, {0, 1.0}, {0, 1.0}, {0, 1.0}};
  // Mute, solo, AGC boost, gain, mode, mojo and output of each band.
  for (int32_t band = 0; band < 5; ++band)
    rows.insert(
        rows.end(),
        {{1, 0.0}, {1, 0.0}, {1, 0.0}, {0, 0.5833333333333334}, {4, 0.75}, {0, 0.7}, {0, 0.5}});
  // Crossover mode, input, limiter, the stereo modes, AGC and band bypasses.
  rows.insert(rows.end(), {{1, 1.0}, {0, 0.5}, {1, 0.0}});
  rows.insert(rows.end(), 5, {4, 0.0});
  rows.push_back({1, 1.0});
  rows.insert(rows.end(), 5, {1, 0.0});
  return rows;
}

// The product has an audio input, so its controllers take one channel:
// 56 public multiparameters, bypass and 130 controller parameters.
TEST_F(OrvelaVst3Load, TheHostSeesTheProductsParameters) {
  ProductInstance instance(*factory, info.cid);
  ASSERT_TRUE(instance.controller);
  const std::vector<PublicParameter> rows = PublicParameters();
  ASSERT_EQ(rows.size(), 56u);
  const std::vector<std::string> names = ProductParameterNames();
  ASSERT_EQ(instance.controller->getParameterCount(), 187);
  std::vector<ParameterInfo> infos(187);
  for (int32_t i = 0; i < 187; ++i)
    ASSERT_EQ(instance.controller->getParameterInfo(i, &infos[i]), kResultOk) << i;
  for (int32_t i = 0; i < 56; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(infos[i].id, static_cast<ParamID>(i));
    EXPECT_EQ(Ascii(infos[i].title), names[static_cast<size_t>(i)]);
    EXPECT_EQ(infos[i].shortTitle[0], 0);
    EXPECT_EQ(infos[i].stepCount, rows[i].steps);
    EXPECT_EQ(infos[i].defaultNormalizedValue, static_cast<float>(rows[i].defaultValue));
    EXPECT_EQ(infos[i].flags, 1);
    EXPECT_EQ(infos[i].unitId, 0);
  }
  EXPECT_EQ(infos[56].id, 0x7FFFu);
  EXPECT_EQ(Ascii(infos[56].title), "Bypass");
  EXPECT_EQ(infos[56].stepCount, 1);
  EXPECT_EQ(infos[56].defaultNormalizedValue, 0.0);
  EXPECT_EQ(infos[56].flags, 0x10001);
  for (int32_t controller = 0; controller < 130; ++controller) {
    const ParameterInfo& row = infos[57 + controller];
    EXPECT_EQ(row.id, static_cast<ParamID>(10000 + controller));
    EXPECT_EQ(Ascii(row.title), "MIDI CC " + std::to_string(controller));
    EXPECT_EQ(row.stepCount, 0);
    EXPECT_EQ(row.flags, 0);
  }
  // Channel 2's controller 7 would be 10137: not offered, not mapped.
  auto* mapping = QueryInterface<IMidiMapping>(instance.component);
  ASSERT_NE(mapping, nullptr);
  ParamID id = 0;
  EXPECT_EQ(mapping->getMidiControllerAssignment(0, 1, 7, &id), kResultOk);
  EXPECT_EQ(id, 10007u);
  mapping->release();
}

TEST_F(OrvelaVst3Load, TheProductRendersAndAFreshInstanceRestoresItsState) {
  FakeStream state;
  std::vector<float> first;
  {
    ProductInstance instance(*factory, info.cid);
    ASSERT_TRUE(instance.processor && instance.controller);
    ASSERT_FALSE(instance.inputChannels.empty());
    ASSERT_FALSE(instance.outputChannels.empty());
    EXPECT_EQ(instance.inputChannels[0], 2);
    EXPECT_EQ(instance.outputChannels[0], 2);
    ASSERT_EQ(instance.component->getState(&state), kResultOk);
    ASSERT_FALSE(state.bytes.empty());
    // Taking a state runs the multiparameters' links, which leave a few
    // module settings a little off the values the default graph stores; so
    // this instance takes its own state first, as a reopened project does.
    state.Rewind();
    ASSERT_EQ(instance.component->setState(&state), kResultOk);
    ASSERT_TRUE(instance.Start());
    first = instance.Render(20);
    bool sound = false;
    for (float sample : first) {
      ASSERT_TRUE(std::isfinite(sample));
      sound = sound || sample != 0.0f;
    }
    EXPECT_TRUE(sound);
  }
  // The host hands the state back in pieces of 1 to 7 bytes.
  state.Rewind();
  ProductInstance fresh(*factory, info.cid);
  ASSERT_TRUE(fresh.processor);
  ASSERT_EQ(fresh.component->setState(&state), kResultOk);
  FakeStream again;
  ASSERT_EQ(fresh.component->getState(&again), kResultOk);
  EXPECT_EQ(again.bytes, state.bytes);
  ASSERT_TRUE(fresh.Start());
  EXPECT_EQ(fresh.Render(20), first);
}

// A lock of the host that is not recursive: a second take, on any thread,
// waits until the first is given back, and gives up after a few seconds
// where the host itself would wait for ever.
class HostLock {
public:
  bool Take() {
    std::unique_lock lock(mMutex);
    if (!mReleased.wait_for(lock, std::chrono::seconds(5), [&] { return !mHeld; })) return false;
    mHeld = true;
    return true;
  }
  void Give() {
    {
      const std::lock_guard lock(mMutex);
      mHeld = false;
    }
    mReleased.notify_all();
  }

private:
  std::mutex mMutex;
  std::condition_variable mReleased;
  bool mHeld = false;
};

// A Linux host's component handler: its restart and edit calls hold the
// host's lock, and a restart refreshes the host's copy of every parameter
// through the controller while it holds it, pass after pass for a while,
// as a busy host's refresh takes long enough for the plug-in's timers to
// fall due.
class RefreshingHandler : public Fake<IComponentHandler> {
public:
  explicit RefreshingHandler(HostLock& lock) : mLock(lock) {}
  tresult beginEdit(ParamID) override { return Guarded(); }
  tresult performEdit(ParamID, ParamValue) override { return Guarded(); }
  tresult endEdit(ParamID) override { return Guarded(); }
  tresult restartComponent(int32_t flags) override {
    if (std::this_thread::get_id() != mThread) ++foreignCalls;
    if (!mLock.Take()) return Stuck();
    if ((flags & kParamTitlesChanged) != 0) ++titleRestarts;
    const auto start = std::chrono::steady_clock::now();
    do
      Refresh((flags & kParamTitlesChanged) != 0);
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(100));
    mLock.Give();
    return kResultOk;
  }

  IEditController* controller = nullptr;
  int32_t titleRestarts = 0;
  int32_t emptyTitles = 0;
  int32_t stuck = 0;
  // Calls on a thread other than the one that made the handler, which
  // hosts the instance.
  int32_t foreignCalls = 0;

private:
  void Refresh(bool titles) {
    for (int32_t i = 0; i < controller->getParameterCount(); ++i) {
      ParameterInfo info{};
      controller->getParameterInfo(i, &info);
      if (titles && info.title[0] == 0) ++emptyTitles;
      controller->setParamNormalized(info.id, controller->getParamNormalized(info.id));
    }
  }
  tresult Guarded() {
    if (std::this_thread::get_id() != mThread) ++foreignCalls;
    if (!mLock.Take()) return Stuck();
    mLock.Give();
    return kResultOk;
  }
  tresult Stuck() {
    ++stuck;
    return kResultFalse;
  }
  HostLock& mLock;
  const std::thread::id mThread = std::this_thread::get_id();
};

std::vector<uint8_t> SavedState(IPluginFactory& factory, const char* cid) {
  FakeStream state;
  ProductInstance source(factory, cid);
  EXPECT_TRUE(source.Start());
  EXPECT_EQ(source.component->getState(&state), kResultOk);
  return state.bytes;
}

// A project reopened on the calling thread, which makes its instances and
// so is their timer thread: the saved state loaded into each of count fresh
// instances, through a host that refreshes inside its restart. Each load
// tells the host of the names once, on this thread, never from inside its
// refresh, and no title is empty.
void LoadAsAProject(IPluginFactory& factory, const char* cid, const std::vector<uint8_t>& saved,
                    size_t count) {
  HostLock lock;
  std::vector<std::unique_ptr<ProductInstance>> instances;
  std::vector<std::unique_ptr<RefreshingHandler>> handlers;
  for (size_t i = 0; i < count; ++i) {
    instances.push_back(std::make_unique<ProductInstance>(factory, cid));
    ASSERT_TRUE(instances.back()->controller);
    handlers.push_back(std::make_unique<RefreshingHandler>(lock));
    handlers.back()->controller = instances.back()->controller;
    instances.back()->controller->setComponentHandler(handlers.back().get());
  }
  for (size_t i = 0; i < count; ++i) {
    FakeStream state;
    state.bytes = saved;
    EXPECT_EQ(instances[i]->component->setState(&state), kResultOk);
    ASSERT_TRUE(instances[i]->Start());
    EXPECT_EQ(handlers[i]->stuck, 0) << i;
    EXPECT_EQ(handlers[i]->titleRestarts, 1) << i;
    EXPECT_EQ(handlers[i]->emptyTitles, 0) << i;
  }
  for (size_t i = 0; i < count; ++i) {
    instances[i]->controller->setComponentHandler(nullptr);
    EXPECT_EQ(handlers[i]->foreignCalls, 0) << i;
  }
}

// One instance alone and two of one library load.
TEST_F(OrvelaVst3Load, AProjectLoadNeverCallsTheHostFromInsideItsRefresh) {
  const std::vector<uint8_t> state = SavedState(*factory, info.cid);
  for (const size_t count : {1u, 2u}) {
    SCOPED_TRACE(count);
    LoadAsAProject(*factory, info.cid, state, count);
  }
}

// Two hosts' projects, or a host that loads its instances on threads of
// its own, at one time in one library load: each thread's loads behave as
// they do alone, and no instance hears of the other thread's.
TEST_F(OrvelaVst3Load, ProjectsLoadedOnTwoThreadsAtOnceEachTellTheirOwnHost) {
  const std::vector<uint8_t> state = SavedState(*factory, info.cid);
  for (int32_t round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    std::thread other([&] { LoadAsAProject(*factory, info.cid, state, 2); });
    LoadAsAProject(*factory, info.cid, state, 2);
    other.join();
  }
}

} // namespace
