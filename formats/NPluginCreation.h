#pragma once
// How every format's dispatch creates the plug-in of a library: the library
// installs its creator once (the product its own class chain, a test library
// its test plug-in), and the formats call CreatePlugin.

#include <memory>

#include "modules/frame/NModulePlugin.h"

class NAudioPlugin;

using NPluginCreator = std::unique_ptr<NAudioPlugin> (*)(const NPluginDescription& description);

// Installs the library's creator; returns the previous one. Before any host
// call, normally from a static initialiser of the library.
NPluginCreator SetPluginCreator(NPluginCreator creator);

// A new plug-in for the description. A failure shows "Could not create
// plugin {0}.\n\nError: {1}" and raises the NException again; without a
// creator the error is "No plug-in class in this library.". Host thread.
std::unique_ptr<NAudioPlugin> CreatePlugin(const NPluginDescription& description);
