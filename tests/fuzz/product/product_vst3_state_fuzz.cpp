// libFuzzer target of the product's VST3 state: the bytes reach
// IComponent::setState through a host stream that gives 1 to 7 bytes a
// read, over the product made by the VST3 dispatch and initialised, as a
// host restores a project before it sets the instance up. Checks of
// FuzzProductFormats.h.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "formats/vst3/NAudioPluginVST3Adapter.h"
#include "tests/formats/vst3/FakeVst3Host.h"
#include "tests/fuzz/FuzzProductFormats.h"

namespace {

using namespace vst3test;
using fuzzproduct::Bytes;

struct Product {
  Product() {
    fuzzproduct::InstallProduct();
    FUnknown* instance = NVST3DispatchCreateInstance(nullptr, "Orvela", "");
    if (!instance) std::abort();
    component = QueryInterface<IComponent>(instance);
    if (component->initialize(&application) != kResultOk) std::abort();
  }
  // The host's stream hands the bytes out a few at a time.
  bool Load(const Bytes& bytes) {
    FakeStream stream;
    stream.bytes = bytes;
    return component->setState(&stream) == kResultOk;
  }
  Bytes Save() {
    FakeStream stream;
    if (component->getState(&stream) != kResultOk) std::abort();
    return stream.bytes;
  }

  FakeHostApplication application;
  IComponent* component = nullptr; // lives for the process
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzproduct::CheckProductInput<Product>(data, size);
}
