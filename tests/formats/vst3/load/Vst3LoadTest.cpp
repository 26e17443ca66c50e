// Loads the test bundle as a Linux host does: dlopen with immediate binding,
// the three entry points, the factory and the interfaces, nothing else. The
// program links no framework code.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "tests/formats/vst3/FakeVst3Host.h"

namespace {

using namespace vst3test;

using EntryFunction = bool (*)(void*);
using ExitFunction = bool (*)();
using FactoryFunction = IPluginFactory* (*)();

class Vst3LoadTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Immediate binding makes a missing symbol fail here instead of at its first call; RTLD_LOCAL
    // keeps the library's names out of the global lookup, which the first test relies on.
    mHandle = dlopen(VST3_TEST_BUNDLE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(mHandle, nullptr) << dlerror();
    entry = reinterpret_cast<EntryFunction>(dlsym(mHandle, "ModuleEntry"));
    exit = reinterpret_cast<ExitFunction>(dlsym(mHandle, "ModuleExit"));
    getFactory = reinterpret_cast<FactoryFunction>(dlsym(mHandle, "GetPluginFactory"));
    ASSERT_TRUE(entry && exit && getFactory);
    // The module is entered before the factory is asked for, and left in TearDown before the
    // library is closed.
    ASSERT_TRUE(entry(mHandle));
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion in SetUp, so the handle or the exit function may
    // still be null.
    if (!mHandle) return;
    if (exit) {
      EXPECT_TRUE(exit());
    }
    EXPECT_EQ(dlclose(mHandle), 0);
  }

  EntryFunction entry = nullptr;
  ExitFunction exit = nullptr;
  FactoryFunction getFactory = nullptr;

private:
  void* mHandle = nullptr;
};

TEST_F(Vst3LoadTest, OnlyTheEntryPointsAreReachable) {
  EXPECT_EQ(dlsym(RTLD_DEFAULT, "GetPluginFactory"), nullptr); // local to the library
  // RTLD_NOLOAD gives a handle only if the library is already loaded, and counts one more use; the
  // dlclose below takes back that use and leaves the fixture's own.
  void* handle = dlopen(VST3_TEST_BUNDLE, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(dlsym(handle, "NVST3DispatchCreateInstance"), nullptr);
  // The same function under its C++ mangled name, so it is hidden whichever linkage it was built
  // with.
  EXPECT_EQ(dlsym(handle, "_Z27NVST3DispatchCreateInstancePvPKcS1_"), nullptr);
  dlclose(handle);
}

TEST_F(Vst3LoadTest, AHostCreatesDrivesAndReleasesAnInstance) {
  IPluginFactory* factory = getFactory();
  ASSERT_NE(factory, nullptr);
  ASSERT_EQ(factory->countClasses(), 1);
  PClassInfo info{};
  ASSERT_EQ(factory->getClassInfo(0, &info), kResultOk);
  EXPECT_STREQ(info.category, "Audio Module Class");

  char wrong[16];
  std::memcpy(wrong, info.cid, 16);
  // One flipped bit makes an id that differs from the module's only class in its first byte alone.
  wrong[0] ^= 0x20;
  void* obj = nullptr;
  EXPECT_EQ(factory->createInstance(wrong, IComponent::kIid.bytes, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);

  ASSERT_EQ(factory->createInstance(info.cid, IComponent::kIid.bytes, &obj), kResultOk);
  auto* component = static_cast<IComponent*>(obj);
  FakeHostApplication host;
  ASSERT_EQ(component->initialize(&host), kResultOk);
  auto* processor = QueryInterface<IAudioProcessor>(component);
  ASSERT_NE(processor, nullptr);
  void* connection = nullptr;
  EXPECT_EQ(component->queryInterface(IConnectionPoint::kIid.bytes, &connection), kNoInterface);

  ProcessSetup setup{kRealtime, kSample32, 256, 44100};
  ASSERT_EQ(processor->setupProcessing(&setup), kResultOk);
  ASSERT_EQ(component->setActive(1), kResultOk);
  ASSERT_EQ(processor->setProcessing(1), kResultOk);

  // The outputs start at 9, far outside the sine's peak of 0.5, so a block left unwritten fails
  // the comparison below.
  std::vector<float> inL(256), inR(256), outL(256, 9.0f), outR(256, 9.0f);
  for (int i = 0; i < 256; ++i)
    inL[i] = inR[i] = static_cast<float>(0.5 * std::sin(0.05 * i));
  float* ins[2] = {inL.data(), inR.data()};
  float* outs[2] = {outL.data(), outR.data()};
  AudioBusBuffers inBus{2, 0, {ins}};
  AudioBusBuffers outBus{2, 0, {outs}};
  // One input and one output bus, with no parameter changes, events or process context: the
  // plug-in has to take null for all five.
  ProcessData data{kRealtime, kSample32, 256,     1,       1,       &inBus,
                   &outBus,   nullptr,   nullptr, nullptr, nullptr, nullptr};
  ASSERT_EQ(processor->process(&data), kResultOk);
  // The test plug-in's gain starts at 0 dB.
  for (int i = 0; i < 256; ++i)
    ASSERT_NEAR(outL[i], inL[i], 1e-6f) << i;

  // Shutdown runs in the reverse order of the start.
  processor->setProcessing(0);
  component->setActive(0);
  component->terminate();
  processor->release();
  // Creation and the processor query each took a reference; with the processor's returned, this
  // one is the last and the count reaches 0.
  EXPECT_EQ(component->release(), 0u);
  EXPECT_EQ(factory->release(), 0u);
  // After terminate and the last release, no reference the plug-in took on the host may be left.
  EXPECT_EQ(host.refs.load(), 1u);
}

} // namespace
