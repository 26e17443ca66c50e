/*
 * Gives a modular plug-in its product defaults and manages its presets window. The constructor's
 * names and counts are starting values that a derived class can replace, as CustomPlugin does. At
 * most one window exists, and a null mPresetsWindow means it is closed.
 */
#include "modular/product/NModularTemplatePlugin.h"

#include <climits>

#include "core/containers/NException.h"
#include "modular/product/NPluginPresetsWindow.h"
#include "presets/presetable/NPresetDialogs.h"

namespace {

constexpr uint8_t kKeepsAuditionDifference = 0x80; // option byte L
constexpr uint8_t kOffersSinc = 0x80;              // option byte N

} // namespace

NModularTemplatePlugin::NModularTemplatePlugin(const NPluginDescription& description)
    : NModularSubPlugin(description, 6), NProductDefinitionHost(static_cast<NAudioPlugin&>(*this)) {
  SetNameAndCategory("NXXX", NString());
  SetDisplayName("NXXX1");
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

// Defined here because the header only forward-declares NPluginPresetsWindow, and the unique_ptr
// member needs the complete type to delete it.
NModularTemplatePlugin::~NModularTemplatePlugin() = default;

void NModularTemplatePlugin::TogglePresetsWindow(void* parent, const NString& id) {
  try {
    if (mPresetsWindow) {
      NPluginPresetsWindowView& view = mPresetsWindow->GetView();
      // Read before Hide changes it. A window that exists but is not shown is replaced by a new
      // one in the same call.
      const bool wasShown = view.IsShown();
      view.Hide();
      mPresetsWindow.reset();
      // A second click closes the window.
      if (wasShown) return;
    }
    mPresetsWindow = std::make_unique<NPluginPresetsWindow>(parent, *this, id);
    mPresetsWindow->GetView().Show();
  } catch (NException& error) {
    NPresetDialogs::Get().ShowError(parent, error.GetMessage());
  }
}

void NModularTemplatePlugin::ClosePresetsWindow() {
  mPresetsWindow.reset();
}
