/*
 * Keeps one process-wide creator function and makes plug-in objects with it. The creator must be
 * set first; CreateFormatPlugin then fills a description, hands the module to the caller's
 * reference and calls the creator, throwing when there is none or it returns null.
 */
#include "formats/NFormatPluginCreator.h"

#include <atomic>

#include "core/containers/NException.h"
#include "core/module/NModule.h"
#include "plugin/object/NAudioPlugin.h"

namespace {
std::atomic<NFormatPluginCreator> gCreator{nullptr};
}

NFormatPluginCreator SetFormatPluginCreator(NFormatPluginCreator creator) {
  // The replaced creator is returned, so a caller can put it back.
  return gCreator.exchange(creator);
}

NFormatModuleReference::~NFormatModuleReference() {
  if (mModule) NModuleDecRef(mModule);
}

void NFormatModuleReference::Adopt(NModule* module) {
  if (mModule) NModuleDecRef(mModule);
  // Takes over the count that comes with the pointer; none is added here.
  mModule = module;
}

std::unique_ptr<NAudioPlugin> CreateFormatPlugin(const char* name, const char* text,
                                                 NFormatModuleReference& module) {
  const NFormatPluginCreator creator = gCreator.load();
  if (!creator)
    throw NException(NString("CreateFormatPlugin"),
                     NString("No plug-in is built into this library."), 0);
  NPluginDescription description;
  description.name = NString::FromAnsi(name ? name : "");
  description.text = NString::FromAnsi(text ? text : "");
  // The caller's reference takes the module before the creator runs and still holds it if creation
  // throws.
  module.Adopt(NModuleGetOrCreate(description.name));
  description.module = module.Get();
  std::unique_ptr<NAudioPlugin> plugin = creator(description);
  if (!plugin)
    throw NException(NString("CreateFormatPlugin"), NString("The plug-in was not created."), 0);
  if (!plugin->GetModule()) plugin->SetModule(module.Get());
  return plugin;
}
