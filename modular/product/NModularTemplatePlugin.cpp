#include "modular/product/NModularTemplatePlugin.h"

#include <climits>

namespace {

constexpr uint8_t kKeepsAuditionDifference = 0x80; // option byte L
constexpr uint8_t kOffersSinc = 0x80;              // option byte N

} // namespace

NModularTemplatePlugin::NModularTemplatePlugin(const NPluginDescription& description)
    : NModularSubPlugin(description, 6), NProductDefinitionHost(static_cast<NAudioPlugin&>(*this)) {
  SetNameAndCategory("NXXX", NString());
  SetPluginName("NXXX1");
  Configuration& config = Config();
  config.multiParameterCount = 100;
  config.requestedMultiParameterCount = 128;
  config.modulatorCount = 16;
  config.controllerCount = 128;
  config.limit = INT_MAX;
  config.optionP |= kOnlyMultiParametersPublic;
  config.optionL |= kKeepsAuditionDifference;
  config.optionN |= kOffersSinc;
}
