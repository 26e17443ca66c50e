#pragma once
// The product as a host's adapter prepares it: created through the
// product's factory, initialised, stereo, at a rate with its longest block.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "modular/product/CreatePlugin.h"
#include "plugin/FakeHostInterface.h"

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

// A product object (the factory's by default) attached to a host as its
// adapter attaches it, stereo at a rate with its longest block, and set up.
inline NAudioPlugin* AttachProduct(FakeHostInterface& host, std::unique_ptr<NAudioPlugin> product,
                                   double rate, int32_t maxBlock) {
  host.AttachPlugin(std::move(product), NString("VST"));
  NAudioPlugin* plugin = host.GetPlugin();
  plugin->SetHostChannelCount(2);
  plugin->SetProcessingChannelCount(2);
  plugin->SetSampleRate(rate);
  plugin->SetRequestedMaxBlockLength(maxBlock);
  plugin->SetHostMaxBlockLength(maxBlock);
  plugin->Setup();
  return plugin;
}

inline NAudioPlugin* AttachProduct(FakeHostInterface& host, double rate, int32_t maxBlock) {
  return AttachProduct(host,
                       CreatePlugin(NPluginDescription{nullptr, NString("Orvela"), NString()}),
                       rate, maxBlock);
}

// A block's channels, main input and side chain then the outputs, with
// their pointers for the plug-in.
struct BlockBuffers {
  BlockBuffers(int32_t stride, int32_t length, float fill = 0.0f)
      : in(static_cast<size_t>(2 * stride), std::vector<float>(length, fill)),
        out(static_cast<size_t>(stride), std::vector<float>(length, 0.0f)) {
    for (auto& channel : in)
      inputs.push_back(channel.data());
    for (auto& channel : out)
      outputs.push_back(channel.data());
  }
  std::vector<std::vector<float>> in, out;
  std::vector<float*> inputs, outputs;
};

} // namespace producttest
