#pragma once
// The modular host configured as a whole product: 6 lanes, the host sees
// only its multiparameters, and it works on a product definition (made by
// the product's own class) through its preset-system and A/B operations.

#include "modular/NModularSubPlugin.h"
#include "modular/product/NProductDefinitionHost.h"

class NModularTemplatePlugin : public NModularSubPlugin, public NProductDefinitionHost {
public:
  explicit NModularTemplatePlugin(const NPluginDescription& description);
};
