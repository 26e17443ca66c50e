// The test effect as a library of its own: loading it installs the effect
// as the library's plug-in class, so the format entries create it.

#include <memory>

#include "TestEffectPlugin.h"
#include "formats/NPluginCreation.h"

namespace {

// A stereo gain with a side-chain bus.
std::unique_ptr<NAudioPlugin> CreateLibraryEffect(const NPluginDescription& description) {
  (void)description;
  TestEffectOptions options;
  options.inputBuses = 2;
  return std::make_unique<TestEffectPlugin>(options);
}

const bool gInstalled = (SetPluginCreator(&CreateLibraryEffect), true);

} // namespace
