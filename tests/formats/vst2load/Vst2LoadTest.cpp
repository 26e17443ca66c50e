// The plug-in library loaded as a Linux VST2 host loads it: dlopen, the
// exported entry, then only the effect record and its opcodes. No framework
// code is linked here; the interface's records are the only shared header.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/vst2/VstRecords.h"

namespace {

using Entry = AEffect* (*)(audioMasterCallback);

// The version HostCallback reports. It is a global because the callback is a plain function
// pointer without room for test state; SetUp restores it, since one test sets it to zero.
int32_t gVersion = 2400;
int gAutomated = 0;

intptr_t HostCallback(AEffect*, int32_t opcode, int32_t, intptr_t, void* ptr, float) {
  switch (opcode) {
  case audioMasterVersion:
    return gVersion;
  case audioMasterGetProductString:
    std::strcpy(static_cast<char*>(ptr), "Load Test");
    return 1;
  case audioMasterGetCurrentProcessLevel:
    return kVstProcessLevelRealtime;
  case audioMasterAutomate:
    ++gAutomated;
    return 0;
  default:
    return 0;
  }
}

class Vst2Load : public ::testing::Test {
protected:
  void SetUp() override {
    gVersion = 2400;
    // RTLD_NOW resolves every function at load, so a missing one fails here and not in the middle
    // of a test. RTLD_LOCAL keeps the library's symbols out of the global scope, so they are
    // reached through this handle.
    library = dlopen(TEST_EFFECT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion in SetUp, when library is still null.
    if (library) dlclose(library);
  }
  Entry Find(const char* name) { return reinterpret_cast<Entry>(dlsym(library, name)); }

  void* library = nullptr;
};

intptr_t Call(AEffect* effect, int32_t opcode, int32_t index = 0, intptr_t value = 0,
              void* ptr = nullptr, float opt = 0) {
  return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

TEST_F(Vst2Load, BothEntriesMakeAnEffectThatRendersAndKeepsItsState) {
  for (const char* name : {"VSTPluginMain", "main"}) {
    const Entry entry = Find(name);
    ASSERT_NE(entry, nullptr) << name;
    AEffect* effect = entry(&HostCallback);
    ASSERT_NE(effect, nullptr) << name;
    EXPECT_EQ(effect->magic, kEffectMagic);
    // The four characters are packed with the first in the highest byte, giving 0x4F72766C.
    EXPECT_EQ(effect->uniqueID, ('O' << 24) | ('r' << 16) | ('v' << 8) | 'l');
    EXPECT_EQ(effect->numInputs, 2);
    EXPECT_EQ(effect->numOutputs, 2);
    EXPECT_EQ(effect->numParams, 2); // "Gain" and "Mode"
    EXPECT_NE(effect->flags & effFlagsProgramChunks, 0);
    effect->user = &gVersion; // hosts keep their own pointer here
    Call(effect, effOpen);
    Call(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    Call(effect, effSetBlockSize, 0, 256);
    // Processing is switched on after the sample rate and block size are set, and switched off
    // again before effClose.
    Call(effect, effMainsChanged, 0, 1);

    std::vector<float> input(256), left(256), right(256), silence(256, 0.0f);
    for (size_t i = 0; i < input.size(); ++i)
      input[i] = 0.5f * std::sin(0.03f * static_cast<float>(i));
    // Two pointers more than numInputs: the extra pair leads to silence, so reading them adds
    // nothing to the output.
    float* inputs[4] = {input.data(), input.data(), silence.data(), silence.data()};
    float* outputs[2] = {left.data(), right.data()};
    effect->processReplacing(effect, inputs, outputs, 256);
    // Compares the floats exactly, so the starting gain must be a factor of exactly 1.
    EXPECT_EQ(left, input); // "Gain" starts at 0 dB
    EXPECT_EQ(right, input);

    effect->setParameter(effect, 0, 0.25f);
    effect->processReplacing(effect, inputs, outputs, 256);
    EXPECT_EQ(effect->getParameter(effect, 0), 0.25f);
    void* chunk = nullptr;
    const intptr_t size = Call(effect, effGetChunk, 0, 0, &chunk);
    ASSERT_GT(size, 0);
    // Copied out because the chunk's memory is the plug-in's, and the calls that follow may change
    // it.
    std::vector<char> saved(static_cast<char*>(chunk), static_cast<char*>(chunk) + size);
    // Moves the parameter away from the saved 0.25, so that finding 0.25 again proves the chunk
    // was applied.
    effect->setParameter(effect, 0, 1.0f);
    effect->processReplacing(effect, inputs, outputs, 256);
    EXPECT_EQ(Call(effect, effSetChunk, 0, static_cast<intptr_t>(saved.size()), saved.data()), 1);
    EXPECT_EQ(effect->getParameter(effect, 0), 0.25f);

    char text[64] = {};
    Call(effect, effGetParamName, 0, 0, text);
    EXPECT_STREQ(text, "Gain");
    // The plug-in must have left the host's pointer alone through all the calls above.
    EXPECT_EQ(effect->user, &gVersion);
    Call(effect, effMainsChanged, 0, 0);
    Call(effect, effClose);
  }
}

TEST_F(Vst2Load, AHostAnsweringVersionZeroGetsNothing) {
  // Set after SetUp has loaded the library and before either entry is called. Both must return
  // null, so there is no effect to close.
  gVersion = 0;
  EXPECT_EQ(Find("VSTPluginMain")(&HostCallback), nullptr);
  EXPECT_EQ(Find("main")(&HostCallback), nullptr);
}

TEST_F(Vst2Load, OnlyTheEntriesAreVisible) {
  // Looks the internal function up by its plain name, then by its C++ mangled name, so exporting
  // it with either linkage fails the test.
  EXPECT_EQ(dlsym(library, "NVST2DispatchCreateInstance"), nullptr);
  EXPECT_EQ(dlsym(library, "_Z27NVST2DispatchCreateInstancePKcS0_iPFlP7AEffectiilPvfE"), nullptr);
}

} // namespace
