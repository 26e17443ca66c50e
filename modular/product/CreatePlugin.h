#pragma once
// The one factory of the product's plug-in objects, whatever the format.

#include <memory>

#include "modules/frame/NModulePlugin.h"

// A new product plug-in, owned by the caller. When its construction raises
// NException, shows "Could not create plugin {0}.\n\nError: {1}" with the
// description's name and the message, then raises the same exception again;
// any other exception passes unreported. Nothing of the object is left
// either way. Any host thread; several may create instances at once.
std::unique_ptr<NAudioPlugin> CreatePlugin(const NPluginDescription& description);
