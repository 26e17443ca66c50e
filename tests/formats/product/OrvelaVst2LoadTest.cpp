// The product's library loaded as a Linux VST2 host loads it: dlopen,
// VSTPluginMain, then only the effect record and its opcodes. No framework
// code is linked here.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/vst2/VstRecords.h"
#include "tests/formats/product/ProductParameterNames.h"

namespace orvelavst2loadtest {

using Entry = AEffect* (*)(audioMasterCallback);

constexpr int32_t kBlock = 512;

// Only three opcodes get an answer and the rest get 0. The effect argument is ignored, because a
// plug-in may call back from inside VSTPluginMain, before the host has its record. The product
// string takes 10 bytes of ptr, terminator included.
intptr_t HostCallback(AEffect*, int32_t opcode, int32_t, intptr_t, void* ptr, float) {
  switch (opcode) {
  case audioMasterVersion:
    return 2400;
  case audioMasterGetProductString:
    std::strcpy(static_cast<char*>(ptr), "Load Test");
    return 1;
  case audioMasterGetCurrentProcessLevel:
    return kVstProcessLevelRealtime;
  default:
    return 0;
  }
}

intptr_t Call(AEffect* effect, int32_t opcode, int32_t index = 0, intptr_t value = 0,
              void* ptr = nullptr, float opt = 0) {
  return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

class OrvelaVst2Load : public ::testing::Test {
protected:
  // A failed ASSERT here skips the test body, but TearDown still runs, so that has to cope with a
  // null mLibrary.
  void SetUp() override {
    // RTLD_NOW resolves the library's undefined functions at load, so a missing one fails here
    // with dlerror's text instead of at its first call.
    mLibrary = dlopen(ORVELA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(mLibrary, nullptr) << dlerror();
    entry = reinterpret_cast<Entry>(dlsym(mLibrary, "VSTPluginMain"));
    ASSERT_NE(entry, nullptr);
  }
  void TearDown() override {
    if (mLibrary) dlclose(mLibrary);
  }

  // Sample rate and block size are set while the effect is still off, and effMainsChanged with 1
  // comes last. Returns null when the entry makes no effect; otherwise the caller ends it with
  // Close.
  AEffect* Open() {
    AEffect* effect = entry(&HostCallback);
    if (!effect) return nullptr;
    Call(effect, effOpen);
    Call(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    Call(effect, effSetBlockSize, 0, kBlock);
    Call(effect, effMainsChanged, 0, 1);
    return effect;
  }
  // Processing is switched off before effClose, after which the record must not be used.
  static void Close(AEffect* effect) {
    Call(effect, effMainsChanged, 0, 0);
    Call(effect, effClose);
  }

  // Blocks of a stereo signal on the first two inputs (any further ones
  // silent); the two outputs, one after the other.
  static std::vector<float> Render(AEffect* effect, int32_t blocks) {
    std::vector<std::vector<float>> ins(effect->numInputs, std::vector<float>(kBlock));
    std::vector<std::vector<float>> outs(effect->numOutputs, std::vector<float>(kBlock));
    std::vector<float*> inputs, outputs;
    // The pointers are taken once and serve every block, which holds because the channel vectors
    // are never resized afterwards.
    for (auto& channel : ins)
      inputs.push_back(channel.data());
    for (auto& channel : outs)
      outputs.push_back(channel.data());
    std::vector<float> rendered;
    for (int32_t block = 0; block < blocks; ++block) {
      // The phase runs on across blocks: block 1 starts at sample 512, so channel 0 continues at
      // 0.02 * 512 = 10.24 radians. Channel 1 runs at twice the rate, so the two inputs differ.
      for (int32_t c = 0; c < std::min(2, effect->numInputs); ++c)
        for (int32_t i = 0; i < kBlock; ++i)
          ins[c][i] = static_cast<float>(0.5 * std::sin(0.02 * (c + 1) * (block * kBlock + i)));
      effect->processReplacing(effect, inputs.data(), outputs.data(), kBlock);
      // The channels alternate block by block: 512 samples of output 0, 512 of output 1, then the
      // next block. 20 blocks of two outputs give 20480 samples.
      for (const auto& channel : outs)
        rendered.insert(rendered.end(), channel.begin(), channel.end());
    }
    return rendered;
  }

  Entry entry = nullptr;

private:
  void* mLibrary = nullptr;
};

TEST_F(OrvelaVst2Load, TheRecordDescribesTheProduct) {
  AEffect* effect = Open();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->magic, kEffectMagic);
  // The first letter goes in the top byte, which makes 0x4F72766C.
  EXPECT_EQ(effect->uniqueID, ('O' << 24) | ('r' << 16) | ('v' << 8) | 'l');
  EXPECT_EQ(effect->version, 1);
  EXPECT_EQ(effect->numPrograms, 1);
  // One stereo input (no side-chain) and the 56 public multiparameters.
  EXPECT_EQ(effect->numInputs, 2);
  EXPECT_EQ(effect->numOutputs, 2);
  EXPECT_EQ(effect->numParams, 56);
  // Comparing with both bits fails when either is missing, where a test for non-zero would pass
  // with one.
  EXPECT_EQ(effect->flags & (effFlagsCanReplacing | effFlagsProgramChunks),
            effFlagsCanReplacing | effFlagsProgramChunks);
  EXPECT_EQ(effect->flags & effFlagsCanDoubleReplacing, 0);
  char text[65] = {};
  Call(effect, effGetEffectName, 0, 0, text);
  EXPECT_STREQ(text, "Orvela");
  Call(effect, effGetVendorString, 0, 0, text);
  EXPECT_STREQ(text, "Vantorix");
  VstPinProperties pin{};
  ASSERT_EQ(Call(effect, effGetInputProperties, 0, 0, &pin), 1);
  EXPECT_NE(pin.flags & kVstPinIsStereo, 0);
  const std::vector<std::string> names = ProductParameterNames();
  // The list is in parameter order: indices 0 to 6 are the global names, 7 is "Mute 1" and 14 is
  // "Mute 2".
  for (int32_t i = 0; i < effect->numParams; ++i) {
    char name[65] = {};
    Call(effect, effGetParamName, i, 0, name);
    EXPECT_EQ(std::string(name), names[static_cast<size_t>(i)]);
    char display[65] = {};
    Call(effect, effGetParamDisplay, i, 0, display);
    EXPECT_NE(display[0], 0) << i;
    const float value = effect->getParameter(effect, i);
    // A NaN fails here too, since both comparisons are then false.
    EXPECT_TRUE(value >= 0.0f && value <= 1.0f) << i;
  }
  Close(effect);
}

TEST_F(OrvelaVst2Load, TheProductRendersAndAFreshInstanceTakesItsChunk) {
  AEffect* effect = Open();
  ASSERT_NE(effect, nullptr);
  void* chunk = nullptr;
  const intptr_t size = Call(effect, effGetChunk, 0, 0, &chunk);
  ASSERT_GT(size, 0);
  // Copied because the chunk's memory is the plug-in's, while the bytes are still needed after
  // this effect is closed.
  const std::vector<char> saved(static_cast<char*>(chunk), static_cast<char*>(chunk) + size);
  // Taking a chunk runs the multiparameters' links, which leave a few module
  // settings a little off the values the default graph stores; so this
  // instance takes its own chunk first, as a reopened project does.
  Call(effect, effMainsChanged, 0, 0);
  EXPECT_EQ(Call(effect, effSetChunk, 0, static_cast<intptr_t>(saved.size()),
                 const_cast<char*>(saved.data())),
            1);
  Call(effect, effMainsChanged, 0, 1);
  const std::vector<float> first = Render(effect, 20);
  bool sound = false;
  // Finiteness is checked first, as a NaN also differs from zero and would count as sound.
  for (float sample : first) {
    ASSERT_TRUE(std::isfinite(sample));
    sound = sound || sample != 0.0f;
  }
  EXPECT_TRUE(sound);
  Close(effect);

  AEffect* fresh = Open();
  ASSERT_NE(fresh, nullptr);
  Call(fresh, effMainsChanged, 0, 0);
  EXPECT_EQ(Call(fresh, effSetChunk, 0, static_cast<intptr_t>(saved.size()),
                 const_cast<char*>(saved.data())),
            1);
  Call(fresh, effMainsChanged, 0, 1);
  // Cleared so that the pointer from the closed effect cannot pass for the new one's.
  chunk = nullptr;
  const intptr_t again = Call(fresh, effGetChunk, 0, 0, &chunk);
  // The sizes must match before memcmp reads saved.size() bytes from the new chunk.
  ASSERT_EQ(again, size);
  EXPECT_EQ(std::memcmp(chunk, saved.data(), saved.size()), 0);
  // The samples are compared exactly, so both instances must start alike: each loads the same
  // chunk while off, is switched on and has rendered nothing before.
  EXPECT_EQ(Render(fresh, 20), first);
  Close(fresh);
}

} // namespace orvelavst2loadtest
