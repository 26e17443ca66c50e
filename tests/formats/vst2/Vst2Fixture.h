#pragma once
// An instance of the test effect made through the library's VST2 entry and
// driven through its record, as a host does, with the scripted host behind
// its callback and message boxes recorded.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FakeVstHost.h"
#include "Vst2TestEffect.h"
#include "formats/vst2/NAudioPluginVSTAdapter.h"
#include "params/ParameterTestSupport.h"
#include "platform/vst2/VstRecords.h"

namespace vst2test {

// The options the next created effect takes, and what became of effects.
extern Vst2TestEffectOptions gOptions;
extern int gCreated;
extern std::vector<std::string> gBoxes;

class Vst2Test : public parametertest::SignalTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // A new instance through the entry; null when the entry gave none.
  AEffect* Open();
  // Rate, block size and resume, as hosts start an instance.
  void Start(float rate = 48000, int32_t block = 512);
  // effClose; the record is gone afterwards.
  void Close();
  intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                    float opt = 0) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
  }
  std::string Text(int32_t opcode, int32_t index = 0) {
    char text[256] = {};
    Dispatch(opcode, index, 0, text);
    return text;
  }
  NAudioPluginVSTAdapter& Adapter() {
    return *static_cast<NAudioPluginVSTAdapter*>(effect->object);
  }
  Vst2TestEffect& Plugin() { return *static_cast<Vst2TestEffect*>(Adapter().GetPlugin()); }
  // One stereo block of frames samples: inputs of value in, outputs returned.
  std::vector<float> Process(int32_t frames, float in = 0.25f);

  FakeVstHost host;
  AEffect* effect = nullptr;

private:
  void* mPreviousCreator = nullptr;
  void* mPreviousBox = nullptr;
};

// A speaker arrangement of n channels (at most 8).
VstSpeakerArrangement Arrangement(int32_t channels);

} // namespace vst2test
