// libFuzzer target of the AAX adapter's chunk setter: the input's first byte
// picks the chunk (the state or the parameter chunk), the next four give the
// size the record announces (limited to the bytes that follow, negative
// allowed), the rest is the record's data. Nothing may crash or leak; a
// refused state must leave the plug-in saving exactly what it saved before;
// a block afterwards must leave only numbers in the outputs.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/formats/TestEffectPlugin.h"
#include "tests/formats/aax/FakeAaxHost.h"
#include "platform/os/NMessageBoxStandIn.h"

namespace {

using namespace aaxtest;

int32_t QuietBox(const NString&, const NString&, uint32_t) {
  return kNMessageBoxAnswerOk;
}

std::vector<char> Record(int32_t size, const uint8_t* data, size_t count) {
  std::vector<char> bytes(offsetof(ChunkRecord, data) + count + 8);
  auto* record = reinterpret_cast<ChunkRecord*>(bytes.data());
  record->size = size;
  if (data && count) std::memcpy(record->data, data, count);
  return bytes;
}

struct Host {
  Host() {
    SetMessageBoxHandler(&QuietBox);
    SetFormatPluginCreator(&TestEffectPlugin::Create);
    instance = std::make_unique<Instance>(
        TestEffectPlugin::Options{.sideChain = true, .takesMIDI = true, .sendsMIDI = true});
    if (!instance->adapter) std::abort();
    instance->Start();
    known = Saved();
  }
  std::vector<char> Saved() {
    uint32_t size = 0;
    if (instance->adapter->GetChunkSize(NAudioPluginAAXAdapter::kStateChunkId, &size) != kSuccess)
      std::abort();
    std::vector<char> bytes = Record(static_cast<int32_t>(size), nullptr, size);
    if (instance->adapter->GetChunk(NAudioPluginAAXAdapter::kStateChunkId,
                                    reinterpret_cast<ChunkRecord*>(bytes.data())) != kSuccess)
      std::abort();
    return bytes;
  }
  std::unique_ptr<Instance> instance;
  std::vector<char> known;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Host host;
  if (size < 5) return 0;
  const FourCharCode id = data[0] % 2 == 0 ? NAudioPluginAAXAdapter::kStateChunkId
                                           : EffectParameters::kParameterChunkId;
  int32_t announced = 0;
  std::memcpy(&announced, data + 1, 4);
  const size_t count = size - 5;
  if (announced > static_cast<int32_t>(count)) announced = static_cast<int32_t>(count);
  NAudioPluginAAXAdapter& adapter = *host.instance->adapter;
  // Every input starts from the known state.
  if (adapter.SetChunk(NAudioPluginAAXAdapter::kStateChunkId,
                       reinterpret_cast<const ChunkRecord*>(host.known.data())) != kSuccess)
    std::abort();
  std::vector<char> record = Record(announced, data + 5, count);
  const Result result = adapter.SetChunk(id, reinterpret_cast<const ChunkRecord*>(record.data()));
  if (result != kSuccess && id == NAudioPluginAAXAdapter::kStateChunkId &&
      host.Saved() != host.known)
    std::abort();
  Block block(64);
  block.FillSine();
  host.instance->Process(block);
  for (const auto& channel : block.out)
    for (float sample : channel)
      if (!std::isfinite(sample)) std::abort();
  return 0;
}
