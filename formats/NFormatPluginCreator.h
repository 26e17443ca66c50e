#pragma once
// The plug-in that every format's dispatch creates. The library a host loads
// names its creator once, when it is loaded (the product's, or a test
// library's); each dispatch then makes its instance through
// CreateFormatPlugin, whatever the format.

#include <memory>

#include "modules/frame/NModulePlugin.h"

class NAudioPlugin;
class NModule;

// Returns the new plug-in, or throws (an NException carries the reason).
using NFormatPluginCreator =
    std::unique_ptr<NAudioPlugin> (*)(const NPluginDescription& description);

// Installs the creator (null: none) and returns the previous one. At load
// time, or from a test before any instance exists.
NFormatPluginCreator SetFormatPluginCreator(NFormatPluginCreator creator);

// One reference on a framework module, given back by the destructor.
class NFormatModuleReference {
public:
  NFormatModuleReference() = default;
  ~NFormatModuleReference();
  NFormatModuleReference(const NFormatModuleReference&) = delete;
  NFormatModuleReference& operator=(const NFormatModuleReference&) = delete;
  // Takes over a reference the caller holds.
  void Adopt(NModule* module);
  NModule* Get() const { return mModule; }

private:
  NModule* mModule = nullptr;
};

// The first steps of every dispatch: the framework module for the name
// (created on first use) into module, the description of name and text,
// then the creator. The plug-in names its module; the caller keeps module
// until an interface has attached the plug-in (and taken its own
// reference). Throws an NException without a creator and passes on what the
// creator throws. Any host thread.
std::unique_ptr<NAudioPlugin> CreateFormatPlugin(const char* name, const char* text,
                                                 NFormatModuleReference& module);
