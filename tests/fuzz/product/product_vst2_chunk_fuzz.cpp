// libFuzzer target of the product's VST2 chunk: the bytes reach
// effSetChunk through the dispatcher of the product made by the VST2 entry
// and opened, as a host restores a project before it resumes the instance,
// as a bank (first byte even) or a preset (odd). Checks of
// FuzzProductFormats.h.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "formats/vst2/NVST2Dispatch.h"
#include "tests/fuzz/FuzzProductFormats.h"

namespace {

using fuzzproduct::Bytes;

intptr_t Host(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

struct Product {
  Product() {
    fuzzproduct::InstallProduct();
    effect = NVST2CreateEffect(&Host);
    if (!effect) std::abort();
    Dispatch(effOpen, 0, 0, nullptr, 0);
  }
  intptr_t Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
  }
  // 1 taken, 0 refused; any other answer stops the run.
  bool Load(Bytes bytes, int32_t isPreset) {
    const intptr_t answer =
        Dispatch(effSetChunk, isPreset, static_cast<intptr_t>(bytes.size()), bytes.data(), 0);
    if (answer != 0 && answer != 1) std::abort();
    return answer == 1;
  }
  Bytes Save() {
    void* data = nullptr;
    const intptr_t size = Dispatch(effGetChunk, 0, 0, &data, 0);
    if (size <= 0 || !data) std::abort();
    return Bytes(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  }

  AEffect* effect = nullptr; // lives for the process
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Product product;
  const int32_t isPreset = size > 0 ? data[0] & 1 : 0;
  const auto load = [&](const Bytes& bytes) { return product.Load(bytes, isPreset); };
  const auto save = [] { return product.Save(); };
  static const Bytes known = fuzzproduct::KnownState(load, save);
  static fuzzstate::KnownStateTracker tracker;
  fuzzproduct::CheckInput(known, tracker, Bytes(data, data + size), load, save);
  return 0;
}
