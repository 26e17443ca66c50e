// libFuzzer target of the VST2 chunk: arbitrary bytes reach setChunk as a
// host passes them, as a bank (first byte even) or a preset (odd). Nothing
// may crash or leak; a refused chunk answers 0 and leaves the state as it
// was, and the instance still renders a finite block afterwards.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "tests/formats/vst2/Vst2TestEffect.h"
#include "formats/NFormatPluginCreator.h"
#include "formats/vst2/NAudioPluginVSTAdapter.h"
#include "formats/vst2/NVST2Dispatch.h"
#include "platform/os/NMessageBoxStandIn.h"

namespace {

int32_t QuietBox(const NString&, const NString&, uint32_t) {
  return kNMessageBoxAnswerOk;
}

intptr_t Host(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

std::unique_ptr<NAudioPlugin> Create(const NPluginDescription&) {
  Vst2TestEffectOptions options;
  options.inputBuses = 2;
  return std::make_unique<Vst2TestEffect>(options);
}

std::vector<uint8_t> Chunk(AEffect* effect) {
  void* data = nullptr;
  const intptr_t size = effect->dispatcher(effect, effGetChunk, 0, 0, &data, 0);
  if (size <= 0) std::abort();
  return std::vector<uint8_t>(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetMessageBoxHandler(&QuietBox);
  SetFormatPluginCreator(&Create);
  AEffect* effect = NVST2CreateEffect(&Host);
  if (!effect) std::abort();
  effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
  effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0);
  const std::vector<uint8_t> before = Chunk(effect);
  std::vector<uint8_t> bytes(data, data + size);
  const int32_t isPreset = size > 0 ? data[0] & 1 : 0;
  const intptr_t answer = effect->dispatcher(effect, effSetChunk, isPreset,
                                             static_cast<intptr_t>(bytes.size()), bytes.data(), 0);
  if (answer != 0 && answer != 1) std::abort();
  if (answer == 0 && Chunk(effect) != before) std::abort();
  std::vector<float> in(64, 0.25f), left(64), right(64);
  float* inputs[4] = {in.data(), in.data(), in.data(), in.data()};
  float* outputs[2] = {left.data(), right.data()};
  effect->processReplacing(effect, inputs, outputs, 64);
  for (float sample : left)
    if (!std::isfinite(sample)) std::abort();
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0);
  return 0;
}
