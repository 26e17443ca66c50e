// libFuzzer target of the product's AAX state chunk: the bytes are the data
// of a chunk record handed to SetChunk, over the product made by the
// registered procedure and initialised by a host that tells neither its
// rate nor its stems yet. Checks of FuzzProductFormats.h.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "tests/formats/aax/FakeAaxHost.h"
#include "tests/fuzz/FuzzProductFormats.h"

namespace {

using namespace aaxtest;
using fuzzproduct::Bytes;

struct Product {
  Product() {
    fuzzproduct::InstallProduct();
    // Neither rate nor stems told yet: the product sets up no processing,
    // which on every load would take most of the run's time.
    controller.rateAnswers = false;
    controller.stemsAnswer = false;
    adapter.reset(static_cast<NAudioPluginAAXAdapter*>(NAAXDispatchCreateInstance("Orvela", "")));
    if (!adapter || adapter->Initialize(&controller, &automation) != kSuccess) std::abort();
  }
  // The record as hosts lay it out: the header, then exactly the bytes.
  bool Load(const Bytes& bytes) {
    std::vector<char> record(offsetof(ChunkRecord, data) + bytes.size());
    reinterpret_cast<ChunkRecord*>(record.data())->size = static_cast<int32_t>(bytes.size());
    if (!bytes.empty())
      std::memcpy(record.data() + offsetof(ChunkRecord, data), bytes.data(), bytes.size());
    return adapter->SetChunk(NAudioPluginAAXAdapter::kStateChunkId,
                             reinterpret_cast<const ChunkRecord*>(record.data())) == kSuccess;
  }
  Bytes Save() {
    uint32_t size = 0;
    if (adapter->GetChunkSize(NAudioPluginAAXAdapter::kStateChunkId, &size) != kSuccess)
      std::abort();
    std::vector<char> record(offsetof(ChunkRecord, data) + size);
    reinterpret_cast<ChunkRecord*>(record.data())->size = static_cast<int32_t>(size);
    if (adapter->GetChunk(NAudioPluginAAXAdapter::kStateChunkId,
                          reinterpret_cast<ChunkRecord*>(record.data())) != kSuccess)
      std::abort();
    const auto* data =
        reinterpret_cast<const uint8_t*>(record.data() + offsetof(ChunkRecord, data));
    return Bytes(data, data + reinterpret_cast<ChunkRecord*>(record.data())->size);
  }

  FakeController controller;
  FakeAutomation automation;
  std::unique_ptr<NAudioPluginAAXAdapter, aax::EffectParametersRelease> adapter;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzproduct::CheckProductInput<Product>(data, size);
}
