#pragma once
// The product as a host's adapter prepares it: created through the
// product's factory, initialised, stereo, at a rate with its longest block.

#include <cstdint>
#include <memory>

#include "modular/product/CreatePlugin.h"

namespace producttest {

// Not yet set up: the caller may change settings first, then calls Setup.
inline std::unique_ptr<NAudioPlugin> MakeProduct(double rate, int32_t maxBlock) {
  std::unique_ptr<NAudioPlugin> plugin =
      CreatePlugin(NPluginDescription{nullptr, NString("Orvela"), NString()});
  plugin->Initialize();
  plugin->SetHostChannelCount(2);
  plugin->SetProcessingChannelCount(2);
  plugin->SetSampleRate(rate);
  plugin->SetRequestedMaxBlockLength(maxBlock);
  plugin->SetHostMaxBlockLength(maxBlock);
  return plugin;
}

} // namespace producttest
