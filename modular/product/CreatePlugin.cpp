/*
 * Builds the product's plug-in object and reports a failed construction in a message box before
 * the caller sees the exception.
 */
#include "modular/product/CreatePlugin.h"

#include "core/containers/NException.h"
#include "core/module/NSystemMessageBox.h"
#include "modular/product/CustomPlugin.h"
#include "text/format/NFormat.h"

std::unique_ptr<NAudioPlugin> CreatePlugin(const NPluginDescription& description) {
  try {
    return std::make_unique<CustomPlugin>(description);
  } catch (NException& error) {
    ShowMessageBox(NFormat("Could not create plugin {0}.\n\nError: {1}")
                       .Arg(description.name)
                       .Arg(error.GetMessage())
                       .GetText());
    // Rethrows the caught object itself, so a derived exception keeps its type.
    throw;
  }
}
