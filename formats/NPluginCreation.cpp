/*
 * Holds the library's creator in one atomic pointer, swapped whole by the setter and loaded by
 * each creation, which turns an NException into a message box before passing it on.
 */
#include "formats/NPluginCreation.h"

#include <atomic>

#include "core/NException.h"
#include "core/NSystemMessageBox.h"
#include "plugin/NAudioPlugin.h"
#include "text/NFormat.h"

namespace {

std::atomic<NPluginCreator> gCreator{nullptr};

} // namespace

NPluginCreator SetPluginCreator(NPluginCreator creator) {
  return gCreator.exchange(creator);
}

std::unique_ptr<NAudioPlugin> CreatePlugin(const NPluginDescription& description) {
  try {
    // Loaded once, so the pointer tested is also the one called.
    const NPluginCreator creator = gCreator.load();
    if (!creator)
      throw NException(NString("CreatePlugin"), NString("No plug-in class in this library."), 0);
    return creator(description);
  } catch (NException& exception) {
    ShowMessageBox(NFormat(NString("Could not create plugin {0}.\n\nError: {1}"))
                       .Arg(description.name)
                       .Arg(exception.GetMessage())
                       .GetText());
    throw;
  }
}
