#include "modular/product/CustomPlugin.h"

#include "io/NMemoryStream.h"
#include "modular/product/ProductDefinitionBlock.h"

CustomPlugin::CustomPlugin(const NPluginDescription& description)
    : NModularTemplatePlugin(description) {
  SetNameAndCategory("Orvela", NString());
  NPluginDefinition& definition = CreateDefinition();
  UpdateABButtons();
  const EmbeddedBlock block = GetProductDefinitionBlock();
  NMemoryStream stream;
  // The stream only reads the constant block.
  stream.Attach(const_cast<uint8_t*>(block.data), block.size);
  definition.GetRoot().Load(stream);
  GetSharedRecord().featureOptions.Read(definition.GetRoot());
}
