#pragma once
// What the fuzz targets of the product behind its formats' adapters share:
// the product made as its library makes it, message boxes answered without
// a window, and the checks of one input. Each input is loaded over the
// known state, into the one product of the process (FuzzKnownState.h); a
// refused input must leave the product saving exactly the known bytes, and
// an accepted one must save bytes that load back and save the same bytes
// again.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/containers/NBuffer.h"
#include "formats/NFormatPluginCreator.h"
#include "io/streams/NMemoryStream.h"
#include "modular/product/CreatePlugin.h"
#include "modular/product/ProductCreators.h"
#include "platform/os/NMessageBoxStandIn.h"
#include "tests/fuzz/FuzzKnownState.h"

namespace fuzzproduct {

using Bytes = std::vector<uint8_t>;

// The creators in place and the formats' dispatch making the product, as
// the product's library does when it is loaded.
inline void InstallProduct() {
  SetMessageBoxHandler(
      [](const NString&, const NString&, uint32_t) { return int32_t{kNMessageBoxAnswerOk}; });
  InstallProductCreators();
  SetFormatPluginCreator(&CreatePlugin);
}

// The plug-in's state loaded from bytes as a host hands them, and saved
// into bytes; a failed save ends the run.
template <class Host>
bool LoadStateBytes(Host& host, const Bytes& bytes) {
  NBuffer buffer;
  buffer.Resize(static_cast<int64_t>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), buffer.GetData());
  return host.LoadState(buffer);
}
template <class Host>
Bytes SaveStateBytes(Host& host) {
  NMemoryStream stream;
  if (!host.SaveState(stream)) std::abort();
  const uint8_t* data = stream.GetData();
  return Bytes(data, data + stream.GetSize());
}

// The state the product saves after loading what it saved first: the state
// every input starts from.
template <class Load, class Save>
Bytes KnownState(Load&& load, Save&& save) {
  if (!load(save())) std::abort();
  return save();
}

// tracker follows the product from input to input.
template <class Load, class Save>
void CheckInput(const Bytes& known, fuzzstate::KnownStateTracker& tracker, const Bytes& input,
                Load&& load, Save&& save) {
  tracker.Restore([&] {
    if (!load(known)) std::abort();
  });
  if (!load(input)) {
    if (save() != known) std::abort(); // a refused input changed the state
    return;
  }
  tracker.Taken();
  const Bytes saved = save();
  if (!load(saved)) std::abort();    // the product refuses what it saved
  if (save() != saved) std::abort(); // a saved state loads to another
}

// One input against the product a target keeps for the whole process:
// Product has Load (bytes, true when taken) and Save (the state's bytes).
template <class Product>
int CheckProductInput(const uint8_t* data, size_t size) {
  static Product product;
  const auto load = [](const Bytes& bytes) { return product.Load(bytes); };
  const auto save = [] { return product.Save(); };
  static const Bytes known = KnownState(load, save);
  static fuzzstate::KnownStateTracker tracker;
  CheckInput(known, tracker, Bytes(data, data + size), load, save);
  return 0;
}

} // namespace fuzzproduct
