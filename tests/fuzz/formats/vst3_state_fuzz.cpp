// libFuzzer target of the VST3 adapter's host-facing data: the first part of
// the input is a state the host hands setState through a stream of 1 to 7
// bytes a read; the rest becomes the change points and events of one block.
// Nothing may crash or leak; a refused state must leave the plug-in saving
// exactly what it saved before; the block must answer 0 and leave only
// numbers in the outputs.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/formats/TestEffectPlugin.h"
#include "tests/formats/vst3/FakeVst3Host.h"
#include "formats/NFormatPluginCreator.h"
#include "formats/vst3/NAudioPluginVST3Adapter.h"
#include "platform/os/NMessageBoxStandIn.h"

namespace {

using namespace vst3test;

int32_t QuietBox(const NString&, const NString&, uint32_t) {
  return kNMessageBoxAnswerOk;
}

struct Host {
  Host() {
    SetMessageBoxHandler(&QuietBox);
    SetFormatPluginCreator(&TestEffectPlugin::Create);
    TestEffectPlugin::NextOptions() = {.sideChain = true, .takesMIDI = true, .sendsMIDI = true};
    instance = NVST3DispatchCreateInstance(nullptr, "Orvela", "");
    if (!instance) std::abort();
    component = QueryInterface<IComponent>(instance);
    processor = QueryInterface<IAudioProcessor>(instance);
    component->initialize(&application);
    ProcessSetup setup{kRealtime, kSample32, 256, 48000};
    processor->setupProcessing(&setup);
    component->setActive(1);
    processor->setProcessing(1);
    known = Saved();
  }
  std::vector<uint8_t> Saved() {
    FakeStream stream;
    if (component->getState(&stream) != kResultOk) std::abort();
    return stream.bytes;
  }

  FakeHostApplication application;
  FUnknown* instance = nullptr;
  IComponent* component = nullptr;
  IAudioProcessor* processor = nullptr;
  std::vector<uint8_t> known;
};

// Little pieces of the input, read in order; zeros once it is used up.
struct Reader {
  const uint8_t* data;
  size_t size;
  template <class T>
  T Take() {
    T value{};
    const size_t n = std::min(sizeof(T), size);
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
  }
};

void RunBlock(Host& host, Reader& reader) {
  FakeChanges changes;
  FakeEvents events;
  FakeEvents output;
  const auto samples = static_cast<int32_t>(reader.Take<uint16_t>() % 300);
  // The bytes data events point at, alive until the block is done.
  std::vector<uint32_t> payloads;
  payloads.reserve(reader.size / 15 + 1);
  while (reader.size > 0) {
    const uint8_t kind = reader.Take<uint8_t>();
    const auto id = reader.Take<uint32_t>();
    const auto offset = static_cast<int32_t>(reader.Take<int16_t>());
    const auto value = reader.Take<double>();
    if ((kind & 1) == 0) {
      changes.Add(id, {{offset, value}});
      continue;
    }
    Event event{};
    event.sampleOffset = offset;
    event.type = static_cast<uint16_t>(kind >> 1) % 8;
    std::memcpy(event.unionBytes, &value, sizeof(value));
    std::memcpy(event.unionBytes + 8, &id, sizeof(id));
    // A data event points at bytes of the input; its size is the fuzzer's.
    payloads.push_back(id);
    event.data.bytes = reinterpret_cast<const uint8_t*>(&payloads.back());
    event.data.size = (id >> 8) % 8;
    if (event.type == kDataEvent && event.data.size > 4) event.data.size = 4;
    events.events.push_back(event);
  }
  std::vector<float> channels[6];
  float* pointers[6];
  for (int c = 0; c < 6; ++c) {
    channels[c].assign(static_cast<size_t>(std::max(samples, 1)), 0.25f);
    pointers[c] = channels[c].data();
  }
  AudioBusBuffers inputs[2] = {{2, 0, {pointers}}, {2, 0, {pointers + 2}}};
  AudioBusBuffers outputs[1] = {{2, 0, {pointers + 4}}};
  ProcessData data{kRealtime, kSample32, samples, 2,       1,       inputs,
                   outputs,   &changes,  nullptr, &events, &output, nullptr};
  if (host.processor->process(&data) != kResultOk) std::abort();
  for (int c = 4; c < 6 && samples > 0; ++c)
    for (float sample : channels[c])
      if (!std::isfinite(sample)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Host host;
  Reader reader{data, size};
  const size_t stateSize = std::min<size_t>(reader.Take<uint16_t>(), reader.size);
  FakeStream stream;
  stream.bytes.assign(reader.data, reader.data + stateSize);
  reader.data += stateSize;
  reader.size -= stateSize;
  // Every input starts from the known state.
  FakeStream known;
  known.bytes = host.known;
  if (host.component->setState(&known) != kResultOk) std::abort();
  if (host.component->setState(&stream) != kResultOk && host.Saved() != host.known) std::abort();
  RunBlock(host, reader);
  return 0;
}
